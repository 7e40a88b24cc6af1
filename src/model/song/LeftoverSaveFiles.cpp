#include "song/LeftoverSaveFiles.h"

#include "core/PlatformTrash.h"

#include <regex>

bool LeftoverSaveFiles::isLeftoverName (const juce::String& fileName)
{
    // The temporary file's name: the song's name, "_temp", up to eight hex
    // digits, maybe a " (2)" where that name was taken, and the extension.
    static const std::regex pattern (R"(.+_temp[0-9a-f]{1,8}( \([0-9]+\))?\.song)");
    return std::regex_match (fileName.toStdString(), pattern);
}

juce::Array<juce::File> LeftoverSaveFiles::find (const juce::File& songFolder, juce::Time changedBefore,
                                                 const std::function<bool()>& shouldStop)
{
    juce::Array<juce::File> found;
    if (! songFolder.isDirectory())
        return found;
    for (const auto& entry : juce::RangedDirectoryIterator (songFolder, true, "*_temp*.song", juce::File::findFiles))
    {
        if (shouldStop && shouldStop())
            break;
        const auto file = entry.getFile();
        if (isLeftoverName (file.getFileName()) && entry.getModificationTime() < changedBefore)
            found.add (file);
    }
    return found;
}

int LeftoverSaveFiles::moveToTrash (const juce::File& songFolder, juce::Time changedBefore,
                                    const std::function<bool()>& shouldStop)
{
    int moved = 0;
    for (const auto& file : find (songFolder, changedBefore, shouldStop))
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
