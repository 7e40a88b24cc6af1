/*
 * Exercises the searchable file list box against real folders on disk, with messages pumped so
 * that directory changes reach it as they do in the program. The fixture shares one directory list
 * between the test and the box: the test moves the list to another folder, the list's change
 * message arrives while runFor pumps, and the box then updates its rows, scroll position and
 * selection. Clicks, double clicks and selection changes are collected by a recording listener.
 * Some tests call the box's model and callback methods directly to check row creation, key
 * handling and saved state without going through the mouse or keyboard.
 */
#include "browser/FileListBox_Searchable.h"
#include "browser/FileListBoxItem.h"
#include "browser/GroupListBoxItem.h"

#include "BrowserTestSupport.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

using namespace browsertest;

namespace
{
    // Other files would be left out, but folders are still listed: the root shows a and b besides
    // its songs.
    const std::regex songFilter ("\\.(?:song)");

    class FileListBoxTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            root = testenv::makeTempFolder ("listbox");
            // With the folders a and b the root has 42 rows. At 20 pixels each they take 840
            // pixels in a view 200 high, which leaves room for the scroll positions of 100 and 300
            // used below.
            for (int i = 1; i <= 40; ++i)
                touch (root, "Song " + juce::String (i) + ".song");
            for (int i = 1; i <= 40; ++i)
                touch (root, "a/inner " + juce::String (i) + ".song");
            touch (root, "b/other.song");
            list = std::make_shared<DirectoryList_Searchable> (root.getFullPathName(), songFilter, pool);
            box = std::make_unique<FileListBox_Searchable> (list);
            box->setRowHeight (20);
            box->setBounds (0, 0, 300, 200);
            box->addListener (&recorder);
            // Lets messages already queued by the setup be delivered, so that a test starts with a
            // settled list.
            runFor (50);
        }
        void TearDown() override
        {
            // The box goes before the list it displays, and before the recorder. The recorder is
            // declared after the box and would otherwise be destroyed first, while still
            // registered as its listener.
            box.reset();
            list.reset();
        }

        // Points the list at a folder and lets the list box hear of it.
        void show (const juce::String& relative)
        {
            list->setDirectory (root.getChildFile (relative).getFullPathName());
            // The box hears of the new folder through a message, so its rows and selection are not
            // current until the loop has run.
            runFor (50);
        }
        int viewY() const { return box->getViewport()->getViewPositionY(); }

        juce::File root;
        ProgressMonitoredThreadPool pool;
        std::shared_ptr<DirectoryList_Searchable> list;
        std::unique_ptr<FileListBox_Searchable> box;
        RecordingListener recorder;
    };
}

TEST_F (FileListBoxTest, ScrollPositionIsKeptDownAndRestoredUpAndForgottenOnAJump)
{
    ASSERT_EQ (box->getNumRows(), 42);
    box->getViewport()->setViewPosition (0, 300);
    ASSERT_EQ (viewY(), 300);

    // Going down stores the 300 on the stack, starts the subfolder at the top and selects its
    // first row.
    show ("a");
    EXPECT_EQ (viewY(), 0);
    EXPECT_EQ (box->scrollPositionStack.size(), 1u);
    EXPECT_EQ (box->getSelectedRow(), 0);
    EXPECT_EQ (box->getSelectedFile (0), root.getChildFile ("a/inner 1.song").getFullPathName());

    // Going back up pops the stored position, which leaves the stack empty again.
    show ("");
    EXPECT_EQ (viewY(), 300);
    EXPECT_TRUE (box->scrollPositionStack.empty());
    EXPECT_EQ (box->getSelectedRow(), 0);

    // Entering a stores a position, but b is not the parent it belongs to. The jump has to drop
    // it, or a later move up could scroll to a stale place.
    show ("a");
    show ("b"); // a sibling: neither down nor up
    EXPECT_TRUE (box->scrollPositionStack.empty());
    EXPECT_EQ (box->getSelectedFile (0), root.getChildFile ("b/other.song").getFullPathName());
}

TEST_F (FileListBoxTest, AFileWaitingToBeSelectedIsSelectedWhenItIsListed)
{
    const auto later = root.getChildFile ("b/later.song");
    show ("b");
    // The file does not exist yet, so nothing is selected and the path is kept until a listing
    // contains it.
    box->setSelectedFile (later.getFullPathName());
    EXPECT_EQ (box->getNumSelectedFiles(), 0);
    EXPECT_EQ (box->fileWaitingToBeSelected, later.getFullPathName());

    ASSERT_TRUE (later.create());
    // The test does not tell the list about the new file; the change has to be noticed while
    // messages are pumped. Once the file is selected, the waiting path is cleared so that later
    // listings do not select it again.
    EXPECT_TRUE (runUntil ([&] { return box->getNumSelectedFiles() == 1; }));
    EXPECT_EQ (box->getSelectedFile (0), later.getFullPathName());
    EXPECT_TRUE (box->fileWaitingToBeSelected.isEmpty());
    // An index past the last selected file gives an empty string.
    EXPECT_EQ (box->getSelectedFile (1), juce::String());
}

