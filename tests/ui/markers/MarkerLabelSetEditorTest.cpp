/*
 * Tests the editor for a set of marker labels, first on its own and then inside its modal dialog.
 * The first fixture calls the list's methods or the options menu callback directly and compares
 * the set's tree afterwards, while scripted answers replace message boxes and file choosers. The
 * second fixture adds a track and opens the dialog, so that OK, Cancel, undo, keyboard focus and
 * remembered settings are tested through a window. Edits act on the live set at once, which is why
 * Cancel has to put the earlier content back.
 */
#include "document/AppSettings.h"
#include "document/MarkerLabelSet.h"
#include "document/MarkerLabelSets.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"
#include "markers/MarkerColorSwatchPicker.h"
#include "markers/MarkerLabelSetEditor.h"
#include "markers/MarkerSetListboxItem.h"
#include "markers/PopupColorPicker.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "views/MarkerTrack.h"
#include "support/TestMarkerTrackHost.h"
#include "support/Snapshot.h"
#include "support/TestEnvironment.h"

#include "MarkerTimeline.h"

#include <gtest/gtest.h>

namespace
{
    // Writes the set as "name=colour" pairs in tree order, with the colour text exactly as stored,
    // so a difference in letter case or prefix shows as well.
    juce::String labelsOf (const MarkerLabelSet& set)
    {
        juce::StringArray out;
        for (const auto& label : set.getTree())
            out.add (label[IDs::name].toString() + "=" + label[IDs::color].toString());
        return out.joinIntoString (",");
    }

    // Replaces the whole content through copyFrom(), using the type of the set's own tree. All
    // labels get ff112233, so a label that a later command leaves alone can be recognised by that
    // colour.
    void setLabels (MarkerLabelSet& set, std::initializer_list<const char*> names)
    {
        juce::ValueTree copy (set.getTree().getType());
        for (auto* name : names)
        {
            juce::ValueTree label (IDs::Label);
            label.setProperty (IDs::name, name, nullptr);
            label.setProperty (IDs::color, "ff112233", nullptr);
            copy.appendChild (label, nullptr);
        }
        set.copyFrom (copy);
    }

    // JUCE ranges leave out their end, so row r is added as { r, r + 1 }; rows 1 and 3 become two
    // separate ranges.
    juce::SparseSet<int> rows (std::initializer_list<int> list)
    {
        juce::SparseSet<int> s;
        for (int r : list)
            s.addRange ({ r, r + 1 });
        return s;
    }

    std::unique_ptr<GenericMarker> plain (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<GenericMarker> (tree, track);
    }
}

// The application's seven sets with the built-in content; the editor works on
// the section set. A temporary folder stands in for the user's files.
class MarkerLabelSetEditorTest : public MessageLoopTest
{
protected:
    MarkerLabelSetEditorTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        // The host must know the sets before an editor is made, because the editor receives the
        // host and its commands for all sets reach beyond the one set it edits.
        host.sets = &sets;
        folder.createDirectory();
    }

    // The editor refers to the host and a label set, so it goes first. The default look and feel
    // is cleared before lnf is destroyed.
    ~MarkerLabelSetEditorTest() override
    {
        editor.reset();
        folder.deleteRecursively();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    MarkerLabelSetEditor& makeEditor()
    {
        // No track is passed, so these tests cover the set alone; recolouring a track is left to
        // the dialog tests.
        editor = std::make_unique<MarkerLabelSetEditor> (host, sets.sectionLabelSet, nullptr);
        return *editor;
    }

    // Runs the command as if its menu item had been picked, without showing a menu. A test calls
    // makeEditor() beforehand, since the callback receives the current editor.
    void choose (int id) { MarkerLabelSetEditor::optionsMenuCallback (id, editor.get()); }

    AppLookAndFeel lnf;
    MarkerLabelSets sets { juce::ValueTree (IDs::MarkerLabelSets) };
    TestMarkerTrackHost host;
    std::unique_ptr<MarkerLabelSetEditor> editor;
    juce::File folder = testenv::makeTempFolder ("markeredit-sets");
};

