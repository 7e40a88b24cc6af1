// What saves leave when the process is killed before they finish, found at
// the next start and moved to the trash, where the user can still get one
// back (for a new song it may be the only copy): a song's temporary file
// beside it ("Name_temp1a2b3c.song"), a playlist's hidden one
// (".Name_temp1a2b.tfpl"), and in stem folders a stem's hidden temporary
// file (".Drums_temp1a2b.flac") and the hidden folder a stem set is written
// into before it replaces the old one.
#pragma once

#include <JuceHeader.h>

#include <functional>

class LeftoverSaveFiles
{
public:
    // Whether the name is one the song writer gives its temporary files.
    static bool isLeftoverName (const juce::String& fileName);
    // Whether the name is a hidden temporary file's of a target with this extension (".tfpl").
    static bool isHiddenTemporaryName (const juce::String& fileName, const juce::String& extension);

    // The leftovers below the folder last changed before the time (a save
    // running now is not disturbed); the walk ends early when shouldStop
    // says so. Stem temporaries count in the stem folders of song packages,
    // and anywhere below the folder when it is the stem cache.
    static juce::Array<juce::File> find (const juce::File& folder, juce::Time changedBefore,
                                         const std::function<bool()>& shouldStop = {}, bool isStemCache = false);

    // Moves each leftover found to the trash; returns how many went.
    static int moveToTrash (const juce::File& folder, juce::Time changedBefore,
                            const std::function<bool()>& shouldStop = {}, bool isStemCache = false);
};
