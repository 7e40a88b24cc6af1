/*
 * Collects a title, an album and an artist in a modal window and hands them to a callback once the
 * window is dismissed. ShowDialog builds the content, wraps it in a panel with buttons and lets
 * the host open the window; the panel asks canClose before a button may close it. ShowDialog does
 * not wait for the answer: it returns with the window open, and the callback reads the fields
 * later through safe pointers.
 */
#include "lyricview/LyricTitleAlbumArtistDialog.h"
#include "look/KeyboardFocusOnOpen.h"

#include "document/AppSettings.h"
#include "core/UserPrompt.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"
#include "lyricview/LyricDialogHost.h"

LyricTitleAlbumArtistDialog::LyricTitleAlbumArtistDialog (const juce::String& title, const juce::String& album,
                                                          const juce::String& artist)
{
    setName ("Info for Lyrics");

    infoLabel.setText ("If search fails, try removing extraneous text (i.e. \"[Explicit],\"\ntrack numbers, etc). "
                       "Note: If your audio files have meta tags, \nthis information will be retrieved from them.",
                       juce::dontSendNotification);
    titleLabel.setText ("Title:", juce::dontSendNotification);
    albumLabel.setText ("Album:", juce::dontSendNotification);
    artistLabel.setText ("Artist:", juce::dontSendNotification);
    for (auto* label : { &infoLabel, &titleLabel, &albumLabel, &artistLabel })
        addAndMakeVisible (label);

    titleEditor.setText (title, false);
    albumEditor.setText (album, false);
    artistEditor.setText (artist, false);
    for (auto* editor : { &titleEditor, &albumEditor, &artistEditor })
    {
        editor->setMultiLine (false);
        // Return and Escape reach the dialog's Ok and Cancel.
        editor->setEscapeAndReturnKeysConsumed (false);
        addAndMakeVisible (editor);
    }

    useDurationToggle.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (useDurationToggle);

    // Comes last because setSize calls resized() at once, which lays out the children set up
    // above.
    setSize (400, 240);
}

// Stacks the rows from a fixed height budget. Each height and gap goes through take(), which hands
// out no more than is left, so in a low window the bottom rows shrink to zero instead of running
// past the margin. At 400 x 240 the budget is 220 and the rows use 201 of it, with the toggle at y
// = 187.
void LyricTitleAlbumArtistDialog::resized()
{
    const int w = juce::jmax (getWidth() - 20, 0);
    int remaining = juce::jmax (getHeight() - 20, 0);
    auto take = [&remaining] (int wanted) {
        const int got = juce::jmin (remaining, wanted);
        remaining -= got;
        return got;
    };

    int y = 10;
    const int infoHeight = take (55);
    infoLabel.setBounds (10, y, w, infoHeight);
    y += infoHeight + take (20);

    const int labelWidth = juce::jmin (w, 70);
    const int editorX = 10 + labelWidth, editorWidth = w - labelWidth;
    const std::pair<juce::Label*, juce::TextEditor*> rows[] = { { &titleLabel, &titleEditor },
                                                                { &albumLabel, &albumEditor },
                                                                { &artistLabel, &artistEditor } };
    for (size_t i = 0; i < 3; ++i)
    {
        if (i > 0)
            y += take (10);
        const int h = take (24);
        rows[i].first->setBounds (10, y, labelWidth, h);
        rows[i].second->setBounds (editorX, y, editorWidth, h);
        y += h;
    }
    y += take (10);
    useDurationToggle.setBounds (editorX, y, editorWidth, take (24));
}

// Cancel passes whatever the fields hold. The album may stay empty, and a title made of spaces
// passes too, because isNotEmpty() does not trim.
bool LyricTitleAlbumArtistDialog::canClose (bool ok) const
{
    if (! ok)
        return true;
    if (titleEditor.getText().isNotEmpty() && artistEditor.getText().isNotEmpty())
        return true;
    UserPrompt::get().showMessageAsync ("Lyric Download", "You need to specify both Title and Artist",
                                        UserPrompt::Icon::warning, "Ok");
    return false;
}

void LyricTitleAlbumArtistDialog::ShowDialog (LyricDialogHost& host, juce::String windowTitle, juce::String title, juce::String album,
                                              juce::String artist,
                                              std::function<void (int, juce::String, juce::String, juce::String, bool)> callback)
{
    auto* content = new LyricTitleAlbumArtistDialog (title, album, artist);
    auto* panel = new DialogPanelWithOkClose (content, 10, content->findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)),
                                              false, true);
    // Both lambdas below may run after the content is gone, so they hold a safe pointer to it.
    // Without content the button handler answers true, which lets the window close.
    const juce::Component::SafePointer<LyricTitleAlbumArtistDialog> safeContent (content);
    panel->onButtonClicked = [safeContent] (bool ok) { return safeContent == nullptr || safeContent->canClose (ok); };

    auto* window = host.openWindow (panel, windowTitle, false);
    if (window == nullptr)
        return;

    auto settings = host.lyricDialogSettings();
    const auto stored = settings.getProperty (SettingsKeys::LyDwnWS).toString();
    if (stored.isNotEmpty())
        window->restoreWindowStateFromString (stored);
    window->setAlwaysOnTop (true);

    const juce::Component::SafePointer<juce::DialogWindow> safeWindow (window);
    // The last argument has the window deleted on dismissal, but JUCE runs the callback before
    // that, so the fields and the window state can still be read. The callback is called for every
    // result and has to check the first argument itself. The captured ValueTree refers to the
    // shared settings data, so writing through the copy changes the real settings.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([settings, safeWindow, safeContent, callback] (int result) mutable {
        if (callback && safeContent != nullptr)
            callback (result, safeContent->titleEditor.getText(), safeContent->albumEditor.getText(),
                      safeContent->artistEditor.getText(), safeContent->useDurationToggle.getToggleState());
        if (safeWindow != nullptr && settings.isValid())
            settings.setProperty (SettingsKeys::LyDwnWS, safeWindow->getWindowStateAsString(), nullptr);
    }), true);
    // Must follow enterModalState, which takes the keyboard focus for the window.
    if (safeContent != nullptr)
        KeyboardFocusOnOpen::give (safeContent->titleEditor);
}