TEST_F (MarkerLabelSetEditorTest, NewLabelsAreNumberedAfterTheHighestColourLabel)
{
    struct Case
    {
        std::initializer_list<const char*> names;
        const char* added;
    };
    // The number comes from the highest existing one and not from the count: with 1 and 7 present
    // the next is 8, though there are three labels. An empty set starts at 1.
    const Case cases[] = {
        { { "<color 1>", "Verse*", "<color 7>" }, "<color 8>" },
        { { "Verse*", "Chorus" }, "<color 1>" },
        { {}, "<color 1>" },
        { { "<color 3*>" }, "<color 4>" },  // wildcards go before the number is read
        { { "<color x9>" }, "<color 1>" },  // a letter first counts as 0
    };
    auto& e = makeEditor();
    for (const auto& c : cases)
    {
        setLabels (*sets.sectionLabelSet, c.names);
        // Index -1 means append, so the new label is looked up as the last child below.
        e.getListData().addNewLabel (-1);
        const auto tree = sets.sectionLabelSet->getTree();
        EXPECT_EQ (tree.getChild (tree.getNumChildren() - 1)[IDs::name].toString(), c.added);
        EXPECT_EQ (tree.getChild (tree.getNumChildren() - 1)[IDs::color].toString(), "0xFFFFFFFF");
    }

    // From the list's menu: nothing selected appends and selects it; row 2 selected inserts there.
    setLabels (*sets.sectionLabelSet, { "a", "b", "c", "d" });
    auto& list = e.getList();
    list.deselectAllRows();
    EXPECT_TRUE (e.getListData().handlePopupMenuResult (MarkerSetListboxData::addNewId, list.getSelectedRows()));
    // Cutting at the first "<" removes the new label and leaves the four old ones, which must be
    // unchanged and still in front.
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet).upToFirstOccurrenceOf ("<", false, false), "a=ff112233,b=ff112233,c=ff112233,d=ff112233,");
    EXPECT_EQ (list.getSelectedRows(), rows ({ 4 }));
    // The selection passed in counts here, not the one in the list. The name is "<color 2>"
    // because the appended label has already taken 1.
    EXPECT_TRUE (e.getListData().handlePopupMenuResult (MarkerSetListboxData::addNewId, rows ({ 2 })));
    EXPECT_EQ (sets.sectionLabelSet->getTree().getChild (2)[IDs::name].toString(), "<color 2>");
    // An id the list doesn't know returns false, which tells the caller that the command was not
    // handled.
    EXPECT_FALSE (e.getListData().handlePopupMenuResult (7, rows ({ 2 })));
}

TEST_F (MarkerLabelSetEditorTest, DeletingNeverEmptiesTheSet)
{
    auto& e = makeEditor();
    auto& data = e.getListData();
    setLabels (*sets.sectionLabelSet, { "a", "b", "c", "d", "e" });
    // Row numbers refer to the list as it was before the deletion: rows 1 and 3 are "b" and "d",
    // so removing "b" must not shift the second target to "e".
    data.deleteItems (rows ({ 1, 3 }));
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet), "a=ff112233,c=ff112233,e=ff112233");
    // All three remaining rows are selected, yet the first one survives, so the set keeps at least
    // one label.
    data.deleteItems (rows ({ 0, 1, 2 }));
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet), "a=ff112233");

    // With a single label left nothing can be deleted, and an empty selection can't be deleted
    // from a set of any size. The menus use this to enable their item.
    EXPECT_FALSE (data.canDelete (rows ({ 0 })));
    setLabels (*sets.sectionLabelSet, { "a", "b", "c", "d", "e", "f" });
    EXPECT_EQ (data.deleteItemText (rows ({ 0, 5 })), "Delete items");
    EXPECT_EQ (data.deleteItemText (rows ({ 3 })), "Delete item");
    EXPECT_TRUE (data.canDelete (rows ({ 3 })));
    EXPECT_FALSE (data.canDelete ({}));

    // Both menus say the same.
    e.getList().selectRow (0);
    // The last argument keeps the earlier selection, so rows 0 and 5 are selected together and the
    // item's text becomes plural.
    e.getList().selectRow (5, false, false);
    juce::StringArray items;
    const auto menu = e.buildOptionsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == MarkerLabelSetEditor::deleteId)
            items.add (it.getItem().text + (it.getItem().isEnabled ? "+" : "-"));
    EXPECT_EQ (items.joinIntoString (","), "Delete items+");
}

