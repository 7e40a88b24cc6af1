/*
 * Builds a replacement in a temporary file, flushes it, renames it over the target and then
 * flushes the folder. Each step runs only if the one before it succeeded, so failures before the
 * rename leave the target as it was.
 */
#include "core/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
    bool syncPath (const juce::File& path, int flags)
    {
        const int fd = ::open (path.getFullPathName().toRawUTF8(), flags | O_CLOEXEC);
        if (fd < 0)
            return false;
        // The result is kept so that the descriptor is closed on failure too.
        const bool synced = ::fsync (fd) == 0;
        ::close (fd);
        return synced;
    }
}

bool FileSync::syncFile (const juce::File& file)
{
    return syncPath (file, O_RDONLY);
}

bool FileSync::syncFolder (const juce::File& folder)
{
    // O_DIRECTORY makes the open fail when the path is not a folder.
    return syncPath (folder, O_RDONLY | O_DIRECTORY);
}

bool FileSync::replaceTargetWithTemporary (const juce::TemporaryFile& temp)
{
    // Data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (! syncFile (temp.getFile()))
        return false;
    if (! temp.overwriteTargetFileWithTemporary())
        return false;
    // The rename itself is durable once the folder is; a failure here leaves
    // the new file in place, so it is only logged.
    if (! syncFolder (temp.getTargetFile().getParentDirectory()))
        juce::Logger::writeToLog ("Could not flush the folder of " + temp.getTargetFile().getFullPathName());
    return true;
}

bool FileSync::writeThroughTemporary (const juce::File& target, int temporaryFileOptions,
                                      const std::function<bool (const juce::File& temporary)>& write)
{
    // The temporary file's destructor deletes whatever a failure left.
    juce::TemporaryFile temp (target, temporaryFileOptions);
    return write (temp.getFile()) && replaceTargetWithTemporary (temp);
}

bool FileSync::writeTextThroughTemporary (const juce::File& target, const juce::String& text, const char* lineEndings,
                                          juce::String* error)
{
    return writeThroughTemporary (target, 0, [&] (const juce::File& temporary)
    {
        juce::FileOutputStream out (temporary);
        const bool written = out.openedOk() && out.writeText (text, false, false, lineEndings);
        // The stream buffers, so a full disk may show up only here; the status is therefore read
        // after the flush.
        out.flush();
        if (written && out.getStatus().wasOk())
            return true;
        if (error != nullptr)
            *error = out.getStatus().getErrorMessage();
        return false;
    });
}
