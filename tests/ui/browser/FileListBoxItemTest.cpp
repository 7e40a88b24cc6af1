/*
 * Checks list rows by painting them into an off-screen image and examining pixels, and by feeding
 * them hand-made mouse events. The fixture builds a real folder, a directory list over it and a
 * list box over that; a test creates a row for the box, points it at one file with update and then
 * paints or clicks it. Clicks travel from the row through the box to a recording listener, so
 * selection and reports can both be checked. A row needs its update before it is painted or
 * clicked, because update gives it the file, row number and selected state.
 */
#include "browser/FileListBoxItem.h"
#include "browser/FileListBox_Searchable.h"
#include "browser/GroupListBoxItem.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "look/AppLookAndFeel.h"

#include "BrowserTestSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <set>

using namespace browsertest;

namespace
{
    // Matches by name alone, so the .wav files and the Pack.tfsong folder get rows as well as the
    // .song file.
    const std::regex anyFile (".*");

    class FileListBoxItemTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            root = testenv::makeTempFolder ("rows");
            auto f = touch (root, "A rather long song name.song");
            // 2048 one-byte characters make the file exactly 2 × 1024 bytes, which the size column
            // shows as "2.0 KB".
            f.replaceWithText (juce::String::repeatedString ("x", 2048));
            root.getChildFile ("Pack.tfsong").createDirectory();
            list = std::make_shared<DirectoryList_Searchable> (root.getFullPathName(), anyFile, pool);
            box = std::make_unique<FileListBox_Searchable> (list);
        }
        // The box goes first, while the look and feel it draws with is still the default. Clearing
        // the default then keeps JUCE from holding a pointer to lnf once the fixture is destroyed.
        void TearDown() override
        {
            box.reset();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        // Columns of the image that hold pixels brighter than the background.
        static std::vector<bool> inkedColumns (const juce::Image& image)
        {
            std::vector<bool> inked ((size_t) image.getWidth(), false);
            // One bright pixel marks the whole column. The 0.5 threshold drops the black
            // background and the faint edges of antialiased text.
            for (int x = 0; x < image.getWidth(); ++x)
                for (int y = 0; y < image.getHeight(); ++y)
                    if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                        inked[(size_t) x] = true;
            return inked;
        }
        // The range is half open, so neighbouring columns can share a bound: 316 belongs to the
        // size, not to the name. A range past the image's right edge is cut off rather than read.
        static bool anyInked (const std::vector<bool>& inked, int from, int to)
        {
            for (int x = from; x < to && x < (int) inked.size(); ++x)
                if (inked[(size_t) x])
                    return true;
            return false;
        }

        // A result of 1 means the area is one flat colour, with nothing drawn on it. Keep the area
        // inside the image, since getPixelAt gives transparent black outside it and that would
        // count as one more colour.
        static size_t distinctColours (const juce::Image& image, juce::Rectangle<int> area)
        {
            std::set<juce::uint32> seen;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    seen.insert (image.getPixelAt (x, y).getARGB());
            return seen.size();
        }

        // Sizes the row before painting, as its layout depends on the width. Each call returns a
        // new image, so earlier results stay valid for comparison after the row is updated and
        // painted again.
        juce::Image paintRow (FileListBoxItem& row, int width, int height = 24)
        {
            row.setSize (width, height);
            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            row.paintEntireComponent (g, true);
            return image;
        }

        AppLookAndFeel lnf;
        juce::File root;
        ProgressMonitoredThreadPool pool;
        std::shared_ptr<DirectoryList_Searchable> list;
        std::unique_ptr<FileListBox_Searchable> box;
    };
}

TEST_F (FileListBoxItemTest, WideFileRowsShowSizeAndDateInTheirColumnsAndNarrowOnesOnlyTheName)
{
    // White text on the black fill clears the brightness threshold in inkedColumns.
    box->setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::white);
    const auto path = root.getChildFile ("A rather long song name.song").getFullPathName();
    const auto info = FileListBox_Searchable::fileInfoFor (path);
    FileListBoxItem row (*box);
    row.update (root, &info, 0, false);
    EXPECT_EQ (row.getSizeText(), "2.0 KB");
    EXPECT_EQ (row.getTimeText(), info.modificationTime.formatted ("%d %b '%y %H:%M"));

    // 451 is the narrowest width that shows the size and date; at 450, tested below, both
    // disappear. The date column ends 8 pixels before the right edge, at 443.
    const auto wide = inkedColumns (paintRow (row, 451));
    writePng (paintRow (row, 451), "row-wide.png");
    EXPECT_TRUE (anyInked (wide, 32, 316));   // name
    EXPECT_TRUE (anyInked (wide, 316, 353));  // size, right-aligned before 353
    EXPECT_FALSE (anyInked (wide, 353, 361)); // the gap
    EXPECT_TRUE (anyInked (wide, 361, 443));  // date
    EXPECT_FALSE (anyInked (wide, 443, 451));

    const auto narrow = inkedColumns (paintRow (row, 450));
    EXPECT_TRUE (anyInked (narrow, 32, 300));
    EXPECT_FALSE (anyInked (narrow, 330, 450));

    // A package is a folder: only its name, even on a wide list.
    const auto packInfo = FileListBox_Searchable::fileInfoFor (root.getChildFile ("Pack.tfsong").getFullPathName());
    // The same row object is reused for another file, so this also shows that the size and date of
    // the previous file do not linger.
    row.update (root, &packInfo, 1, false);
    EXPECT_TRUE (row.isFolder());
    EXPECT_FALSE (anyInked (inkedColumns (paintRow (row, 600)), 330, 600));
}

