/*
 * Pins down what the command table says about the application's commands: ids, names, categories,
 * default keys, and when they are enabled or ticked. The fixed part is read through describe,
 * which fills a fresh info for an id; the part that changes goes through infoFor, which also
 * passes a CommandState. The state tests build such a state by hand, and describeState reduces the
 * resulting flags to one character that can be compared with a table row. The tests call the
 * table's functions directly, without a window or a command manager.
 */
#include "application/CommandTable.h"

#include <gtest/gtest.h>

#include <set>

namespace Std = juce::StandardApplicationCommandIDs;

namespace
{
// addArray appends without dropping duplicates, so an id listed twice, in one list or across two,
// is still there twice for the test that looks for repeats.
juce::Array<juce::CommandID> allDescribedCommands()
{
    juce::Array<juce::CommandID> ids;
    ids.addArray (CommandTable::mainComponentCommands());
    ids.addArray (CommandTable::mainWindowCommands());
    ids.addArray (CommandTable::applicationCommands());
    return ids;
}

// An id the table does not know is reported as a failure, but the info is still returned and the
// caller goes on with its own checks. It has to be an EXPECT, because a gtest ASSERT cannot be
// used in a function that returns a value.
juce::ApplicationCommandInfo describe (juce::CommandID id)
{
    juce::ApplicationCommandInfo info (id);
    EXPECT_TRUE (CommandTable::describe (id, info)) << std::hex << id;
    return info;
}

// Each call starts from a new info, so no flag or name from an earlier state can leak into the
// result. describe is not called first, so getCommandInfo has to supply names as well as flags.
juce::ApplicationCommandInfo infoFor (juce::CommandID id, const CommandState& state)
{
    juce::ApplicationCommandInfo info (id);
    CommandTable::getCommandInfo (id, state, info);
    return info;
}

// JUCE marks the disabled state with a set bit, so an info without any flags counts as enabled.
bool isEnabled (const juce::ApplicationCommandInfo& info) { return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0; }
bool isTicked (const juce::ApplicationCommandInfo& info) { return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0; }
} // namespace

TEST (CommandTable, ListsHoldEachIdOnceAndEveryListedIdIsDescribed)
{
    // The sizes are exact, 187 ids over the three lists, so adding or removing a command means
    // changing a number here too.
    EXPECT_EQ (CommandTable::mainComponentCommands().size(), 160);
    EXPECT_EQ (CommandTable::applicationCommands().size(), 25);
    EXPECT_EQ (CommandTable::mainWindowCommands().size(), 2);

    std::set<juce::CommandID> seen;
    for (auto id : allDescribedCommands())
    {
        // The second member of insert's result is false when the id is already in the set, which
        // catches a repeat across lists as well as within one.
        EXPECT_TRUE (seen.insert (id).second) << "listed twice: " << std::hex << id;
        const auto info = describe (id);
        EXPECT_TRUE (info.shortName.isNotEmpty()) << std::hex << id;
        EXPECT_FALSE (info.shortName.containsChar (0)) << std::hex << id;
    }
    // The framework's quit is the application's, never ours.
    EXPECT_EQ (seen.count (Std::quit), 0u);
}

TEST (CommandTable, IdsKeepTheirStoredValues)
{
    // Saved key mappings refer to these numbers.
    const std::pair<juce::CommandID, juce::CommandID> pinned[] = {
        { CommandIDs::openSongFile, 0x100001 },     { CommandIDs::saveSong, 0x100003 },
        { CommandIDs::exportAudio, 0x100020 },      { CommandIDs::toggleExtControlTrack, 0x20000B },
        { CommandIDs::toggleLyricTrack, 0x20001A }, { CommandIDs::songSheetZoom9, 0x200119 },
        { CommandIDs::playResume, 0x300030 },       { CommandIDs::noteKeysNavigateNotes, 0x300059 },
        { CommandIDs::toggleGrid, 0x300110 },       { CommandIDs::modifyBarsInLoop, 0x301026 },
        { CommandIDs::autoTidyChords, 0x30140C },   { CommandIDs::startPlaying, 0x301909 },
        { CommandIDs::reduceLoopStartBitForward, 0x30191D }, { CommandIDs::setSpeed010, 0x30192D },
        { CommandIDs::speedDown5Bpm, 0x302103 },    { CommandIDs::stemTrackMute6, 0x305022 },
        { CommandIDs::toggleStemMixer, 0x305028 },  { CommandIDs::stemsColourBackground, 0x30502A },
        { CommandIDs::toggleAutoAdvance, 0x306005 }, { CommandIDs::windowSize1280x720, 0x390003 },
    };
    // The left side is the constant as compiled now, the right side its number written out, so
    // renumbering one of these commands fails here. Only the ids in the table above are guarded by
    // this test.
    for (auto [id, value] : pinned)
        EXPECT_EQ (id, value);
}

