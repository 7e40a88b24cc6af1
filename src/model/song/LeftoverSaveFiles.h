// The partial song files a save leaves when the process is killed between
// writing its temporary file and renaming it over the song
// ("Name_temp1a2b3c.song" beside "Name.song"): found below the song folder at
// the next start and moved to the trash, where the user can still get one
// back (for a new song it may be the only copy).
#pragma once

#include <JuceHeader.h>

#include <functional>

class LeftoverSaveFiles
{
public:
    // Whether the name is one the song writer gives its temporary files.
    static bool isLeftoverName (const juce::String& fileName);

    // The leftovers below the folder last changed before the time (a save
    // running now is not disturbed); the walk ends early when shouldStop says so.
    static juce::Array<juce::File> find (const juce::File& songFolder, juce::Time changedBefore,
                                         const std::function<bool()>& shouldStop = {});

    // Moves each leftover found to the trash; returns how many went.
    static int moveToTrash (const juce::File& songFolder, juce::Time changedBefore,
                            const std::function<bool()>& shouldStop = {});
};
