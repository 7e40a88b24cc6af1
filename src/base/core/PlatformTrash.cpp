#include "core/PlatformTrash.h"

namespace
{
    juce::String percentEncodePath (const juce::String& path)
    {
        // The trash record stores the original path URL-escaped; '/' stays.
        juce::String out;
        const auto utf8 = path.toRawUTF8();
        for (auto p = utf8; *p != 0; ++p)
        {
            const auto c = (unsigned char) *p;
            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                out << (char) c;
            else
                out << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }
        return out;
    }
}

juce::File PlatformTrash::getTrashFolder()
{
    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (dataHome.isEmpty() || ! juce::File::isAbsolutePath (dataHome))
        dataHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share").getFullPathName();
    return juce::File (dataHome).getChildFile ("Trash");
}

bool PlatformTrash::moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return false;

    const auto trash = getTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    // A free name in both folders; the record is created first so that two
    // trash moves never pick the same name.
    const auto base = item.getFileName();
    juce::File record, target;
    for (int n = 1; n < 10000; ++n)
    {
        const auto name = n == 1 ? base : base + "." + juce::String (n);
        record = info.getChildFile (name + ".trashinfo");
        target = files.getChildFile (name);
        if (! record.exists() && ! target.exists())
            break;
        record = juce::File();
    }
    if (record == juce::File())
        return false;

    const auto text = juce::String ("[Trash Info]\n")
                      + "Path=" + percentEncodePath (item.getFullPathName()) + "\n"
                      + "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    if (! record.replaceWithText (text, false, false, "\n"))
        return false;

    // A plain rename only: across file systems the move would be a copy and
    // delete, which this layer does not do.
    if (std::rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        record.deleteFile();
        return false;
    }
    return true;
}
