/*
 * Opens the playlist chooser as a real modal window over a temporary folder and checks what its
 * callback receives. The fixture writes two playlists, one of them in a subfolder, and open digs
 * the dialog out of the window and panel around it. The tests then call the click handlers of the
 * dialog or its browser directly, and pump messages until the callback has delivered a result code
 * and a path.
 */
#include "model/library/PlaylistsTestHost.h"
#include "browser/PlaylistSelectDialog.h"
#include "library/PlaylistsDataModel.h"
#include "browser/GroupListBoxItem.h"
#include "browser/PlaylistListBoxItem.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"

#include "BrowserTestSupport.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

using namespace browsertest;

namespace
{
    // Starts each playlist file; the lines that follow it also end in CR LF.
    const juce::String header = "# Tune Forge Playlist v1.00\r\n";

    class PlaylistSelectDialogTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            // The skip leaves SetUp at once and the test body does not run. GoogleTest still calls
            // TearDown, which is harmless because it merely resets the default look and feel.
            if (! testenv::displayAvailable())
                GTEST_SKIP() << "needs a display";
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            folder = testenv::makeTempFolder ("playlists");
            folder.getChildFile ("Gigs").createDirectory();
            folder.getChildFile ("Gigs/Friday.tfpl").replaceWithText (header + "# Name=Friday\r\n");
            folder.getChildFile ("Practice.tfpl").replaceWithText (header + "# Name=Practice\r\n# Description=Scales and standards\r\n");
            // Neither a folder nor a playlist, so it must not appear: the tests expect two rows,
            // not three.
            folder.getChildFile ("notes.txt").create();
        }
        void TearDown() override
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        // Returns null if no dialog window appears in time or its content is not the expected
        // panel and dialog. The callback runs later, from the message loop, so whatever it
        // captures must still exist then.
        PlaylistSelectDialog* open (std::function<void (int, juce::String)> callback)
        {
            PlaylistSelectDialog::ShowDialog (playlists, pool, nullptr, "Select Playlist to add file to", folder, std::move (callback));
            runUntil ([] { return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; });
            auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
            if (window == nullptr)
                return nullptr;
            auto* panel = dynamic_cast<DialogPanelWithOkClose*> (window->getContentComponent());
            return panel != nullptr ? dynamic_cast<PlaylistSelectDialog*> (panel->content.get()) : nullptr;
        }

        AppLookAndFeel lnf;
        ProgressMonitoredThreadPool pool;
        // Declared before playlists, whose constructor takes it; members are built in this order
        // and destroyed in reverse.
        PlaylistsTestHost playlistsHost;
        PlaylistsDataModel playlists { playlistsHost, nullptr, nullptr, nullptr };
        juce::File folder;
    };
}

TEST_F (PlaylistSelectDialogTest, ADoubleClickedPlaylistClosesWithOkAndItsPath)
{
    int result = -1;
    juce::String path;
    auto* dialog = open ([&] (int r, juce::String p) { result = r; path = p; });
    ASSERT_NE (dialog, nullptr);
    auto& box = dialog->getBrowser().getListBox();
    EXPECT_EQ (box.getRowHeight(), 60);
    EXPECT_FALSE (dialog->getBrowser().getPathBox().isEnabled());
    EXPECT_EQ (box.getNumRows(), 2); // Gigs, Practice.tfpl
    // These rows are requested directly and belong to the test, apart from the ones the box shows.
    // The folder gets a group row and the .tfpl file a playlist row.
    std::unique_ptr<juce::Component> folderRow (box.refreshComponentForRow (0, false, nullptr));
    std::unique_ptr<juce::Component> playlistRow (box.refreshComponentForRow (1, false, nullptr));
    EXPECT_NE (dynamic_cast<GroupListBoxItem*> (folderRow.get()), nullptr);
    ASSERT_NE (dynamic_cast<PlaylistListBoxItem*> (playlistRow.get()), nullptr);
    // Gives the window time to lay out and fill its list before the snapshot.
    runFor (100);
    if (auto* window = juce::Component::getCurrentlyModalComponent())
        writePng (window->createComponentSnapshot (window->getLocalBounds()), "playlist-select.png");

    const auto practice = folder.getChildFile ("Practice.tfpl");
    // Same order as a real double click, where the first press arrives as a click. The double
    // click closes the dialog, so the pointer is not used afterwards.
    dialog->fileClicked (practice, mouseEvent (*dialog, { 5.0f, 5.0f }));
    dialog->fileDoubleClicked (practice);
    EXPECT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 1);
    EXPECT_EQ (path, practice.getFullPathName());
}

TEST_F (PlaylistSelectDialogTest, SubFoldersAreEnteredAndCancelGivesTheLastClickedPath)
{
    int result = -1;
    juce::String path;
    auto* dialog = open ([&] (int r, juce::String p) { result = r; path = p; });
    ASSERT_NE (dialog, nullptr);
    auto& browser = dialog->getBrowser();
    // The folder passed to ShowDialog is the upper limit: going up is enabled inside Gigs and
    // disabled again on return.
    EXPECT_FALSE (browser.getGoUpButton().isEnabled());
    const auto gigs = folder.getChildFile ("Gigs");
    dialog->fileClicked (gigs, mouseEvent (*dialog, { 5.0f, 5.0f }));
    // Sent to the browser, which does the navigating; the click before it went to the dialog,
    // which remembers the path.
    browser.fileDoubleClicked (gigs);
    EXPECT_EQ (browser.getCurrentRoot(), gigs);
    EXPECT_TRUE (browser.getGoUpButton().isEnabled());
    browser.goUp();
    EXPECT_FALSE (browser.getGoUpButton().isEnabled());

    auto* panel = dynamic_cast<DialogPanelWithOkClose*> (dialog->getParentComponent());
    ASSERT_NE (panel, nullptr);
    panel->cancelButton.triggerClick();
    EXPECT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 0);
    // Cancel still hands over the last clicked path, even though the browser has since gone back
    // up. A caller has to check for result 1 before using the path.
    EXPECT_EQ (path, gigs.getFullPathName());
}
