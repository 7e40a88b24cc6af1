// What the playlist rows' and the file browser's context menus do to put files
// into playlists: a new playlist, one chosen from all, or a given one.
#pragma once

#include "library/Playlist.h"
#include "library/PlaylistsDataModel.h"
#include "browser/PlaylistPropertiesDialog.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class ProgressMonitoredThreadPool;

class PlaylistMenuHelpers
{
public:
    // Asks before whole folders are added; true means go on.
    static bool confirmAddingFolders (const std::vector<juce::File>& files, bool asStems);

    // Lets the user name a new playlist in folder (or fallbackFolder when
    // folder does not exist), creates its file, makes it active and adds
    // files. The dialogs open over the window of the component that asks.
    static void createNewPlaylist (PlaylistsDataModel* model, juce::File fallbackFolder, juce::File folder,
                                   const std::vector<juce::File>& files, bool asStems, bool songsOnly, juce::Component* over);

    // Lets the user pick a playlist file of the playlists folder and adds
    // files to it; the picker searches its folders on pool.
    static void selectFromAllPlaylistsAndAdd (PlaylistsDataModel* model, ProgressMonitoredThreadPool& pool,
                                              const std::vector<juce::File>& files, bool asStems, bool songsOnly,
                                              juce::Component* over);

    // Adds one file or folder to a playlist and saves it; audio gets a song
    // document of its own (through the model) when it has none yet.
    static void addFileToPlaylist (PlaylistsDataModel& model, juce::File file, std::shared_ptr<Playlist> playlist,
                                   bool asStems, bool songsOnly);

    // The audio files directly in a folder; none when there are more than 20.
    static std::vector<juce::File> findAudioFilesInFolder (const juce::File& folder);
    static bool isReadableAudio (const juce::File& file);

    // Optional: the dialogs the helpers open, the real ones when empty; tests
    // replace them with scripted answers.
    static inline std::function<void (juce::String, const juce::String&, const juce::String&,
                                      PlaylistPropertiesDialog::Callback, bool)> showPropertiesDialog;
    static inline std::function<void (juce::String, juce::File, std::function<void (int, juce::String)>)> showSelectDialog;
};
