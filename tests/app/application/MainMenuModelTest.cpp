/*
 * Compares the application's menus, as text, with what the command table says about each command.
 * MenuFixture registers one TableTarget with a command manager, builds a MainMenuModel on that
 * manager, and flattens the menus it returns into lines. Tests change target.state and ask for a
 * menu again: greying and ticks follow, since the target fills in its answers from that state on
 * each request. Additional command ids need a fresh registration through registerOthers. Songs
 * picked from the recent list end up in the opened array.
 */
#include "application/CommandTable.h"
#include "application/MainMenuModel.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace Std = juce::StandardApplicationCommandIDs;

namespace
{
// Stands where the main component, main window and application object stand:
// every command of the table, plus the ids other subsystems describe.
struct TableTarget : juce::ApplicationCommandTarget
{
    // Tests write to this directly; no registration is needed afterwards, because getCommandInfo
    // reads it on each call.
    CommandState state;
    juce::Array<juce::CommandID> others;

    // Null ends the target chain, so no other object can answer for a command.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // Asked during registration. Ids put into others later stay unknown to the manager until the
    // target is registered again.
    void getAllCommands (juce::Array<juce::CommandID>& ids) override
    {
        ids.addArray (CommandTable::mainComponentCommands());
        ids.addArray (CommandTable::mainWindowCommands());
        ids.addArray (CommandTable::applicationCommands());
        ids.addArray (others);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // The name is built from the id in hex, so 0x1002 reads "#1002" and a test can recognise
        // it. The table is consulted for these ids as well, and the tests rely on it leaving the
        // name alone.
        if (others.contains (id))
            info.setInfo ("#" + juce::String::toHexString (id), {}, "Others", 0);
        CommandTable::getCommandInfo (id, state, info);
    }
    // Reports each command as handled without doing anything, since only the menus are examined.
    bool perform (const InvocationInfo&) override { return true; }
};

struct MenuFixture : ::testing::Test
{
    // Declared before target and model, and therefore destroyed after them.
    juce::ApplicationCommandManager manager;
    TableTarget target;
    juce::RecentlyOpenedFilesList recent;
    juce::Array<juce::File> opened;
    std::unique_ptr<MainMenuModel> model;

    MenuFixture()
    {
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
        // The callback records the chosen file where the application would open it.
        model = std::make_unique<MainMenuModel> (manager, recent, [this] (const juce::File& f) { opened.add (f); });
    }
    // target is destroyed before manager, so the manager's pointer to it is cleared first.
    ~MenuFixture() override { manager.setFirstCommandTarget (nullptr); }

    // Replaces the previous list of others and does not add to it.
    void registerOthers (juce::Array<juce::CommandID> ids)
    {
        target.others = ids;
        manager.registerAllCommandsForTarget (&target);
    }

    // One line per item: "-" for a separator, "Name>" (with " [off]" before
    // the ">" when greyed) then the submenu's lines indented, otherwise the text with " [off]" when greyed and " [x]" when ticked.
    static void flatten (const juce::PopupMenu& menu, juce::StringArray& out, const juce::String& indent = {})
    {
        // The iterator stands before the first item, so next() has to succeed before getItem() is
        // used.
        juce::PopupMenu::MenuItemIterator it (menu);
        while (it.next())
        {
            auto& item = it.getItem();
            if (item.isSeparator)
                out.add (indent + "-");
            else if (item.subMenu != nullptr)
            {
                out.add (indent + item.text + (item.isEnabled ? "" : " [off]") + ">");
                // Each level adds two spaces, so an entry of a submenu can be told from one of the
                // menu itself.
                flatten (*item.subMenu, out, indent + "  ");
            }
            else
                out.add (indent + item.text + (item.isEnabled ? "" : " [off]") + (item.isTicked ? " [x]" : ""));
        }
    }

    // The index is 0 for each name, so this works only while the model chooses a menu by its name.
    juce::StringArray lines (const juce::String& name)
    {
        juce::StringArray out;
        flatten (model->getMenuForIndex (0, name), out);
        return out;
    }

