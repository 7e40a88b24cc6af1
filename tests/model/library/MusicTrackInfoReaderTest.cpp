/*
 * Writes short tagged audio files and reads them back through MusicTrackInfoReader, whose work is
 * done in slices on a juce::TimeSliceThread. A request goes in with addRequest and is read on that
 * thread. Its result then waits inside the reader until a change message makes the listener call
 * takeResults and run the callbacks. The fixture's readAll performs that whole round trip, while
 * the last two tests leave parts of it out to check what happens to uncollected results and how
 * slices are scheduled.
 */
#include "library/MusicTrackInfoReader.h"
#include "TrackFixtures.h"
#include "support/MessageLoop.h"

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>
#include <taglib/tpropertymap.h>

using namespace trackfixtures;

namespace
{
    void tagFlac (const juce::File& f, const char* title, const char* artist, const char* album, const std::vector<uint8_t>& cover)
    {
        TagLib::FLAC::File file (f.getFullPathName().toRawUTF8());
        // The argument asks TagLib to create the comment block if the file has none, as a freshly
        // written tone may not.
        auto* x = file.xiphComment (true);
        x->setTitle (title);
        x->setArtist (artist);
        x->setAlbum (album);
        if (! cover.empty())
        {
            // Not deleted here: addPicture hands ownership to the FLAC file object.
            auto* pic = new TagLib::FLAC::Picture();
            pic->setMimeType ("image/png");
            pic->setData (TagLib::ByteVector (reinterpret_cast<const char*> (cover.data()), (unsigned) cover.size()));
            file.addPicture (pic);
        }
        // Tags and picture exist only in memory until this call writes them to disk.
        file.save();
    }

    class MusicTrackInfoReaderTest : public MessageLoopTest
    {
    protected:
        // Supplies an unused path and does not create anything there; SetUp turns it into a
        // folder.
        juce::TemporaryFile dirHolder;
        juce::File dir;
        juce::TimeSliceThread thread { "tslice" };

        void SetUp() override
        {
            dir = dirHolder.getFile();
            ASSERT_TRUE (dir.createDirectory());
            thread.startThread();
            // ImageCache is shared by the whole process, so images that an earlier test left
            // behind unused are dropped before this one starts.
            juce::ImageCache::releaseUnusedImages();
        }
        void TearDown() override
        {
            // The thread is stopped before the folder is deleted, so that it is not still reading
            // files in it.
            thread.stopThread (2000);
            dir.deleteRecursively();
        }

        juce::File song (const juce::String& name, const char* title, const char* artist, const char* album,
                         const std::vector<uint8_t>& cover)
        {
            auto f = dir.getChildFile (name);
            EXPECT_TRUE (writeTone (f, 0.2));
            tagFlac (f, title, artist, album, cover);
            return f;
        }

        // Queues every file and waits for all callbacks, delivered through the
        // change message as the playlists model collects them.
        std::vector<std::shared_ptr<MusicTrackInfo>> readAll (MusicTrackInfoReader& reader, const juce::StringArray& files, int level = 2)
        {
            // One null slot per request. Callbacks store by index, so the results match the order
            // of the files whatever order they finish in.
            std::vector<std::shared_ptr<MusicTrackInfo>> got ((size_t) files.size());
            int done = 0;
            juce::ChangeListener* listener = nullptr;
            struct Collector : juce::ChangeListener
            {
                MusicTrackInfoReader& r;
                explicit Collector (MusicTrackInfoReader& reader) : r (reader) {}
                void changeListenerCallback (juce::ChangeBroadcaster*) override
                {
                    // takeResults empties the reader's list, so each result's callback runs once
                    // even if several change messages arrive.
                    for (auto& result : r.takeResults())
                        result.callback (result.info);
                }
            } collector (reader);
            listener = &collector;
            reader.addChangeListener (listener);
            // The index is captured by value because the loop moves on, while got and done are
            // shared by all callbacks and must outlive them; that is why the wait follows in the
            // same function.
            for (int i = 0; i < files.size(); ++i)
                reader.addRequest (files[i], level, [&got, &done, i] (std::shared_ptr<MusicTrackInfo> info) { got[(size_t) i] = info; ++done; });
            EXPECT_TRUE (runUntil ([&] { return done == files.size(); }, 20000));
            // The collector is a local of this function and must be detached before it goes out of
            // scope.
            reader.removeChangeListener (listener);
            return got;
        }
    };
}

