/*
 * Runs the playlist menu actions against real files, with scripted answers in place of the
 * dialogs. Two static hooks of PlaylistMenuHelpers note what a dialog would show in dialogs and
 * call back at once with the result and texts the test has set, so an action is finished when its
 * call returns. The model's own questions, such as which song belongs to an audio file, go to
 * hooks on playlistsHost. Tests then compare the loaded playlist, the text on disk and the list of
 * recent playlists.
 */
#include "model/library/PlaylistsTestHost.h"
#include "browser/PlaylistMenuHelpers.h"

#include "model/song/SongDocumentFixture.h"

namespace
{
    const juce::String header = "# Tune Forge Playlist v1.00\r\n";
}

// Playlists over the song document fixture: real song files are created for
// audio, and the properties and selection dialogs answer from a script.
class PlaylistMenuHelpersTest : public SongDocumentFixture
{
protected:
    void SetUp() override
    {
        SongDocumentFixture::SetUp();
        // Names are passed on as title, album, artist. An empty return value says that the song
        // file leads to no audio.
        playlistsHost.onReadSongFileInfo = [this] (const juce::File& songFile, juce::StringArray& names)
        {
            SongFileInfo info;
            const auto audioFile = SongDocument::ReadSongFileInfo (songFile, &info, appSettings.get());
            names = { info.songName, info.albumNameMeta, info.artistNameMeta };
            return audioFile == juce::File() ? juce::String() : audioFile.getFullPathName();
        };
        // The application's answer: the song file beside the audio's folders, written when missing.
        playlistsHost.onSongFileForAudio = [this] (const juce::File& audioFile)
        {
            // The path is worked out from the audio file whether or not a song exists there. An
            // existing song is returned as it is, which keeps its modification time.
            const auto existing = songFor (audioFile);
            if (existing.existsAsFile())
                return existing;
            auto document = makeDocument();
            // A folder arrives here when it is added as stems: all its audio files go into one
            // song. With no audio in it, the empty file tells the caller that there is nothing to
            // add.
            if (audioFile.isDirectory())
            {
                const auto stemFiles = PlaylistMenuHelpers::findAudioFilesInFolder (audioFile);
                if (stemFiles.empty())
                    return juce::File();
                document->CreateSongFileForExternalStems (stemFiles);
            }
            else
            {
                document->CreateSongFileForAudio (audioFile);
            }
            // The document has to be saved before its file can go into a playlist; a failed save
            // gives an empty file as well.
            return document->SaveTreeToFile().wasOk() ? document->getFile() : juce::File();
        };
        PlaylistMenuHelpers::showPropertiesDialog = [this] (juce::String title, const juce::String& name,
                                                            const juce::String& description,
                                                            PlaylistPropertiesDialog::Callback callback, bool nameOnly)
        {
            dialogs.push_back (title + "|" + name + "|" + description + (nameOnly ? "|nameOnly" : ""));
            // With no typed name the proposed one is returned, as if the user had pressed OK
            // without editing.
            callback (dialogResult, typedName.isEmpty() ? name : typedName, typedDescription);
        };
        PlaylistMenuHelpers::showSelectDialog = [this] (juce::String title, juce::File folder,
                                                        std::function<void (int, juce::String)> callback)
        {
            dialogs.push_back (title + "|" + folder.getFullPathName());
            // An empty choice plays the part of Cancel and gives the result 0.
            callback (chosenPlaylist.isEmpty() ? 0 : 1, chosenPlaylist);
        };
        playlistDir = root.getChildFile ("Playlists");
        appSettings->settingsTree.setProperty (IDs::PlaylistDir, playlistDir.getFullPathName(), nullptr);
        playlistDir.createDirectory();
    }

    // The hooks are static and hold this fixture's address, so they must be cleared before the
    // fixture goes away, or the next call from elsewhere would use a dead object.
    void TearDown() override
    {
        PlaylistMenuHelpers::showPropertiesDialog = nullptr;
        PlaylistMenuHelpers::showSelectDialog = nullptr;
        SongDocumentFixture::TearDown();
    }