TEST_F (MarkerLabelSetEditorTest, ColourTools)
{
    // From the start hue 0.0, the hue moves on by about 0.618 before each colour and wraps at 1:
    // 0.618 is the blue, 0.236 the green, 0.854 the pink. The start hue itself is not among the
    // results.
    const auto golden = MarkerSetListboxData::goldenRatioColours (3, 0.0f);
    ASSERT_EQ (golden.size(), 3u);
    EXPECT_EQ (golden[0].getARGB(), 0xFF799CF2u);
    EXPECT_EQ (golden[1].getARGB(), 0xFFC0F279u);
    EXPECT_EQ (golden[2].getARGB(), 0xFFF279E3u);

    // The blue passes unchanged, while the colours without saturation are lifted: mid grey to 0xD9
    // and black to 0x66, so that black from a cover does not end up as a black label.
    const auto cover = MarkerSetListboxData::coverArtLabelColours (
        { juce::Colour (0xFF336699), juce::Colour (0xFF808080), juce::Colour (0xFF000000) });
    EXPECT_EQ (cover[0].getARGB(), 0xFF336699u);
    EXPECT_EQ (cover[1].getARGB(), 0xFFD9D9D9u);
    EXPECT_EQ (cover[2].getARGB(), 0xFF666666u);

    // Black raised by 0.2 gives 0.2 * 255 = 51, which is 0x33 in each channel.
    EXPECT_EQ (MarkerSetListboxData::subdued (juce::Colour (0xFF000000), 0.2f).getARGB(), 0xFF333333u);
    EXPECT_EQ (MarkerSetListboxData::subdued (juce::Colour (0xFFFFFFFF), -0.1f).getARGB(), 0xFFE4E4E4u);

    makeEditor();
    setLabels (*sets.sectionLabelSet, { "a", "b" });
    // These two colours sit at the ends of the scale. Pure red cannot become more saturated, so
    // the first command leaves it, and grey has no saturation to lose or gain, so it is still
    // 808080 after both commands.
    sets.sectionLabelSet->setColours ({ juce::Colour (0xFFFF0000), juce::Colour (0xFF808080) });
    choose (MarkerLabelSetEditor::increaseSaturationId);
    EXPECT_EQ (sets.sectionLabelSet->getColourAt (0).getARGB(), 0xFFFF0000u);
    choose (MarkerLabelSetEditor::decreaseSaturationId);
    EXPECT_EQ (sets.sectionLabelSet->getColourAt (1).getARGB(), 0xFF808080u);
    EXPECT_NE (sets.sectionLabelSet->getColourAt (0).getARGB(), 0xFFFF0000u);

    // A cover palette of two recolours the first two of five labels.
    setLabels (*sets.sectionLabelSet, { "a", "b", "c", "d", "e" });
    lnf.coverPalette = { juce::Colour (0xFF336699), juce::Colour (0xFF000000) };
    choose (MarkerLabelSetEditor::generateFromCoverId);
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet), "a=ff336699,b=ff666666,c=ff112233,d=ff112233,e=ff112233");
    // Without a cover palette the command does nothing, so the colours from the previous run
    // remain.
    lnf.coverPalette.clear();
    choose (MarkerLabelSetEditor::generateFromCoverId);
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet), "a=ff336699,b=ff666666,c=ff112233,d=ff112233,e=ff112233");

    choose (MarkerLabelSetEditor::generateId);
    // The generated colours are checked by what must hold for them, full opacity and a difference
    // from the cover colour, and not by exact values.
    for (const auto& c : sets.sectionLabelSet->getColours())
        EXPECT_EQ (c.getAlpha(), 255);
    EXPECT_NE (sets.sectionLabelSet->getColourAt (0).getARGB(), 0xFF336699u);
}

TEST_F (MarkerLabelSetEditorTest, QuickImportListsPresetFilesCaseInsensitively)
{
    auto& e = makeEditor();
    // A folder name of the test's own keeps it apart from other presets under the same root.
    // Leftovers of an earlier run are deleted before the first look.
    e.presetFolderName = "TestPresets";
    auto dir = e.getPresetRoot().getChildFile ("TestPresets");
    dir.deleteRecursively();

    auto quickItems = [&e]
    {
        juce::StringArray items;
        // The menu is built anew on each call, so it shows the folder as it is at that moment. The
        // iterator also walks submenus, and the id filter then keeps the preset entries alone.
        const auto menu = e.buildOptionsMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID >= MarkerLabelSetEditor::quickImportBase)
                items.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text + (it.getItem().isEnabled ? "" : "-"));
        return items.joinIntoString (",");
    };
    // The disabled placeholder takes the first preset id, 1000, and appears both when the folder
    // is missing and when it is empty.
    EXPECT_EQ (quickItems(), "1000:No Label-Color scheme files found-");

    dir.createDirectory();
    EXPECT_EQ (quickItems(), "1000:No Label-Color scheme files found-");
    for (auto* name : { "b.mset", "A.mset", "c.mset", "notes.txt" })
        dir.getChildFile (name).replaceWithText ("<SectionLabelSet><Label name=\"Q\" color=\"ff010203\"/></SectionLabelSet>");
    // Ids follow the sorted list, where case is ignored: "A" comes before "b" although "b.mset"
    // was written first. The extension is dropped and "notes.txt" is left out.
    EXPECT_EQ (quickItems(), "1000:A,1001:b,1002:c");

    // The id minus 1000 is the place in the list, so 1001 loads "b". After three files the last
    // valid id is 1002.
    choose (1001);
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet), "Q=ff010203");
    choose (1003); // past the list: nothing
    dir.deleteRecursively();
}

