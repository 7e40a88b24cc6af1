// A musician's lyrics and playlist journey in the running application on the
// JACK dummy device: an LRC file imported through the import dialog, the
// karaoke window following the playhead line by line; then a playlist of three
// songs built from the file browser's context menu and played through with
// auto-advance, each song sounding on the device in turn.
#include "JourneyFixture.h"

#include "application/RightSidebarContent.h"
#include "core/CommandIDs.h"
#include "look/DialogPanelWithOkClose.h"
#include "lyricview/KaraokeWindow.h"
#include "lyricview/LyricImportDialog.h"
#include "lyricview/LyricMarkerTrack.h"
#include "browser/FileListBoxItem.h"
#include "browser/PlaylistPropertiesDialog.h"
#include "browser/SongInPlaylistItem.h"
#include "views/WaveformWorkArea.h"

using journey::findChild;

namespace
{
    // Calls back on the message thread each time the player reports that the
    // song it played reached its end.
    struct SongEndWatcher : SongAudioPlayer::Listener
    {
        SongEndWatcher (SongAudioPlayer& p, std::function<void()> f) : player (p), onEnd (std::move (f)) { player.addListener (this); }
        ~SongEndWatcher() override { player.removeListener (this); }
        void songEnded() override { onEnd(); }

        SongAudioPlayer& player;
        std::function<void()> onEnd;
    };
}

class LyricsPlaylistJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        // Leaving a changed song is answered "don't save", as a user in a hurry does.
        prompt.yesNoCancelAnswers.assign (8, UserPrompt::Answer::no);
    }

    // The modal dialog window that holds a T, once it is up.
    template <typename T>
    T* modalContent (DialogPanelWithOkClose*& panel)
    {
        T* content = nullptr;
        runUntil ([&] {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            panel = modal != nullptr ? findChild<DialogPanelWithOkClose> (*modal) : nullptr;
            content = modal != nullptr ? findChild<T> (*modal) : nullptr;
            return content != nullptr && panel != nullptr;
        }, 3000);
        return content;
    }

    RightSidebarContent* sidePanel()
    {
        auto* side = findChild<RightSidebarContent> (window());
        if (side != nullptr && ! side->isShowing())
        {
            invoke (CommandIDs::toggleSidePanel);
            runUntil ([side] { return side->isShowing() && side->getWidth() > 100; }, 3000);
        }
        return side != nullptr && side->isShowing() ? side : nullptr;
    }

    static void showPage (RightSidebarContent& side, int index)
    {
        if (auto* tab = side.getTabbedButtonBar().getTabButton (index))
            tab->triggerClick();
    }
};

