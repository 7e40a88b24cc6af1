// Lets the user correct the current song's title, album and artist; a modal
// window that reports through a callback and remembers where it was.
#pragma once

#include <JuceHeader.h>
#include <functional>

class SongInfoDialog : public juce::Component
{
public:
    SongInfoDialog();
    ~SongInfoDialog() override;

    void resized() override;

    // Shows the dialog over parent (or the screen's centre) and returns at
    // once. On dismissal calls callback (1 for OK, 0 otherwise, then the three
    // texts as they stand) and stores the window state under "SInfoWS" of
    // windowPositions (the settings' "WindowPos" tree).
    static void ShowDialog (juce::ValueTree windowPositions, juce::Component* parent, juce::String dialogTitle, juce::String title, juce::String album, juce::String artist,
                            std::function<void (int, juce::String, juce::String, juce::String)> callback);

    juce::Label titleLabel { {}, "Title:" };
    juce::Label albumLabel { {}, "Album:" };
    juce::Label artistLabel { {}, "Artist:" };
    juce::TextEditor titleEditor, albumEditor, artistEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongInfoDialog)
};