TEST_F (MarkerLabelSetEditorTest, ExportThenImportRoundTrips)
{
    makeEditor();
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    const auto original = labelsOf (*sets.sectionLabelSet);

    // One set: a name without extension gets ".mset".
    prompt.fileAnswers.push_back (folder.getChildFile ("mine"));
    choose (MarkerLabelSetEditor::exportId);
    const auto file = folder.getChildFile ("mine.mset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    EXPECT_EQ (editor->lastExportDir(), folder.getFullPathName());

    // Changes the set after the export, so that the import has something to restore.
    setLabels (*sets.sectionLabelSet, { "changed" });
    prompt.fileAnswers.push_back (file);
    choose (MarkerLabelSetEditor::importId);
    EXPECT_EQ (labelsOf (*sets.sectionLabelSet), original);
    EXPECT_EQ (editor->lastImportDir(), folder.getFullPathName());

    // All sets.
    const auto allBefore = sets.tree.createCopy();
    prompt.fileAnswers.push_back (folder.getChildFile ("all.mset"));
    choose (MarkerLabelSetEditor::exportAllId);
    // Two different sets are changed, so importing just one of them would not pass the comparison.
    setLabels (*sets.chordLabelSet, { "X" });
    setLabels (*sets.sectionLabelSet, { "Y" });
    prompt.fileAnswers.push_back (folder.getChildFile ("all.mset"));
    choose (MarkerLabelSetEditor::importAllId);
    EXPECT_TRUE (sets.tree.isEquivalentTo (allBefore));

    // Over an existing file: the overwrite question comes, declining writes nothing.
    const auto before = file.loadFileAsString();
    setLabels (*sets.sectionLabelSet, { "other" });
    // Forgets the earlier choosers. The two entries counted below are then the file chooser and
    // the overwrite question, in that order.
    prompt.asked.clear();
    prompt.fileAnswers.push_back (file);
    prompt.okCancelAnswers.push_back (false);
    choose (MarkerLabelSetEditor::exportId);
    EXPECT_EQ (file.loadFileAsString(), before);
    ASSERT_EQ (prompt.asked.size(), 2u);
    EXPECT_EQ (prompt.asked[1].title, "File already exists");
}

TEST_F (MarkerLabelSetEditorTest, FailuresAreReportedAndChangeNothing)
{
    auto& e = makeEditor();
    juce::ignoreUnused (e);
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    const auto allBefore = sets.tree.createCopy();

    // Each case is a file content, the import command that reads it, and the title of the box that
    // must report the failure.
    struct Case
    {
        const char* text;
        int menuId;
        const char* title;
    };
    // The middle text is well-formed XML and would do for a single set, but importing all sets
    // expects another root element, so it gets a different error from unreadable text.
    const Case cases[] = {
        { "this is not xml <", MarkerLabelSetEditor::importAllId, "Error reading file" },
        { "<SectionLabelSet><Label name=\"a\" color=\"ff000000\"/></SectionLabelSet>", MarkerLabelSetEditor::importAllId,
          "Invalid data file" },
        { "this is not xml <", MarkerLabelSetEditor::importId, "Error reading file" },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile ("bad.mset");
        file.replaceWithText (c.text);
        prompt.asked.clear();
        prompt.fileAnswers.push_back (file);
        choose (c.menuId);
        // The whole tree is compared and not just the section set, so an import that fails halfway
        // would be noticed in any of the sets.
        EXPECT_TRUE (sets.tree.isEquivalentTo (allBefore)) << c.text;
        ASSERT_EQ (prompt.asked.size(), 2u) << c.text;
        EXPECT_EQ (prompt.asked[1].title, c.title) << c.text;
    }

    // A write that cannot happen is reported and remembers no folder.
    prompt.asked.clear();
    // The parent folder does not exist, so the file can't be created there.
    prompt.fileAnswers.push_back (folder.getChildFile ("missing-dir").getChildFile ("x.mset"));
    choose (MarkerLabelSetEditor::exportId);
    ASSERT_EQ (prompt.asked.size(), 2u);
    EXPECT_EQ (prompt.asked[1].title, "Error writing file");
    EXPECT_EQ (editor->lastExportDir(), "");
}

// The dialog itself: opened as the track headers open it, closed with its buttons.
class MarkerLabelSetDialogTest : public MarkerLabelSetEditorTest, protected MarkerTimeline
{
protected:
    // Both markers start black, so any recolouring is visible. Their texts fit the built-in labels
    // "Verse*" and "Chorus*" by wildcard, which is how they get a colour later.
    MarkerLabelSetDialogTest() : MarkerTimeline (20.0)
    {
        for (auto [start, text] : { std::pair<float, const char*> { 0.0f, "Verse 1" }, { 10.0f, "Chorus" } })
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, start, nullptr);
            m.setProperty (IDs::endTime, start + 10.0f, nullptr);
            m.setProperty (IDs::markerText, text, nullptr);
            m.setProperty (IDs::markerColor, "ff000000", nullptr);
            markers.appendChild (m, nullptr);
        }
        track = std::make_unique<MarkerTrack> (host, markers, "Structure", MarkerTrack::Timeline { view, bars, transport }, plain, 0x2310013, "Section", true);
        track->setMarkerParentTree (markers, &undo);
        track->initialiseTrack();
    }

    // The dialog was given a plain pointer to the track. Dialogs that a failed test left open are
    // cancelled first, the message loop gets 50 ms to delete them, and only then does the track
    // go.
    ~MarkerLabelSetDialogTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runFor (50);
        track.reset();
    }

    MarkerLabelSetEditor* open (const juce::String& toggleText = {})
    {
        // The editor sits inside a panel with the buttons, which in turn is the window's content,
        // hence the two casts. The result is null if either layer has another type, so callers
        // assert on it.
        window = MarkerLabelSetEditor::ShowModalState (host, "Section Label-Color Scheme Editor", sets.sectionLabelSet,
                                                       track.get(), nullptr, toggleText, {}, {});
        auto* panel = dynamic_cast<DialogPanelWithOkClose*> (window->getContentComponent());
        dialogPanel = panel;
        return panel != nullptr ? dynamic_cast<MarkerLabelSetEditor*> (panel->content.get()) : nullptr;
    }

    // Opened and brought to the front, the active window as a user finds it
    // to click in; nullptr where it never gets there.
    MarkerLabelSetEditor* openInFront()
    {
        // Showing comes first because a window can't be made the active one before it is on
        // screen. Callers treat null as a failure, having skipped already where there is no
        // display.
        auto* e = open();
        if (e == nullptr || ! runUntil ([&] { return window->isShowing(); }))
            return nullptr;
        window->toFront (true);
        return runUntil ([&] { return window->isActiveWindow(); }, 5000) ? e : nullptr;
    }

    // The button click and the window's deletion both happen in the message loop, so the end is
    // detected by the SafePointer turning null. dialogPanel is invalid afterwards until the next
    // open().
    void close (bool ok)
    {
        juce::Component::SafePointer<juce::DialogWindow> safe (window.getComponent());
        (ok ? dialogPanel->okButton : dialogPanel->cancelButton).triggerClick();
        ASSERT_TRUE (runUntil ([&] { return safe == nullptr; }));
    }

    juce::ValueTree markers { IDs::SectionTimings };
    std::unique_ptr<MarkerTrack> track;
    juce::Component::SafePointer<juce::DialogWindow> window;
    DialogPanelWithOkClose* dialogPanel = nullptr;
};

