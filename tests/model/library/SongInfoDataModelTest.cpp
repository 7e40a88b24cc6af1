/*
 * Runs the song info model against real FLAC files written into a temporary folder, with fake
 * hosts in place of the application. A path given to audioFileChanged leads to a track record, a
 * listener call and a palette handed to the sink, and the tests check these ends of the path. The
 * record may come from the model's own read or from the playlists model, and an open document's
 * names can replace its tags. The fixture holds the model and its fakes, so each test starts with
 * no record.
 */
#include "model/library/PlaylistsTestHost.h"
#include "library/PlaylistsDataModel.h"
#include "library/SongInfoDataModel.h"
#include "library/CoverPaletteSink.h"
#include "TrackFixtures.h"
#include "support/MessageLoop.h"
#include "support/TestSongInfoHost.h"

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

using namespace trackfixtures;

namespace
{
    // Counts every notification, including those where the model has no record and getTrackInfo
    // gives null.
    struct CountingListener : SongInfoDataModel::Listener
    {
        int calls = 0;
        std::shared_ptr<MusicTrackInfo> last;
        void songInfoChanged (SongInfoDataModel* m) override
        {
            ++calls;
            last = m->getTrackInfo();
        }
    };

    // Keeps the palette the model hands over, as the look-and-feel does.
    struct PaletteRecorder : CoverPaletteSink
    {
        // Starts with red, not empty, so that an empty palette in a test proves the sink was
        // really called.
        std::vector<juce::Colour> coverPalette { juce::Colours::red };
        int calls = 0;
        void coverPaletteChanged (const std::vector<juce::Colour>& palette) override
        {
            coverPalette = palette;
            ++calls;
        }
    };

    // The member order matters: the sink and the hooks are declared before the model that refers
    // to them, so they are built earlier and destroyed later. The listener is declared after the
    // model and would die first, which is why TearDown removes it.
    class SongInfoDataModelTest : public MessageLoopTest
    {
    protected:
        juce::TemporaryFile dirHolder;
        juce::File dir;
        PaletteRecorder lnf;
        TestSongInfoHost hooks;
        SongInfoDataModel model { hooks, nullptr, nullptr, &lnf };
        CountingListener listener;

        void SetUp() override
        {
            // TemporaryFile only picks an unused name here. The name becomes a folder, so TearDown
            // has to delete it with its contents.
            dir = dirHolder.getFile();
            ASSERT_TRUE (dir.createDirectory());
            model.addListener (&listener);
        }
        void TearDown() override
        {
            model.removeListener (&listener);
            dir.deleteRecursively();
        }

        // Writes 0.2 s of tone and then tags it. Album and artist are the same for every song, so
        // tests tell songs apart by title and file name. Without cover bytes no picture is added.
        juce::File song (const juce::String& name, const char* title, const std::vector<uint8_t>& cover = {})
        {
            auto f = dir.getChildFile (name);
            EXPECT_TRUE (writeTone (f, 0.2));
            TagLib::FLAC::File file (f.getFullPathName().toRawUTF8());
            // Passing true creates the Xiph comment if the new file has none; the two calls below
            // rely on it being there.
            file.xiphComment (true)->setTitle (title);
            file.xiphComment()->setAlbum ("Tag Album");
            file.xiphComment()->setArtist ("Tag Artist");
            if (! cover.empty())
            {
                // No delete is needed, because addPicture hands the picture over to the FLAC file
                // object.
                auto* pic = new TagLib::FLAC::Picture();
                pic->setData (TagLib::ByteVector (reinterpret_cast<const char*> (cover.data()), (unsigned) cover.size()));
                file.addPicture (pic);
            }
            file.save();
            return f;
        }

        // A cover of several vivid colours, 200 x 100.
        static std::vector<uint8_t> stripedCover()
        {
            // Four stripes of 50 pixels fill the 200 pixel width, so stripe 2 (white) covers x
            // from 100 to 149. PNG keeps the colours exact, which the palette test depends on.
            juce::Image im (juce::Image::RGB, 200, 100, true);
            const juce::Colour colours[] = { juce::Colours::darkblue, juce::Colours::orange, juce::Colours::white, juce::Colour (128, 200, 90) };
            for (int i = 0; i < 4; ++i)
                im.clear ({ i * 50, 0, 50, 100 }, colours[i]);
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (im, out);
            auto* d = static_cast<const uint8_t*> (out.getData());
            // The bytes are copied into the vector before the stream that owns them goes away.
            return { d, d + out.getDataSize() };
        }
    };
}

