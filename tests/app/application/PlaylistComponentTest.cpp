// The playlist panel over real song documents of tagged audio: the list and the
// playlist file kept in step, the tool bar, the header's cover, the row texts
// and menu; the panel is rendered to a PNG under the test display.
#include "model/library/PlaylistsTestHost.h"
#include "browser/PlaylistComponent.h"
#include "core/CommandIDs.h"
#include "browser/SongInPlaylistItem.h"
#include "look/AppLookAndFeel.h"
#include "look/ExtListbox.h"

#include "model/song/SongDocumentFixture.h"
#include "model/library/TrackFixtures.h"
#include "support/Snapshot.h"

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

namespace
{
    // First line of a playlist file. Lines end in CRLF, and playlistFile() writes the text without
    // converting them.
    const juce::String header = "# Tune Forge Playlist v1.00\r\n";

    // The file must already be a valid FLAC file, since tags are added to it in place. Empty texts
    // and a year of 0 leave their fields out of the comment, and a transparent colour means no
    // picture, so a caller passes {} for a song without a cover.
    void tagFlac (const juce::File& f, const char* title, const char* artist, const char* album, const char* genre,
                  int year, juce::Colour cover)
    {
        TagLib::FLAC::File file (f.getFullPathName().toRawUTF8());
        // The argument true creates the comment block when the file has none, so the pointer can
        // be used without a check.
        auto* x = file.xiphComment (true);
        x->setTitle (title);
        x->setArtist (artist);
        x->setAlbum (album);
        x->setGenre (genre);
        x->setYear ((unsigned) year);
        if (! cover.isTransparent())
        {
            const auto bytes = trackfixtures::pngBytes (cover, 64, 64);
            // Allocated with new and not deleted here, because addPicture() hands ownership to the
            // file object.
            auto* pic = new TagLib::FLAC::Picture();
            pic->setMimeType ("image/png");
            pic->setData (TagLib::ByteVector (reinterpret_cast<const char*> (bytes.data()), (unsigned) bytes.size()));
            file.addPicture (pic);
        }
        file.save();
    }

    // Where the panel's commands go in place of the main window: the playlist
    // and play commands, recorded.
    struct CommandRecorder : juce::ApplicationCommandTarget
    {
        // Ends the command chain here: a command this target does not know goes nowhere else.
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        // registerAllCommandsForTarget() asks for this list and then calls getCommandInfo() for
        // each ID in it, so a command that the panel needs registered has to be listed here.
        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            ids.addArray ({ CommandIDs::playPreviousSong, CommandIDs::playNextSong, CommandIDs::toggleRandomPlay,
                            CommandIDs::playResume });
        }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo ("command " + juce::String (id), {}, "test", 0);
        }
        // Returning true reports the command as handled, although nothing is carried out beyond
        // noting its ID.
        bool perform (const InvocationInfo& info) override
        {
            invoked.add (info.commandID);
            return true;
        }
        juce::Array<juce::CommandID> invoked;
    };
}

// Fixture with a playlist model, a tag reader on its own thread and a panel over them. A test
// makes songs with songWith(), lists them with playlistFile() and shows the list with openPanel().
// The model's questions to the application are answered by the hooks set in SetUp(), and opening a
// song there just stores its file in openSong.
class PlaylistPanel : public SongDocumentFixture
{
protected:
    // The skip returns from SetUp() early, yet TearDown() still runs, so everything there has to
    // work with no panel, no tag reader and a thread that was not started.
    void SetUp() override
    {
        SongDocumentFixture::SetUp();
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "needs a display";
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        transport.audioDeviceAvailable = true;
        commands.registerAllCommandsForTarget (&commandTarget);
        // Sends commands straight to the recorder instead of letting the manager search for a
        // target from the focused component.
        commands.setFirstCommandTarget (&commandTarget);
        playlistsHost.onReadSongFileInfo = [this] (const juce::File& songFile, juce::StringArray& names)
        {
            SongFileInfo info;
            const auto audioFile = SongDocument::ReadSongFileInfo (songFile, &info, appSettings.get());
            // The order is title, album, artist. The return value is the path of the audio, or an
            // empty string when the song file leads to none.
            names = { info.songName, info.albumNameMeta, info.artistNameMeta };
            return audioFile == juce::File() ? juce::String() : audioFile.getFullPathName();
        };
        playlistsHost.onCurrentSongFile = [this] { return openSong; };
        playlistsHost.onOpenSongFile = [this] (const juce::File& f, int) { openSong = f; return true; };
        thread.startThread();
        playlists.setTagReader (std::make_unique<MusicTrackInfoReader> (thread));
    }