// Covers the different kinds of change: adding, deleting, moving, recolouring and renaming. The
// rename passes no undo manager, so it leaves no undo step, and Cancel can't work by undoing the
// list's history alone.
TEST_F (MarkerLabelSetDialogTest, CancelPutsTheSetBackExactly)
{
    const auto before = sets.sectionLabelSet->getTree().createCopy();
    auto* e = open();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getWidth(), 300);
    e->getListData().addNewLabel (1);
    e->getListData().deleteItems (rows ({ 4, 6 }));
    e->getListData().moveRows (rows ({ 0 }), 5, false);
    sets.sectionLabelSet->setColourAt (2, juce::Colour (0xff010101));
    sets.sectionLabelSet->getTree().getChild (3).setProperty (IDs::name, "Renamed*", nullptr);
    EXPECT_FALSE (sets.sectionLabelSet->getTree().isEquivalentTo (before));

    close (false);
    EXPECT_TRUE (sets.sectionLabelSet->getTree().isEquivalentTo (before));
    EXPECT_EQ (markers.getChild (0)[IDs::markerColor].toString(), "ff000000");
}

TEST_F (MarkerLabelSetDialogTest, OkRecoloursTheTrackOnlyWithTheToggleOn)
{
    auto* e = open ("Recolour!");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getApplyToggle().getButtonText(), "Recolour!");
    // Set explicitly, so the test does not depend on the toggle's initial state.
    e->getApplyToggle().setToggleState (false, juce::dontSendNotification);
    close (true);
    EXPECT_EQ (markers.getChild (0)[IDs::markerColor].toString(), "ff000000");

    e = open();
    ASSERT_NE (e, nullptr);
    // Without a text of its own the toggle shows this default wording.
    EXPECT_EQ (e->getApplyToggle().getButtonText(), "Refresh track colors");
    e->getApplyToggle().setToggleState (true, juce::dontSendNotification);

    // The dialog as the user sees it.
    runFor (100);
    {
        const auto image = window->createComponentSnapshot (window->getLocalBounds());
        testenv::writePng (image, testenv::snapshotFile ("markeredit-labelset.png"));
    }

    close (true);
    EXPECT_EQ (markers.getChild (0)[IDs::markerColor].toString(), "ff64c864"); // "Verse*"
    EXPECT_EQ (markers.getChild (1)[IDs::markerColor].toString(), "ff5a9fe8"); // "Chorus*"
    // Recolouring both markers is one step in the track's undo manager, which is separate from the
    // one the list uses for its rows.
    EXPECT_EQ (undo.getUndoDescription(), "Apply color scheme to track");
}

