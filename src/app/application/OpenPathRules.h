// How a path handed to the program (dropped, double-clicked, named on the
// command line or passed by the system) is recognised before it is opened.
#pragma once

#include <JuceHeader.h>

class OpenPathRules
{
public:
    enum class Kind
    {
        folder,        // empty, missing or a folder: its audio files become stems ("Inadequate Files" when none)
        midiFile,      // ignored silently
        audioFile,
        songFile,
        playlist,
        lyricsLrc,
        labelFile,     // chord or section markers
        beatFile,
        notRecognised,
        unreadableName, // a path whose bytes are not UTF-8 text: the framework cannot name it reliably
    };

    struct Result
    {
        Kind kind;
        juce::File path; // a song package folder is replaced by its song file (empty when it has none)
    };

    // canReadAudio: whether the audio engine has a format for the file.
    static Result classify (const juce::File& path, const std::function<bool (const juce::File&)>& canReadAudio);

    // The first path of a command line that exists and is not a folder,
    // resolved against the working folder; none for a line starting with '-'.
    // Paths with blanks come in double quotes.
    static juce::File fileFromCommandLine (const juce::String& commandLine, const juce::File& workingFolder);

    // Whether the path's bytes are UTF-8 text, and the path for a message with
    // each byte that is not shown as U+FFFD.
    static bool hasUtf8Name (const juce::File& path);
    static juce::String printableName (const juce::File& path);
};