TEST_F (FileListBoxTest, TypedCharactersSelectTheFirstNameStartingWithThem)
{
    touch (root, "b/7 seas.song");
    touch (root, "b/Zebra.song");
    touch (root, "b/zoo.song");
    show ("b");
    // The cases run in order on one box. Case is ignored, so 'O' finds other.song, and Zebra comes
    // before zoo for 'z'. Nothing starts with 'q': the key is still consumed, and the selection
    // stays on the result of the '7' case.
    const struct
    {
        juce::juce_wchar key;
        const char* selected;
    } cases[] = { { 'z', "Zebra.song" }, { 'O', "other.song" }, { '7', "7 seas.song" }, { 'q', "7 seas.song" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.key);
        EXPECT_TRUE (box->keyPressed (juce::KeyPress (c.key, {}, c.key)));
        EXPECT_EQ (juce::File (box->getSelectedFile (0)).getFileName(), c.selected);
    }
}

TEST_F (FileListBoxTest, CommandKeysAreLeftToTheWindow)
{
    touch (root, "b/Zebra.song");
    show ("b");
    // With two files listed and the first selected, a downward move has somewhere to go, so a
    // Ctrl+Down that slipped through would show up as a changed selection.
    box->selectRow (0);
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const struct
    {
        juce::KeyPress key;
        // The value keyPressed must return: true if the box uses the key, false if JUCE should
        // pass it on to the parent components. Shift still counts as typing, while Ctrl and Alt do
        // not.
        bool kept;
    } cases[] = {
        { juce::KeyPress ('s', ctrl, 's'), false },
        { juce::KeyPress ('q', ctrl, 'q'), false },
        { juce::KeyPress ('z', juce::ModifierKeys::altModifier, 'z'), false },
        { juce::KeyPress (juce::KeyPress::downKey, ctrl, 0), false },
        { juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), false },
        { juce::KeyPress (juce::KeyPress::F5Key), false },
        { juce::KeyPress (juce::KeyPress::escapeKey), false },
        { juce::KeyPress ('z', {}, 'z'), true },
        { juce::KeyPress ('Z', juce::ModifierKeys::shiftModifier, 'Z'), true },
        { juce::KeyPress (juce::KeyPress::downKey), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        const auto before = box->getSelectedFile (0);
        EXPECT_EQ (box->keyPressed (c.key), c.kept);
        if (! c.kept)
        {
            EXPECT_EQ (box->getSelectedFile (0), before) << "a key left to the window moved the selection";
        }
    }
}

TEST_F (FileListBoxTest, ReturnReportsADoubleClickAndTheBackgroundAClickOnNothing)
{
    show ("b");
    // Row 0 is the single file in b, and Return on it is reported as a double click on that file.
    box->returnKeyPressed (0);
    ASSERT_EQ (recorder.doubleClicked.size(), 1);
    EXPECT_EQ (recorder.doubleClicked[0], root.getChildFile ("b/other.song"));

    // The one row is 20 pixels high, so y = 150 lies below it. Listeners receive an empty File,
    // which they must be ready to handle.
    box->backgroundClicked (mouseEvent (*box, { 5.0f, 150.0f }));
    ASSERT_EQ (recorder.clicked.size(), 1);
    EXPECT_EQ (recorder.clicked[0], juce::File());

    // In a folder that is gone, row clicks are not reported; background clicks are.
    list->setDirectory (root.getChildFile ("gone").getFullPathName());
    runFor (50);
    box->sendDoubleClickMessage (root.getChildFile ("b/other.song").getFullPathName());
    box->sendMouseClickMessage (root.getChildFile ("b/other.song").getFullPathName(), mouseEvent (*box, { 5.0f, 5.0f }));
    // Both counts are still 1 from the steps above, so neither message sent for the vanished
    // folder got through.
    EXPECT_EQ (recorder.doubleClicked.size(), 1);
    EXPECT_EQ (recorder.clicked.size(), 1);
    box->backgroundClicked (mouseEvent (*box, { 5.0f, 150.0f }));
    EXPECT_EQ (recorder.clicked.size(), 2);

    // Selection changes reach the listeners.
    const int before = recorder.selections;
    show ("b");
    EXPECT_GT (recorder.selections, before);
}

TEST_F (FileListBoxTest, AStaleCacheWithASearchAsksTheOwnerToClearIt)
{
    int asked = 0;
    box->onNotification = [&] (FileListBox_Searchable::NotificationReason r)
    {
        EXPECT_EQ (r, FileListBox_Searchable::NotificationReason::searchNeedsRecache);
        ++asked;
    };
    // Without a search text there is nothing to recache, so the callback must not bother the
    // owner.
    box->changeListenerCallback (list.get());
    EXPECT_EQ (asked, 0);
    box->searchText = "so";
    box->changeListenerCallback (list.get());
    box->changeListenerCallback (list.get());
    // The request is repeated on each change rather than made once, so the owner may be asked
    // again before it has acted.
    EXPECT_EQ (asked, 2);
}

