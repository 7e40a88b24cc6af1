/*
 * Builds a small form of three text fields and runs it as a modal window. ShowDialog() fills the
 * fields, wraps the form in a button panel and a window, chooses the position and returns while
 * the window is still open. The result arrives later in the modal callback, which reads the texts
 * from the form and saves the window's state for the next time.
 */
#include "browser/SongInfoDialog.h"
#include "look/KeyboardFocusOnOpen.h"

#include "document/AppSettings.h"
#include "look/DialogLaunch.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"

SongInfoDialog::SongInfoDialog()
{
    setName ("Info for Lyrics");
    for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &albumLabel, &artistLabel, &titleEditor,
                                                              &albumEditor, &artistEditor })
        addAndMakeVisible (c);
    for (auto* editor : { &titleEditor, &albumEditor, &artistEditor })
    {
        editor->setMultiLine (false);
        // Return and Escape reach the dialog's Ok and Cancel.
        editor->setEscapeAndReturnKeysConsumed (false);
    }
    // The size fits the rows in resized(): three of 24 and two gaps of 10 take 92 of the 110
    // pixels inside the margins.
    setSize (400, 130);
}

SongInfoDialog::~SongInfoDialog() = default;

void SongInfoDialog::resized()
{
    auto area = getLocalBounds().reduced (10);
    // The order here is the order from top to bottom. At the default size the rows start at y =
    // 10, 44 and 78, with a label 70 wide and an editor 310 wide.
    const std::pair<juce::Label*, juce::TextEditor*> rows[] = { { &titleLabel, &titleEditor },
                                                                { &albumLabel, &albumEditor },
                                                                { &artistLabel, &artistEditor } };
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        if (i > 0)
            area.removeFromTop (10);
        auto row = area.removeFromTop (24);
        rows[i].first->setBounds (row.removeFromLeft (70));
        rows[i].second->setBounds (row);
    }
}

void SongInfoDialog::ShowDialog (juce::ValueTree windowPositions, juce::Component* parent, juce::String dialogTitle, juce::String title, juce::String album, juce::String artist,
                                 std::function<void (int, juce::String, juce::String, juce::String)> callback)
{
    auto* content = new SongInfoDialog();
    content->titleEditor.setText (title, true);
    content->albumEditor.setText (album, true);
    content->artistEditor.setText (artist, true);

    auto* panel = new DialogPanelWithOkClose (content, 10,
                                              content->findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)),
                                              false, true);
    panel->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    panel->onButtonClicked = [] (bool) { return true; };

    // Placed below: where it stood last time, else over the parent.
    auto* window = DialogLaunch (dialogTitle, panel, nullptr).create();
    if (window == nullptr)
        return;

    // A stored state wins over the parent, so the parent matters just until a first state has been
    // saved.
    const auto stored = windowPositions.getProperty (SettingsKeys::SInfoWS).toString();
    if (stored.isNotEmpty())
        window->restoreWindowStateFromString (stored);
    else if (parent != nullptr)
        window->centreAroundComponent (parent, window->getWidth(), window->getHeight());
    else
        window->centreWithSize (window->getWidth(), window->getHeight());

    window->setAlwaysOnTop (true);
    // The callback runs after this function has returned, so it must not hold plain pointers. If
    // the window was destroyed by other means, both are null and neither the texts nor the
    // position are reported.
    const juce::Component::SafePointer<juce::DialogWindow> safeWindow (window);
    const juce::Component::SafePointer<SongInfoDialog> safeContent (content);
    // The final true makes JUCE delete the window on dismissal, but after the callback has run, so
    // the editors can still be read there. The captured ValueTree refers to the same shared data
    // as the caller's.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([windowPositions, safeWindow, safeContent, callback] (int result) mutable {
        if (callback && safeContent != nullptr)
            callback (result, safeContent->titleEditor.getText(), safeContent->albumEditor.getText(),
                      safeContent->artistEditor.getText());
        // Done whatever the result, so a cancelled dialog also remembers its place. Without a
        // valid tree there is nowhere to store it.
        if (safeWindow != nullptr && windowPositions.isValid())
            windowPositions.setProperty (SettingsKeys::SInfoWS, safeWindow->getWindowStateAsString(), nullptr);
    }), true);
    // Comes after enterModalState(), which itself takes the keyboard focus for the window.
    KeyboardFocusOnOpen::give (content->titleEditor);
}