    std::vector<int> recentIds()
    {
        // Held in a local because the iterator and the submenu pointer refer into this menu.
        auto file = model->getMenuForIndex (0, "File");
        juce::PopupMenu::MenuItemIterator it (file);
        while (it.next())
            if (it.getItem().text == "Open Recent")
            {
                std::vector<int> ids;
                juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu);
                while (sub.next())
                    if (! sub.getItem().isSeparator)
                        ids.push_back (sub.getItem().itemID);
                return ids;
            }
        // ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded and an empty list returned.
        ADD_FAILURE() << "no Open Recent submenu";
        return {};
    }
};
} // namespace

TEST_F (MenuFixture, NamesOfTheMenuBar)
{
    EXPECT_EQ (model->getMenuBarNames().joinIntoString ("|"),
               "File|Edit|View|Metronome|Bars|Chords|Sections|Stems|Lyrics|Playlist|Help");
    // Index 3 is the position of Metronome, yet an unknown name gives an empty menu: the name
    // decides, not the index.
    EXPECT_EQ (model->getMenuForIndex (3, "Nonsense").getNumItems(), 0);
}

TEST_F (MenuFixture, MenuContentsBeforeAnySongIsLoaded)
{
    // The window exists but no song does, so track items are enabled while items that need a song
    // are greyed.
    target.state.hasWorkspace = true;
    target.state.hasWorkArea = true;
    target.state.autoScrollType = 1;

    // Lines are joined by "|". The double blank in "Undo  [off]" arises because the item's text
    // itself ends in a blank and flatten adds another. A "-" at the end of File marks the place
    // where Quit follows once it is registered. Bars is left to the next test.
    const std::pair<const char*, const char*> expected[] = {
        { "File", "Open audio file...|Open song file...|Open Recent>|Save [off]|Save Copy To... [off]|-|"
                  "Show Song in Finder... [off]|Show Audio in Finder... [off]|Replace Audio... [off]|-|Preferences...|-" },
        { "Edit", "Undo  [off]|Redo  [off]|-|Cut [off]|Copy [off]|Paste [off]|-|"
                  "A,S,D keys navigate Note markers [off]|-|Song Info... [off]" },
        { "View", "Time Signature track|Section track|Sub-section track|Chord track|Note track|Lyric track|-|"
                  "Show Waveform [x]|Show Stems|-|Toggle Onscreen Piano|Bottom panel|Side panel|-|"
                  "Karaoke Lyrics Window|-|View scrolling>|  Minimum view scrolling [x]|  Continuously scroll view|"
                  "  Do not scroll|-|Zoom to fit>|  current Section [off]|  current Notes [off]|  loop [off]" },
        { "Metronome", "Play Metronome [off]|Options... [off]|-|Enable Count-in [off]|Enable on Play [off]" },
        { "Chords", "Use Traditional Notation [off] [x]|Use Roman Notation [off]|Use Nashville Notation [off]|-|"
                    "Auto Play Chords [off]|Play chord when clicked [off]|Auto Tidy Chords when Analyzed [off]|-|"
                    "Tidy Chord Markers [off]|Simplify Chords... [off]|-" },
        { "Sections", "Tidy Section Markers [off]|-" },
        { "Stems", "Show Stereo As Mono [off]|Show Color BG [off]" },
        { "Lyrics", "Download Lyrics [off]|Import Lyric LRC... [off]|Import Lyric Text... [off]|-|"
                    "Export Lyric to LRC... [off]|Export Lyric to Text... [off]" },
        { "Playlist", "Play next song [off]|Play previous song [off]|Play from top [off]|-|Toggle Auto Advance|"
                      "Toggle Random Play|-|Show playlist" },
        { "Help", "Show keyboard help|Documentation|Video tutorials|-|Check for new version|-|About TuneForge" },
    };
    for (auto [name, items] : expected)
        EXPECT_EQ (lines (name).joinIntoString ("|"), juce::String (items)) << name;
}

