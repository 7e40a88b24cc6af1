// The rules of a song's stem files, without a model: what a stem's file is
// called, where a song's stems are cached or packaged, which folder is a
// stem folder and which file is a track's when several could be. The stems
// model passes in the settings, the song and the files it has.
#pragma once

#include <JuceHeader.h>
#include <vector>

class StemFiles
{
public:
    // A folder with more audio files than this is a music folder, not stems.
    static constexpr int maxFolderFiles = 20;

    // The extension stems are saved with, from the format setting ("wav",
    // ".ogg"); no setting is ".flac".
    static juce::String extensionFor (const juce::String& formatSetting);
    // The encoder quality stems are saved with in a format.
    static int qualityIndexFor (const juce::String& extension);

    // The file name a stem is written under: never a path; characters no
    // file name may hold and leading dots (a hidden file) are dropped.
    static juce::String fileNameFor (const juce::String& stemName);
    // A stem's file in a folder; none when its name would lead out of it.
    static juce::File fileInFolder (const juce::File& folder, const juce::String& stemName, const juce::String& extension);

    // A song's ".tfsong" package: the folder holding it, or for a loose song
    // the package of its name beside it; none without a song.
    static juce::File packageOf (const juce::File& songFile);
    // The folder of the stems saved with the song, inside its package.
    static juce::File folderInPackage (const juce::File& songFile);
    // Whether an item really lies in a folder, links followed: true for an
    // item that does not exist yet (it is made where its path says), false
    // for a link out of the folder or one that leads nowhere.
    static bool staysInside (const juce::File& item, const juce::File& folder);
    // Where a link (or a link above it) really leads; the path itself when
    // it cannot be resolved.
    static juce::File realLocationOf (const juce::File& item);

    // A new hidden folder inside a stem folder that a save writes a whole
    // stem set into before it takes the old set's place (not created here).
    static juce::File newStagingFolder (const juce::File& stemFolder);
    // Whether a folder's name is one newStagingFolder gives.
    static bool isStagingFolderName (const juce::String& name);

    // The cache folder of a song's stems, "<song>.stems": under the cache as
    // the song lies under the song folder, a song elsewhere under its
    // folder's name; a packaged song counts where its package lies. The cache
    // itself without a song or when the name would lead out of it.
    static juce::File cacheFolderForSong (const juce::File& cache, const juce::File& songDir, const juce::File& songFile);
    // Where stems were cached by audio file before songs had folders:
    // "<audio's folder>/<audio's name>" in the cache; none when that leads out of it.
    static juce::File olderCacheFolderFor (const juce::File& cache, const juce::File& audioFile);

    // The audio files (by extension, as the formats read them) directly in a
    // folder; none for a relative or missing folder, or when there are more
    // than limit (0: no limit).
    static std::vector<juce::File> listAudioFiles (const juce::String& folder, int limit, juce::AudioFormatManager& formats);
    // A folder of at most maxFolderFiles audio files, or one named ".stems".
    static bool isStemFolder (const juce::File& folder, juce::AudioFormatManager& formats);

    // For each track, in the tracks' order, the file of exactly its name
    // (without extension); tracks without one are left out. An earlier save
    // in another format may have left a file of the same name: the preferred
    // extension wins, else the first listed.
    static std::vector<juce::File> filesForTracks (const juce::StringArray& trackNames, const std::vector<juce::File>& files,
                                                   const juce::String& preferredExtension);
    // Whether a file's name (without extension, in any case) is the stem's, as named or as saved.
    static bool isFileOfStem (const juce::File& file, const juce::String& stemName);
    // The first file of the stem's; none otherwise.
    static juce::File fileForStem (const std::vector<juce::File>& files, const juce::String& stemName);

    // The extensions (without dot) a stem's earlier files may have: the save
    // formats and every format the stems can be read in.
    static juce::StringArray extensionsToClear (juce::AudioFormatManager& formats);
};