TEST_F (SongInfoDataModelTest, ReadsTagsAndCoverOfANewAudioFileOnce)
{
    const auto f = song ("a.flac", "Tag Title", stripedCover());
    model.audioFileChanged (f.getFullPathName());
    ASSERT_EQ (listener.calls, 1);
    auto info = model.getTrackInfo();
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->file, f.getFullPathName());
    EXPECT_EQ (info->tags.title, "Tag Title");
    // The flag stays false although the thumbnails are there: the model's own read does not mark
    // the record the way the playlists' reader does.
    EXPECT_FALSE (info->imagesLoaded);
    // The 2:1 shape of the cover is kept: 102 high gives 204 wide. The inner thumbnail is 2 pixels
    // lower, at 100.
    EXPECT_EQ (info->thumbnail.getHeight(), 102);
    EXPECT_EQ (info->thumbnail.getWidth(), 204);
    EXPECT_EQ (info->innerThumbnail.getHeight(), 100);
    EXPECT_NE (info->coverColours[0].getARGB(), 0u);

    // The same file in other letter case: no new read, no notification.
    model.audioFileChanged (f.getFullPathName().toUpperCase());
    // Where file names are case-sensitive the upper-case path names no file, so a kept record also
    // shows that paths are compared before the disk is touched.
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (model.getTrackInfo(), info);

    // A missing file or an empty path: no record, but listeners hear of it.
    model.audioFileChanged (dir.getChildFile ("gone.flac").getFullPathName());
    EXPECT_EQ (model.getTrackInfo(), nullptr);
    EXPECT_EQ (listener.calls, 2);
    // The record is already null here, yet the change of path from a missing file to none is still
    // reported.
    model.audioFileChanged ({});
    EXPECT_EQ (listener.calls, 3);

    // Unreadable audio still gives a record.
    auto junk = dir.getChildFile ("junk.flac");
    junk.replaceWithText ("junk");
    model.audioFileChanged (junk.getFullPathName());
    ASSERT_NE (model.getTrackInfo(), nullptr);
    EXPECT_TRUE (model.getTrackInfo()->tags.title.isEmpty());
    EXPECT_FALSE (model.getTrackInfo()->fullCover.isValid());
}

// Two playlists models stand for the two states of a shared record: one has a running reader
// thread and finishes, the other has a thread that is never started and so cannot finish.
TEST_F (SongInfoDataModelTest, ReusesThePlaylistsFinishedRecordButNotAnUnfinishedOne)
{
    const auto f = song ("p.flac", "Playlist Song", stripedCover());
    juce::TimeSliceThread thread ("tslice");
    thread.startThread();
    PlaylistsTestHost playlistsHost;
    PlaylistsDataModel playlists { playlistsHost, nullptr, nullptr, nullptr };
    playlists.setTagReader (std::make_unique<MusicTrackInfoReader> (thread));
    SongInfoDataModel withPlaylists { hooks, nullptr, &playlists, &lnf };

    bool read = false;
    // The record comes back at once and is filled in later by the reader. The callback writes to a
    // local variable, so the test must wait for it before going on.
    auto shared = playlists.getTrackInfo (f.getFullPathName(), { "", "", "" }, [&read] (auto) { read = true; });
    ASSERT_NE (shared, nullptr);
    ASSERT_TRUE (runUntil ([&] { return read; }));
    ASSERT_TRUE (shared->imagesLoaded);

    withPlaylists.audioFileChanged (f.getFullPathName());
    // Compares pointers, not contents: the model must take over the very same record.
    EXPECT_EQ (withPlaylists.getTrackInfo(), shared);

    // A record the reader has not finished yet is replaced by a fresh read.
    juce::TimeSliceThread idle ("tslice");
    PlaylistsTestHost waitingHost;
    PlaylistsDataModel waiting { waitingHost, nullptr, nullptr, nullptr };
    waiting.setTagReader (std::make_unique<MusicTrackInfoReader> (idle));
    {
        // The inner scope ends this model while the playlists model it points to still exists.
        SongInfoDataModel onWaiting { hooks, nullptr, &waiting, &lnf };
        const auto g = song ("q.flac", "Other");
        auto unfinished = waiting.getTrackInfo (g.getFullPathName(), { "", "", "" }, {});
        onWaiting.audioFileChanged (g.getFullPathName());
        EXPECT_NE (onWaiting.getTrackInfo(), unfinished);
        EXPECT_EQ (onWaiting.getTrackInfo()->tags.title, "Other");
    }

    // The readers were built on the threads, so they are dropped first and the running thread is
    // stopped after that, with up to 2 s to end.
    playlists.setTagReader (nullptr);
    waiting.setTagReader (nullptr);
    thread.stopThread (2000);
}