TEST_F (LyricsPlaylistJourney, KaraokeFollowsThePlayheadAndAPlaylistFromTheBrowserPlaysThrough)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    auto& transport = app->transportModel;

    // --- Lyrics: a song, its LRC file imported through the dialog's file button.
    auto song = openSong ("ballad", 5.0);
    ASSERT_NE (song, nullptr);
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 4.9; }));
    ASSERT_TRUE (waitForAnalysis());
    const auto lrc = folder.getChildFile ("ballad.lrc");
    lrc.replaceWithText ("[ti:Ballad]\n[00:00.50]First line of the verse\n[00:01.50]Second line of the verse\n"
                         "[00:02.50]Third line of the verse\n[00:03.50]The last line\n");

    ASSERT_TRUE (invoke (CommandIDs::importLyricLrc));
    DialogPanelWithOkClose* panel = nullptr;
    auto* importer = modalContent<LyricImportDialog> (panel);
    ASSERT_NE (importer, nullptr);
    prompt.fileAnswers.push_back (lrc);
    importer->loadButton.triggerClick();
    ASSERT_TRUE (runUntil ([importer] { return importer->textBox.getText().contains ("Second line"); }));
    panel->okButton.triggerClick();
    // The four timed lines follow the lead-in line the model keeps before the first.
    ASSERT_TRUE (runUntil ([this] { return app->lyricModel.getNumLines() == 5; })) << app->lyricModel.ExportLrc();
    EXPECT_TRUE (app->lyricModel.ExportLrc().contains ("[00:01.50] Second line of the verse")) << app->lyricModel.ExportLrc();

    // The imported lines are shown at once, on their track.
    auto* workArea = findChild<WaveformWorkArea> (window());
    ASSERT_NE (workArea, nullptr);
    EXPECT_TRUE (runUntil ([workArea] { return workArea->isTrackVisible (WaveformWorkArea::lyricTrack); }, 3000));
    runFor (200);
    auto* lyricTrack = findChild<LyricMarkerTrack> (*workArea);
    ASSERT_NE (lyricTrack, nullptr);
    EXPECT_TRUE (lyricTrack->isShowing());
    journey::saveSnapshot (*lyricTrack, "lyrics-track");

    ASSERT_FALSE (app->isKaraokeWindowOpen());
    ASSERT_TRUE (invoke (CommandIDs::toggleKaraokeWindow));
    KaraokeWindow* karaoke = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (karaoke = journey::findOnDesktop<KaraokeWindow>()) != nullptr && karaoke->isShowing(); }));

    // Playing from the start: the window's current line follows the playhead
    // line by line into the last one.
    const juce::StringArray lines { "First line of the verse", "Second line of the verse", "Third line of the verse",
                                    "The last line" };
    transport.SetPlayheadTime (true, 0.2);
    transport.SetPlayState (PlayState::playing);
    juce::StringArray seen;
    const bool reachedLast = runUntil ([&] {
        const auto text = karaoke->getCurrentLineText();
        if (text.isNotEmpty() && text != "..." && (seen.isEmpty() || seen[seen.size() - 1] != text))
            seen.add (text);
        return text == lines[3];
    }, 10000);
    transport.SetPlayState (PlayState::paused);
    EXPECT_TRUE (reachedLast) << "position " << app->getPlayer()->getPlayPositionSeconds();
    EXPECT_EQ (seen, lines) << seen.joinIntoString (" | ");
    EXPECT_GT (app->getPlayer()->getPlayPositionSeconds(), 3.4);
    runFor (100);
    journey::saveSnapshot (*karaoke, "lyrics-karaoke");
    ASSERT_TRUE (invoke (CommandIDs::toggleKaraokeWindow));
    EXPECT_FALSE (app->isKaraokeWindowOpen());

    // --- Playlist: three short songs in the folder the browser's Audio tab shows.
    const auto music = folder.getChildFile ("Music");
    const auto playlistsFolder = folder.getChildFile ("Playlists");
    playlistsFolder.createDirectory();
    std::vector<juce::File> wavs;
    for (auto name : { "alpha", "bravo", "charlie" })
        wavs.push_back (writeTestWav (music.getChildFile (juce::String (name) + ".wav"), 1.5));
    auto& settingsTree = app->GetAppSettings()->settingsTree;
    const auto songsFolder = folder.getChildFile ("Songs");
    settingsTree.setProperty (IDs::SongDir, songsFolder.getFullPathName(), nullptr);
    settingsTree.setProperty (IDs::PlaylistDir, playlistsFolder.getFullPathName(), nullptr);
    settingsTree.setProperty (IDs::AudioDir, music.getFullPathName(), nullptr);

    auto* side = sidePanel();
    ASSERT_NE (side, nullptr);
    showPage (*side, 0);
    auto& browser = side->browserPage;
    browser.getTabButton (FileBrowser::audioTab).triggerClick();
    auto& box = browser.getBrowser().getListBox();
    ASSERT_TRUE (runUntil ([&] { return box.getNumRows() == 3 && box.getComponentForRowNumber (2) != nullptr; }, 5000))
        << box.getNumRows();

    // Click the first, shift-click the last, right-click the middle one.
    auto row = [&box] (int r) { return dynamic_cast<FileListBoxItem*> (box.getComponentForRowNumber (r)); };
    ASSERT_NE (row (0), nullptr);
    ASSERT_EQ (juce::File (row (0)->getFile()), wavs[0]);
    row (0)->mouseDown (journey::mouseEvent (*row (0), { 10.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    row (2)->mouseDown (journey::mouseEvent (*row (2), { 10.0f, 5.0f },
                                             juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (box.getNumSelectedRows(), 3);
    row (1)->mouseDown (journey::mouseEvent (*row (1), { 10.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (journey::chooseFromOpenMenu ({ "Add to playlist", "Create new playlist..." }));

    auto* properties = modalContent<PlaylistPropertiesDialog> (panel);
    ASSERT_NE (properties, nullptr);
    properties->nameEditor.setText ("Evening Set", true);
    properties->descriptionEditor.setText ("Three to warm up", true);
    panel->okButton.triggerClick();

    auto& playlists = app->playlistsModel;
    ASSERT_TRUE (runUntil ([&] { return playlists.getActivePlaylist() != nullptr
                                        && playlists.getActivePlaylist()->getNumSongs() == 3; }, 10000));
    const auto listFile = playlistsFolder.getChildFile ("Evening Set.tfpl");
    ASSERT_TRUE (listFile.existsAsFile());
    EXPECT_EQ (playlists.getActivePlaylist()->file, listFile);

    // The file names the three song documents, by their path in the songs
    // folder, in the order they were chosen.
    juce::StringArray entries;
    entries.addLines (listFile.loadFileAsString());
    entries.removeEmptyStrings();
    EXPECT_TRUE (entries[0].startsWith ("# Tune Forge Playlist")) << entries[0];
    EXPECT_TRUE (entries.contains ("# Name=Evening Set"));
    std::vector<juce::File> songs;
    for (const auto& line : entries)
        if (! line.startsWith ("#"))
            songs.push_back (songsFolder.getChildFile (line.trim()));
    ASSERT_EQ (songs.size(), 3u) << listFile.loadFileAsString();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (songs[i].getFileNameWithoutExtension(), wavs[i].getFileNameWithoutExtension());
        EXPECT_TRUE (songs[i].existsAsFile()) << songs[i].getFullPathName();
        EXPECT_EQ (playlists.getActivePlaylist()->getSongFile ((int) i), songs[i]);
    }

    // The playlist page: auto-advance on, random off, from its tool bar.
    showPage (*side, 1);
    auto& page = side->playlistPage;
    ASSERT_TRUE (runUntil ([&] { return page.isShowing() && page.getPlaylist() == playlists.getActivePlaylist()
                                        && page.list.listbox.getComponentForRowNumber (0) != nullptr; }));
    if (playlists.getRandomize())
        page.toolbar.randomButton->triggerClick();
    if (! playlists.getAutoAdvance())
        page.toolbar.advanceButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return playlists.getAutoAdvance() && ! playlists.getRandomize(); }));

    // The device output is followed from its own thread, and each song's end
    // is taken from the player as it happens: a busy message thread on a
    // loaded machine could otherwise miss most of a short song.
    journey::PlayRecorder recorder (app->getPlayer()->getProcessor());
    std::vector<juce::File> endedSongs;
    SongEndWatcher watcher (*app->getPlayer(), [&] {
        if (auto document = current())
            endedSongs.push_back (document->getFile());
    });

    // The first row's cover starts playlist playback once the row knows its song.
    ASSERT_TRUE (runUntil ([&] { return page.listData.getTrackInfo (0) != nullptr; }, 5000));
    auto* first = dynamic_cast<SongInPlaylistItem*> (page.list.listbox.getComponentForRowNumber (0));
    ASSERT_NE (first, nullptr);
    ASSERT_FALSE (first->coverArea.isEmpty());
    first->mouseDown (journey::mouseEvent (*first, first->coverArea.getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier));

    // Each song in turn becomes the current song, plays to its end on the
    // device and hands over to the next; after the third the transport comes
    // to rest and nothing further starts.
    const bool ended = runUntil ([&] {
        return endedSongs.size() >= 3 && transport.playState.get() != PlayState::playing;
    }, 60000);
    juce::StringArray questions;
    for (const auto& asked : prompt.asked)
        questions.add (asked.kind + ": " + asked.title);
    ASSERT_TRUE (ended) << endedSongs.size() << " songs ended; index " << playlists.getCurrentIndex()
                        << "; song pending " << window().isSongPending() << "; asked " << questions.joinIntoString (" | ");
    journey::saveSnapshot (page, "playlist-page");
    EXPECT_TRUE (playlists.isPlayingFromPlaylist());

    runFor (500);
    EXPECT_EQ (current()->getFile(), songs[2]);
    EXPECT_EQ (playlists.getCurrentIndex(), 2);
    EXPECT_NE (transport.playState.get(), PlayState::playing);
    EXPECT_FALSE (playlists.canPlayNextSong());
    EXPECT_EQ (endedSongs, songs);
    const auto passes = recorder.playedPasses();
    ASSERT_EQ (passes.size(), songs.size()) << "the playhead ran from the start " << passes.size() << " times";
    for (size_t i = 0; i < passes.size(); ++i)
    {
        EXPECT_LT (passes[i].start, 0.05) << "song " << i << " did not start at its beginning";
        EXPECT_GT (passes[i].furthest, 1.4) << "song " << i << " did not play through";
        EXPECT_GT (passes[i].loudest, 0.05f) << "song " << i << " was not heard";
    }

    // Only the chooser and "save the changes?" questions were asked: no error.
    for (const auto& asked : prompt.asked)
        EXPECT_NE (asked.kind, "message") << asked.title << ": " << asked.message;
}

TEST_F (LyricsPlaylistJourney, ImportedLyricsShowTheLineUnderThePlayhead)
{
    auto& transport = app->transportModel;
    auto song = openSong ("refrain", 5.0);
    ASSERT_NE (song, nullptr);
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 4.9; }));
    ASSERT_TRUE (invoke (CommandIDs::toggleKaraokeWindow));
    KaraokeWindow* karaoke = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (karaoke = journey::findOnDesktop<KaraokeWindow>()) != nullptr && karaoke->isShowing(); }));
    auto* side = sidePanel();
    ASSERT_NE (side, nullptr);
    showPage (*side, 1);
    auto& songInfo = side->songInfoPage.lyricsView;

    // Lyrics imported, and imported again, while the playhead stands inside a
    // later line: both views show that line at once, before the playhead moves.
    struct Case
    {
        double playhead;
        const char* shown;
    };
    const Case cases[] = { { 2.0, "Second line" }, { 3.0, "Third line" }, { 0.7, "First line" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.playhead);
        transport.SetPlayheadTime (true, c.playhead);
        runFor (100);
        ASSERT_TRUE (app->lyricModel.ImportLrcLyrics ("[00:00.50]First line\n[00:01.50]Second line\n[00:02.50]Third line\n"
                                                      "[00:03.50]The last line\n",
                                                      (float) app->audioModel.audioLength.get()));
        runFor (100);
        EXPECT_EQ (karaoke->getCurrentLineText(), c.shown);
        EXPECT_EQ (songInfo.getCurrentLineText(), c.shown);
    }
    journey::saveSnapshot (*karaoke, "lyrics-karaoke-imported-mid-song");
    ASSERT_TRUE (invoke (CommandIDs::toggleKaraokeWindow));
}