    // The order matters. The panel goes first because it works on the playlists, the tag reader
    // goes before the thread it was given is stopped, and the default look and feel is reset while
    // lnf still exists, since JUCE keeps a plain pointer to it.
    void TearDown() override
    {
        panel.reset();
        playlists.setActivePlaylist (nullptr);
        playlists.setTagReader (nullptr);
        thread.stopThread (2000);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        SongDocumentFixture::TearDown();
    }

    // A song document for a tagged FLAC file.
    juce::File songWith (const juce::String& name, const char* title, const char* artist, const char* album,
                         const char* genre, int year, juce::Colour cover, double seconds = 1.0)
    {
        const auto flac = audioDir.getChildFile (name + ".flac");
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a file.
        EXPECT_TRUE (trackfixtures::writeTone (flac, seconds, 8000.0, 1));
        // Tagged before the song document is made, so that any later reading of the audio finds
        // the final tags.
        tagFlac (flac, title, artist, album, genre, year, cover);
        auto doc = makeDocument();
        doc->CreateSongFileForAudio (flac);
        EXPECT_TRUE (doc->SaveTreeToFile().wasOk());
        return doc->getFile();
    }

    // Writes the playlist to the root folder, with song paths relative to the song folder. A
    // second call with the same name replaces the first file, which the cover test uses to load
    // the same playlist again.
    juce::File playlistFile (const std::vector<juce::File>& songs, const juce::String& name = "Practice")
    {
        juce::String text = header + "# Name=" + name + "\r\n# Description=Songs for the week\r\n# Duration=0.0\r\n";
        for (const auto& s : songs)
            text << s.getRelativePathFrom (songDir) << "\r\n";
        auto f = root.getChildFile (name + ".tfpl");
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }

    // Activates the playlist, builds the panel on it and runs the message loop until every song is
    // resolved, because tags are read on another thread. The extra 50 ms let updates that follow
    // the last result arrive. A failed ASSERT in here ends this function but not the calling test.
    void openPanel (const juce::File& list, int width = 320, int height = 420)
    {
        ASSERT_TRUE (playlists.openPlaylist (list));
        panel = std::make_unique<PlaylistComponent> (playlists, songInfo, transport, pool, commands);
        panel->setSize (width, height);
        auto p = playlists.getActivePlaylist();
        runUntil ([p] { return p->resolvedCount == p->getNumSongs(); });
        runFor (50);
    }

