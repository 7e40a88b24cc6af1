/*
 * Wraps an edit panel in a fixed-size window and restores its last position from the settings
 * tree, or centres it. The panel is laid out twice, before and after the window takes its final
 * size. Closing goes through the panel, whose callback decides what becomes of the window.
 */
#include "markers/EditMarkerDialogWindow.h"

#include "look/ThemeColourTable.h"
#include "markers/ColorEditorComponent.h"
#include "markers/MarkerEditControl.h"

EditMarkerDialogWindow::EditMarkerDialogWindow (const juce::String& title, MarkerEditControl* control,
                                                juce::ValueTree windowPos)
    : juce::DocumentWindow (title, juce::Colours::darkgrey, juce::DocumentWindow::closeButton, true),
      windowPosTree (std::move (windowPos))
{
    setUsingNativeTitleBar (false);
    const auto size = control->getPreferredSize();
    control->setSize (size.x, size.y);
    layoutEditControl (*control);
    setContentOwned (control, true);
    setResizable (false, false);
    const int w = size.x + 4, h = size.y + 28;
    // Equal minimum and maximum limits pin the size: a 340 by 121 panel gives a 344 by 149 window.
    setResizeLimits (w, h, w, h);

    bool placed = false;
    if (windowPosTree.isValid())
    {
        const auto state = windowPosTree.getProperty (positionKey).toString();
        placed = state.isNotEmpty() && restoreWindowStateFromString (state);
    }
    // A stored state also carries a size, perhaps from a panel of another height, so the current
    // size is set again after restoring.
    if (! placed)
        centreWithSize (w, h);
    else
        setSize (w, h);
    setAlwaysOnTop (true);
    // The window's border decides the panel's final width.
    layoutEditControl (*control);
}

EditMarkerDialogWindow::~EditMarkerDialogWindow()
{
    if (windowPosTree.isValid())
        windowPosTree.setProperty (positionKey, getWindowStateAsString(), nullptr);
}

MarkerEditControl* EditMarkerDialogWindow::getControl() const
{
    return dynamic_cast<MarkerEditControl*> (getContentComponent());
}

void EditMarkerDialogWindow::closeButtonPressed()
{
    // The window does not delete itself. The isClosed() test keeps a second click from running the
    // close callback twice.
    if (auto* control = getControl(); control != nullptr && ! control->isClosed())
        control->closeEditor (true);
}

void EditMarkerDialogWindow::layoutEditControl (MarkerEditControl& c)
{
    auto* editor = c.getLabelEditor();
    if (editor == nullptr)
        return;
    const int B = c.m_margin, W = c.getWidth();
    const int inner = juce::jmax (W - 2 * B, 0), right = B + inner;
    const int L = editor->getLabelWidth();
    const auto preferred = editor->getPreferredSize();
    const int H = preferred.y;

    editor->setBounds (B, B, preferred.x == -1 ? inner : preferred.x, H);
    if (auto* colour = c.getColourEditor())
    {
        // The 56 leaves room for two 24-wide buttons and their 4-wide gaps. With W = 340, B = 10
        // and L = 40, the cell spans 50 to 274 and the buttons start at 278 and 306, ending at
        // 330, which is right.
        colour->setBounds (B + L, B + H + 10, juce::jmax (0, inner - L - 56), 24);
        c.m_addLabelButton.setBounds (colour->getRight() + 4, colour->getY(), 24, 24);
        c.m_labelSchemeButton.setBounds (c.m_addLabelButton.getRight() + 4, colour->getY(), 24, 24);
    }
    const int row = B + H + 49;
    c.m_changeAllToggle.setBounds (25, row, juce::jmax (0, juce::jmin (inner - L, 216) - 66), 22);
    if (c.m_nextButton.isVisible())
    {
        c.m_nextButton.setBounds (right - 22, row, 22, 22);
        c.m_prevButton.setBounds (right - 44, row, 22, 22);
    }
    if (c.m_deleteButton.isVisible())
        c.m_deleteButton.setBounds (c.m_prevButton.isVisible() ? c.m_prevButton.getX() - 90 : right - 50, row, 50, 22);
    if (c.m_okButton.isVisible())
    {
        const int y = c.m_nextButton.isVisible() ? B + H + 84 : B + H + 45;
        c.m_okButton.setBounds (right - 150, y, 70, 30);
        c.m_cancelButton.setBounds (right - 70, y, 70, 30);
    }
}
