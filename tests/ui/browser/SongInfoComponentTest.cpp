// The song information page over tagged audio files: colours from the cover or
// the theme, the link rows and their searches, the duration and lyric rows,
// the lyric download button following the lyrics; rendered to PNG.
#include "core/DesktopOpener.h"
#include "browser/SongInfoComponent.h"
#include "ui/lyricview/LyricViewsRig.h"
#include "look/ThemeColourTable.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include "model/library/TrackFixtures.h"

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

namespace
{
// A cover with a colour gradient, so its palette has more than one colour.
std::vector<uint8_t> coverPng (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d3557), 0.0f, 0.0f, juce::Colour (0xffe9c46a),
                                             (float) width, (float) height, false));
    g.fillAll();
    g.setColour (juce::Colour (0xffe63946));
    // The inset is a quarter of the height on each side: a 300 by 100 cover gets an ellipse of 250
    // by 50, a 240 by 240 one a circle of 120.
    g.fillEllipse (image.getBounds().toFloat().reduced ((float) height * 0.25f));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    auto* data = static_cast<const uint8_t*> (out.getData());
    // Copies the bytes, because the stream that owns them ends with this function.
    return { data, data + out.getDataSize() };
}

// The page reads the song's models from the registry, as the lyric views do.
struct SongInfoPage : LyricViewsRig
{
    void SetUp() override
    {
        // Checked before the rig is set up, so a skipped test has built nothing.
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "needs a display";
        LyricViewsRig::SetUp();
        // Stands in for the open document. It reads names at the time of the call, so a test can
        // change them later; until a test sets them there is no document.
        songInfoHost.currentDocument = [this]() -> std::optional<SongInfoDataModel::DocumentNames> {
            return names;
        };
        // Records the command instead of starting a program. Joining with a bar keeps the argument
        // boundaries visible, and true reports a successful launch.
        DesktopOpener::setLauncherForTests ([this] (const juce::StringArray& args) {
            launched.add (args.joinIntoString ("|"));
            return true;
        });
        dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("songinfo", {});
        dir.createDirectory();
        // Built last, since it takes the models that the rig has set up.
        page = std::make_unique<SongInfoComponent> (host, models);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skip in SetUp, so the same check is needed here.
        if (! testenv::displayAvailable())
            return;
        // The page goes before the rig and its models, which it refers to. The launcher captures
        // this fixture, so it is replaced as well before the fixture ends.
        page.reset();
        DesktopOpener::setLauncherForTests ({});
        WebSearchApi::setServiceAddressForTests ({}, {});
        LyricViewsRig::TearDown();
        dir.deleteRecursively();
    }

    // A one-second FLAC with the given tags and, when coverWidth > 0, a cover.
    juce::File taggedSong (const juce::String& name, const char* title, const char* artist, const char* album,
                           int coverWidth = 0, int coverHeight = 0)
    {
        const auto f = dir.getChildFile (name + ".flac");
        // The audio file has to exist first: TagLib opens it below and adds the tags to it.
        EXPECT_TRUE (trackfixtures::writeTone (f, 1.0));
        TagLib::FLAC::File file (f.getFullPathName().toRawUTF8());
        // true creates the comment block if the file has none, so the pointer can be used at once.
        auto* x = file.xiphComment (true);
        x->setTitle (title);
        x->setArtist (artist);
        x->setAlbum (album);
        if (coverWidth > 0)
        {
            const auto bytes = coverPng (coverWidth, coverHeight);
            // Not deleted here, because addPicture hands the picture to the TagLib file.
            auto* pic = new TagLib::FLAC::Picture();
            pic->setMimeType ("image/png");
            pic->setData (TagLib::ByteVector (reinterpret_cast<const char*> (bytes.data()), (unsigned) bytes.size()));
            file.addPicture (pic);
        }
        // Tags and picture exist only in memory until this call.
        file.save();
        return f;
    }

    // Lines are 10 seconds apart: a count of 3 gives 00:00, 00:10 and 00:20 in a song of 30
    // seconds. The minute is fixed at 00, so a count above 6 would write seconds of 60 or more.
    void importLines (int count)
    {
        juce::String lrc;
        for (int i = 0; i < count; ++i)
            lrc << "[00:" << juce::String (i * 10).paddedLeft ('0', 2) << ".00]Line " << juce::String (i + 1) << "\r\n";
        ASSERT_TRUE (lyrics.ImportLrcLyrics (lrc, 10.0f * (float) count));
    }

    static void writePng (juce::Component& c, const juce::String& name)
    {
        testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-info-dialogs").getChildFile (name));
    }

    // Empty by default, which means no open document.
    std::optional<SongInfoDataModel::DocumentNames> names;
    juce::File dir;
    std::unique_ptr<SongInfoComponent> page;
    juce::StringArray launched;
};
} // namespace

