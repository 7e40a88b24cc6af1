#include "look/DialogLaunch.h"

#include "look/LookRoles.h"

namespace
{
    // A dialog asked for by a panel that is not on screen (a hidden tab)
    // opens over the application's main window, not at the screen's corner.
    juce::Component* placeToCentreOn (juce::Component* wanted)
    {
        if (wanted != nullptr && wanted->isShowing())
            return wanted;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && dynamic_cast<LookRole::MainWindow*> (c) != nullptr)
                return c;
        return wanted;
    }
}

DialogLaunch::DialogLaunch (const juce::String& title, juce::Component* ownedContent, juce::Component* centreAround)
{
    dialogTitle = title;
    content.setOwned (ownedContent);
    componentToCentreAround = placeToCentreOn (centreAround);
    escapeKeyTriggersCloseButton = true;
    useNativeTitleBar = false;
    resizable = false;
    useBottomRightCornerResizer = false;
}
