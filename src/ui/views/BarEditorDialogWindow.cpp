/*
 * Shows the bar editor in a window of fixed size and turns the close button and Escape into a
 * cancel. The place is read from the tree in the constructor and written back in the destructor.
 */
#include "views/BarEditorDialogWindow.h"

#include "views/BarEditorInLoopRegion.h"

BarEditorDialogWindow::BarEditorDialogWindow (const juce::String& title, const juce::String& key, BarEditorInLoopRegion& content,
                                              int width, int height, juce::ValueTree positions)
    : juce::DialogWindow (title, juce::Colours::darkgrey, true, true, 1.0f), positionKey (key),
      windowPositions (positions), editor (content)
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setResizeLimits (width, height, width, height);
    // From here on the window deletes the editor; false keeps the window from resizing itself to
    // the content.
    setContentOwned (&content, false);
    const auto state = windowPositions.getProperty (juce::Identifier (positionKey)).toString();
    if (state.isEmpty() || ! restoreWindowStateFromString (state))
    {
        auto* main = juce::TopLevelWindow::getNumTopLevelWindows() > 0 ? juce::TopLevelWindow::getTopLevelWindow (0) : nullptr;
        centreAroundComponent (main, width, height);
    }
    // A restored state carries a size too, so the fixed size is set again.
    setSize (width, height);
    setAlwaysOnTop (true);
    setVisible (true);
}

BarEditorDialogWindow::~BarEditorDialogWindow()
{
    if (windowPositions.isValid())
        windowPositions.setProperty (juce::Identifier (positionKey), getWindowStateAsString(), nullptr);
}

void BarEditorDialogWindow::closeButtonPressed()
{
    editor.close (true);
}

bool BarEditorDialogWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}