TEST (SongInfoDuration, MinutesCountPastTheHour)
{
    // Fractions are cut, not rounded (59.6 gives 0:59), hours stay in the minutes (3725 = 62 * 60
    // + 5) and a negative length loses its sign.
    const std::pair<double, const char*> cases[] = {
        { 0.4, "0:00" }, { 59.6, "0:59" }, { 185.0, "3:05" }, { 3725.0, "62:05" }, { -65.0, "1:05" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (SongInfoComponent::durationText (seconds), text) << seconds;
}

TEST_F (SongInfoPage, ACoverGivesTheColoursAndTheRowsFollowTheVisibleLinks)
{
    // The title differs from the file's tag on purpose: the link must show the document's "Morning
    // Tide (Live 1999)", not the tagged "Morning Tide".
    names = SongInfoDataModel::DocumentNames { "Morning Tide (Live 1999)", "Harbour", "Harbour Lights", "morning" };
    page->setSize (300, 600);
    songInfo.audioFileChanged (taggedSong ("wide", "Morning Tide", "Harbour Lights", "Harbour", 300, 100).getFullPathName());

    const auto info = songInfo.getTrackInfo();
    ASSERT_NE (info, nullptr);
    ASSERT_TRUE (info->fullCover.isValid());
    // The page holds the very record of the model, not a copy, and takes its colours from it:
    // entry 1 for the title, 2 for the album, 3 for the artist.
    EXPECT_EQ (page->info, info);
    EXPECT_EQ (page->colours, info->coverColours);
    EXPECT_TRUE (page->showDetails);
    EXPECT_EQ (page->coverArea, juce::Rectangle<int> (0, 0, 300, 100)); // three times as wide as high

    EXPECT_EQ (page->titleLink.getButtonText(), "Morning Tide (Live 1999)");
    EXPECT_EQ (page->titleLink.findColour (juce::HyperlinkButton::textColourId), page->colours[1]);
    EXPECT_EQ (page->albumLink.findColour (juce::HyperlinkButton::textColourId), page->colours[2]);
    EXPECT_EQ (page->artistLink.findColour (juce::HyperlinkButton::textColourId), page->colours[3]);
    // The first link starts 10 below the cover, which ends at 100. The album follows 24 lower and
    // the artist another 20, so the last two rows overlap by 4.
    EXPECT_EQ (page->titleLink.getBounds(), juce::Rectangle<int> (10, 110, 280, 24));
    EXPECT_EQ (page->albumLink.getBounds(), juce::Rectangle<int> (10, 134, 280, 24));
    EXPECT_EQ (page->artistLink.getBounds(), juce::Rectangle<int> (10, 154, 280, 24));
    // Links 64 high, then the duration line: the lyric rows start at 209.
    EXPECT_EQ (page->downloadLyricsButton.getBounds(), juce::Rectangle<int> (70, 221, 100, 16));
    // Starts 3 below the button (221 + 16 + 3 = 240) and ends 5 above the page's bottom (240 + 355
    // = 595).
    EXPECT_EQ (page->lyricsView.getBounds(), juce::Rectangle<int> (10, 240, 280, 355));
    writePng (*page, "song-info-page-cover.png");

    // Without an album the artist moves up by 20.
    names->album = {};
    // Changing names notifies nobody, so the test calls the page's listener method itself.
    page->songInfoChanged (&songInfo);
    EXPECT_FALSE (page->albumLink.isVisible());
    EXPECT_EQ (page->artistLink.getBounds(), juce::Rectangle<int> (10, 134, 280, 24));
    EXPECT_EQ (page->downloadLyricsButton.getY(), 201);

    // 190 pixels or less: only cover, lyrics and button; the links keep their place.
    page->setSize (300, 190);
    EXPECT_FALSE (page->showDetails);
    EXPECT_EQ (page->artistLink.getBounds(), juce::Rectangle<int> (10, 134, 280, 24));
    // Without the rows in between, the button sits at 100 + 10 + 12 = 122. The lyrics again start
    // 3 below it and end 5 above the bottom, at 185 of 190.
    EXPECT_EQ (page->downloadLyricsButton.getBounds(), juce::Rectangle<int> (70, 122, 100, 16));
    EXPECT_EQ (page->lyricsView.getBounds(), juce::Rectangle<int> (10, 141, 280, 44));

    // Narrow: no duration line.
    page->setSize (116, 600);
    // Counted from the cover, whose height shrinks with the page at a width of 116. The 44 stands
    // for the title and artist links, since the album is still empty.
    EXPECT_EQ (page->downloadLyricsButton.getY(), page->coverArea.getBottom() + 10 + 44 + 17 + 12);
}

TEST_F (SongInfoPage, WithoutARecordTheThemeGivesTheColoursAndTheLinksHide)
{
    page->setSize (300, 600);
    // No file was announced, so the model has no record and the page has to make its own.
    ASSERT_EQ (songInfo.getTrackInfo(), nullptr);
    page->songInfoChanged (&songInfo);
    ASSERT_NE (page->info, nullptr); // a fresh empty record
    EXPECT_FALSE (page->titleLink.isVisible());
    EXPECT_FALSE (page->albumLink.isVisible());
    EXPECT_FALSE (page->artistLink.isVisible());

    const auto c0 = page->findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface));
    // Black or white, whichever stands out from the surface, so the expectations below hold for
    // light and dark themes.
    const auto c1 = c0.contrasting (1.0f);
    EXPECT_EQ (page->colours[0], c0);
    EXPECT_EQ (page->colours[1], c1.withAlpha ((juce::uint8) 0xcc));
    // The detail shade moves from the contrast colour towards the surface's side.
    const auto v = page->colours[2];
    EXPECT_EQ (v.getAlpha(), 0xcc);
    EXPECT_EQ (page->colours[3], v.withAlpha ((juce::uint8) 0x99));
    EXPECT_EQ (page->colours[4], v.withAlpha ((juce::uint8) 0x99));
    // 255 / 1.4 is 182.14, so white darkens to 182, and black is lightened to 255 - 182.14 =
    // 72.86, cut to 72.
    if (c1.getRed() == 255) // white text on a dark surface: darkened by a factor 1/1.4
        EXPECT_EQ (v.getRed(), (juce::uint8) (255 * 0.71428573f));
    else
        EXPECT_EQ (v.getRed(), (juce::uint8) (255 - 255 * 0.71428573f));

    // The placeholder is a square, 2 pixels in from the page's sides, so it ends at 298, where the
    // next sum begins.
    EXPECT_EQ (page->coverArea, juce::Rectangle<int> (2, 2, 296, 296));
    // Hidden links and the missing duration take no room, so the button moves up to 337.
    EXPECT_EQ (page->downloadLyricsButton.getBounds(), juce::Rectangle<int> (70, 298 + 10 + 17 + 12, 100, 16));
    writePng (*page, "song-info-page-empty.png");
}

