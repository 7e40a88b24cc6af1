/*
 * Adds songs, audio files and whole folders to a new or a chosen playlist. createNewPlaylist and
 * selectFromAllPlaylistsAndAdd each open a dialog and do their work in its callback, passing the
 * files one by one to addFileToPlaylist. That method walks folders by calling itself and ends in
 * one of two helpers: song files are added directly, audio through the song file the model names
 * for it. The dialogs can be replaced by setting the function members, which then receive the same
 * callback.
 */
#include "browser/PlaylistMenuHelpers.h"

#include "audio/AudioEngine.h"
#include "document/AppSettings.h"
#include "core/UserPrompt.h"
#include "library/LegalFileName.h"
#include "browser/PlaylistSelectDialog.h"

namespace
{
    void openPropertiesDialog (juce::Component* over, juce::String title, const juce::String& name,
                               const juce::String& description, PlaylistPropertiesDialog::Callback callback, bool nameOnly)
    {
        if (PlaylistMenuHelpers::showPropertiesDialog)
            PlaylistMenuHelpers::showPropertiesDialog (title, name, description, std::move (callback), nameOnly);
        else
            PlaylistPropertiesDialog::ShowDialog (over, title, name, description, std::move (callback), nameOnly);
    }

    void openSelectDialog (PlaylistsDataModel& model, ProgressMonitoredThreadPool& pool, juce::Component* over,
                           juce::String title, juce::File folder, std::function<void (int, juce::String)> callback)
    {
        if (PlaylistMenuHelpers::showSelectDialog)
            PlaylistMenuHelpers::showSelectDialog (title, folder, std::move (callback));
        else
            PlaylistSelectDialog::ShowDialog (model, pool, over, title, folder, std::move (callback));
    }

    // Saves after each song, so adding a folder of 50 songs saves the playlist 50 times.
    void addSongDocument (const juce::File& song, Playlist& playlist)
    {
        auto path = song.getFullPathName();
        playlist.addSong (path, -1, true);
        playlist.save();
    }

    void addAudio (PlaylistsDataModel& model, const juce::File& audio, Playlist& playlist)
    {
        // Only the song file is put into the playlist, not the audio path. If the model's answer
        // is not an existing file, nothing is added.
        const auto song = model.songFileForAudio (audio);
        if (song.existsAsFile())
            addSongDocument (song, playlist);
    }
}

bool PlaylistMenuHelpers::isReadableAudio (const juce::File& file)
{
    if (auto* engine = AudioEngine::getInstance())
        return engine->findFormatForFile (file) != nullptr;
    // Used when there is no engine to ask. The static manager is kept between calls, and the count
    // check registers the basic formats only the first time.
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();
    return AudioEngine::findFormatForFile (formats, file) != nullptr;
}

std::vector<juce::File> PlaylistMenuHelpers::findAudioFilesInFolder (const juce::File& folder)
{
    std::vector<juce::File> found;
    if (! folder.isDirectory())
        return found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isReadableAudio (entry.getFile()))
            found.push_back (entry.getFile());
    // Looks at the folder's own files only. More than 20 matches give an empty list, the same as
    // none: 20 files are returned, 21 are not.
    if (found.size() > 20)
        found.clear();
    return found;
}

// True means go on. Stems, an empty list and a list without folders pass without a question.
bool PlaylistMenuHelpers::confirmAddingFolders (const std::vector<juce::File>& files, bool asStems)
{
    if (asStems || files.empty())
        return true;
    int folders = 0;
    for (const auto& f : files)
        if (f.isDirectory())
            ++folders;
    if (folders == 0)
        return true;

    juce::String message;
    // A single entry must be a folder at this point, as zero folders has returned already. Three
    // entries with one folder among them get the mixed message, three folders the last one.
    if (files.size() == 1)
        message = "Are you sure you want to add ALL songs in this FOLDER to the playlist?";
    else if (folders < (int) files.size())
        message = "Are you sure you want to add the selected files and ALL songs from the selected folders to the playlist?";
    else
        message = "Are you sure you want to add ALL songs from the selected folders to the playlist?";
    return UserPrompt::get().askOkCancel ("Add to Playlist", message, "Yes", "No", UserPrompt::Icon::question);
}

