/*
 * Decides where stems lie on disk and which files belong to which stem. Names from a song are
 * first reduced to plain file names, then joined to a folder, and results that would leave the
 * folder are dropped or replaced by the cache folder. Paths are compared as text in most places;
 * staysInside also follows symbolic links on disk. Saving and finding share fileNameFor, so a
 * cleaned name is recognised again later.
 */
#include "stems/StemFiles.h"

#include "audio/AudioEngine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <regex>
#include <sys/stat.h>

namespace
{
    const juce::String packageExtension (".tfsong");
    const juce::String stagingPrefix (".saving-stems-");

    // Resolves symbolic links and dots in the path; empty when the path does not exist or cannot
    // be resolved.
    juce::String realPath (const juce::File& f)
    {
        char resolved[PATH_MAX];
        if (::realpath (f.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return {};
        return juce::String::fromUTF8 (resolved);
    }
}

juce::String StemFiles::extensionFor (const juce::String& formatSetting)
{
    if (formatSetting.isEmpty())
        return ".flac";
    return formatSetting.startsWithChar ('.') ? formatSetting : "." + formatSetting;
}

int StemFiles::qualityIndexFor (const juce::String& extension)
{
    // Accepts the extension with or without its dot and in either case: ".FLAC" gives 5. Other
    // extensions give 0.
    const auto ext = extension.trimCharactersAtStart (".").toLowerCase();
    if (ext == "flac") return 5;
    if (ext == "ogg") return 9;
    return 0;
}

juce::String StemFiles::fileNameFor (const juce::String& stemName)
{
    auto name = juce::File::createLegalFileName (stemName.trim());
    // Taking off leading dots keeps a name from being hidden or climbing upwards: "../Bass"
    // becomes "Bass". A name of dots alone ends up empty.
    return name.removeCharacters ("/\\").trimCharactersAtStart (".");
}

juce::File StemFiles::fileInFolder (const juce::File& folder, const juce::String& stemName, const juce::String& extension)
{
    // A track name from a song file is never a path: the file stays inside the folder.
    const auto file = folder.getChildFile (fileNameFor (stemName) + extension);
    return file.isAChildOf (folder) ? file : juce::File();
}

// A song already inside a package yields that folder: /songs/A.tfsong/a.mp3 gives /songs/A.tfsong.
// Otherwise the package lies beside the song: /songs/a.mp3 gives /songs/a.tfsong.
juce::File StemFiles::packageOf (const juce::File& songFile)
{
    if (songFile == juce::File())
        return {};
    const auto parent = songFile.getParentDirectory();
    if (parent.getFileExtension().equalsIgnoreCase (packageExtension))
        return parent;
    return songFile.withFileExtension (packageExtension);
}

juce::File StemFiles::folderInPackage (const juce::File& songFile)
{
    const auto package = packageOf (songFile);
    return package != juce::File() ? package.getChildFile ("stems") : juce::File();
}

bool StemFiles::staysInside (const juce::File& item, const juce::File& folder)
{
    if (! item.isAChildOf (folder))
        return false;
    struct stat info;
    // lstat looks at a link itself, not at its target. A link whose target is missing therefore
    // counts as present, fails in realPath and is refused.
    if (::lstat (item.getFullPathName().toRawUTF8(), &info) != 0)
    {
        // Not there yet: made where its path says, unless a folder above it leads away.
        if (errno != ENOENT)
            return false;
        const auto parent = item.getParentDirectory();
        // Climbs one level at a time to the first folder that exists. It ends at the given folder
        // at the latest, as the item was found to lie below it.
        return parent == folder || staysInside (parent, folder);
    }
    const auto real = realPath (item), realFolder = realPath (folder);
    if (real.isEmpty() || realFolder.isEmpty())
        return false;
    return juce::File (real) == juce::File (realFolder) || juce::File (real).isAChildOf (juce::File (realFolder));
}

juce::File StemFiles::realLocationOf (const juce::File& item)
{
    const auto real = realPath (item);
    // A link whose target is missing has no real path, so the target it names is returned instead.
    return real.isNotEmpty() ? juce::File (real) : item.getLinkedTarget();
}

juce::File StemFiles::newStagingFolder (const juce::File& stemFolder)
{
    // Only picks a name that is free at this moment; the folder is not created here.
    return stemFolder.getNonexistentChildFile (stagingPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), {}, false);
}

bool StemFiles::isStagingFolderName (const juce::String& name)
{
    static const std::regex pattern (R"(\.saving-stems-[0-9a-f]{1,8}[0-9]*)");
    // The whole name has to fit: ".saving-stems-1a2b" matches, ".saving-stems-old" does not.
    return std::regex_match (name.toStdString(), pattern);
}

// Mirrors the song folder's layout in the cache. With cache /c and song folder /songs,
// /songs/rock/a.mp3 gives /c/rock/a.stems and /songs/a.mp3 gives /c/a.stems. A song from elsewhere
// keeps only its folder's name: /other/live/a.mp3 gives /c/live/a.stems.
juce::File StemFiles::cacheFolderForSong (const juce::File& cache, const juce::File& songDir, const juce::File& songFile)
{
    if (songFile == juce::File())
        return cache;

    // A song inside a package folder lies where the package lies.
    auto folder = songFile.getParentDirectory();
    if (folder.getFileExtension().equalsIgnoreCase (packageExtension))
        folder = folder.getParentDirectory();

    juce::File base = cache;
    if (folder == songDir)
        base = cache;
    else if (folder.isAChildOf (songDir))
        base = cache.getChildFile (folder.getRelativePathFrom (songDir));
    else
    {
        // A drive's root has no name to file it under.
        const auto name = folder.getFileName();
        if (! (name.length() == 2 && name.endsWithChar (':')) && name.isNotEmpty())
            base = cache.getChildFile (juce::File::createLegalFileName (name));
    }
    const auto result = base.getChildFile (juce::File::createLegalFileName (songFile.getFileNameWithoutExtension() + ".stems"));
    return result.isAChildOf (cache) ? result : cache;
}

// Built from the audio file's folder name and its own name without the extension:
// /songs/rock/a.mp3 gives rock/a below the cache.
juce::File StemFiles::olderCacheFolderFor (const juce::File& cache, const juce::File& audioFile)
{
    const auto older = cache.getChildFile (juce::File::createLegalFileName (audioFile.getParentDirectory().getFileName()))
                           .getChildFile (juce::File::createLegalFileName (audioFile.getFileNameWithoutExtension()));
    return older.isAChildOf (cache) ? older : juce::File();
}

std::vector<juce::File> StemFiles::listAudioFiles (const juce::String& folder, int limit, juce::AudioFormatManager& formats)
{
    std::vector<juce::File> result;
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return result;
    const juce::File dir (folder);
    if (! dir.isDirectory())
        return result;
    for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles))
        if (AudioEngine::findFormatForFile (formats, entry.getFile()) != nullptr)
            result.push_back (entry.getFile());
    // Too many files give none at all, not the first few: 3 files with a limit of 2 return an
    // empty list. A limit of 0 or less means no limit.
    if (limit > 0 && (int) result.size() > limit)
        result.clear();
    return result;
}

