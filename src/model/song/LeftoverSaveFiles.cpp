#include "song/LeftoverSaveFiles.h"

#include "core/PlatformTrash.h"
#include "stems/StemFiles.h"

#include <regex>

namespace
{
    // The extensions stems are saved in.
    bool isStemExtension (const juce::String& extension)
    {
        return juce::StringArray { ".flac", ".ogg", ".wav", ".mp3", ".aif", ".aiff" }.contains (extension.toLowerCase());
    }

    // Whether a file in the folder changed at or after the time: a save may
    // be writing one stem for longer than the folder itself shows.
    bool changedSince (const juce::File& folder, juce::Time time)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (entry.getModificationTime() >= time)
                return true;
        return false;
    }

    bool isPackageStemFolder (const juce::File& folder)
    {
        return folder.getFileName() == "stems" && folder.getParentDirectory().hasFileExtension (".tfsong");
    }
}

bool LeftoverSaveFiles::isLeftoverName (const juce::String& fileName)
{
    // The temporary file's name: the song's name, "_temp", up to eight hex
    // digits, maybe a " (2)" where that name was taken, and the extension.
    static const std::regex pattern (R"(.+_temp[0-9a-f]{1,8}( \([0-9]+\))?\.song)");
    return std::regex_match (fileName.toStdString(), pattern);
}

bool LeftoverSaveFiles::isHiddenTemporaryName (const juce::String& fileName, const juce::String& extension)
{
    // A dot, the target's name, "_temp", up to eight hex digits (then a
    // number where that name was taken) and the target's extension.
    static const std::regex pattern (R"(\..+_temp[0-9a-f]{1,8}[0-9]*)");
    if (! fileName.endsWith (extension) || fileName.length() <= extension.length())
        return false;
    return std::regex_match (fileName.dropLastCharacters (extension.length()).toStdString(), pattern);
}

juce::Array<juce::File> LeftoverSaveFiles::find (const juce::File& folder, juce::Time changedBefore,
                                                 const std::function<bool()>& shouldStop, bool isStemCache)
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    auto insideFound = [&found] (const juce::File& f) {
        for (const auto& d : found)
            if (f.isAChildOf (d))
                return true;
        return false;
    };
    // Links are not followed: a folder a link leads to is not the application's.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        if (shouldStop && shouldStop())
            break;
        const auto file = entry.getFile();
        if (entry.getModificationTime() >= changedBefore)
            continue;
        const auto name = file.getFileName();
        bool leftover;
        if (entry.isDirectory())
            leftover = StemFiles::isStagingFolderName (name) && ! changedSince (file, changedBefore);
        else if (isLeftoverName (name) || isHiddenTemporaryName (name, ".tfpl"))
            leftover = true;
        else
            leftover = isStemExtension (file.getFileExtension()) && isHiddenTemporaryName (name, file.getFileExtension())
                       && (isStemCache || isPackageStemFolder (file.getParentDirectory()));
        if (leftover && ! insideFound (file))
            found.add (file);
    }
    return found;
}

int LeftoverSaveFiles::moveToTrash (const juce::File& folder, juce::Time changedBefore,
                                    const std::function<bool()>& shouldStop, bool isStemCache)
{
    int moved = 0;
    for (const auto& file : find (folder, changedBefore, shouldStop, isStemCache))
    {
        if (PlatformTrash::moveToTrash (file))
        {
            ++moved;
            juce::Logger::writeToLog ("A save that never finished left " + file.getFullPathName() + "; moved to the trash");
        }
        else
        {
            juce::Logger::writeToLog ("A save that never finished left " + file.getFullPathName() + "; it could not be trashed");
        }
    }
    return moved;
}
