#include "look/DialogLaunch.h"

DialogLaunch::DialogLaunch (const juce::String& title, juce::Component* ownedContent, juce::Component* centreAround)
{
    dialogTitle = title;
    content.setOwned (ownedContent);
    componentToCentreAround = centreAround;
    escapeKeyTriggersCloseButton = true;
    useNativeTitleBar = false;
    resizable = false;
    useBottomRightCornerResizer = false;
}