bool StemFiles::isStemFolder (const juce::File& folder, juce::AudioFormatManager& formats)
{
    return ! listAudioFiles (folder.getFullPathName(), maxFolderFiles, formats).empty()
           || folder.getFileExtension().equalsIgnoreCase (".stems");
}

// Results follow the order of the track names. A track without a file is skipped, so the list can
// be shorter and its positions need not match the tracks.
std::vector<juce::File> StemFiles::filesForTracks (const juce::StringArray& trackNames, const std::vector<juce::File>& files,
                                                   const juce::String& preferredExtension)
{
    std::vector<juce::File> result;
    for (const auto& name : trackNames)
    {
        // Saving cleans a name no file may carry; the file is found under either.
        const auto saved = fileNameFor (name);
        const juce::File* chosen = nullptr;
        for (const auto& f : files)
            if (const auto base = f.getFileNameWithoutExtension(); base == name || base == saved)
            {
                if (chosen == nullptr)
                    chosen = &f;
                // The first match stands unless a later one has the preferred extension, which
                // must include its dot to compare equal.
                if (f.getFileExtension().equalsIgnoreCase (preferredExtension))
                {
                    chosen = &f;
                    break;
                }
            }
        if (chosen != nullptr)
            result.push_back (*chosen);
    }
    return result;
}

// Ignores case, unlike filesForTracks, which wants the exact spelling.
bool StemFiles::isFileOfStem (const juce::File& file, const juce::String& stemName)
{
    const auto base = file.getFileNameWithoutExtension();
    return base.equalsIgnoreCase (stemName) || base.equalsIgnoreCase (fileNameFor (stemName));
}

juce::File StemFiles::fileForStem (const std::vector<juce::File>& files, const juce::String& stemName)
{
    for (const auto& f : files)
        if (isFileOfStem (f, stemName))
            return f;
    return {};
}

juce::StringArray StemFiles::extensionsToClear (juce::AudioFormatManager& formats)
{
    // These are listed even if no registered format handles them; extensions from the formats are
    // brought to the same dotless lower case so that duplicates drop out.
    juce::StringArray extensions { "flac", "ogg", "wav" };
    for (auto* format : formats)
        for (auto ext : format->getFileExtensions())
            extensions.addIfNotAlreadyThere (ext.trimCharactersAtStart (".").toLowerCase());
    extensions.addIfNotAlreadyThere ("mp3");
    return extensions;
}
