/*
 * Checks the searchable file browser on its own, without the tabbed panel around it, on a small
 * song tree made in SetUp. make() builds a browser with a recording listener and lets the message
 * loop run for a moment. Rows may turn up after that, so tests that select rows wait for them with
 * runUntil first. The browser's methods are called directly, and results are read from its path
 * box, list box, name box, gauge and listener.
 */
#include "browser/FileBrowserComponent_Searchable.h"
#include "look/AppLookAndFeel.h"
#include "look/ProgressGaugeGuiAttachment.h"

#include "BrowserTestSupport.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

using namespace browsertest;
using FB = juce::FileBrowserComponent;

namespace
{
    // The dot must stand directly before "song", so "So What.song" matches while the folder name
    // "Live.tfsong" does not.
    const std::regex songFilter ("\\.(?:song)");
    // 597 is 512 + 64 + 16 + 4 + 1, in the order of the names beside it; leaving out the 16 gives
    // the 581 below.
    constexpr int tabFlags = 597;      // hidden file-name box, read-only, multiple, files, open
    constexpr int dialogFlags = 581;   // the same with single selection

    struct Preview : juce::FilePreviewComponent
    {
        void selectedFileChanged (const juce::File& f) override { shown.add (f); }
        juce::Array<juce::File> shown;
    };

    class BrowserComponentTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            root = testenv::makeTempFolder ("browser");
            for (auto name : { "Blue in Green.song", "Autumn Leaves.song", "So What.song", "notes.txt" })
                touch (root, name);
            touch (root, "Live.tfsong/Live.song");
            // The song inside has another name than its folder, which makes this a folder to enter
            // and not a package to open.
            touch (root, "Empty.tfsong/other.song");
            touch (root, "Standards/Stella.song");
        }
        void TearDown() override
        {
            // lnf is a member of the fixture, so JUCE must stop using it as the default before it
            // is destroyed.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        // The recorder joins after construction, so a root set by the constructor is not reported
        // to it and `roots` starts out empty. The preview stays the caller's: declare it before
        // the browser, so that it is still there when the browser is destroyed.
        std::unique_ptr<FileBrowserComponent_Searchable> make (int flags, const juce::File& start,
                                                               juce::FilePreviewComponent* preview = nullptr)
        {
            auto browser = std::make_unique<FileBrowserComponent_Searchable> (flags, start.getFullPathName().toStdString(),
                                                                             songFilter, preview, pool);
            browser->addListener (&recorder);
            browser->setSize (300, 400);
            runFor (30);
            return browser;
        }

        AppLookAndFeel lnf;
        ProgressMonitoredThreadPool pool;
        juce::File root;
        RecordingListener recorder;
    };
}

TEST_F (BrowserComponentTest, StartingWithAFileShowsItsFolderAndChoosesIt)
{
    const auto song = root.getChildFile ("So What.song");
    auto browser = make (FB::openMode | FB::canSelectFiles, song);
    EXPECT_EQ (browser->getCurrentRoot(), root);
    ASSERT_EQ (browser->getChosenFiles().size(), 1);
    EXPECT_EQ (browser->getChosenFiles()[0], song);
    EXPECT_EQ (browser->getFilenameBox().getText(), "So What.song");
    // The chosen file and the name box are right at once, but a row can be selected only when the
    // list has its rows, hence the wait.
    EXPECT_TRUE (runUntil ([&] { return browser->getListBox().getNumSelectedFiles() == 1; }));
    EXPECT_EQ (browser->getListBox().getSelectedFile (0), song.getFullPathName());
    EXPECT_EQ (browser->getHighlightedFile(), song);
    EXPECT_TRUE (recorder.roots.isEmpty());

    // A start that names nothing falls back to the working folder.
    auto fallback = make (FB::openMode, root.getChildFile ("nothing/here"));
    // root exists two levels up and is still not used: a start path does not climb to an existing
    // folder as typed text does in updateSelectedPath.
    EXPECT_EQ (fallback->getCurrentRoot(), juce::File::getCurrentWorkingDirectory());
}

