// What a file on disk is at one moment, without reading it: which file (a
// save through a temporary file and a rename makes a new one), its size and
// its last change to the nanosecond. Two stamps differ when anything wrote
// the file in between.
#pragma once

#include <JuceHeader.h>

#include <cstdint>

struct FileStamp
{
    bool exists = false;
    bool regular = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, changedSeconds = 0, changedNanoseconds = 0;

    // The stamp of the path now (links followed); exists is false when there is nothing there.
    static FileStamp of (const juce::File& file);

    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};