TEST_F (FileListBoxItemTest, TheIconFollowsTheExtensionInAnyCase)
{
    const struct
    {
        const char* path;
        // The last entry has its dot in the folder name, which must not count as an extension.
        int kind; // 0 none, 1 song, 2 audio
    } cases[] = {
        { "/m/Pack.tfsong", 1 }, { "/m/a.song", 1 }, { "/m/a.SONG", 1 }, { "/m/b.MP3", 2 }, { "/m/b.wav", 2 },
        { "/m/b.aiff", 2 },      { "/m/b.m4a", 2 },  { "/m/b.mogg", 0 }, { "/m/notes.txt", 0 }, { "/m.song/x", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto icon = FileListBoxItem::kindIconFor (c.path, lnf);
        const auto expected = c.kind == 1 ? lnf.songFileIcon : c.kind == 2 ? lnf.audioFileIcon : juce::Image();
        EXPECT_TRUE (icon == expected);
    }
    // Image equality compares the shared pixel data, and two null images are equal. Without these
    // checks the loop would also pass if neither icon had been loaded.
    EXPECT_TRUE (lnf.songFileIcon.isValid());
    EXPECT_TRUE (lnf.audioFileIcon.isValid());
}

TEST_F (FileListBoxItemTest, AMenuClickKeepsASelectionItLandsInAndOtherClicksSelect)
{
    auto file = [&] (int i) { return root.getChildFile ("f" + juce::String (i) + ".wav"); };
    for (int i = 0; i < 4; ++i)
        file (i).create();
    // The files were created after SetUp built the list, so the listing is fetched again before
    // the box counts its rows.
    list->getFilesInCurrentDirectory();
    box->setMultipleSelectionEnabled (true);
    box->updateContent();
    RecordingListener recorder;
    box->addListener (&recorder);

    // Rows: "A rather…", f0…f3, Pack.tfsong.
    FileListBoxItem row (*box);
    auto infoOf = [&] (int r) { return FileListBox_Searchable::fileInfoFor (list->getFilePath (r)); };
    // Rows 1 and 2 are f0 and f1. The right click lands on row 2, inside the selection, so both
    // stay selected while the report names f1, the file under the mouse.
    box->selectRangeOfRows (1, 2);
    auto info = infoOf (2);
    row.update (root, &info, 2, true);
    row.mouseDown (mouseEvent (row, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (box->getNumSelectedRows(), 2);
    ASSERT_EQ (recorder.clicked.size(), 1);
    EXPECT_EQ (recorder.clicked[0], file (1));

    // Row 4 is f3, outside the selection, so here the right click replaces the two selected rows
    // with this one.
    info = infoOf (4);
    row.update (root, &info, 4, false);
    row.mouseDown (mouseEvent (row, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (box->getNumSelectedRows(), 1);
    EXPECT_TRUE (box->isRowSelected (4));

    row.mouseDown (mouseEvent (row, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (box->isRowSelected (4));
    row.mouseDoubleClick (mouseEvent (row, { 5.0f, 5.0f }, {}, { 5.0f, 5.0f }, 2));
    ASSERT_EQ (recorder.doubleClicked.size(), 1);
    EXPECT_EQ (recorder.doubleClicked[0], file (3));
    // The recorder is local to this test while the box lives until TearDown, so it has to be
    // unregistered here.
    box->removeListener (&recorder);
}

TEST_F (FileListBoxItemTest, GroupRowsDrawAFolderAndALargeName)
{
    GroupListBoxItem group (*box);
    const auto info = FileListBox_Searchable::fileInfoFor (root.getChildFile ("Pack.tfsong").getFullPathName());
    group.update (root, &info, 0, false);
    const auto plain = paintRow (group, 300, 40);
    group.update (root, &info, 0, true);
    const auto selected = paintRow (group, 300, 40);
    writePng (selected, "row-group-selected.png");
    writePng (plain, "row-group.png");
    // The selection fills the row; otherwise only the bottom line is drawn across it.
    EXPECT_NE (plain.getPixelAt (200, 10), selected.getPixelAt (200, 10));
    // In a row 40 pixels high, y = 39 is the last pixel line, where the separator lies.
    EXPECT_NE (plain.getPixelAt (200, 39), plain.getPixelAt (200, 10));
    // The name starts right of the folder image: text pixels there, none at the far end.
    EXPECT_GT (distinctColours (selected, { 38, 5, 100, 30 }), 1u);
    // The area covers x 260 to 299 and y 5 to 34, which stays clear of the bottom line.
    EXPECT_EQ (distinctColours (selected, { 260, 5, 40, 30 }), 1u);
}