// A document name counts only if it is not empty and differs from the fourth field, the document
// file's own name. With "mysong" in both places the tag title stays, while "Custom Name" replaces
// it.
TEST_F (SongInfoDataModelTest, TheSongDocumentsNamesWinOverTheTags)
{
    struct Case { const char* songName; const char* album; const char* artist; const char* title, *wantAlbum, *wantArtist; };
    const Case cases[] = {
        { "", "", "", "Tag Title", "Tag Album", "Tag Artist" },
        { "mysong", "", "", "Tag Title", "Tag Album", "Tag Artist" }, // the document file's own name
        { "Custom Name", "My Album", "Me", "Custom Name", "My Album", "Me" },
    };
    int documentCalls = 0;
    hooks.onDocumentSongInfoChanged = [&] (SongInfoDataModel*) { ++documentCalls; };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.songName);
        hooks.currentDocument = [&]
        { return std::optional<SongInfoDataModel::DocumentNames> ({ c.songName, c.album, c.artist, "mysong" }); };
        // Each round needs a new file name (s0, s1, s2), because a path the model already holds is
        // not read again.
        const auto f = song ("s" + juce::String (n++) + ".flac", "Tag Title");
        model.audioFileChanged (f.getFullPathName());
        const auto& tags = model.getTrackInfo()->tags;
        EXPECT_EQ (tags.title, c.title);
        EXPECT_EQ (tags.album, c.wantAlbum);
        EXPECT_EQ (tags.artist, c.wantArtist);
    }
    // One call for each of the three cases, whether or not the names replaced anything.
    EXPECT_EQ (documentCalls, 3);

    // No document: the tags stay.
    hooks.currentDocument = [] { return std::optional<SongInfoDataModel::DocumentNames>(); };
    model.audioFileChanged (song ("t.flac", "Plain").getFullPathName());
    EXPECT_EQ (model.getTrackInfo()->tags.title, "Plain");
    EXPECT_EQ (documentCalls, 3);

    // Names from the document replace the tags, empty ones included.
    listener.calls = 0;
    model.setTitleAlbumArtist ("New", "", "Them");
    EXPECT_EQ (model.getTrackInfo()->tags.title, "New");
    EXPECT_TRUE (model.getTrackInfo()->tags.album.isEmpty());
    EXPECT_EQ (model.getTrackInfo()->tags.artist, "Them");
    model.audioFileChanged ({});
    model.setTitleAlbumArtist ("x", "y", "z");
    EXPECT_EQ (listener.calls, 3); // also without a record
}

// The expected values fit a step of 0.4 with fractions cut off: 252 / 1.4 = 180 for the light
// grey, and 255 - 251 / 1.4 = 75 for the dark one. Colours in between pass through unchanged.
TEST_F (SongInfoDataModelTest, PaletteColoursAreLightenedOrDarkenedForLabels)
{
    struct Case { juce::Colour in, out; };
    const Case cases[] = {
        { juce::Colour (4, 4, 4), juce::Colour (75, 75, 75) },
        { juce::Colour (252, 252, 252), juce::Colour (180, 180, 180) },
        { juce::Colour (128, 200, 90), juce::Colour (128, 200, 90) },
        { juce::Colour (20, 20, 200), juce::Colour (87, 87, 215) }, // dark blue: lighter
        { juce::Colour (240, 240, 200), juce::Colour (240, 240, 200) }, // blue not above 0.91: stays
    };
    for (const auto& c : cases)
        EXPECT_EQ (SongInfoDataModel::adjustPaletteColour (c.in).getARGB(), c.out.getARGB()) << c.in.toString();
}