TEST_F (MarkerLabelSetDialogTest, ResetAsksFirstAndCancelTakesItBack)
{
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    setLabels (*sets.chordLabelSet, { "mine" });
    // Both sets get content that differs from the built-in one, so the reset has an effect beyond
    // the set the dialog was opened for.
    setLabels (*sets.sectionLabelSet, { "also mine" });
    const auto before = sets.tree.createCopy();

    auto* e = open();
    ASSERT_NE (e, nullptr);
    prompt.okCancelAnswers.push_back (false);
    MarkerLabelSetEditor::optionsMenuCallback (MarkerLabelSetEditor::resetAllId, e);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_TRUE (sets.tree.isEquivalentTo (before));

    prompt.okCancelAnswers.push_back (true);
    MarkerLabelSetEditor::optionsMenuCallback (MarkerLabelSetEditor::resetAllId, e);
    // The chord set is back to its built-in content, though the dialog edits the section set. The
    // Cancel below must therefore restore all the sets.
    EXPECT_EQ (labelsOf (*sets.chordLabelSet), "<default>=FFE1E8C9");

    close (false);
    EXPECT_TRUE (sets.tree.isEquivalentTo (before));
}

// A row dragged to another place with the mouse, then Ctrl+Z and Ctrl+Shift+Z
// as the window system delivers them: each undoes or redoes the whole move, in
// the set and in the rows on screen, before the dialog closes.
TEST_F (MarkerLabelSetDialogTest, UndoInTheListSurvivesTheRefreshItCauses)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    // The display's own pointer stays off the window. It starts in the middle of the screen, over
    // the dialog, and a crossing event there arriving late (the window manager raising the window
    // under it) ended the drag at it, as a release there would, dropping the row two rows lower.
    juce::Desktop::setMousePosition ({ 0, 0 });
    auto* e = openInFront();
    ASSERT_NE (e, nullptr);
    ASSERT_FALSE (window->getScreenBounds().contains (juce::Desktop::getMousePosition()));
    // Events are given to the window's peer, so they pass through JUCE's own hit testing, drag
    // handling and keyboard focus, not straight to a component.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    auto& list = e->getList();

    auto names = [] (const MarkerLabelSet& set)
    {
        juce::StringArray out;
        for (const auto& label : set.getTree())
            out.add (label[IDs::name].toString());
        return out;
    };
    auto text = [] (const juce::StringArray& a) { return a.joinIntoString (", "); };
    // The names the list's rows show, for the rows on screen.
    auto shownNames = [&]
    {
        juce::StringArray out;
        // Rows scrolled out of view may have no component, and a spare one may not be showing;
        // both are skipped, so the result can be shorter than the set.
        for (int r = 0; r < list.getNumRows(); ++r)
            if (auto* row = dynamic_cast<MarkerSetListboxItem*> (list.getComponentForRowNumber (r)); row != nullptr && row->isShowing())
                out.add (row->textLabel.getText());
        return out;
    };
    // Cuts an expected order down to the number of rows on screen, so that the comparison works at
    // any window height.
    auto firstOf = [] (const juce::StringArray& a, int n)
    {
        juce::StringArray out;
        for (int i = 0; i < juce::jmin (n, a.size()); ++i)
            out.add (a[i]);
        return out;
    };
    // Gives the point in window coordinates, as the peer expects. The fraction matters for a drop:
    // 0.75 is in the lower half of a row and means behind it.
    auto pointOfRow = [&] (int r, float fractionDown)
    {
        auto* row = list.getComponentForRowNumber (r);
        return window->getLocalPoint (row, juce::Point<float> (20.0f, (float) row->getHeight() * fractionDown));
    };

    const auto before = names (*sets.sectionLabelSet);
    ASSERT_GE (before.size(), 5);
    auto moved = before;
    // For rows a, b, c, d, e this gives b, c, d, a, e.
    moved.move (0, 3);   // the first row, dropped on the lower half of the fourth

    // The drag as the window system delivers it: press, move in steps, release.
    auto time = juce::Time::currentTimeMillis();
    const auto from = pointOfRow (0, 0.5f), to = pointOfRow (3, 0.75f);
    auto mouse = [&] (juce::Point<float> at, juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, time += 40);
        // Lets the list react to one event before the next arrives, since drag and drop does part
        // of its work from the message loop.
        runFor (20);
    };
    const auto down = juce::ModifierKeys::leftButtonModifier;
    mouse (from, down);
    // Eight equal steps carry the pointer over the rows in between. A single jump would not
    // resemble a drag as the list sees it.
    for (int step = 1; step <= 8; ++step)
        mouse (from + (to - from) * ((float) step / 8.0f), down);
    mouse (to, juce::ModifierKeys());
    runFor (50);
    ASSERT_TRUE (runUntil ([&] { return ! e->listBox.isDragAndDropActive(); }));
    // Stops the test here if the drag failed, because the undo checks below would mean nothing
    // without a move to undo.
    ASSERT_EQ (text (names (*sets.sectionLabelSet)), text (moved)) << "the drag did not move the row";
    ASSERT_EQ (e->getListData().undoManager.getUndoDescription(), "move row(s)");
    EXPECT_EQ (text (shownNames()), text (firstOf (moved, shownNames().size())));

    // Undo, redo and undo again: each step takes or puts back the whole move.
    struct Step
    {
        const char* what;
        juce::ModifierKeys mods;
        const juce::StringArray& order;
    };
    // commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so the same keys work on each
    // platform. The second undo shows that a redo leaves the history usable.
    const Step steps[] = {
        { "undo", juce::ModifierKeys::commandModifier, before },
        { "redo", juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, moved },
        { "undo again", juce::ModifierKeys::commandModifier, before },
    };
    for (const auto& step : steps)
    {
        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', step.mods, 0))) << step.what;
        runFor (50);
        // The set and the visible rows are compared separately, because the set can be right while
        // the rows still show the old order.
        EXPECT_EQ (text (names (*sets.sectionLabelSet)), text (step.order)) << step.what << ": the set";
        const auto shown = shownNames();
        // The move changed the first four rows, so with five or more on screen the comparison is
        // sure to cover it.
        EXPECT_GE (shown.size(), 5) << step.what;
        EXPECT_EQ (text (shown), text (firstOf (step.order, shown.size()))) << step.what << ": the rows";
        if (&step == &steps[0])
            testenv::writePng (window->createComponentSnapshot (window->getLocalBounds()),
                               testenv::snapshotFile ("markeredit-labelset-after-undo.png"));
    }

    // And Cancel leaves the set as the dialog found it.
    e->getListData().moveRows (rows ({ 1 }), 4, false);
    close (false);
    EXPECT_EQ (text (names (*sets.sectionLabelSet)), text (before));
}