TEST_F (SongInfoPage, TheDownloadButtonShowsOnlyWithoutLyrics)
{
    EXPECT_TRUE (page->downloadLyricsButton.isVisible());
    importLines (3);
    EXPECT_FALSE (page->downloadLyricsButton.isVisible());
    // One line is not enough to count as lyrics: the button comes back.
    importLines (1);
    EXPECT_TRUE (page->downloadLyricsButton.isVisible());
}

TEST_F (SongInfoPage, TheTitleLinkSearchesTheCleanTitleWithTheArtistThenAlone)
{
    // Any query with "song" in it finds nothing, which forces the second, plain query; that one
    // gets the article. Title and artist must therefore not contain "song" themselves.
    LocalHttpServer server ([] (const LocalHttpServer::Request& request) {
        if (request.requestLine.contains ("song"))
            return LocalHttpServer::reply (200, "<SearchSuggestion><Section/></SearchSuggestion>");
        return LocalHttpServer::reply (
            200, "<SearchSuggestion><Section><Item><Url>https://enc.test/wiki/Morning_Tide</Url></Item></Section></SearchSuggestion>");
    });
    ASSERT_TRUE (WebSearchApi::setServiceAddressForTests (server.getBaseAddress(), "enc.test"));

    names = SongInfoDataModel::DocumentNames { "Morning Tide (Live 1999)", "Harbour", "Harbour Lights", "morning" };
    page->setSize (300, 600);
    songInfo.audioFileChanged (taggedSong ("plain", "Morning Tide", "Harbour Lights", "Harbour").getFullPathName());
    ASSERT_TRUE (page->titleLink.isVisible());

    page->titleLink.triggerClick();
    // The search runs after the click has returned, so the test waits for the launcher. Both
    // requests have been made by then.
    ASSERT_TRUE (runUntil ([this] { return ! launched.isEmpty(); }, 5000));
    EXPECT_EQ (launched, juce::StringArray ("xdg-open|https://enc.test/wiki/Morning_Tide"));
    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    // The bracketed part of the title is dropped. The ampersand in the expected text marks the end
    // of the search value, so extra words after it would fail the test; the same holds for the
    // plain query below.
    EXPECT_TRUE (requests[0].requestLine.contains ("search=Morning%20Tide%20Harbour%20Lights%20song&"))
        << requests[0].requestLine;
    EXPECT_TRUE (requests[1].requestLine.contains ("search=Morning%20Tide&")) << requests[1].requestLine;
}

TEST_F (SongInfoPage, RenderedWithCoverAndLyrics)
{
    names = SongInfoDataModel::DocumentNames { "Quiet Street - Remastered", "Night Roads", "Harbour Lights", "quiet" };
    // The lyrics are loaded before the song changes, and the button must still be hidden after the
    // change.
    importLines (6);
    page->setSize (320, 640);
    songInfo.audioFileChanged (taggedSong ("square", "Quiet Street", "Harbour Lights", "Night Roads", 240, 240).getFullPathName());
    lyrics.setCurrentLineIndex (2);
    runFor (100);
    EXPECT_FALSE (page->downloadLyricsButton.isVisible());
    // A square cover fills the page's width of 320 and is as high as it is wide.
    EXPECT_EQ (page->coverArea, juce::Rectangle<int> (0, 0, 320, 320));
    writePng (*page, "song-info-page-lyrics.png");
}