TEST_F (FileListBoxTest, RowsAreDefaultRowsUnlessTheFactoryMakesOne)
{
    // A row made for the list belongs to whoever asked for it.
    std::unique_ptr<juce::Component> ownedRow (box->refreshComponentForRow (0, true, nullptr));
    auto* row = ownedRow.get();
    auto* item = dynamic_cast<FileListBoxItem*> (row);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getFile(), root.getChildFile ("a").getFullPathName());
    EXPECT_TRUE (item->isFolder());
    EXPECT_TRUE (item->isHighlighted());
    // The same pointer comes back, so ownedRow remains its sole owner.
    EXPECT_EQ (box->refreshComponentForRow (1, false, row), row); // reused

    // A group row is replaced by a plain one; out of range gives a row without a file.
    auto* group = new GroupListBoxItem (*box);
    auto* replaced = dynamic_cast<FileListBoxItem*> (box->refreshComponentForRow (2, false, group));
    ASSERT_NE (replaced, nullptr);
    // A group row is also a FileListBoxItem, so the cast above would succeed on an unreplaced one;
    // this check tells them apart.
    EXPECT_EQ (dynamic_cast<GroupListBoxItem*> (replaced), nullptr);
    EXPECT_EQ (box->refreshComponentForRow (500, false, replaced), replaced);
    EXPECT_TRUE (replaced->getFile().isEmpty());
    delete replaced;

    int calls = 0;
    // Returning null asks the box for its default row, and in that case the existing component is
    // left alone. A factory that returns its own row must reuse or delete the existing one, as
    // this one does.
    box->setRowComponentFactory ([&] (FileListBox_Searchable& owner, const juce::File& folder,
                                      const DirectoryList_Searchable::FileInfo* info, int r, bool, juce::Component* existing)
                                     -> juce::Component*
    {
        ++calls;
        EXPECT_EQ (folder, root);
        if (info == nullptr || ! info->isDirectory)
            return nullptr;
        auto* g = dynamic_cast<GroupListBoxItem*> (existing);
        if (g == nullptr)
        {
            delete existing;
            g = new GroupListBoxItem (owner);
        }
        g->update (folder, info, r, false);
        return g;
    });
    std::unique_ptr<juce::Component> folderRow (box->refreshComponentForRow (0, false, nullptr));
    EXPECT_NE (dynamic_cast<GroupListBoxItem*> (folderRow.get()), nullptr);
    // Rows 0 and 1 are the folders a and b, so row 3 is a song and the factory declines it.
    std::unique_ptr<juce::Component> fileRow (box->refreshComponentForRow (3, false, nullptr));
    EXPECT_EQ (dynamic_cast<GroupListBoxItem*> (fileRow.get()), nullptr);
    EXPECT_EQ (calls, 2);
}

TEST_F (FileListBoxTest, RowInformationComesFromTheFileSystem)
{
    auto f = root.getChildFile ("b/other.song");
    ASSERT_TRUE (f.replaceWithText ("12345"));
    auto info = FileListBox_Searchable::fileInfoFor (f.getFullPathName());
    EXPECT_EQ (info.fullPath, f.getFullPathName());
    EXPECT_EQ (info.fileSize, 5);
    EXPECT_FALSE (info.isDirectory);
    EXPECT_GT (info.modificationTime.toMilliseconds(), 0);

    info = FileListBox_Searchable::fileInfoFor (root.getChildFile ("a").getFullPathName());
    EXPECT_TRUE (info.isDirectory);
    EXPECT_EQ (info.fileSize, 0);

    // A missing path is no error: it yields zero size, zero time and no folder flag, so callers
    // cannot tell it from an empty file by size alone.
    info = FileListBox_Searchable::fileInfoFor (root.getChildFile ("missing").getFullPathName());
    EXPECT_FALSE (info.isDirectory);
    EXPECT_EQ (info.fileSize, 0);
    EXPECT_EQ (info.modificationTime.toMilliseconds(), 0);
}

TEST_F (FileListBoxTest, ViewStateCarriesTheListAndTheView)
{
    // Values are chosen to differ from the fixture's, such as a row height of 33 instead of 20, so
    // a field that was not copied would be noticed.
    box->getViewport()->setViewPosition (0, 100);
    box->scrollPositionStack = { { 0, 7 } };
    box->searchText = "x";
    box->fileWaitingToBeSelected = "/w";
    box->setRowHeight (33);
    box->selectRow (2);

    FileListBox_Searchable::ViewState state;
    box->saveViewState (state);
    // Compares shared pointers: the state refers to the same list object, not to a copy of it.
    EXPECT_EQ (state.directoryList, list);
    EXPECT_EQ (state.lastRowSelected, 2);
    EXPECT_EQ (state.scrollPositionStack, (std::vector<juce::Point<int>> { { 0, 7 } }));
    EXPECT_EQ (state.rowHeight, 33);
    EXPECT_EQ (state.lastDirectory, root.getFullPathName());
    EXPECT_EQ (state.fileWaitingToBeSelected, "/w");
    EXPECT_EQ (state.searchText, "x");
}