// The browser was started on root, so Up is disabled there although the temporary folder has a
// parent on disk.
TEST_F (BrowserComponentTest, ThePathBoxGetsEachNewFolderOnceAndGoUpStopsAtTheListsRoot)
{
    auto browser = make (tabFlags, root);
    auto& box = browser->getPathBox();
    // root is shown as the box's text but is not one of its items yet, which is why going up to it
    // later adds one.
    const int startItems = box.getNumItems();
    EXPECT_FALSE (browser->getGoUpButton().isEnabled());
    EXPECT_EQ (box.getText(), root.getFullPathName());

    const auto standards = root.getChildFile ("Standards");
    browser->setRoot (standards);
    EXPECT_EQ (box.getNumItems(), startItems + 1);
    // Ids run two ahead of the index: with 5 items at the start, the new one has index 5 and id 7.
    EXPECT_EQ (box.getItemId (startItems), startItems + 2);
    EXPECT_EQ (box.getItemText (startItems), standards.getFullPathName());
    EXPECT_TRUE (browser->getGoUpButton().isEnabled());
    ASSERT_EQ (recorder.roots.size(), 1);
    EXPECT_EQ (recorder.roots[0], standards);

    browser->goUp();
    browser->setRoot (standards);
    EXPECT_EQ (box.getNumItems(), startItems + 2); // root was new, Standards already there
    browser->setRoot (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    EXPECT_EQ (box.getNumItems(), startItems + 2); // a root is never added
    // Four reports: Standards, up to root, Standards again and the home folder. A folder that is
    // already in the box is reported all the same.
    EXPECT_EQ (recorder.roots.size(), 4);

    // Typed text climbs to the nearest existing folder.
    box.setText (standards.getChildFile ("not/there").getFullPathName(), juce::dontSendNotification);
    // Both "not" and "there" are missing, so the climb takes two steps. The browser stands in the
    // home folder at this point, so ending in Standards shows that the typed text was used.
    browser->updateSelectedPath();
    EXPECT_EQ (browser->getCurrentRoot(), standards);
}

TEST_F (BrowserComponentTest, APackageOpensAsItsSongAndOtherFoldersAreEntered)
{
    auto browser = make (tabFlags, root);
    const struct
    {
        const char* clicked;
        const char* opened; // empty: the folder is entered
    } cases[] = {
        { "Live.tfsong", "Live.tfsong/Live.song" },
        { "Empty.tfsong", "" },
        { "Standards", "" },
        { "So What.song", "So What.song" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clicked);
        // Cases that enter a folder leave the browser inside it, so each round goes back to root
        // and empties the recorded double-clicks.
        browser->setRoot (root);
        recorder.doubleClicked.clear();
        browser->fileDoubleClicked (root.getChildFile (c.clicked));
        if (juce::String (c.opened).isEmpty())
        {
            EXPECT_TRUE (recorder.doubleClicked.isEmpty());
            EXPECT_EQ (browser->getCurrentRoot(), root.getChildFile (c.clicked));
        }
        else
        {
            ASSERT_EQ (recorder.doubleClicked.size(), 1);
            EXPECT_EQ (recorder.doubleClicked[0], root.getChildFile (c.opened));
            EXPECT_EQ (browser->getCurrentRoot(), root);
        }
    }
}

TEST_F (BrowserComponentTest, SelectionChoosesTheSelectedFilesAndTellsThePreview)
{
    Preview preview;
    auto browser = make (FB::openMode | FB::canSelectFiles | FB::canSelectMultipleItems, root, &preview);
    auto& list = browser->getListBox();
    ASSERT_TRUE (runUntil ([&] { return list.getNumRows() == 6; }));
    // Rows: Autumn Leaves, Blue in Green, Empty.tfsong, Live.tfsong, So What, Standards
    list.selectRangeOfRows (0, 1);
    EXPECT_EQ (browser->getChosenFiles().size(), 2);
    EXPECT_EQ (browser->getFilenameBox().getText(), "Autumn Leaves.song, Blue in Green.song");
    ASSERT_FALSE (preview.shown.isEmpty());
    EXPECT_EQ (preview.shown.getLast(), root.getChildFile ("Blue in Green.song"));

    const int before = recorder.selections;
    // Clearing the selection empties the chosen files and still tells the listener, but the name
    // box keeps its last text. The count only has to grow, so the number of reports for one change
    // is left open.
    list.deselectAllRows();
    EXPECT_TRUE (browser->getChosenFiles().isEmpty());
    EXPECT_EQ (browser->getFilenameBox().getText(), "Autumn Leaves.song, Blue in Green.song");
    EXPECT_GT (recorder.selections, before);
}

TEST_F (BrowserComponentTest, AScanJobLaysTheVeilAndACentredGaugeOverTheBrowser)
{
    auto browser = make (tabFlags, root);
    browser->setSize (500, 400);
    auto& veil = browser->getBlankingWindow();

    // The job's name decides: "beats" leaves the browser as it was, while "dir cache" and
    // "Scanning directory tree" bring up a gauge.
    auto other = std::make_shared<ProgressMonitorTask> ("beats");
    browser->jobAdded (other);
    EXPECT_EQ (veil.getParentComponent(), nullptr);
    EXPECT_EQ (browser->getGauge(), nullptr);

    auto first = std::make_shared<ProgressMonitorTask> ("dir cache");
    browser->jobAdded (first);
    ASSERT_NE (browser->getGauge(), nullptr);
    EXPECT_EQ (veil.getParentComponent(), browser.get());
    EXPECT_EQ (veil.getBounds(), browser->getLocalBounds());
    // Centred in the 500 by 400 set above: (500 - 360) / 2 = 70 and (400 - 30) / 2 = 185.
    EXPECT_EQ (browser->getGauge()->getBounds(), juce::Rectangle<int> (70, 185, 360, 30));
    // JUCE draws the last child on top, so the gauge has to come after the veil to be seen and
    // clicked.
    EXPECT_EQ (browser->getIndexOfChildComponent (browser->getGauge().get()), browser->getNumChildComponents() - 1);
    // Held, since the browser lets go of its gauge when a later job replaces it.
    const auto firstGauge = browser->getGauge();
    auto* gauge = dynamic_cast<ProgressGaugeGuiAttachment*> (firstGauge.get());
    ASSERT_NE (gauge, nullptr);
    EXPECT_TRUE (gauge->abortButton.isVisible());
    EXPECT_EQ (gauge->titleLabel.getText(), "Scanning directories");
    writePng (browser->createComponentSnapshot (browser->getLocalBounds()), "browser-scanning.png");

    auto second = std::make_shared<ProgressMonitorTask> ("Scanning directory tree");
    browser->jobAdded (second);
    EXPECT_NE (browser->getGauge().get(), gauge);
    EXPECT_EQ (gauge->getParentComponent(), nullptr);

    browser->jobFinished (other);
    EXPECT_NE (browser->getGauge(), nullptr);
    browser->jobFinished (first);
    EXPECT_EQ (browser->getGauge(), nullptr);
    EXPECT_EQ (veil.getParentComponent(), nullptr);
    EXPECT_FALSE (veil.isVisible());
}

TEST_F (BrowserComponentTest, LayoutFollowsThePreviewAndTheFileNameBox)
{
    Preview preview;
    // The parts are stacked with gaps of 4 pixels. In the last case the list ends at 26 + 240 =
    // 266, the preview runs from 270 to 370 and the name box starts at 374. An empty nameBox means
    // that the box must be hidden, and previewBounds is compared only when there is a preview.
    const struct
    {
        int flags;
        bool withPreview;
        juce::Rectangle<int> list, previewBounds, nameBox;
    } cases[] = {
        { tabFlags, false, { 0, 26, 300, 370 }, {}, {} },
        { tabFlags, true, { 0, 26, 300, 270 }, { 0, 300, 300, 100 }, {} },
        { FB::openMode, false, { 0, 26, 300, 340 }, {}, { 50, 370, 250, 22 } },
        { FB::openMode, true, { 0, 26, 300, 240 }, { 0, 270, 300, 100 }, { 50, 374, 250, 22 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.flags) + (c.withPreview ? " preview" : ""));
        auto browser = make (c.flags, root, c.withPreview ? &preview : nullptr);
        EXPECT_EQ (browser->getPathBox().getBounds(), juce::Rectangle<int> (0, 0, 271, 22));
        EXPECT_EQ (browser->getGoUpButton().getBounds(), juce::Rectangle<int> (273, 0, 25, 22));
        EXPECT_EQ (browser->getListBox().getBounds(), c.list);
        if (c.withPreview)
        {
            EXPECT_EQ (preview.getBounds(), c.previewBounds);
        }
        EXPECT_EQ (browser->getFilenameBox().isVisible(), ! c.nameBox.isEmpty());
        if (! c.nameBox.isEmpty())
        {
            EXPECT_EQ (browser->getFilenameBox().getBounds(), c.nameBox);
        }
    }
    // Without flag 16 a range selects one row only.
    auto single = make (dialogFlags, root);
    ASSERT_TRUE (runUntil ([&] { return single->getListBox().getNumRows() == 6; }));
    single->getListBox().selectRangeOfRows (0, 2);
    EXPECT_EQ (single->getListBox().getNumSelectedFiles(), 1);
}

TEST_F (BrowserComponentTest, ViewStatesSwapListsWithTheirFolderAndSelection)
{
    auto browser = make (tabFlags, root);
    auto& box = browser->getListBox();
    ASSERT_TRUE (runUntil ([&] { return box.getNumRows() == 6; }));
    box.selectRow (4);

    FileListBox_Searchable::ViewState songs;
    box.saveViewState (songs);

    auto other = std::make_shared<DirectoryList_Searchable> (root.getChildFile ("Standards").getFullPathName(), songFilter, pool);
    browser->setDirectoryList (other);
    EXPECT_EQ (browser->getCurrentRoot(), root.getChildFile ("Standards"));
    // There is no wait here: the new list must have its rows by the time setDirectoryList returns.
    EXPECT_EQ (box.getNumRows(), 1);
    EXPECT_EQ (box.getSelectedRow(), 0);

    browser->restoreViewState (songs);
    // The same list object has to come back, not another one made for the same folder.
    EXPECT_EQ (browser->getDirectoryList(), songs.directoryList);
    EXPECT_EQ (browser->getCurrentRoot(), root);
    EXPECT_EQ (box.getNumRows(), 6);
    EXPECT_EQ (box.getSelectedRow(), 4);
    EXPECT_EQ (browser->getHighlightedFile(), root.getChildFile ("So What.song"));
}

TEST_F (BrowserComponentTest, ASearchShowsMatchesFromTheWholeTree)
{
    auto browser = make (tabFlags, root);
    browser->setSize (320, 300);
    auto list = browser->getDirectoryList();
    list->setSearchText ("st");
    browser->getListBox().searchText = "st";
    ASSERT_TRUE (runUntil ([&] { return ! list->isCachingNow(); }, 10000));
    runFor (50);
    std::vector<juce::String> names;
    for (const auto& p : list->getFiles())
        names.push_back (juce::File (p).getFileName());
    // Sorted because the order of the matches is not what is tested. "st" finds "Standards" and
    // "Stella.song", so case is ignored and subfolders are searched; no other name in the tree
    // contains it.
    std::sort (names.begin(), names.end());
    EXPECT_EQ (names, (std::vector<juce::String> { "Standards", "Stella.song" }));

    list->setSearchText ({});
    runFor (50);
    browser->getListBox().updateContent();
    writePng (browser->createComponentSnapshot (browser->getLocalBounds()), "browser-songs.png");
}