    juce::StringArray fileLines (const juce::File& f) const
    {
        juce::StringArray lines;
        lines.addLines (f.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    AppLookAndFeel lnf;
    CommandRecorder commandTarget;
    juce::ApplicationCommandManager commands;
    juce::TimeSliceThread thread { "tslice" };
    PlaylistsTestHost playlistsHost;
    // Takes appSettings while the fixture is being constructed, which works because the base class
    // is complete before these members are. The panel is declared later and is therefore destroyed
    // earlier.
    PlaylistsDataModel playlists { playlistsHost, appSettings.get(), &transport, nullptr };
    std::unique_ptr<PlaylistComponent> panel;
    juce::File openSong;
};

TEST_F (PlaylistPanel, ListEditsUndoRedoAndMovesRewriteThePlaylistFile)
{
    const auto a = songWith ("a", "Alpha", "Ann", "First", "", 0, {});
    const auto b = songWith ("b", "Beta", "Bob", "Second", "", 0, {});
    const auto c = songWith ("c", "Gamma", "Cid", "Third", "", 0, {});
    const auto list = playlistFile ({ a, b, c });
    openPanel (list);
    auto& data = panel->listData;
    ASSERT_EQ (data.itemsTree.getNumChildren(), 3);
    // Reduces the file to its song paths. From "...|# Duration=0.0|A|B" the first cut leaves
    // "0.0|A|B" and the second "A|B", so the duration may change without upsetting the comparison.
    auto pathsInFile = [&] { return fileLines (list).joinIntoString ("|").fromFirstOccurrenceOf ("|# Duration=", false, false)
                                                        .fromFirstOccurrenceOf ("|", false, false); };
    const auto ra = a.getRelativePathFrom (songDir), rb = b.getRelativePathFrom (songDir), rc = c.getRelativePathFrom (songDir);

    juce::SparseSet<int> rows;
    // Ranges leave out their end, so this selects row 1 alone, the song b.
    rows.addRange ({ 1, 2 });
    data.deleteItems (rows);
    EXPECT_EQ (playlists.getActivePlaylist()->getNumSongs(), 2);
    EXPECT_EQ (pathsInFile(), ra + "|" + rc);

    data.undoManager.undo();
    EXPECT_EQ (pathsInFile(), ra + "|" + rb + "|" + rc);
    data.undoManager.redo();
    EXPECT_EQ (pathsInFile(), ra + "|" + rc);
    // Brings back all three rows, which the move below starts from.
    data.undoManager.undo();

    // Dragging the first row below the last.
    juce::SparseSet<int> first;
    first.addRange ({ 0, 1 });
    // The 2 is the row's final position: a, b, c becomes b, c, a. Read as "insert before row 2" it
    // would give b, a, c.
    data.moveRows (first, 2, false);
    EXPECT_EQ (pathsInFile(), rb + "|" + rc + "|" + ra);
    EXPECT_EQ (data.itemsTree.getNumChildren(), 3);

    // An addition made elsewhere rebuilds the list and selects the new row.
    auto path = a.getFullPathName();
    // The song is already in the list, and a repeat is allowed: b, c, a becomes b, a, c, a.
    playlists.getActivePlaylist()->addSong (path, 1, true);
    EXPECT_EQ (data.itemsTree.getNumChildren(), 4);
    // The list's tree holds full paths, while the playlist file holds relative ones.
    EXPECT_EQ (data.itemsTree.getChild (1)["SongFile"].toString(), a.getFullPathName());
    EXPECT_TRUE (panel->list.listbox.isRowSelected (1));
    EXPECT_FALSE (data.undoManager.canUndo()); // the rebuild is not undoable

    // An index of -1 stands for no current song and clears the selection left by the addition.
    panel->currentSongChanged (-1, false);
    EXPECT_EQ (panel->list.listbox.getNumSelectedRows(), 0);
}

TEST_F (PlaylistPanel, ToolbarShowsTheModesAndRandomFlipsAtOnce)
{
    openPanel (playlistFile ({}));
    auto& bar = panel->toolbar;
    EXPECT_EQ (bar.advanceButton->getButtonText(), "Advance: Off");
    EXPECT_TRUE (bar.prevButton->isVisible());
    EXPECT_FALSE (bar.randomNextButton->isVisible());

    bar.randomButton->triggerClick();
    // triggerClick() works through a posted message, so the click takes effect once the message
    // loop has run.
    runFor (20);
    EXPECT_EQ (bar.randomButton->getButtonText(), "Random: On");
    EXPECT_FALSE (bar.prevButton->isVisible());
    EXPECT_FALSE (bar.nextButton->isVisible());
    EXPECT_TRUE (bar.randomNextButton->isVisible());

    bar.advanceButton->triggerClick();
    runFor (20);
    EXPECT_TRUE (playlists.getAutoAdvance());
    EXPECT_EQ (bar.advanceButton->getButtonText(), "Advance: On");

    // Three pixels leave no room, and the four buttons must come out at exactly 0 wide, including
    // the two that random mode has hidden.
    bar.setBounds (0, 0, 3, 22);
    for (auto* b : { (juce::Component*) bar.prevButton.get(), (juce::Component*) bar.nextButton.get(),
                     (juce::Component*) bar.advanceButton.get(), (juce::Component*) bar.randomButton.get() })
        EXPECT_EQ (b->getWidth(), 0);
}

TEST_F (PlaylistPanel, RowTextsShowDurationGenreAndYear)
{
    // The label "Duration:" appears when there is neither genre nor year to follow. 185 s is 3 *
    // 60 + 5, hence 3:05, and minutes run on past the hour: 4500 / 60 = 75. The years 0 and 1899
    // count as unknown. A length of 0 gives an empty time, but the separator before the genre
    // stays.
    const struct { float seconds; const char* genre; const char* year; const char* line; } cases[] = {
        { 185.0f, "", "0", "Duration: 3:05" },
        { 185.0f, "Rock", "0", "3:05 - Rock" },
        { 185.0f, "", "1899", "Duration: 3:05" },
        { 185.0f, "", "1999", "3:05 - 1999" },
        { 4500.0f, "Jazz", "2001", "75:00 - Jazz - 2001" }, // an hour and a quarter is not shown as 15:00
        { 0.0f, "Pop", "0", " - Pop" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SongInPlaylistItem::infoLine (c.seconds, c.genre, c.year), c.line) << c.seconds << " " << c.genre;
}

TEST_F (PlaylistPanel, RowMenuFollowsTheSelection)
{
    const auto a = songWith ("a", "Alpha", "Ann", "First", "", 0, {});
    openPanel (playlistFile ({ a, a, a }));
    // Puts one entry in the recent list, so that the menu has an item with the ID
    // firstRecentPlaylist.
    playlists.addToRecentPlaylists (playlists.getActivePlaylist()->file);

    // Builds the menu for the given rows and returns, by item ID, whether each item is enabled and
    // its text. The iterator's true makes it enter submenus. Indexing the result with an absent ID
    // yields a disabled entry with empty text, so presence is tested with count() instead.
    auto enabled = [&] (const juce::SparseSet<int>& rows)
    {
        juce::PopupMenu menu;
        panel->listData.addPopupMenuItems (menu, rows);
        std::map<int, std::pair<bool, juce::String>> items;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            items[it.getItem().itemID] = { it.getItem().isEnabled, it.getItem().text };
        return items;
    };
    juce::SparseSet<int> two;
    // Rows 1 and 2. With two rows selected, the actions for a single song are disabled, while
    // removal stays enabled and its text turns to the plural.
    two.addRange ({ 1, 3 });
    auto items = enabled (two);
    for (int id : { 1, 2, 4, 5 })
        EXPECT_FALSE (items[id].first) << id;
    EXPECT_TRUE (items[3].first);
    EXPECT_EQ (items[3].second, "Remove Songs from Playlist");
    EXPECT_TRUE (items.count (16) && items.count (18));
    EXPECT_TRUE (items.count (PlaylistExtListboxData::firstRecentPlaylist));

    juce::SparseSet<int> one;
    one.addRange ({ 0, 1 });
    items = enabled (one);
    EXPECT_TRUE (items[1].first);
    EXPECT_EQ (items[3].second, "Remove Song from Playlist");
    EXPECT_FALSE (items[6].first); // no song open
}

TEST_F (PlaylistPanel, HeaderComposesACoverFromTheSongsAndWritesItBeside)
{
    // Two songs share the red cover, so the three songs have two different pictures between them.
    const auto red = songWith ("r", "Red", "A", "Reds", "", 0, juce::Colours::red);
    const auto red2 = songWith ("r2", "Red again", "A", "Reds", "", 0, juce::Colours::red);
    const auto blue = songWith ("b", "Blue", "B", "Blues", "", 0, juce::Colours::blue);
    openPanel (playlistFile ({ red, red2, blue }, "Two covers"));
    auto playlist = playlists.getActivePlaylist();
    const auto coverFile = PlaylistHeader::coverFileOf (*playlist);

    // No picture file beside the playlist: composed from the songs at once.
    EXPECT_TRUE (PlaylistHeader::updateCover (*playlist));
    EXPECT_TRUE (playlist->coverFileTried);
    ASSERT_TRUE (playlist->coverImage.isValid());
    EXPECT_NE (playlist->coverImage.getWidth(), 200); // two different covers: the first one, no mosaic
    EXPECT_FALSE (PlaylistHeader::updateCover (*playlist)); // complete: not composed again

    // Painting composes and writes the cover after the paint.
    const auto green = songWith ("g", "Green", "C", "Greens", "", 0, juce::Colours::green);
    const auto white = songWith ("w", "White", "D", "Whites", "", 0, juce::Colours::white);
    // openPanel() switches the active playlist before it replaces the panel, so the old panel is
    // removed first and does not live through the switch.
    panel.reset();
    openPanel (playlistFile ({ red, blue, green, white }, "Four covers"));
    playlist = playlists.getActivePlaylist();
    panel->header.setSize (300, 86);
    // The snapshot paints the header at once, inside this call. The image is therefore ready on
    // the next line, while the file appears after the message loop has run.
    panel->header.createComponentSnapshot (panel->header.getLocalBounds());
    ASSERT_TRUE (playlist->coverImage.isValid());
    EXPECT_EQ (playlist->coverImage.getWidth(), 200);
    const auto mosaicFile = PlaylistHeader::coverFileOf (*playlist);
    EXPECT_FALSE (mosaicFile.exists()); // not written from inside the paint
    ASSERT_TRUE (runUntil ([&] { return mosaicFile.existsAsFile(); }));
    const auto written = juce::ImageFileFormat::loadFrom (mosaicFile);
    ASSERT_TRUE (written.isValid());
    EXPECT_EQ (written.getWidth(), 200);
    // The 200 px mosaic has four quarters of 100 px, and the points are the centres of the upper
    // two. The songs fill them in list order: red at the left, blue to its right.
    EXPECT_EQ (written.getPixelAt (50, 50).getRed(), 255);  // red quarter
    EXPECT_GT (written.getPixelAt (150, 50).getBlue(), 200); // blue quarter

    // A picture file beside the playlist wins and is never overwritten.
    juce::Image own (juce::Image::RGB, 10, 10, true);
    ASSERT_TRUE (PlaylistHeader::writeCoverFile (coverFile, own));
    panel.reset();
    playlists.setActivePlaylist (nullptr);
    // The first model may still hold this playlist with its composed cover. A new one has to load
    // it from disk and so meets the picture file.
    PlaylistsDataModel fresh { playlistsHost, appSettings.get(), nullptr, nullptr };
    auto again = fresh.getOrLoadPlaylist (playlistFile ({ red, red2, blue }, "Two covers"));
    ASSERT_NE (again, nullptr);
    EXPECT_FALSE (PlaylistHeader::updateCover (*again));
    EXPECT_EQ (again->coverImage.getWidth(), 10);
}

TEST_F (PlaylistPanel, RenamingFromTheHeaderMovesTheFileAndKeepsTheModelInStep)
{
    const auto list = playlistFile ({}, "Old name");
    ASSERT_TRUE (list.existsAsFile());
    openPanel (list);
    // Occupies the wanted file name, so the renamed playlist has to move to "New name2.tfpl". The
    // number goes into the file name alone; the name inside the playlist stays "New name".
    root.getChildFile ("New name.tfpl").replaceWithText (header);

    panel->header.applyProperties (1, "New name", "Changed");
    auto playlist = playlists.getActivePlaylist();
    EXPECT_EQ (playlist->file, root.getChildFile ("New name2.tfpl"));
    EXPECT_FALSE (list.exists());
    EXPECT_TRUE (playlist->file.loadFileAsString().contains ("# Name=New name\r\n# Description=Changed\r\n"));
    // Looking up the new path must give the same object and not load a second copy, or edits would
    // be split between the two.
    EXPECT_EQ (playlists.getOrLoadPlaylist (playlist->file), playlist);
    EXPECT_EQ (appSettings->getPropertiesFile()->getValue ("ActivePlaylist"), playlist->file.getFullPathName());

    // A result of 0 is Cancel: the texts passed along are ignored.
    panel->header.applyProperties (0, "Ignored", "Ignored");
    EXPECT_EQ (playlist->name, "New name");
}

TEST_F (PlaylistPanel, APlaylistOfTaggedSongsIsDrawn)
{
    const auto a = songWith ("a", "Morning Light", "The Ensemble", "Daybreak", "Folk", 2004, juce::Colours::orange, 185.0);
    const auto b = songWith ("b", "Night Drive", "Low Roads", "Highway", "", 0, juce::Colours::darkblue, 62.0);
    const auto c = songWith ("c", "Untagged cover", "", "", "Rock", 1999, {}, 5.0);
    // This file is not created, so the last row shows a song that cannot be found. It still has to
    // count as resolved, since openPanel() waits for all four.
    auto gone = songDir.getChildFile ("Gone.song");
    openPanel (playlistFile ({ a, b, c, gone }, "Weekend Set"), 360, 420);
    panel->currentSongChanged (1, false);
    // Set before playing, so that the model already finds b, the song at index 1, as the open one.
    openSong = b;
    panel->playSongAtIndex (1, true, true);
    transport.SetPlayState (PlayState::playing);
    runFor (200);
    // Lays out the panel and refreshes the rows directly, so that the picture shows the playing
    // state.
    panel->resized();
    panel->list.listbox.updateContent();

    const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
    testenv::writePng (image, testenv::snapshotFile ("tuneforge-playlist-panel").getChildFile ("playlist-tab.png"));
    EXPECT_EQ (panel->getCurrentSongIndex(), 1);
}

TEST_F (PlaylistPanel, ToolbarTextsFitTheirButtonsAtEveryPanelWidth)
{
    // The side panel of the default window is about 218 px wide: "Advance:
    // Off" was drawn there as "ADVA NC…" on two squeezed lines.
    openPanel (playlistFile ({}), 218);
    auto& bar = panel->toolbar;
    // Measures the text in capitals, the way it is drawn, against the width less an inset on both
    // sides. The inset is a tenth of the width but at most 3 px: a 60 px button leaves 54 px for
    // text, a 20 px one leaves 16.
    auto fits = [&bar] (juce::TextButton& b) {
        const auto font = bar.getLookAndFeel().getTextButtonFont (b, b.getHeight());
        const int inset = juce::jmin (b.getWidth() / 10, 3);
        return font.getStringWidthFloat (b.getButtonText().toUpperCase()) <= (float) (b.getWidth() - 2 * inset);
    };
    for (int width : { 218, 260, 320, 400 })
    {
        SCOPED_TRACE (width);
        panel->setSize (width, 420);
        for (auto* b : { bar.advanceButton.get(), bar.randomButton.get() })
        {
            EXPECT_TRUE (fits (*b)) << b->getButtonText() << " in " << b->getWidth();
            // The state after the word may be shortened in a narrow panel, but the word itself has
            // to stay.
            EXPECT_TRUE (b->getButtonText().startsWith (b == bar.advanceButton.get() ? "Advance" : "Random"));
        }
        EXPECT_GE (bar.prevButton->getWidth(), 40);
        EXPECT_LE (bar.advanceButton->getRight(), bar.randomButton->getX());
    }
    // Relies on 400 being the last width of the loop.
    EXPECT_EQ (bar.advanceButton->getButtonText(), "Advance: Off");   // room for the state at 400 px

    panel->setSize (218, 420);
    testenv::writeSnapshot (*panel, testenv::snapshotFile ("tuneforge-playlist-panel").getChildFile ("playlist-tab-218.png"));
}