TEST_F (SongInfoDataModelTest, TheCoversPaletteGoesToTheSink)
{
    model.audioFileChanged (song ("c.flac", "Cover", stripedCover()).getFullPathName());
    // One entry for each stripe of the cover. It is an assertion that stops the test, since the
    // searches below make sense only on a filled palette.
    ASSERT_EQ (lnf.coverPalette.size(), 4u);
    const juce::Colour green (132, 204, 92); // bin centre of (128, 200, 90): bright enough to stay
    // This grey is the white stripe: 255 falls in the bin from 248 to 255, whose centre 252 is
    // darkened to 180. Green's 128 likewise falls in 128 to 135, with centre 132.
    EXPECT_NE (std::find (lnf.coverPalette.begin(), lnf.coverPalette.end(), juce::Colour (180, 180, 180)), lnf.coverPalette.end());
    EXPECT_NE (std::find (lnf.coverPalette.begin(), lnf.coverPalette.end(), green), lnf.coverPalette.end());

    // Without a cover the palette is empty.
    model.audioFileChanged (song ("n.flac", "No cover").getFullPathName());
    // The palette held four colours before, so the sink must have been called again to clear it.
    EXPECT_TRUE (lnf.coverPalette.empty());
}

// Calls makeLabelColours directly on a record with only the inner thumbnail set. With no opaque
// pixel there is no colour to count, and the sink still gets a call with an empty palette.
TEST_F (SongInfoDataModelTest, ACoverWithoutOpaquePixelsGivesAnEmptyPalette)
{
    MusicTrackInfo info;
    info.innerThumbnail = juce::Image (juce::Image::ARGB, 20, 20, true); // fully transparent
    EXPECT_NO_THROW (model.makeLabelColours (&info));
    EXPECT_TRUE (lnf.coverPalette.empty());
    // The palette is empty already, so only the call count can show that null leaves the sink
    // alone.
    const int calls = lnf.calls;
    model.makeLabelColours (nullptr); // nothing happens
    EXPECT_EQ (lnf.calls, calls);
}

// The fake dialog answers at once, inside ShowSongInfoDialog, so results can be checked right
// after each call. Result 0 is a cancel and 1 is OK; the texts "T", "Al" and "Ar" come back in
// both cases.
TEST_F (SongInfoDataModelTest, TheSongInformationDialogUpdatesTheDocumentOnlyOnOk)
{
    hooks.currentDocument = [] { return std::optional<SongInfoDataModel::DocumentNames> ({ "Name", "Album", "Artist", "doc" }); };
    juce::StringArray updated;
    hooks.onUpdateDocumentNames = [&] (const juce::String& t, const juce::String& al, const juce::String& ar) { updated = { t, al, ar }; };
    int dialogResult = 0;
    juce::StringArray shown;
    hooks.showDialog = [&] (const juce::String& title, const juce::String& n, const juce::String& al, const juce::String& ar, auto done)
    {
        shown = { title, n, al, ar };
        // dialogResult is captured by reference, so changing it between calls changes the next
        // answer.
        done (dialogResult, "T", "Al", "Ar");
    };

    std::vector<int> results;
    model.ShowSongInfoDialog ([&] (int r, juce::String, juce::String, juce::String) { results.push_back (r); });
    EXPECT_EQ (shown, (juce::StringArray { "Song Information", "Name", "Album", "Artist" }));
    EXPECT_TRUE (updated.isEmpty()); // cancelled: document unchanged
    dialogResult = 1;
    model.ShowSongInfoDialog ([&] (int r, juce::String, juce::String, juce::String) { results.push_back (r); });
    EXPECT_EQ (updated, (juce::StringArray { "T", "Al", "Ar" }));
    EXPECT_EQ (results, (std::vector<int> { 0, 1 }));
    model.ShowSongInfoDialog ({}); // an empty callback is fine

    // No song open: no dialog, a cancel.
    hooks.currentDocument = [] { return std::optional<SongInfoDataModel::DocumentNames>(); };
    // Cleared so that a dialog opened by the next call would show up. The last result so far is 1,
    // so the 0 checked below can only come from this call.
    shown.clear();
    model.ShowSongInfoDialog ([&] (int r, juce::String, juce::String, juce::String) { results.push_back (r); });
    EXPECT_TRUE (shown.isEmpty());
    EXPECT_EQ (results.back(), 0);
}
