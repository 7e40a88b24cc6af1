// Asks for the title, album and artist to search the lyric service for, and
// whether the song's duration is sent along.
#pragma once

#include "lyricview/LyricDialogHost.h"

#include <JuceHeader.h>
#include <functional>

class LyricTitleAlbumArtistDialog : public juce::Component
{
public:
    LyricTitleAlbumArtistDialog (const juce::String& title, const juce::String& album, const juce::String& artist);

    void resized() override;

    // Shows the dialog modally; OK closes it only with a title and an artist.
    // On dismissal calls callback (1 for OK, title, album, artist, use
    // duration) and stores the window position under "LyDwnWS".
    static void ShowDialog (LyricDialogHost& host, juce::String windowTitle, juce::String title, juce::String album, juce::String artist,
                            std::function<void (int, juce::String, juce::String, juce::String, bool)> callback);

    // The OK check: false (with a warning) while the title or the artist is empty.
    bool canClose (bool ok) const;

    juce::Label infoLabel, titleLabel, albumLabel, artistLabel;
    juce::TextEditor titleEditor, albumEditor, artistEditor;
    juce::ToggleButton useDurationToggle { "Use song duration" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricTitleAlbumArtistDialog)
};