TEST_F (MusicTrackInfoReaderTest, TenSongsOfOneAlbumDecodeTheCoverOnce)
{
    const auto cover = pngBytes (juce::Colours::orange, 300, 200);
    juce::StringArray files;
    for (int i = 0; i < 10; ++i)
        files.add (song ("track" + juce::String (i) + ".flac", ("Song " + juce::String (i)).toRawUTF8(), "Band", "Album", cover).getFullPathName());

    MusicTrackInfoReader reader (thread);
    const auto infos = readAll (reader, files);
    ASSERT_EQ (infos.size(), 10u);
    for (size_t i = 0; i < infos.size(); ++i)
    {
        ASSERT_NE (infos[i], nullptr);
        EXPECT_EQ (infos[i]->file, files[(int) i]);
        EXPECT_EQ (infos[i]->status, MusicTrackInfo::Status::ok);
        EXPECT_TRUE (infos[i]->imagesLoaded);
        EXPECT_EQ (infos[i]->tags.title, "Song " + juce::String ((int) i));
        // One decoded cover and one thumbnail shared by the whole album.
        EXPECT_EQ (infos[i]->fullCover.getPixelData(), infos[0]->fullCover.getPixelData());
        // Equal pixel data pointers mean the very same image, not merely equal pixels. A separate
        // decode for a song would give another pointer.
        EXPECT_EQ (infos[i]->thumbnail.getPixelData(), infos[0]->thumbnail.getPixelData());
    }
    EXPECT_EQ (infos[0]->fullCover.getWidth(), 300);
    // The height is brought to 100 and the width follows: 300 x 200 becomes 150 x 100. The inner
    // thumbnail is two pixels smaller each way, 148 x 98.
    EXPECT_EQ (infos[0]->thumbnail.getHeight(), 100);
    EXPECT_EQ (infos[0]->thumbnail.getWidth(), 150);
    EXPECT_EQ (infos[0]->innerThumbnail.getBounds(), juce::Rectangle<int> (0, 0, 148, 98));
    // Close to orange (255, 165, 0) but not equal: each expected channel is the middle of the
    // block of eight values it falls in, for example 160 to 167 gives 164.
    EXPECT_EQ (infos[0]->coverColours[0].getARGB(), juce::Colour (252, 164, 4).getARGB());
}