    // Loads the playlist through the same model that the helpers use. A helper that looks it up by
    // path gets this same object, so a test can watch the returned pointer for added songs.
    std::shared_ptr<Playlist> emptyPlaylist (const juce::String& name = "p.tfpl")
    {
        auto f = playlistDir.getChildFile (name);
        f.replaceWithText (header + "# Name=P\r\n");
        return playlists.getOrLoadPlaylist (f);
    }

    juce::File songFor (const juce::File& audioFile) const { return SongDocument::GetSongFileForAudioFile (audioFile, appSettings.get()); }

    // The paths as stored in the playlist, relative to the song folder for songs inside it.
    juce::StringArray pathsOf (const Playlist& p) const
    {
        juce::StringArray paths;
        for (const auto& e : p.songs)
            paths.add (e.path);
        return paths;
    }

    PlaylistsTestHost playlistsHost;
    PlaylistsDataModel playlists { playlistsHost, appSettings.get(), nullptr, nullptr };
    juce::File playlistDir;
    std::vector<juce::String> dialogs;
    // 1 is OK and 0 is Cancel, as in the callbacks.
    int dialogResult = 1;
    juce::String typedName, typedDescription, chosenPlaylist;
};

TEST_F (PlaylistMenuHelpersTest, FoldersAreConfirmedWithAMessageForTheSelection)
{
    const auto folderA = root.getChildFile ("A"), folderB = root.getChildFile ("B");
    folderA.createDirectory();
    folderB.createDirectory();
    const auto file = root.getChildFile ("x.song");
    file.create();

    // These three calls must return true without asking: a selection without folders, a folder
    // with the second argument true, and an empty selection.
    EXPECT_TRUE (PlaylistMenuHelpers::confirmAddingFolders ({ file }, false));
    EXPECT_TRUE (PlaylistMenuHelpers::confirmAddingFolders ({ folderA }, true));
    EXPECT_TRUE (PlaylistMenuHelpers::confirmAddingFolders ({}, false));
    EXPECT_TRUE (prompt.asked.empty());

    // Used up in order, one for each question, and each call returns the answer it was given. The
    // wording depends on the selection: one folder alone, files mixed with folders, or several
    // folders.
    prompt.okCancelAnswers = { true, false, true };
    EXPECT_TRUE (PlaylistMenuHelpers::confirmAddingFolders ({ folderA }, false));
    EXPECT_FALSE (PlaylistMenuHelpers::confirmAddingFolders ({ folderA, file }, false));
    EXPECT_TRUE (PlaylistMenuHelpers::confirmAddingFolders ({ folderA, folderB }, false));
    ASSERT_EQ (prompt.asked.size(), 3u);
    EXPECT_EQ (prompt.asked[0].title, "Add to Playlist");
    EXPECT_EQ (prompt.asked[0].message, "Are you sure you want to add ALL songs in this FOLDER to the playlist?");
    EXPECT_EQ (prompt.asked[1].message,
               "Are you sure you want to add the selected files and ALL songs from the selected folders to the playlist?");
    EXPECT_EQ (prompt.asked[2].message, "Are you sure you want to add ALL songs from the selected folders to the playlist?");
}