// A playlist opened from its file: the first song double-clicked in the list
// and played with the space bar advances to the next song at its
// end; the playing song dragged to the bottom of the list keeps its place as
// the current one, so "Next", "Prev" and the Playlist menu follow where it went.
TEST_F (LyricsPlaylistJourney, ADoubleClickedSongAdvancesAndADraggedSongStaysCurrent)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    auto& transport = app->transportModel;
    auto& playlists = app->playlistsModel;

    // Three saved songs and a playlist of them, opened as a dropped file.
    std::vector<juce::File> songs;
    juce::String text = "# Tune Forge Playlist v1.00\r\n# Name=Three\r\n";
    for (auto name : { "one", "two", "three" })
    {
        SongDocument document (app->getContext(), app->audioModel, nullptr, 0);
        document.CreateSongFileForAudio (writeTestWav (folder.getChildFile (juce::String (name) + ".wav"), 1.5));
        ASSERT_TRUE (document.SaveTreeToFile().wasOk());
        songs.push_back (document.getFile());
        text << document.getFile().getFullPathName() << "\r\n";
    }
    const auto listFile = folder.getChildFile ("three.tfpl");
    ASSERT_TRUE (listFile.replaceWithText (text, false, false, nullptr));
    app->openFiles (listFile);
    ASSERT_NE (playlists.getActivePlaylist(), nullptr);

    auto* side = sidePanel();
    ASSERT_NE (side, nullptr);
    showPage (*side, 1);
    auto& page = side->playlistPage;
    auto& box = page.list.listbox;
    ASSERT_TRUE (runUntil ([&] { return page.isShowing() && box.getComponentForRowNumber (2) != nullptr; }));
    if (playlists.getRandomize())
        page.toolbar.randomButton->triggerClick();
    if (! playlists.getAutoAdvance())
        page.toolbar.advanceButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return playlists.getAutoAdvance() && ! playlists.getRandomize(); }));

    // --- The first row double-clicked opens its song; the space bar plays it.
    auto* first = box.getComponentForRowNumber (0);
    ASSERT_NE (first, nullptr);
    first->mouseDoubleClick (journey::mouseEvent (*first, { 150.0f, 30.0f }, {}, 2));
    ASSERT_TRUE (runUntil ([&] { return current() != nullptr && current()->getFile() == songs[0]
                                        && app->audioModel.audioLength.get() > 1.4; }, 10000));
    ASSERT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::paused; }));
    transport.SetLooping (false);
    ASSERT_TRUE (invoke (CommandIDs::playResume));

    // At its end the second song is opened and plays.
    const bool advanced = runUntil ([&] { return current() != nullptr && current()->getFile() == songs[1]
                                                 && transport.playState.get() == PlayState::playing; }, 15000);
    EXPECT_TRUE (advanced) << "current " << (current() != nullptr ? current()->getFile().getFileName() : juce::String())
                           << ", index " << playlists.getCurrentIndex();
    transport.SetPlayState (PlayState::paused);
    ASSERT_TRUE (runUntil ([&] { return current() != nullptr && current()->getFile() == songs[1]; }, 5000));
    EXPECT_EQ (playlists.getCurrentIndex(), 1);

    // --- The current song (two) dragged below the last row: the list reads one, three, two.
    auto* row = box.getComponentForRowNumber (1);
    ASSERT_NE (row, nullptr);
    row->mouseDown (journey::mouseEvent (*row, { 150.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier));
    row->mouseUp (journey::mouseEvent (*row, { 150.0f, 30.0f }, {}));
    ASSERT_EQ (box.getNumSelectedRows(), 1);
    auto* target = dynamic_cast<juce::DragAndDropTarget*> (box.getComponentForRowNumber (2));
    ASSERT_NE (target, nullptr);
    target->itemDropped ({ "songFiles", &box, { 150, 55 } });
    const auto active = playlists.getActivePlaylist();
    ASSERT_EQ (active->getSongFile (2), songs[1]);
    ASSERT_EQ (active->getSongFile (1), songs[2]);
    EXPECT_EQ (playlists.getCurrentIndex(), 2);
    runFor (300);
    journey::saveSnapshot (page, "playlist-after-drag");

    // The tool bar and the Playlist menu: nothing after the last song, "three" before it.
    EXPECT_FALSE (page.toolbar.nextButton->isEnabled());
    EXPECT_TRUE (page.toolbar.prevButton->isEnabled());
    auto* menuBar = window().getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    dynamic_cast<juce::MenuBarComponent*> (menuBar)->showMenu (9);
    // A greyed item is no menu item for the keyboard or a screen reader.
    ASSERT_TRUE (runUntil ([&] { return journey::openMenuItem ("Play previous song") != nullptr; }, 5000));
    EXPECT_EQ (journey::openMenuItem ("Play next song"), nullptr);
    ASSERT_TRUE (journey::chooseFromOpenMenu ({ "Play previous song" }));
    EXPECT_TRUE (runUntil ([&] { return current() != nullptr && current()->getFile() == songs[2]; }, 10000))
        << "the song before the dragged one is three";
    EXPECT_EQ (playlists.getCurrentIndex(), 1);
    transport.SetPlayState (PlayState::paused);
}
