/*
 * Checks the song preview in two parts: the text of its info line, and the choice of which
 * selected file or folder gets a track record. The fixture builds a playlists model whose tag
 * reader works on a separate thread, and the preview asks that model for its records. The reader
 * depends on the thread, so the thread starts before the reader is made and stops after it is
 * removed.
 */
#include "model/library/PlaylistsTestHost.h"
#include "browser/SongInfoPreviewComponent.h"
#include "library/PlaylistsDataModel.h"
#include "look/AppLookAndFeel.h"

#include "BrowserTestSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

using namespace browsertest;

TEST (SongInfoPreviewLine, DurationGenreAndYear)
{
    const struct
    {
        // The "Duration: " prefix disappears as soon as a genre or year joins the line. The years
        // 1899 and 0 are left out, fractions of a second are cut, 4500 seconds become 1:15:00, a
        // length of 0 shows no time and a negative one loses its sign.
        float seconds;
        const char* genre;
        const char* year;
        const char* line;
    } cases[] = {
        { 0.0f, "", "", "Duration: " },
        { 200.4f, "", "", "Duration: 3:20" },
        { 75.0f * 60.0f, "", "", "Duration: 1:15:00" }, // an hour or more keeps its hours
        { 200.0f, "Jazz", "2001", "3:20 - Jazz - 2001" },
        { 200.0f, "", "2001", "3:20 - 2001" },
        { 200.0f, "", "1899", "Duration: 3:20" },
        { 200.0f, "Jazz", "0", "3:20 - Jazz" },
        { -61.0f, "", "", "Duration: 1:01" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SongInfoPreviewComponent::infoLine (c.seconds, c.genre, c.year), c.line) << c.seconds;
}

class SongInfoPreviewTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        root = testenv::makeTempFolder ("preview");
        thread.startThread();
        playlists.setTagReader (std::make_unique<MusicTrackInfoReader> (thread));
    }
    void TearDown() override
    {
        // Removed before the thread stops, since the reader was built on it.
        playlists.setTagReader (nullptr);
        thread.stopThread (2000);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    AppLookAndFeel lnf;
    juce::TimeSliceThread thread { "tags" };
    juce::File root;
    PlaylistsTestHost playlistsHost;
    // Declared after its host and the thread, so it is destroyed before them.
    PlaylistsDataModel playlists { playlistsHost, nullptr, nullptr, nullptr };
};

TEST_F (SongInfoPreviewTest, OnlySongsAudioAndFoldersHoldingThemGetARecord)
{
    const auto audio = touch (root, "Album/01 intro.wav");
    touch (root, "Album/cover.txt");
    const auto playlist = touch (root, "set.tfpl");
    SongInfoPreviewComponent preview (playlists);
    preview.setSize (300, 100);

    // For a folder the record is that of the audio file in it; cover.txt is passed over.
    preview.selectedFileChanged (root.getChildFile ("Album"));
    EXPECT_TRUE (preview.isFolder());
    ASSERT_NE (preview.getTrackInfo(), nullptr);
    EXPECT_EQ (preview.getTrackInfo()->file, audio.getFullPathName());
    // Kept to compare pointers: selecting the same folder again must not build a second record.
    const auto record = preview.getTrackInfo();
    preview.selectedFileChanged (root.getChildFile ("Album")); // the same again: nothing changes
    EXPECT_EQ (preview.getTrackInfo(), record);

    // The root itself gets no record although Album holds a song, so the search does not go down
    // into subfolders.
    for (const auto& f : { playlist, root.getChildFile ("missing.wav"), juce::File(), root })
    {
        SCOPED_TRACE (f.getFullPathName());
        preview.selectedFileChanged (f);
        EXPECT_EQ (preview.getTrackInfo(), nullptr);
    }
    EXPECT_EQ (SongInfoPreviewComponent::fileToShowFor (root.getChildFile ("Album")), audio);

    // A file's record: title, album, artist and the info line beside the cover box.
    preview.selectedFileChanged (audio);
    ASSERT_NE (preview.getTrackInfo(), nullptr);
    EXPECT_FALSE (preview.isFolder());
    auto& info = *preview.getTrackInfo();
    // Gives the reader's thread its turn first, so the values set by hand below are the ones that
    // get drawn.
    runFor (200);
    info.tags.title = "Intro";
    info.tags.album = "First Album";
    info.tags.artist = "The Band";
    info.tags.genre = "Jazz";
    info.tags.year = "2001";
    info.tags.lengthSeconds = 75.0f * 60.0f;
    info.coverColours = { juce::Colour (0xff203040), juce::Colours::white, juce::Colour (0xffd0d0a0),
                          juce::Colour (0xffa0c0e0), juce::Colours::white.withAlpha ((juce::uint8) 0x99) };
    preview.setSize (300, 100);
    writePng (preview.createComponentSnapshot (preview.getLocalBounds()), "preview.png");
}