void PlaylistMenuHelpers::createNewPlaylist (PlaylistsDataModel* model, juce::File fallbackFolder, juce::File folder,
                                             const std::vector<juce::File>& files, bool asStems, bool songsOnly,
                                             juce::Component* over)
{
    if (model == nullptr)
        return;
    // A missing folder is replaced by the fallback, which is created if needed. If the path names
    // a file, the folder around it is used.
    if (! folder.exists())
    {
        folder = fallbackFolder;
        if (! folder.exists())
            folder.createDirectory();
    }
    else if (folder.existsAsFile())
    {
        folder = folder.getParentDirectory();
    }

    // This only proposes a free name, such as playlist(2) when playlist.tfpl exists; no file is
    // created before the dialog is confirmed. The callback takes just the folder from it and looks
    // for a free name again, since the user may have typed another.
    const auto proposal = folder.getNonexistentChildFile ("playlist", ".tfpl", true);
    // Everything is captured by value because the callback can run after this method has returned.
    // The model is a plain pointer and must outlive the dialog.
    openPropertiesDialog (over, "Create New Playlist", proposal.getFileNameWithoutExtension(), {},
                          [model, proposal, files, asStems, songsOnly] (int result, juce::String name, juce::String description)
    {
        if (result != 1)
            return;
        name = createLegalFileName (name);
        const auto target = proposal.getParentDirectory().getNonexistentChildFile (name, ".tfpl", false);
        if (target.exists())
            return;
        // The empty playlist has to be on disk before openPlaylist is given its path; if writing
        // fails, nothing is opened or added.
        if (! Playlist::writeFileText (target, Playlist::makeFileText (name, description, "0.0", false, {})))
            return;

        juce::MouseCursor::showWaitCursor();
        model->addToRecentPlaylists (target);
        model->openPlaylist (target);
        // The files go to whichever playlist is active after the opening; if there is none, the
        // new file stays empty.
        if (auto playlist = model->getActivePlaylist())
            for (const auto& file : files)
                addFileToPlaylist (*model, file, playlist, asStems, songsOnly);
        juce::MouseCursor::hideWaitCursor();
    }, false);
}

void PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (PlaylistsDataModel* model, ProgressMonitoredThreadPool& pool,
                                                        const std::vector<juce::File>& files, bool asStems,
                                                        bool songsOnly, juce::Component* over)
{
    if (model == nullptr)
        return;
    const auto folder = model->getSettings() != nullptr ? juce::File (model->getSettings()->GetPlaylistDir())
                                                        : model->getPlaylistFolder();
    openSelectDialog (*model, pool, over, "Select Playlist to add file to", folder,
                      [model, files, asStems, songsOnly] (int result, juce::String path)
    {
        // Only an existing playlist file: OK after clicking a folder, or nothing, adds nowhere.
        if (result != 1 || path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile()
            || ! juce::File (path).hasFileExtension (".tfpl"))
            return;
        // Unlike createNewPlaylist, this does not call openPlaylist: the chosen playlist is
        // fetched by its path and filled.
        model->addToRecentPlaylists (juce::File (path));
        if (auto playlist = model->getOrLoadPlaylist (juce::File (path)))
            for (const auto& file : files)
                addFileToPlaylist (*model, file, playlist, asStems, songsOnly);
    });
}

void PlaylistMenuHelpers::addFileToPlaylist (PlaylistsDataModel& model, juce::File file, std::shared_ptr<Playlist> playlist,
                                             bool asStems, bool songsOnly)
{
    if (playlist == nullptr || ! file.exists())
        return;
    const bool isSong = file.hasFileExtension (".song");

    // Handled before the folder case, so with asStems a folder is not searched but handed to the
    // model whole. The existsAsFile check sends a folder whose name ends in .song the same way.
    if (asStems)
    {
        if (isSong && file.existsAsFile())
            addSongDocument (file, *playlist);
        else
            addAudio (model, file, *playlist);
        return;
    }

    // songsOnly filters only what this scan finds; an audio file passed in directly is still
    // added.
    if (file.isDirectory())
    {
        // noCycles: a symbolic link back up the tree must not make the scan endless.
        for (const auto& found : file.findChildFiles (juce::File::findFiles, true, songsOnly ? "*.song" : "*.*",
                                                      juce::File::FollowSymlinks::noCycles))
            addFileToPlaylist (model, found, playlist, false, songsOnly);
        return;
    }
    // Files that are neither songs nor readable audio are passed over silently, so a scan of all
    // files ignores pictures and texts.
    if (isSong)
        addSongDocument (file, *playlist);
    else if (isReadableAudio (file))
        addAudio (model, file, *playlist);
}