// A click on a row's name selects the row and leaves the keyboard with the
// list, so Ctrl+Z reaches the list's undo; a double-click still edits the name.
TEST_F (MarkerLabelSetDialogTest, CtrlZReachesTheListAfterAClickOnARowsName)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    // A user clicks once the dialog is in front.
    auto* e = openInFront();
    ASSERT_NE (e, nullptr);
    auto& list = e->getList();
    auto* row = dynamic_cast<MarkerSetListboxItem*> (list.getComponentForRowNumber (1));
    ASSERT_NE (row, nullptr);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto before = labelsOf (*sets.sectionLabelSet);
    // Creates the step that Ctrl+Z is to undo, and the assertion after it makes sure the order did
    // change.
    e->getListData().moveRows (rows ({ 0 }), 3, false);
    ASSERT_NE (labelsOf (*sets.sectionLabelSet), before);

    // The click as the window system delivers it.
    const auto at = window->getLocalPoint (&row->textLabel, row->textLabel.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    // Press and release are 50 ms apart at the same point, which makes a single click and no drag.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, 0.0f, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, now + 50);
    // Gives the focus time to leave the window itself. The result is not used; the checks below
    // decide where the focus went.
    runUntil ([&] { return juce::Component::getCurrentlyFocusedComponent() != window.getComponent(); }, 2000);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_NE (focused, &row->textLabel) << "the name took the keyboard";
    // The focus may be on the list or on something inside it, since an unhandled key press travels
    // up through the parents.
    EXPECT_TRUE (focused == &list || list.isParentOf (focused));

    // The key reaches the list, which takes it for its undo.
    ASSERT_EQ (e->getListData().undoManager.getUndoDescription(), "move row(s)");
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    runFor (30);
    // The move is no longer the next step to undo, so the key did reach the list's undo manager.
    EXPECT_NE (e->getListData().undoManager.getUndoDescription(), "move row(s)");

    // A double-click on a name still opens it for editing.
    row = dynamic_cast<MarkerSetListboxItem*> (list.getComponentForRowNumber (1));
    ASSERT_NE (row, nullptr);
    row->textLabel.showEditor();
    EXPECT_NE (row->textLabel.getCurrentTextEditor(), nullptr);
    // Passing true discards the text in the editor, so the name is not changed by this check.
    row->textLabel.hideEditor (true);
    close (false);
}