TEST_F (PlaylistMenuHelpersTest, ANewPlaylistIsNamedWrittenOpenedAndFilled)
{
    // Occupies the default name, so the dialog proposes "playlist(2)".
    playlistDir.getChildFile ("playlist.tfpl").replaceWithText (header);
    const auto song = songDir.getChildFile ("Pop/A.song");
    song.getParentDirectory().createDirectory();
    song.create();

    // The proposal is accepted as it stands.
    PlaylistMenuHelpers::createNewPlaylist (&playlists, playlistDir, root.getChildFile ("missing"), { song }, false, true, nullptr);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0], "Create New Playlist|playlist(2)|");
    const auto created = playlistDir.getChildFile ("playlist(2).tfpl");
    ASSERT_TRUE (created.existsAsFile());
    ASSERT_NE (playlists.getActivePlaylist(), nullptr);
    EXPECT_EQ (playlists.getActivePlaylist()->file, created);
    EXPECT_EQ (appSettings->recentPlaylists.getFile (0), created);
    // The song lies inside the song folder and is stored relative to it. Adding it rewrites the
    // duration as minutes and seconds, while a playlist created without songs keeps "0.0", as seen
    // further down.
    EXPECT_EQ (created.loadFileAsString(),
               header + "# Name=playlist(2)\r\n# Description=\r\n# Duration=0 mins 0 secs\r\nPop/A.song\r\n");

    // A typed name that is taken gets a number; forbidden characters and line breaks go.
    typedName = "playlist";
    PlaylistMenuHelpers::createNewPlaylist (&playlists, playlistDir, created, {}, false, true, nullptr);
    // A typed name that is taken gets a plain digit, "playlist2", unlike the proposal with its
    // "(2)".
    EXPECT_TRUE (playlistDir.getChildFile ("playlist2.tfpl").existsAsFile());

    // The characters : / ? are removed, not replaced, so "of/now" closes up to "ofnow". The line
    // break in the description becomes a space, since each field has to fit on one line of the
    // file.
    typedName = "Best: of/now?";
    typedDescription = "line one\nline two";
    PlaylistMenuHelpers::createNewPlaylist (&playlists, playlistDir, playlistDir, {}, false, true, nullptr);
    const auto cleaned = playlistDir.getChildFile ("Best ofnow.tfpl");
    ASSERT_TRUE (cleaned.existsAsFile());
    EXPECT_EQ (cleaned.loadFileAsString(),
               header + "# Name=Best ofnow\r\n# Description=line one line two\r\n# Duration=0.0\r\n");

    // Cancel creates nothing.
    dialogResult = 0;
    typedName = "never";
    PlaylistMenuHelpers::createNewPlaylist (&playlists, playlistDir, playlistDir, {}, false, true, nullptr);
    EXPECT_FALSE (playlistDir.getChildFile ("never.tfpl").exists());
}

TEST_F (PlaylistMenuHelpersTest, FoldersAddEverySongDocumentAndAudioGetsSongsOfItsOwn)
{
    const auto tree = root.getChildFile ("Tree");
    // Covers a song at the top, one in a subfolder and one inside a package folder two levels
    // down, so the search has to go through all levels.
    for (auto rel : { "One.song", "Sub/Two.song", "Sub/Deeper/Pkg.tfsong/Pkg.song" })
    {
        tree.getChildFile (rel).getParentDirectory().createDirectory();
        tree.getChildFile (rel).create();
    }
    const auto wav = tree.getChildFile ("Sub/tone.wav");
    ASSERT_TRUE (writeWav (wav, 0.2));
    tree.getChildFile ("readme.txt").replaceWithText ("not audio");

    auto songsOnly = emptyPlaylist ("songs.tfpl");
    // The last argument true takes existing song documents alone: the wav is passed over and no
    // song is written for it.
    PlaylistMenuHelpers::addFileToPlaylist (playlists, tree, songsOnly, false, true);
    EXPECT_EQ (songsOnly->getNumSongs(), 3);
    EXPECT_FALSE (songFor (wav).exists());

    auto everything = emptyPlaylist ("all.tfpl");
    PlaylistMenuHelpers::addFileToPlaylist (playlists, tree, everything, false, false);
    // The same three songs plus the one made for the wav.
    EXPECT_EQ (everything->getNumSongs(), 4);
    const auto created = songFor (wav);
    ASSERT_TRUE (created.existsAsFile());
    EXPECT_EQ (SongDocument::ReadSongFileInfo (created, nullptr, appSettings.get()), wav);
    EXPECT_TRUE (pathsOf (*everything).contains (created.getRelativePathFrom (songDir)));

    // An audio file whose song exists adds that song; nothing is created again.
    const auto before = created.getLastModificationTime();
    auto again = emptyPlaylist ("again.tfpl");
    PlaylistMenuHelpers::addFileToPlaylist (playlists, wav, again, false, false);
    ASSERT_EQ (again->getNumSongs(), 1);
    EXPECT_EQ (again->getSongFile (0), created);
    EXPECT_EQ (created.getLastModificationTime(), before);

    // A text file and a vanished file change nothing, not even the file on disk.
    const auto text = again->file.loadFileAsString();
    PlaylistMenuHelpers::addFileToPlaylist (playlists, tree.getChildFile ("readme.txt"), again, false, false);
    PlaylistMenuHelpers::addFileToPlaylist (playlists, tree.getChildFile ("gone.song"), again, false, false);
    EXPECT_EQ (again->getNumSongs(), 1);
    EXPECT_EQ (again->file.loadFileAsString(), text);
}