TEST_F (MenuFixture, OtherTargetsCommandsAppearOnceRegistered)
{
    // Without the analysis side "Bars" is empty (a menu never starts with a separator).
    EXPECT_EQ (lines ("Bars").size(), 0);

    registerOthers ({ CommandIDs::halveBpm, CommandIDs::doubleBpm, CommandIDs::shiftBeatsLeft,
                      CommandIDs::shiftBeatsRight, CommandIDs::modifyBarsInLoop, CommandIDs::editBarTimes,
                      CommandIDs::editAsFixedBpm, CommandIDs::reAnalyzeBeats, Std::del, Std::selectAll, Std::quit });
    // The hex names pin both the ids and their order, including where the separators fall.
    EXPECT_EQ (lines ("Bars").joinIntoString ("|"),
               "#301020|#301021|#301022|#301023|-|#301026|-|#301024|#301025|-|#301001");
    // Index 6 held the separator after Paste in the previous test. Delete and Select All now take
    // 6 and 7 and push it down.
    EXPECT_EQ (lines ("Edit")[6], "#1002");
    EXPECT_EQ (lines ("Edit")[7], "#1006");
    EXPECT_EQ (lines ("File").strings.getLast(), "#1001");
}

TEST_F (MenuFixture, CountInGreysEveryCommandItemButNotRecentSongs)
{
    auto dir = testenv::makeTempFolder ("menu");
    auto song = dir.getChildFile ("a.song");
    // The file has to exist, because missing files are left out of the recent submenu.
    ASSERT_TRUE (song.replaceWithText ("x"));
    recent.addFile (song);

    target.state.playState = 1;
    target.state.hasCurrentSong = true;
    target.state.hasWorkArea = true;
    target.state.hasWorkspace = true;
    target.state.hasBarLines = true;
    target.state.hasRecentFiles = true;
    // Shows that the item is enabled in this state, so that its greying further down can only come
    // from countInActive.
    EXPECT_EQ (lines ("Metronome")[0], "Play Metronome");

    target.state.countInActive = true;
    // Separators and submenu headings are skipped, as they are not commands. The one line allowed
    // to stay enabled is the recent song, which carries flatten's two-space indent.
    for (auto& name : model->getMenuBarNames())
        for (auto& line : lines (name))
            if (line.trim() != "-" && ! line.endsWith (">"))
            {
                EXPECT_TRUE (line.contains ("[off]") || line == "  " + song.getFullPathName()) << name << ": " << line;
            }
}

TEST_F (MenuFixture, RecentSongsSkipMissingFilesWithoutReusingIds)
{
    EXPECT_EQ (lines ("File")[2], "Open Recent>") << "present and enabled while the list is empty";
    EXPECT_TRUE (recentIds().empty()) << "an empty list gives an empty submenu without Clear Recent Files";

    auto dir = testenv::makeTempFolder ("menu");
    juce::Array<juce::File> songs;
    for (auto name : { "one.song", "two.song", "three.song" })
    {
        songs.add (dir.getChildFile (name));
        ASSERT_TRUE (songs.getLast().replaceWithText ("x"));
    }
    // The list keeps the most recent first.
    for (int i = songs.size(); --i >= 0;)
        recent.addFile (songs[i]);
    // Deleted after being added, so the list still holds three entries while one no longer exists
    // on disk.
    ASSERT_TRUE (songs[1].deleteFile());
    target.state.hasRecentFiles = true;

    // Ids are 256 plus the position in the list. The missing second file would be 257, so that
    // number is skipped and the third song keeps 258. Renumbering the visible items would make a
    // click open the wrong song.
    EXPECT_EQ (recentIds(), (std::vector<int> { 256, 258, CommandIDs::clearRecentFiles }));
    auto file = lines ("File");
    EXPECT_EQ (file[3], "  " + songs[0].getFullPathName());
    EXPECT_EQ (file[4], "  " + songs[2].getFullPathName());
    EXPECT_EQ (file[5], "  -");
    EXPECT_EQ (file[6], "  Clear Recent Files");

    // 258 - 256 is 2, the third entry. With three entries, 259 is one past the end, and a command
    // id is not a recent song either, so just one file may be opened.
    model->menuItemSelected (258, 0);
    model->menuItemSelected (259, 0); // past the list
    model->menuItemSelected (CommandIDs::saveSong, 0);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], songs[2]);
}
