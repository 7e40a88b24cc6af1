/*
 * Wraps a content component and a button row, and turns clicks, Return and Escape into one answer
 * for the modal window. The constructor sizes the panel around its content; resized then fits the
 * content and the visible buttons into whatever size the window gives. Clicks and keys both end in
 * buttonClicked, where onButtonClicked can refuse before the window leaves its modal state.
 */
#include "look/DialogPanelWithOkClose.h"
#include "look/DialogLaunch.h"

using namespace juce;

DialogPanelWithOkClose::DialogPanelWithOkClose (Component* contentToOwn, int marginSize, Colour background, bool,
                                                bool showCancel)
    : content (contentToOwn), backgroundColour (background), margin (marginSize)
{
    if (content != nullptr)
        addAndMakeVisible (*content);
    addChildComponent (okButton);
    okButton.onClick = [this] { buttonClicked (true); };
    addChildComponent (cancelButton);
    cancelButton.onClick = [this] { buttonClicked (false); };

    okButton.addShortcut (KeyPress (KeyPress::returnKey));
    okButton.setName ("OnDlg");
    okButton.setVisible (true);
    if (showCancel)
    {
        cancelButton.addShortcut (KeyPress (KeyPress::escapeKey));
        cancelButton.setName ("OnDlg");
        cancelButton.setVisible (true);
    }

    // The size is set last because that runs resized, which skips buttons not yet visible. Content
    // of 300 by 200 with a margin of 10 makes a panel of 320 by 270.
    const int cw = content != nullptr ? content->getWidth() : 0, ch = content != nullptr ? content->getHeight() : 0;
    setSize (cw + 2 * margin, ch + 2 * margin + 50);
}

DialogPanelWithOkClose::~DialogPanelWithOkClose() = default;

void DialogPanelWithOkClose::buttonClicked (bool ok)
{
    if (onButtonClicked && ! onButtonClicked (ok))
        return;
    // The modal result is 1 for Ok and 0 for Cancel. Outside a DialogWindow nothing is closed.
    if (auto* window = findParentComponentOfClass<DialogWindow>())
        window->exitModalState (ok ? 1 : 0);
}

void DialogPanelWithOkClose::paint (Graphics& g)
{
    g.fillAll (backgroundColour);
}

bool DialogPanelWithOkClose::keyPressed (const KeyPress& key)
{
    if (key == KeyPress::escapeKey)
    {
        // This works with Cancel hidden too: the button still delivers its click, so
        // onButtonClicked hears false.
        cancelButton.triggerClick();
        return true;
    }
    if (key == KeyPress::returnKey)
    {
        okButton.triggerClick();
        return true;
    }
    return Component::keyPressed (key);
}

void DialogPanelWithOkClose::resized()
{
    const int m = margin;
    const int w = jmax (0, getWidth() - 2 * m), h = jmax (0, getHeight() - 2 * m);
    // For a panel 270 high with a margin of 10, h is 250 and the strip 40: the content gets 210
    // and the buttons start at y 230.
    const int strip = jmin (h, 50 - m);
    if (content != nullptr)
        content->setBounds (m, m, w, h - strip);
    const int y = m + h - strip + jmin (strip, 10);

    int remaining = w;
    for (auto* b : { &cancelButton, &okButton })
    {
        if (! b->isVisible())
            continue;
        // A text longer than the usual 80 pixels widens its button, so that it
        // is not shrunk to fit (the look-and-feel may draw it in capitals).
        const auto font = getLookAndFeel().getTextButtonFont (*b, 30);
        const int textWidth = roundToInt (std::ceil (font.getStringWidthFloat (b->getButtonText().toUpperCase()))) + 16;
        const int s = jmin (remaining, jmax (100, textWidth + 20));
        // Slots are taken from the right, so Cancel lies right of Ok, with 10 pixels free on
        // either side of each button.
        b->setBounds (m + remaining - s + 10, y, s > 20 ? s - 20 : 0, 30);
        remaining -= s;
    }
}

void DialogPanelWithOkClose::parentHierarchyChanged()
{
    resized();
}

juce::DialogWindow* DialogPanelWithOkClose::createWindow (const juce::String& title, DialogPanelWithOkClose* panel,
                                                          juce::Component* centreAround, juce::Colour background,
                                                          bool escapeCloses)
{
    DialogLaunch options (title, panel, centreAround);
    options.dialogBackgroundColour = background;
    options.escapeKeyTriggersCloseButton = escapeCloses;
    options.resizable = true;
    return options.create();
}