TEST (CommandTable, NoDefaultKeyIsBoundTwice)
{
    // The loop below may take defaultKeypresses straight from the temporary that describe returns:
    // it is a data member, so binding the range to it keeps the whole info alive while the loop
    // runs.
    std::vector<std::pair<juce::KeyPress, juce::CommandID>> bound;
    for (auto id : allDescribedCommands())
        for (auto& key : describe (id).defaultKeypresses)
        {
            // KeyPress equality compares modifiers and key code and ignores the case of plain
            // character codes. 'Z' and 'z' without modifiers would clash, while Shift+'E' and
            // Ctrl+Shift+'e' do not.
            for (auto& [other, owner] : bound)
                EXPECT_FALSE (key == other) << key.getTextDescription() << " bound to " << std::hex << id << " and " << owner;
            // Added only after the comparison, so a key never meets itself and each pair is
            // compared once. The same key given twice to one command is reported too.
            bound.emplace_back (key, id);
        }
}

TEST (CommandTable, DefaultKeyCountsOfTheMainComponent)
{
    int commandsWithKeys = 0, presses = 0;
    for (auto id : CommandTable::mainComponentCommands())
    {
        const auto n = describe (id).defaultKeypresses.size();
        // A command with two keys adds 1 here and 2 to presses, and one without keys adds nothing
        // to either. The totals 73 and 78 therefore leave 5 presses beyond the first key of a
        // command.
        commandsWithKeys += n > 0 ? 1 : 0;
        presses += n;
    }
    // Five playback and navigation commands carry a second (media or keypad) key.
    EXPECT_EQ (commandsWithKeys, 73);
    EXPECT_EQ (presses, 78);
}

TEST (CommandTable, DefaultKeysUseControlAndPortableKeyCodes)
{
    using KP = juce::KeyPress;
    // ctrlModifier means the Ctrl key on every platform, whereas JUCE's commandModifier is the Cmd
    // key on macOS. The 0 given as third KeyPress argument in the rows is the text character, and
    // equality lets 0 match any character.
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier,
               alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        juce::CommandID id;
        // The order counts, since keys are compared index by index. An empty list demands that the
        // command has no default key.
        juce::Array<KP> keys;
    };
    const Case cases[] = {
        { Std::undo, { KP ('z', ctrl, 0) } },
        { Std::redo, { KP ('z', ctrl | shift, 0) } },
        { CommandIDs::saveSong, { KP ('s', ctrl, 0) } },
        { CommandIDs::settings, { KP (',', ctrl, 0), KP ('s', ctrl | shift, 0) } },
        { CommandIDs::reduceLoopStartToNextSection, { KP ('e', ctrl | shift, 0) } },
        { CommandIDs::expandLoopEndToNextSection, { KP ('E', shift, 0) } },
        { CommandIDs::toggleKaraokeWindow, { KP ('k', alt, 0) } },
        { CommandIDs::scrollContinuous, { KP ('2', alt, 0) } },
        { CommandIDs::playResume, { KP (KP::spaceKey), KP (KP::playKey) } },
        { CommandIDs::gotoPreviousBar, { KP ('Z'), KP (KP::rewindKey) } },
        { CommandIDs::gotoNextBar, { KP ('c'), KP (KP::fastForwardKey) } },
        { CommandIDs::pausePlaying, { KP (KP::stopKey) } },
        { CommandIDs::setSpeed100, { KP ('1'), KP (KP::numberPad0) } },
        { CommandIDs::setSpeed050, { KP ('3'), KP (KP::numberPad5) } },
        { CommandIDs::setSpeed010, { KP (KP::numberPad1) } },
        { CommandIDs::showToolsPanel, { KP (KP::F5Key) } },
        { CommandIDs::zoomIn, { KP (KP::upKey) } },
        { CommandIDs::gotoEnd, { KP (KP::endKey) } },
        { CommandIDs::playFromLast, { KP (',') } },
        { CommandIDs::reduceLoopStartToNextBar, {} },
        { CommandIDs::about, {} },
    };
    for (auto& c : cases)
    {
        const auto info = describe (c.id);
        // A failed ASSERT leaves the whole test, so the rows after a wrong key count are not
        // checked in that run.
        ASSERT_EQ (info.defaultKeypresses.size(), c.keys.size()) << std::hex << c.id;
        for (int i = 0; i < c.keys.size(); ++i)
            EXPECT_TRUE (info.defaultKeypresses[i] == c.keys[i])
                << std::hex << c.id << ": " << info.defaultKeypresses[i].getTextDescription() << " vs "
                << c.keys[i].getTextDescription();
    }
}

