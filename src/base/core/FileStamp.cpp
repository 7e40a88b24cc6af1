/*
 * Takes a file's identity, size and change time from one stat call, so that two stamps can be
 * compared without reading the contents.
 */
#include "core/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::of (const juce::File& file)
{
    FileStamp stamp;
    struct stat info;
    // A failed call, whatever the reason, returns the default stamp.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG (info.st_mode);
    stamp.device = (std::uint64_t) info.st_dev;
    stamp.inode = (std::uint64_t) info.st_ino;
    stamp.size = (std::int64_t) info.st_size;
    stamp.changedSeconds = (std::int64_t) info.st_mtim.tv_sec;
    stamp.changedNanoseconds = (std::int64_t) info.st_mtim.tv_nsec;
    return stamp;
}

bool FileStamp::operator== (const FileStamp& o) const noexcept
{
    // Two absent files are equal; one absent and one present are not.
    if (! exists || ! o.exists)
        return exists == o.exists;
    return regular == o.regular && device == o.device && inode == o.inode && size == o.size
           && changedSeconds == o.changedSeconds && changedNanoseconds == o.changedNanoseconds;
}