TEST_F (MarkerLabelSetEditorTest, SwatchPopupFollowsTheSet)
{
    juce::Value value ("ff64c864");
    MarkerColorSwatchPicker picker (sets.sectionLabelSet, 0xe0);
    // Taken before the label is added below, as the later checks compare against this count.
    const int labels = sets.sectionLabelSet->getTree().getNumChildren();
    {
        // The popup gets the address of a picker that belongs to the test, so the picker is
        // declared outside the block and outlives it.
        PopupColorPicker popup (value, 0xffffffff, &picker);
        // Eight swatches make a row and a started row counts in full: 8 labels need one row and a
        // height of 62, 9 labels need two and 84.
        EXPECT_EQ (popup.getHeight(), 40 + 22 * ((labels + 7) / 8));
        EXPECT_EQ (picker.getNumSwatches(), labels);
        EXPECT_EQ (picker.getSwatchTooltip (1), "Intro");

        const auto image = popup.createComponentSnapshot (popup.getLocalBounds());
        testenv::writePng (image, testenv::snapshotFile ("markeredit-swatches.png"));

        // A label added while open becomes a swatch at once.
        sets.sectionLabelSet->addLabel ("New", "ff000000", false);
        EXPECT_EQ (picker.getNumSwatches(), labels + 1);
        EXPECT_EQ (picker.swatchComponents.size(), labels + 1);
    }
}

TEST_F (MarkerLabelSetDialogTest, TheDialogRemembersItsSizeAndToggleWithinLimits)
{
    auto settings = std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
    // A plain pointer to a local object, so it is set back to null at the end: the host outlives
    // this test body and is still used while the fixture is torn down.
    host.appSettings = settings.get();

    auto* e = open();
    ASSERT_NE (e, nullptr);
    e->getApplyToggle().setToggleState (false, juce::dontSendNotification);
    window->setSize (450, 700);
    close (true);
    // Closing stores two entries: the window's size under the editor's name, and the toggle under
    // the same name with ".ApplyColors" added.
    EXPECT_TRUE (settings->windowPosTree.getProperty ("LabelSetEditor").toString().isNotEmpty());
    EXPECT_FALSE ((bool) settings->windowPosTree.getProperty ("LabelSetEditor.ApplyColors"));

    e = open();
    ASSERT_NE (e, nullptr);
    EXPECT_FALSE (e->getApplyToggle().getToggleState());
    EXPECT_EQ (window->getWidth(), 450);
    EXPECT_EQ (window->getHeight(), 700);
    // A stored size outside the limits is brought within them.
    window->setSize (2000, 100);
    close (false);
    e = open();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (window->getWidth(), 600);
    EXPECT_EQ (window->getHeight(), 300);
    close (false);
    host.appSettings = nullptr;
}
