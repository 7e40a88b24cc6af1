// Lets the user pick a playlist file from the playlists folder.
// STAND-IN: asks through the prompt's file chooser (".tfpl" files of the
// folder) until the file browser's searchable list is built.
#pragma once

#include <JuceHeader.h>
#include <functional>

class PlaylistSelectDialog
{
public:
    // Calls callback (1 and the chosen file's full path, or 0 and an empty text).
    static void ShowDialog (juce::String title, juce::File folder, std::function<void (int, juce::String)> callback);
};