TEST (CommandTable, NamesCategoriesAndHiddenCommands)
{
    struct Case
    {
        juce::CommandID id;
        const char* name;
        // nullptr leaves the description unchecked, while an empty string demands an empty one.
        const char* description;
        const char* category;
    };
    // These are the names without any state. "Undo " ends in a space because the description of
    // the step to undo follows it once a state is known, as in "Undo Halve Bpm".
    const Case cases[] = {
        { Std::undo, "Undo ", "Undo", "Editing" },
        { CommandIDs::songInfo, "Song Info...", "Modify Song Information (i.e. title, album, artist)", "Editing" },
        { CommandIDs::deleteAllSubSectionMarkers, "Delete All", "Delete all sub-section markers", "Editing" },
        { CommandIDs::exportLyricLrc, "Export Lyric to LRC...", "Export Lyrics to an .LRC file", "Export" },
        { CommandIDs::downloadLyrics, "Download Lyrics", "Attempt to find and download lyrics", "Import" },
        { CommandIDs::insertNoteMarker, "Insert Note marker", "Insert a Note marker at the playhead time", "General" },
        { CommandIDs::songSheetZoom7, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { CommandIDs::playResume, "Play/Resume Audio", "Toggle Playing state between playing and paused", "Transport" },
        { CommandIDs::toggleGrid, "Toggle grid", "Toggle showing the snapping grid", "Looping" },
        { CommandIDs::setSpeed060, "Set speed = 0.6", "Change the playback speed", "Tools" },
        { CommandIDs::showPlaylist, "Show playlist", "Show the playlist in the side panel", "Playlist" },
        { CommandIDs::toggleKaraokeWindow, "Karaoke Lyrics Window", "Toggle showing the karaoke lyrics windows", "View" },
        { CommandIDs::about, "About TuneForge", "", "General" },
        { CommandIDs::exportSongText, "Export Song as Text...", nullptr, "" },
    };
    for (auto& c : cases)
    {
        const auto info = describe (c.id);
        EXPECT_EQ (info.shortName, juce::String (c.name)) << std::hex << c.id;
        // juce::String turns a null pointer into an empty string, so without this condition such a
        // row would demand an empty description.
        if (c.description != nullptr)
        {
            EXPECT_EQ (info.description, juce::String (c.description)) << std::hex << c.id;
        }
        EXPECT_EQ (info.categoryName, juce::String (c.category)) << std::hex << c.id;
    }

    // The loop below checks this set in both directions: a listed id without the hidden flag
    // fails, and so does a hidden id that is not listed. The category must be empty for exactly
    // these ids, so a new command needs either a category or a place here.
    const std::set<juce::CommandID> hiddenOnes { CommandIDs::exportAudio, CommandIDs::exportSongSheetPdf,
                                                 CommandIDs::exportSongText, CommandIDs::exportSongMusicXml,
                                                 CommandIDs::toggleExtControlTrack };
    for (auto id : allDescribedCommands())
    {
        const auto info = describe (id);
        const bool hidden = (info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor) != 0;
        EXPECT_EQ (hidden, hiddenOnes.count (id) == 1) << std::hex << id;
        EXPECT_EQ (info.categoryName.isEmpty(), hidden) << std::hex << id;
    }
}

TEST (CommandTable, UnknownIdIsLeftAloneButCountInStillGreysIt)
{
    // The same info goes through all the calls of this test, filled in beforehand so that a text
    // overwritten by the table would show.
    juce::ApplicationCommandInfo info (0x301000); // described by the analysis side
    info.setInfo ("Theirs", "their description", "Analyzers", 0);
    EXPECT_FALSE (CommandTable::describe (0x301000, info));

    CommandState state;
    state.playState = 1;
    CommandTable::getCommandInfo (0x301000, state, info);
    EXPECT_EQ (info.shortName, "Theirs");
    EXPECT_TRUE (isEnabled (info));

    // Count-in greys even an id that describe refuses, so getCommandInfo cannot simply return
    // early for unknown ids.
    state.countInActive = true;
    CommandTable::getCommandInfo (0x301000, state, info);
    EXPECT_FALSE (isEnabled (info));
}

TEST (CommandTable, UndoNamesFollowTheUndoManagerAndAnalysisGreysThem)
{
    CommandState state;
    state.playState = 2;
    state.hasCurrentSong = true;
    state.canUndo = true;
    state.undoDescription = "Halve Bpm";

    auto undo = infoFor (Std::undo, state);
    EXPECT_EQ (undo.shortName, "Undo Halve Bpm");
    EXPECT_TRUE (isEnabled (undo));
    // With no redo description in the state, the name stays at its bare form with the trailing
    // space.
    auto redo = infoFor (Std::redo, state);
    EXPECT_EQ (redo.shortName, "Redo ");
    EXPECT_FALSE (isEnabled (redo));

    // Nothing else differs from the state that enabled undo above, so the running analysis alone
    // must grey it.
    state.analysisRunning = true;
    EXPECT_FALSE (isEnabled (infoFor (Std::undo, state)));

    state = {};
    state.canUndo = true; // no current song: nothing to undo into
    EXPECT_FALSE (isEnabled (infoFor (Std::undo, state)));
}

namespace
{
// countIn and looping are variants of playing: makeState gives all three playState 1 and tells
// them apart by countInActive and looping.
enum StateKind { noSong, paused, playing, noDevice, countIn, looping };

// Fields not set here keep the defaults of CommandState, so a rule that depends on another field
// sees its default in all six states.
CommandState makeState (StateKind kind)
{
    CommandState s;
    s.hasCurrentSong = kind != noSong;
    s.hasWorkspace = true;
    s.hasWorkArea = true;
    s.hasBarLines = kind != noSong;
    s.playState = kind == noSong ? 0 : kind == paused ? 2 : kind == noDevice ? 3 : 1;
    s.countInActive = kind == countIn;
    s.looping = kind == looping;
    // The loop gets room on both sides, so that commands which move or extend it can be enabled in
    // the looping column.
    s.loopStartsAfterZero = s.looping;
    s.loopEndsBeforeAudioEnd = s.looping;
    s.hasRecentFiles = true;
    return s;
}

// One character per state {noSong, paused, playing, noDevice, countIn, looping}:
// 'e' enabled, 't' enabled and ticked, '-' greyed, 'x' greyed but ticked.
struct RuleCase
{
    juce::CommandID id;
    // Needs exactly six characters, as the position of a character selects the state it belongs
    // to.
    const char* expected;
};

// Enabled and ticked are independent of each other, which gives four results. A greyed command can
// keep its tick.
char describeState (const juce::ApplicationCommandInfo& info)
{
    if (isEnabled (info))
        return isTicked (info) ? 't' : 'e';
    return isTicked (info) ? 'x' : '-';
}
} // namespace

TEST (CommandTable, StateRulesAcrossPlaybackStates)
{
    // Read a row from left to right. "xettxt" for playResume means greyed but ticked without a
    // song, enabled when paused, enabled and ticked while playing, with no device and while
    // looping, and greyed with its tick during count-in. The count-in column holds only '-' or
    // 'x', as that state greys every command listed here.
    const RuleCase cases[] = {
        //                                        none paused playing nodev countin looping
        { CommandIDs::playResume,                "xettxt" },
        { CommandIDs::startPlaying,              "-ee--e" },
        { CommandIDs::pausePlaying,              "-ee--e" },
        { CommandIDs::gotoNextBar,               "-eee-e" },
        { CommandIDs::toggleLoop,                "-eee-t" },
        { CommandIDs::expandLoopEndToNextBar,    "-----e" },
        { CommandIDs::moveLoopBarLeft,           "-----e" },
        { CommandIDs::zoomToFitLoop,             "-----e" },
        { CommandIDs::zoomIn,                    "-eee-e" },
        { CommandIDs::insertNoteMarker,          "-eee-e" },
        { CommandIDs::importLyricLrc,            "-eee-e" },
        { CommandIDs::chordNotationTraditional,  "xtttxt" },
        { CommandIDs::toggleGrid,                "-eee-e" },
        { CommandIDs::toggleChordTrack,          "eeee-e" },
        { CommandIDs::showToolsPanel,            "eeee-e" },
        { CommandIDs::showPitches,               "------" },
        { CommandIDs::exportAudio,               "eeee-e" },
        { CommandIDs::showSongInFinder,          "-eee-e" },
        { CommandIDs::setSpeed075,               "eeee-e" },
        { CommandIDs::songSheetZoom0,            "------" },
        { CommandIDs::toggleMetronome,           "-eee-e" },
        { CommandIDs::togglePhraseTrainer,       "-----e" },
        { CommandIDs::phraseTrainerNextTempo,    "------" },
        { CommandIDs::clearRecentFiles,          "eeee-e" },
        { CommandIDs::saveSong,                  "-eee-e" },
        { CommandIDs::windowSize1920x1080,       "eeee-e" },
        { Std::cut,                              "------" },
    };

    // Must keep the order of the column heading above, because the result string is built in this
    // order. The order of the enum itself plays no part.
    const StateKind kinds[] = { noSong, paused, playing, noDevice, countIn, looping };
    for (auto& c : cases)
    {
        std::string got;
        for (auto kind : kinds)
            got += describeState (infoFor (c.id, makeState (kind)));
        // The row is compared as a whole, so a failure shows the results for all six states at
        // once.
        EXPECT_EQ (got, std::string (c.expected)) << std::hex << c.id;
    }
}

TEST (CommandTable, TicksAndEnablesFollowTheModels)
{
    struct Case
    {
        const char* what;
        // Edits the base state in place. Rows about a loop set looping themselves, because the
        // paused base state has none.
        std::function<void (CommandState&)> change;
        juce::CommandID id;
        // Codes as returned by describeState. Equal values mean that the change must make no
        // difference.
        char before, after;
    };
    // Two rows apply the same change, a loop that starts at zero and ends before the audio does.
    // Moving it left stays '-' because loopStartsAfterZero is not set, while moving it right goes
    // from '-' to 'e'.
    const Case cases[] = {
        { "phrase trainer on while looping", [] (auto& s) { s.looping = true; s.phraseTrainerEnabled = true; }, CommandIDs::setSpeed050, 'e', '-' },
        { "song-sheet viewer", [] (auto& s) { s.mainViewerMode = 3; }, CommandIDs::songSheetZoom4, '-', 'e' },
        { "stems viewer", [] (auto& s) { s.mainViewerMode = 1; }, CommandIDs::showStems, 'e', 't' },
        { "waveform viewer left", [] (auto& s) { s.mainViewerMode = 1; }, CommandIDs::showWaveform, 't', 'e' },
        { "continuous scrolling", [] (auto& s) { s.autoScrollType = 2; }, CommandIDs::scrollContinuous, 'e', 't' },
        { "no scrolling", [] (auto& s) { s.autoScrollType = 0; }, CommandIDs::scrollNone, 'e', 't' },
        { "Roman notation", [] (auto& s) { s.chordNotation = 2; }, CommandIDs::chordNotationRoman, 'e', 't' },
        { "Nashville notation", [] (auto& s) { s.chordNotation = 1; }, CommandIDs::chordNotationNashville, 'e', 't' },
        { "stems shown", [] (auto& s) { s.stemsShown = true; s.stemsAsMono = true; }, CommandIDs::stemsStereoAsMono, '-', 't' },
        { "notes in the song", [] (auto& s) { s.songHasNoteMarkers = true; }, CommandIDs::zoomToFitNotes, '-', 'e' },
        { "notes on the note track", [] (auto& s) { s.noteTrackHasMarkers = true; }, CommandIDs::loopBetweenNotes, '-', 'e' },
        { "section analysis running", [] (auto& s) { s.sectionAnalysisRunning = true; }, CommandIDs::tidySectionMarkers, 'e', '-' },
        { "automatic analysis", [] (auto& s) { s.autoAnalysisActive = true; }, CommandIDs::deleteAllSubSectionMarkers, 'e', '-' },
        { "no bar lines yet", [] (auto& s) { s.hasBarLines = false; }, CommandIDs::metronomeOptions, 'e', '-' },
        { "count-in switch", [] (auto& s) { s.countInSwitchedOn = true; }, CommandIDs::toggleCountIn, 'e', 't' },
        { "key trainer while looping", [] (auto& s) { s.looping = true; s.keyTrainerEnabled = true; }, CommandIDs::keyTrainerPreviousKey, '-', 'e' },
        { "loop at the very start", [] (auto& s) { s.looping = true; s.loopEndsBeforeAudioEnd = true; }, CommandIDs::moveLoopLeftByAtEnd, '-', '-' },
        { "loop before the end", [] (auto& s) { s.looping = true; s.loopEndsBeforeAudioEnd = true; }, CommandIDs::moveLoopRightByAtEnd, '-', 'e' },
        { "side panel docked", [] (auto& s) { s.sidePanelDocked = true; }, CommandIDs::dockSidePanel, 'e', 't' },
        { "no workspace", [] (auto& s) { s.hasWorkspace = false; }, CommandIDs::toggleBottomPanel, 'e', '-' },
        { "no work area", [] (auto& s) { s.hasWorkArea = false; }, CommandIDs::songInfo, 'e', '-' },
        { "piano bar", [] (auto& s) { s.pianoBarShown = true; }, CommandIDs::toggleOnscreenPiano, 'e', 't' },
        { "karaoke window", [] (auto& s) { s.karaokeWindowOpen = true; }, CommandIDs::toggleKaraokeWindow, 'e', 't' },
        { "empty recent list", [] (auto& s) { s.hasRecentFiles = false; }, CommandIDs::clearRecentFiles, 'e', '-' },
        { "playlist at its end", [] (auto& s) { s.canPlayNextSong = false; }, CommandIDs::playNextSong, 'e', '-' },
        { "random play", [] (auto& s) { s.randomPlay = true; }, CommandIDs::toggleRandomPlay, 'e', 't' },
    };

    for (auto& c : cases)
    {
        // Built anew for each row, so a change cannot reach the next one. The values set below
        // give the rows their starting points: viewer 0 has showWaveform ticked, scroll type 1
        // ticks neither scrollNone (0) nor scrollContinuous (2), and canPlayNextSong lets
        // playNextSong start enabled.
        auto state = makeState (paused);
        state.mainViewerMode = 0;
        state.autoScrollType = 1;
        state.canPlayNextSong = true;
        // Checking the starting point first shows that the change causes the result. Without it, a
        // command that was already in its final state would pass.
        EXPECT_EQ (describeState (infoFor (c.id, state)), c.before) << c.what;
        c.change (state);
        EXPECT_EQ (describeState (infoFor (c.id, state)), c.after) << c.what;
    }
}