TEST_F (PlaylistMenuHelpersTest, AsStemsAFolderBecomesOneSongOfItsAudioFiles)
{
    const auto stemsFolder = root.getChildFile ("MyStems");
    ASSERT_TRUE (writeWav (stemsFolder.getChildFile ("bass.wav"), 0.2));
    ASSERT_TRUE (writeWav (stemsFolder.getChildFile ("drums.wav"), 0.2));
    auto playlist = emptyPlaylist();
    // The fourth argument true treats the folder as stems, so its two wav files become one song
    // and not two.
    PlaylistMenuHelpers::addFileToPlaylist (playlists, stemsFolder, playlist, true, false);
    ASSERT_EQ (playlist->getNumSongs(), 1);
    const auto song = playlist->getSongFile (0);
    ASSERT_TRUE (song.existsAsFile());
    // For a song made of stems, the folder itself is reported as the audio.
    EXPECT_EQ (SongDocument::ReadSongFileInfo (song, nullptr, appSettings.get()), stemsFolder);

    // A folder without audio adds nothing.
    const auto empty = root.getChildFile ("NoAudio");
    empty.createDirectory();
    PlaylistMenuHelpers::addFileToPlaylist (playlists, empty, playlist, true, false);
    EXPECT_EQ (playlist->getNumSongs(), 1);
}

TEST_F (PlaylistMenuHelpersTest, SelectingAPlaylistAddsToItAndRemembersIt)
{
    auto playlist = emptyPlaylist ("chosen.tfpl");
    const auto song = songDir.getChildFile ("S.song");
    song.create();

    // chosenPlaylist is still empty, so the dialog answers Cancel.
    PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (&playlists, pool, { song }, false, true, nullptr);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0], "Select Playlist to add file to|" + playlistDir.getFullPathName());
    EXPECT_EQ (playlist->getNumSongs(), 0); // cancelled

    chosenPlaylist = playlist->file.getFullPathName();
    // The same song given twice is added twice; duplicates are kept.
    PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (&playlists, pool, { song, song }, false, true, nullptr);
    EXPECT_EQ (playlist->getNumSongs(), 2);
    EXPECT_EQ (appSettings->recentPlaylists.getFile (0), playlist->file);
    EXPECT_TRUE (playlist->file.loadFileAsString().endsWith ("S.song\r\nS.song\r\n"));

    // A playlist file that does not exist leaves the earlier one as it was, with its two songs.
    chosenPlaylist = root.getChildFile ("not-there.tfpl").getFullPathName();
    PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (&playlists, pool, { song }, false, true, nullptr);
    EXPECT_EQ (playlist->getNumSongs(), 2);

    // OK on a clicked folder names no playlist: nothing is added or remembered.
    const auto recentBefore = appSettings->recentPlaylists.getNumFiles();
    chosenPlaylist = playlistDir.getFullPathName();
    PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (&playlists, pool, { song }, false, true, nullptr);
    EXPECT_EQ (playlist->getNumSongs(), 2);
    EXPECT_EQ (appSettings->recentPlaylists.getNumFiles(), recentBefore);
    EXPECT_FALSE (appSettings->recentPlaylists.getAllFilenames().contains (playlistDir.getFullPathName()));
}
