// The analysis audio of an audio file, as the application makes it from a
// loaded song (decoded, mixed to mono, resampled to 11025 Hz and scaled), for
// tools that analyse files without loading them into the application. The
// file is read a block at a time and resampled as it comes, never held whole
// at its own rate: an MP3 read in spans a group of spans at a time, a span a
// thread, any other file a few blocks ahead on a thread of its own. Either
// gives the same audio to the bit as reading it through.
#pragma once

#include <JuceHeader.h>

#include <memory>
#include <string>
#include <vector>

class FileAnalysisAudio
{
public:
    // Null with a message in error when the file cannot be read or decoded;
    // the song's length in seconds into `seconds` when given.
    static std::shared_ptr<std::vector<double>> decode (const juce::File& file, std::string& error,
                                                        double* seconds = nullptr);

    // Processors this process may run on.
    static int allowedProcessors();
};