TEST_F (MusicTrackInfoReaderTest, CacheKeysKeepAlbumsAndUntaggedFilesApart)
{
    // "AB" + "C" and "A" + "BC" are different albums with different covers.
    const auto a = song ("a.flac", "a", "AB", "C", pngBytes (juce::Colours::red));
    // Artist and album joined without a separator would read "ABC" for both songs, and the second
    // would be given the first one's red cover.
    const auto b = song ("b.flac", "b", "A", "BC", pngBytes (juce::Colours::blue));
    // Without artist and album the path is the key: identical covers decode twice.
    const auto same = pngBytes (juce::Colours::green);
    const auto c = song ("c.flac", "c", "", "", same);
    const auto d = song ("d.flac", "d", "", "", same);

    MusicTrackInfoReader reader (thread);
    const auto infos = readAll (reader, { a.getFullPathName(), b.getFullPathName(), c.getFullPathName(), d.getFullPathName() });
    EXPECT_EQ (infos[0]->fullCover.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (infos[1]->fullCover.getPixelAt (0, 0), juce::Colours::blue);
    // Both infos are still held, so the two images exist at the same time and different pointers
    // prove two decodes.
    EXPECT_NE (infos[2]->fullCover.getPixelData(), infos[3]->fullCover.getPixelData());
}

TEST_F (MusicTrackInfoReaderTest, FailuresGiveStatusTitleAndGreyColours)
{
    // An empty title tag is replaced by the file name without its extension. The file itself is
    // readable, so the status stays ok.
    const auto untitled = song ("No Title Here.flac", "", "X", "Y", {});
    auto broken = dir.getChildFile ("Broken Song.flac");
    broken.replaceWithText ("this is not audio at all");
    // Five bytes that are no picture: the raw bytes are kept in the tags, but no cover is decoded
    // and the status is not checked for this song.
    const auto badCover = song ("badcover.flac", "t", "P", "Q", { 1, 2, 3, 4, 5 });
    auto missing = dir.getChildFile ("missing.flac");

    MusicTrackInfoReader reader (thread);
    const auto infos = readAll (reader, { untitled.getFullPathName(), broken.getFullPathName(), badCover.getFullPathName(),
                                          missing.getFullPathName(), "" });
    EXPECT_EQ (infos[0]->status, MusicTrackInfo::Status::ok);
    EXPECT_EQ (infos[0]->tags.title, "No Title Here");
    EXPECT_EQ (infos[1]->status, MusicTrackInfo::Status::unreadable);
    EXPECT_EQ (infos[1]->tags.title, "Broken Song");
    EXPECT_FALSE (infos[2]->fullCover.isValid());
    EXPECT_EQ (infos[2]->tags.coverBytes.size(), 5u);
    // A missing file is not treated as unreadable. It comes back with status ok and no title, so a
    // caller cannot use the status to tell whether the file exists.
    EXPECT_EQ (infos[3]->status, MusicTrackInfo::Status::ok);
    EXPECT_TRUE (infos[3]->tags.title.isEmpty());
    EXPECT_TRUE (infos[4]->tags.title.isEmpty());
    for (const auto& info : infos)
    {
        // Says that images have been dealt with, not that there are any: it is true here although
        // no thumbnail is valid.
        EXPECT_TRUE (info->imagesLoaded);
        EXPECT_EQ (info->coverColours, MusicTrackInfoReader::noCoverColours());
        EXPECT_FALSE (info->thumbnail.isValid());
    }
    EXPECT_EQ (MusicTrackInfoReader::noCoverColours()[0].getARGB(), 0xFF808080u);

    // Level 1 leaves images alone.
    const auto plain = readAll (reader, { untitled.getFullPathName() }, 1);
    EXPECT_FALSE (plain[0]->imagesLoaded);
    // The colours keep the value 0 and do not get the grey, which is only set when images are
    // asked for.
    EXPECT_EQ (plain[0]->coverColours[0].getARGB(), 0u);
}

TEST_F (MusicTrackInfoReaderTest, FoldersReadTheirFirstAudioFileUnlessTheyHoldMoreThanTwenty)
{
    auto stems = dir.getChildFile ("Stems");
    auto many = dir.getChildFile ("Many");
    stems.createDirectory();
    many.createDirectory();
    writeTone (stems.getChildFile ("b.wav"), 0.1);
    // Written after b.wav, so choosing the first file by name gives a different answer from
    // choosing by creation order.
    writeTone (stems.getChildFile ("a.wav"), 0.3);
    stems.getChildFile ("notes.txt").replaceWithText ("x");
    // 21 files are one more than the limit, so no file in this folder is read.
    for (int i = 0; i < 21; ++i)
        writeTone (many.getChildFile ("s" + juce::String (i) + ".wav"), 0.05);

    MusicTrackInfoReader reader (thread);
    const auto infos = readAll (reader, { stems.getFullPathName(), many.getFullPathName() });
    // The info keeps the requested folder as its file, while the tags name the audio file that was
    // really read. The title comes from the folder.
    EXPECT_EQ (infos[0]->file, stems.getFullPathName());
    EXPECT_EQ (infos[0]->tags.file, stems.getChildFile ("a.wav").getFullPathName());
    EXPECT_EQ (infos[0]->tags.title, "Stems");
    EXPECT_TRUE (infos[1]->tags.file.isEmpty());
    EXPECT_TRUE (infos[1]->tags.title.isEmpty());
}

TEST_F (MusicTrackInfoReaderTest, UnregistersWhenIdleAndRegistersAgainOnTheNextRequest)
{
    const auto f = song ("one.flac", "One", "", "", {});
    MusicTrackInfoReader reader (thread);
    // Creating a reader does not register it with the thread; the first request does.
    EXPECT_EQ (thread.getNumClients(), 0);
    readAll (reader, { f.getFullPathName() });
    // Polled because the reader remains a client for a while after its last result and leaves on a
    // later, idle slice.
    EXPECT_TRUE (runUntil ([&] { return thread.getNumClients() == 0; }, 3000));

    // A reader that had left the thread and did not register again would run into the timeout
    // here.
    const auto again = readAll (reader, { f.getFullPathName() });
    EXPECT_EQ (again[0]->tags.title, "One");
}

TEST_F (MusicTrackInfoReaderTest, DestroyingTheReaderDropsWaitingRequests)
{
    const auto f = song ("one.flac", "One", "", "", {});
    int called = 0;
    {
        MusicTrackInfoReader reader (thread);
        // No change listener is attached, so results that do get read before the block ends remain
        // inside the reader.
        for (int i = 0; i < 50; ++i)
            reader.addRequest (f.getFullPathName(), 2, [&called] (auto) { ++called; });
    }
    // The destructor must have taken the reader off the thread, or the thread would go on calling
    // a destroyed object.
    EXPECT_EQ (thread.getNumClients(), 0);
    runFor (100);
    EXPECT_EQ (called, 0); // results were never collected, so no callback ran
}

TEST (MusicTrackInfoReaderSlices, NextSliceComesAtOnceWhileRequestsWaitAndHalfASecondAfterTheLast)
{
    juce::TimeSliceThread idle ("tslice"); // never started: the test takes the slices itself
    MusicTrackInfoReader reader (idle);
    // The empty callback is not called here, because takeResults only hands results over and the
    // caller decides whether to run them.
    reader.addRequest ("", 1, {});
    reader.addRequest ("", 1, {});
    EXPECT_EQ (idle.getNumClients(), 1);
    // One request is handled per slice. The second still waits, so 0 asks for the next slice at
    // once.
    EXPECT_EQ (reader.useTimeSlice(), 0);
    // This slice handles the last request and asks to be called again after 500 ms, which leaves
    // time for a new request before the reader gives up its place.
    EXPECT_EQ (reader.useTimeSlice(), 500);
    // Nothing arrived in between. A negative value tells a TimeSliceThread to remove the client.
    EXPECT_EQ (reader.useTimeSlice(), -1);
    EXPECT_EQ (reader.takeResults().size(), 2u);
    // The call before took everything, so a second one finds nothing.
    EXPECT_TRUE (reader.takeResults().empty());
}
