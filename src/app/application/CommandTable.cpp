/*
 * Holds the fixed facts of the application's commands (name, description, category, default keys)
 * in one static table and works out from a CommandState whether a command is enabled and ticked.
 * getCommandInfo has describe fill in the fixed part, then has applyState lay the rule from
 * ruleFor over it; the order matters, because describe resets the flags that applyState sets. The
 * three id lists split the commands between the main component, the main window and the
 * application. A new command needs a row, a place in one list and, unless it is to be enabled by
 * default, a rule.
 */
#include "application/CommandTable.h"

namespace
{
using namespace CommandIDs;
namespace Std = juce::StandardApplicationCommandIDs;

// JUCE makes commandModifier the Cmd key on macOS and the same bit as ctrlModifier elsewhere. Two
// rows that differ only in cmd against ctrl are therefore one and the same shortcut on Windows and
// Linux: Redo has 'z' with cmd | shift, so a loop row with 'z' and ctrl | shift would clash with
// it there.
constexpr int cmd = juce::ModifierKeys::commandModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// A default shortcut as a JUCE key code and modifier bits. A code of 0 means no key and is skipped
// by describe, so a row can leave out one key or both.
struct Key
{
    int code = 0;
    int mods = 0;
};

// One row of the table. Rows are filled by position, so their values must keep the order of these
// fields, and a field added in the middle would shift the values after it in the rows. The texts
// are pointers to literals, which live as long as the program.
struct Entry
{
    juce::CommandID id;
    // juce::String reads a plain const char* as ASCII, so the texts should stay free of accents
    // and typographic quotes. A name does not identify a command: three rows are called "Delete
    // All" and ten "Set Song Sheet Zoom", and only the id tells them apart.
    const char* name;
    const char* description;
    const char* category;
    Key key1 {};
    Key key2 {};
    // The starting flags handed to setInfo; 0 leaves the command enabled, unticked and listed in
    // the key editor. As this field comes last, a row that sets it must fill both key places
    // first, with {} where there is no key.
    int flags = 0;
};

// Shift is given through mods and not by a capital letter: k ('e') is the E key alone, k ('e',
// shift) is Shift+E.
Key k (int code, int mods = 0) { return { code, mods }; }
// Relies on JUCE numbering the keypad digits consecutively, so n must be 0 to 9: pad (5) is
// numberPad0 + 5, the keypad's 5. Keypad codes differ from those of the digits in the top row,
// which is why k ('1') can set speed 1.0 while pad (1) sets 0.1.
Key pad (int n) { return { juce::KeyPress::numberPad0 + n, 0 }; }

// Keeps a command out of JUCE's key mapping editor. That is also why the rows using it can leave
// their category empty. It does not disable the command; that is decided by ruleFor.
constexpr int hidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;

// The table is built on the first call and not changed afterwards. It has to be returned by
// reference, because find keeps pointers to its rows; a copy, or a table that grew later, would
// leave those pointers dangling.
const std::vector<Entry>& entries()
{
    // No two rows ask for the same key with the same modifiers, and a new row should keep it so.
    // Many navigation letters carry related loop commands: 'd' goes to the next note or
    // sub-section, Shift+D moves the loop end out to it, and Ctrl+Shift+D pulls the loop end in to
    // the previous one. With 'e' and 'q' the Ctrl+Shift form moves the other edge in the same
    // direction: Shift+E takes the loop end to the next section, Ctrl+Shift+E the loop start.
    static const std::vector<Entry> table {
        // Editing
        { Std::cut, "Cut", "Cut the selection", "Editing", k ('x', cmd) },
        { Std::copy, "Copy", "Copy the selection", "Editing", k ('c', cmd) },
        { Std::paste, "Paste", "Paste the clipboard", "Editing", k ('v', cmd) },
        { Std::undo, "Undo ", "Undo", "Editing", k ('z', cmd) },
        { Std::redo, "Redo ", "Redo", "Editing", k ('z', cmd | shift) },
        { songInfo, "Song Info...", "Modify Song Information (i.e. title, album, artist)", "Editing" },
        { tidySectionMarkers, "Tidy Section Markers", "Align section markers with the start of the nearest bar", "Editing" },
        { deleteAllSectionMarkers, "Delete All", "Delete all section markers", "Editing" },
        { tidySubSectionMarkers, "Tidy Sub-section Markers", "Align section markers with the start of the nearest bar", "Editing" },
        { deleteAllSubSectionMarkers, "Delete All", "Delete all sub-section markers", "Editing" },
        { tidyChordMarkers, "Tidy Chord Markers", "Align chord markers with the nearest beat", "Editing" },
        { deleteAllChordMarkers, "Delete All", "Delete all chord markers", "Editing" },
        { simplifyAllChords, "Simplify ALL Chords", "Simplify chords using current options", "Editing" },
        { simplifyChordsDialog, "Simplify Chords...", "Control the simplification of chord names", "Editing" },
        { chordNotationTraditional, "Use Traditional Notation", "Show chord names in traditional notation", "Editing" },
        { chordNotationRoman, "Use Roman Notation", "Show chord names in Roman numeral notation", "Editing" },
        { chordNotationNashville, "Use Nashville Notation", "Show chord names in Nashville number notation", "Editing" },

        // Export and import
        { exportLyricLrc, "Export Lyric to LRC...", "Export Lyrics to an .LRC file", "Export" },
        { exportLyricText, "Export Lyric to Text...", "Export Lyrics to a text file", "Export" },
        { importLyricLrc, "Import Lyric LRC...", "Import Lyrics from an .LRC file", "Import" },
        { importLyricText, "Import Lyric Text...", "Import Lyrics from a text file", "Import" },
        { downloadLyrics, "Download Lyrics", "Attempt to find and download lyrics", "Import" },

        // General
        { showSongInFinder, "Show Song in Finder...", "Open up Finder to show the current song.", "General" },
        { showAudioInFinder, "Show Audio in Finder...", "Open up Finder to show the current audio file.", "General" },
        { replaceAudio, "Replace Audio...", "Replace the audio file.", "General" },
        { insertNoteMarker, "Insert Note marker", "Insert a Note marker at the playhead time", "General", k ('n') },

        // Hidden from the key editor
        { exportAudio, "Export Audio...", "Export audio with applied tempo, pitch, etc.", "", {}, {}, hidden },
        { exportSongSheetPdf, "Export Song Sheet as pdf...", "Export the song sheet as a pdf file", "", {}, {}, hidden },
        { exportSongText, "Export Song as Text...", "Export the song as text", "", {}, {}, hidden },
        { exportSongMusicXml, "Export Song as MusicXml...", "Export the song as MusicXml", "", {}, {}, hidden },
        { toggleExtControlTrack, "Ext Control track", "Show/hide the External Controller track", "", {}, {}, hidden },

        // View
        { toggleSidePanel, "Side panel", "Show/hide the side panel", "View", k ('p', alt) },
        { dockSidePanel, "Dock the Side Panel", "Dock the Side Panel", "View" },
        { toggleBottomPanel, "Bottom panel", "Show/hide the bottom panel", "View", k ('b', alt) },
        { toggleTimeSignatureTrack, "Time Signature track", "Show/hide the Time Signature track", "View", k ('t', alt) },
        { toggleSectionTrack, "Section track", "Show/hide the Section track", "View", k ('s', alt) },
        { toggleSubSectionTrack, "Sub-section track", "Show/hide the Sub-section track", "View", k ('a', alt) },
        { toggleChordTrack, "Chord track", "Show/hide the Chord track", "View", k ('c', alt) },
        { toggleNoteTrack, "Note track", "Show/hide the Note track", "View", k ('n', alt) },
        { toggleLyricTrack, "Lyric track", "Show/hide the Lyric track", "View", k ('y', alt) },
        { showWaveform, "Show Waveform", "Show the waveform in the main view", "View", k (juce::KeyPress::F1Key) },
        { showStems, "Show Stems", "Show the stems in the main view", "View", k (juce::KeyPress::F2Key) },
        { showPitches, "Show Pitches", "Show the pitches in the main view", "View" },
        { showToolsPanel, "Show Tools Panel", "Show the Tools panel", "View", k (juce::KeyPress::F5Key) },
        { showAnalyzersPanel, "Show Analyzers Panel", "Show the Analyzers panel", "View" },
        { showSongSheet, "Show Song Sheet", "Show the song sheet in the main view", "View" },
        { toggleOnscreenPiano, "Toggle Onscreen Piano", "Show/hide the onscreen piano", "View", k ('p') },
        { songSheetOptions, "Song Sheet Options...", "Change the song sheet options", "View" },
        { scrollMinimum, "Minimum view scrolling", "The main view will only scroll when the playhead is about to go out of view", "View", k ('1', alt) },
        { scrollContinuous, "Continuously scroll view", "The main view will keep the playhead centered in the view", "View", k ('2', alt) },
        { scrollNone, "Do not scroll", "The main view will not automatically scroll to show playhead", "View" },
        { mainWindowToFront, "Main Window to front", "Attempt to make Tune Forge the top window (assign to midi control)", "View" },
        { expandAllSections, "Expand all sections", "Expand any sections that are collapsed", "View" },
        { collapseAllSections, "Collapse all sections", "Collapse all sections", "View" },
        { autoExpandSections, "Auto expand when playhead enters section", "Expand the section when the playhead enters", "View" },
        { songSheetZoom0, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom1, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom2, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom3, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom4, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom5, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom6, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom7, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom8, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { songSheetZoom9, "Set Song Sheet Zoom", "Zoom in/out in the Song Sheet viewer", "View" },
        { zoomIn, "Zoom in", "Zoom in on the song", "View", k (juce::KeyPress::upKey) },
        { zoomOut, "Zoom out", "Zoom out on the song", "View", k (juce::KeyPress::downKey) },
        { zoomReset, "Zoom reset", "Reset zoom to default", "View" },
        { scrollLeft, "Scroll left", "Scroll the view to the left", "View", k (juce::KeyPress::leftKey) },
        { scrollRight, "Scroll right", "Scroll the view to the right", "View", k (juce::KeyPress::rightKey) },
        { zoomToFitSection, "Zoom to fit Section", "Zoom to the current section", "View" },
        { zoomToFitNotes, "Zoom to fit Notes", "Zoom to the area between current Note markers", "View" },
        { zoomToFitLoop, "Zoom to fit Loop", "Zoom to the loop", "View" },
        { resetStemTrackHeights, "Reset track heights", "Reset the height of all the stem tracks", "View" },
        { resetStemTrackOrder, "Reset track ordering", "Reset the order of the stem tracks", "View" },
        { stemsStereoAsMono, "Show Stereo As Mono", "Display Stereo Stem tracks as Mono", "View" },
        { stemsColourBackground, "Show Color BG", "Show stem tracks with colored BG", "View" },

        // Transport
        { playResume, "Play/Resume Audio", "Toggle Playing state between playing and paused", "Transport", k (juce::KeyPress::spaceKey), k (juce::KeyPress::playKey) },
        { startPlaying, "Start Playing", "Start playing the song", "Transport" },
        { pausePlaying, "Pause playing", "Pause playing the song", "Transport", k (juce::KeyPress::stopKey) },
        { playFromLast, "Play from Last", "Play starting from the last start position", "Transport", k (',') },
        { setLastPlayFrom, "Set last play from", "Set the last play from marker", "Transport", k ('.') },
        { gotoStart, "Goto the beginning of track or loop", "Move the playhead to the beginning of the track or loop", "Transport", k (juce::KeyPress::homeKey) },
        { gotoEnd, "Goto the end of track", "Move the playhead to the end of the track", "Transport", k (juce::KeyPress::endKey) },
        { gotoPreviousSection, "Goto previous Section", "Goto the previous section", "Transport", k ('q') },
        { gotoNextSection, "Goto next Section", "Goto the next section", "Transport", k ('e') },
        { gotoPreviousBar, "Goto previous bar", "Goto the previous bar", "Transport", k ('z'), k (juce::KeyPress::rewindKey) },
        { gotoNextBar, "Goto next bar", "Goto the next bar", "Transport", k ('c'), k (juce::KeyPress::fastForwardKey) },
        { gotoPreviousNote, "Goto previous Note", "Goto the previous Note marker", "Transport" },
        { gotoNextNote, "Goto next Note", "Goto the next Note marker", "Transport" },
        { gotoPreviousSubSection, "Goto previous Sub-section", "Goto the previous sub-section", "Transport" },
        { gotoNextSubSection, "Goto next Sub-section", "Goto the next sub-section", "Transport" },
        { gotoPreviousNoteOrSubSection, "Goto previous Note/Sub-section", "Goto the previous Note or sub-section marker", "Transport", k ('a') },
        { gotoNextNoteOrSubSection, "Goto next Note/Sub-section", "Goto the next Note or sub-section marker", "Transport", k ('d') },
        { gotoPreviousBeat, "Goto previous beat", "Goto the previous beat", "Transport" },
        { gotoNextBeat, "Goto next beat", "Goto the next beat", "Transport" },
        { nudgePlayheadBackward, "Nudge playhead backward", "Move the playhead just a bit to the left", "Transport", k ('v') },
        { nudgePlayheadForward, "Nudge playhead forward", "Move the playhead just a bit to the right", "Transport", k ('b') },
        { noteKeysNavigateNotes, "A,S,D keys navigate Note markers", "Toggle the 'Note' keys (A,S,D) between moving among Notes or Sub-Section markers", "Transport", k ('r') },
        { spacebarAction, "Spacebar action", "Toggle Spacebar action between play from current position and play from last position", "Transport" },

        // Looping
        { toggleLoop, "Toggle Loop", "Toggle looping audio over the selected time", "Looping", k ('l') },
        { loopBar, "Loop Bar", "Loop the current bar", "Looping", k ('x') },
        { loopSection, "Loop Section", "Loop the current section", "Looping", k ('w') },
        { loopBetweenNotes, "Loop between Notes", "Set loop to cover time between nearest note markers", "Looping" },
        { loopSubSection, "Loop Sub-Section", "Loop the current sub-section", "Looping" },
        { loopNoteOrSubSection, "Loop Note or Sub-Section", "Loop between the nearest Note or sub-section markers", "Looping", k ('s') },
        { toggleGrid, "Toggle grid", "Toggle showing the snapping grid", "Looping" },
        { moveLoopLeftByAtEnd, "Move loop left by 'At End' setting", "Move the loop to the Left according to the selected 'At end move' action (if 'stop' is selected then '% of loop' will be used).", "Looping" },
        { moveLoopRightByAtEnd, "Move loop right by 'At End' setting", "Move the loop to the Right according to the selected 'At end move' action (if 'stop' is selected then '% of loop' will be used).", "Looping" },
        { moveLoopBarLeft, "Move loop one bar left", "Move the loop one bar to the left", "Looping", k ('f') },
        { moveLoopBarRight, "Move loop one bar right", "Move the loop one bar to the right", "Looping", k ('g') },
        { expandLoopEndToNextSection, "Expand loop end to next section", "Move the loop end out to the next section", "Looping", k ('e', shift) },
        { expandLoopStartToPreviousSection, "Expand loop start to previous section", "Move the loop start back to the previous section", "Looping", k ('q', shift) },
        { expandLoopStartToPreviousNoteOrSubSection, "Expand loop start to previous note/sub-section", "Move the loop start back to the previous note or sub-section", "Looping", k ('a', shift) },
        { expandLoopEndToNextNoteOrSubSection, "Expand loop end to next note/sub-section", "Move the loop end out to the next note or sub-section", "Looping", k ('d', shift) },
        { expandLoopEndToNextBar, "Expand loop end to next bar", "Move the loop end out to the next bar", "Looping", k ('c', shift) },
        { expandLoopStartToPreviousBar, "Expand loop start to previous bar", "Move the loop start back to the previous bar", "Looping", k ('z', shift) },
        { expandLoopEndBitForward, "Expand loop end a bit forward", "Move the loop end a bit later", "Looping", k ('b', shift) },
        { expandLoopStartBitBackward, "Expand loop start a bit backward", "Move the loop start a bit earlier", "Looping", k ('v', shift) },
        { reduceLoopStartToNextSection, "Reduce loop start to next section", "Move the loop start in to the next section", "Looping", k ('e', ctrl | shift) },
        { reduceLoopEndToPreviousSection, "Reduce loop end to previous section", "Move the loop end in to the previous section", "Looping", k ('q', ctrl | shift) },
        { reduceLoopStartToNextNoteOrSubSection, "Reduce loop start to next Note/Sub-section", "Move the loop start in to the next Note or sub-section", "Looping", k ('a', ctrl | shift) },
        { reduceLoopEndToPreviousNoteOrSubSection, "Reduce loop end to previous Note/Sub-section", "Move the loop end in to the previous Note or sub-section", "Looping", k ('d', ctrl | shift) },
        { reduceLoopEndToPreviousBar, "Reduce loop end to prev bar", "Move the loop end in to the previous bar", "Looping", k ('c', ctrl | shift) },
        { reduceLoopStartToNextBar, "Reduce loop start to next bar", "Move the loop start in to the next bar", "Looping" },
        { reduceLoopEndBitBackward, "Reduce loop end a bit backward", "Move the loop end a bit earlier", "Looping", k ('b', ctrl | shift) },
        { reduceLoopStartBitForward, "Reduce loop start a bit forward", "Move the loop start a bit later", "Looping", k ('v', ctrl | shift) },
        { expandLoopStartToPreviousNote, "Expand loop start to previous Note", "Move the loop start back to the previous Note", "Looping" },
        { expandLoopEndToNextNote, "Expand loop end to next Note", "Move the loop end out to the next Note", "Looping" },
        { reduceLoopStartToNextNote, "Reduce loop start to next Note", "Move the loop start in to the next Note", "Looping" },
        { reduceLoopEndToPreviousNote, "Reduce loop end to previous Note", "Move the loop end in to the previous Note", "Looping" },
        { expandLoopEndToNextSubSection, "Expand loop end to next sub-section", "Move the loop end out to the next sub-section", "Looping" },
        { expandLoopStartToPreviousSubSection, "Expand loop start to previous sub-section", "Move the loop start back to the previous sub-section", "Looping" },
        { reduceLoopEndToPreviousSubSection, "Reduce loop end to previous sub-section", "Move the loop end in to the previous sub-section", "Looping" },
        { reduceLoopStartToNextSubSection, "Reduce loop start to next sub-section", "Move the loop start in to the next sub-section", "Looping" },

        // Tools
        { playChordWhenClicked, "Play chord when clicked", "Play a chord on the Piano bar when clicked in Chord Track", "Tools" },
        { autoPlayChords, "Auto Play Chords", "Play chords on Piano Bar when playing song", "Tools", k ('o', alt) },
        { autoTidyChords, "Auto Tidy Chords when Analyzed", "When chords are analyzed, tidy them to nearest beat", "Tools" },
        { setSpeed100, "Set speed = 1.0", "Change the playback speed", "Tools", k ('1'), pad (0) },
        { setSpeed075, "Set speed = 0.75", "Change the playback speed", "Tools", k ('2') },
        { setSpeed050, "Set speed = 0.5", "Change the playback speed", "Tools", k ('3'), pad (5) },
        { setSpeed025, "Set speed = 0.25", "Change the playback speed", "Tools", k ('4') },
        { setSpeed090, "Set speed = 0.9", "Change the playback speed", "Tools", pad (9) },
        { setSpeed080, "Set speed = 0.8", "Change the playback speed", "Tools", pad (8) },
        { setSpeed070, "Set speed = 0.7", "Change the playback speed", "Tools", pad (7) },
        { setSpeed060, "Set speed = 0.6", "Change the playback speed", "Tools", pad (6) },
        { setSpeed040, "Set speed = 0.4", "Change the playback speed", "Tools", pad (4) },
        { setSpeed030, "Set speed = 0.3", "Change the playback speed", "Tools", pad (3) },
        { setSpeed020, "Set speed = 0.2", "Change the playback speed", "Tools", pad (2) },
        { setSpeed010, "Set speed = 0.1", "Change the playback speed", "Tools", pad (1) },
        { speedUp1Bpm, "Increment speed by 1 bpm", "Raise the playback speed by 1 bpm", "Tools" },
        { speedUp5Bpm, "Increment speed by 5 bpm", "Raise the playback speed by 5 bpm", "Tools" },
        { speedDown1Bpm, "Decrement speed by 1 bpm", "Lower the playback speed by 1 bpm", "Tools" },
        { speedDown5Bpm, "Decrement speed by 5 bpm", "Lower the playback speed by 5 bpm", "Tools" },

        // Playlist
        { playPreviousSong, "Play previous song", "Play the previous song of the playlist", "Playlist" },
        { playNextSong, "Play next song", "Play the next song of the playlist", "Playlist" },
        { toggleRandomPlay, "Toggle Random Play", "Play the playlist in random order", "Playlist" },
        { playFromTop, "Play from top", "Play the playlist from its first song", "Playlist" },
        { showPlaylist, "Show playlist", "Show the playlist in the side panel", "Playlist" },
        { toggleAutoAdvance, "Toggle Auto Advance", "Automatically play the next song when playlist playback reaches the end", "Playlist" },

        // The main window's save commands
        { saveSong, "Save", "Saves the current song to its file", "General", k ('s', cmd) },
        { saveSongCopyTo, "Save Copy To...", "Saves the current song to a new location", "General" },

        // The application object's own commands
        { openSongFile, "Open song file...", "Open a song file", "General", k ('o', cmd) },
        { openAudioFile, "Open audio file...", "Open an audio file for analysis", "General" },
        { clearRecentFiles, "Clear Recent Files", "Clears all recent files from the menu", "General" },
        { audioSettings, "Change the audio device settings", "", "General" },
        { about, "About TuneForge", "", "General" },
        { settings, "Settings...", "Show the application settings dialog", "General", k (',', cmd), k ('s', cmd | shift) },
        { checkForNewVersion, "Check for new version", "", "General" },
        { documentation, "Documentation", "", "General" },
        { showKeyboardHelp, "Show keyboard help", "", "General" },
        { toggleKaraokeWindow, "Karaoke Lyrics Window", "Toggle showing the karaoke lyrics windows", "View", k ('k', alt) },
        { videoTutorials, "Video tutorials", "", "General" },
        { toggleMetronome, "Toggle Metronome", "Toggle whether the metronome plays", "Tools", k ('m') },
        { togglePhraseTrainer, "Toggle Phrase Trainer", "Toggle whether the Phrase Trainer is enabled (Note: a Loop must be active before Trainer can be enabled)", "Tools" },
        { toggleKeyTrainer, "Toggle Key Trainer", "Toggle whether the Key Trainer is enabled (Note: a Loop must be active before Trainer can be enabled)", "Tools" },
        { toggleCountIn, "Toggle Count-in", "Toggle whether a count-in timer is displayed when played", "Tools", k ('k') },
        { metronomeOnPlay, "Enable Metronome on play", "Enable metronome when playing", "Tools" },
        { metronomeOptions, "Metronome Options...", "Edit metronome options", "Tools" },
        { phraseTrainerPreviousTempo, "Phrase Trainer Previous Tempo", "Phrase Trainer: Go to the previous Tempo", "Tools" },
        { phraseTrainerNextTempo, "Phrase Trainer Next Tempo", "Phrase Trainer: Go to the next Tempo", "Tools" },
        { keyTrainerPreviousKey, "Key Trainer Previous Key", "Key Trainer: Go to the previous Key", "Tools" },
        { keyTrainerNextKey, "Key Trainer Next Key", "Key Trainer: Go to the next Key", "Tools" },
        { windowSize1200x768, "Set Window 1200x768", "", "View" },
        { windowSize1920x1080, "Set Window 1920x1080", "", "View" },
        { windowSize1366x768, "Set Window 1366x768", "", "View" },
        { windowSize1280x720, "Set Window 1280x720", "", "View" },
    };
    return table;
}

// Returns the table row for an id, or null when the table has none. describe and applyState use
// the null to tell a foreign id from one of the table's commands, so callers must test the result
// before reading it.
const Entry* find (juce::CommandID id)
{
    // Built once, on the first lookup. The initializer calls entries(), which makes sure that the
    // table exists before pointers to its rows are taken, whichever public method happens to run
    // first.
    static const std::map<juce::CommandID, const Entry*> index = [] {
        std::map<juce::CommandID, const Entry*> m;
        // The loop variable must be a reference: &e is then the address of the row in the static
        // table, while a copy would be gone after each pass. If two rows had the same id, the
        // later one would replace the earlier one here without any notice.
        for (auto& e : entries())
            m[e.id] = &e;
        return m;
    }();
    const auto it = index.find (id);
    return it == index.end() ? nullptr : it->second;
}

// A range test on the id numbers, covering the commands that expand or reduce the loop. It depends
// on how the ids are numbered: an id placed between the two ends takes the loop rule in ruleFor,
// and a resize command numbered outside them misses it.
bool isLoopResizeCommand (juce::CommandID id)
{
    return id >= expandLoopEndToNextSection && id <= reduceLoopStartToNextSubSection;
}

bool isSpeedCommand (juce::CommandID id)
{
    return (id >= setSpeed100 && id <= setSpeed025) || (id >= setSpeed090 && id <= setSpeed010)
           || (id >= speedUp1Bpm && id <= speedDown5Bpm);
}

// Lists its ids one by one, so it does not depend on their numbering. A new playhead command has
// to be added here or get its own case in ruleFor; otherwise it reaches the default there and is
// enabled even with no song loaded.
bool isGotoCommand (juce::CommandID id)
{
    switch (id)
    {
        // Setting the last play position counts as a playhead command here because it shares their
        // one condition, a loaded song. Play, start and pause are left out, since their rules also
        // look at the play state.
        case playFromLast: case setLastPlayFrom: case gotoStart: case gotoEnd:
        case gotoPreviousSection: case gotoNextSection: case gotoPreviousBar: case gotoNextBar:
        case gotoPreviousNote: case gotoNextNote: case gotoPreviousSubSection: case gotoNextSubSection:
        case gotoPreviousNoteOrSubSection: case gotoNextNoteOrSubSection: case gotoPreviousBeat:
        case gotoNextBeat: case nudgePlayheadBackward: case nudgePlayheadForward:
            return true;
        default:
            return false;
    }
}

// What ruleFor answers for one command. The defaults keep the returns short: {} means enabled and
// unticked, { x } sets only enabled and leaves ticked false, and { x, y } sets both in this order.
struct Rule
{
    bool enabled = true;
    bool ticked = false;
};

// Turns an id and the state into a rule without changing either. The group tests come first and
// return at once, so a case in the switch for an id from one of those groups would never be
// reached. For example, reduceLoopEndToPreviousBar with a loaded song but no loop gives true &&
// false at the first test and is disabled. Disabling does more than grey out a menu item: JUCE
// also refuses to run a disabled command from its shortcut.
Rule ruleFor (juce::CommandID id, const CommandState& s)
{
    // Most rules about the song's content start from this value. Undo, redo, saving, replacing the
    // audio and the two Finder commands ask for s.hasCurrentSong instead, so the two conditions
    // should not be swapped without checking the commands concerned.
    const bool loaded = s.songLoaded();
    const bool workArea = s.hasWorkArea;
    // Shared by the four metronome and count-in commands below, so that they switch on and off
    // together. A loaded song without bar lines leaves all four disabled.
    const bool metronomeUsable = loaded && s.hasBarLines;

    if (isLoopResizeCommand (id))
        return { loaded && s.looping };
    // Manual speed changes are locked out only while the phrase trainer is enabled and a loop is
    // active. With the trainer enabled but no loop, the inner test is false and the speed commands
    // stay available. No loaded song is asked for here, only a work area.
    if (isSpeedCommand (id))
        return { workArea && ! (s.phraseTrainerEnabled && s.looping) };
    if (isGotoCommand (id))
        return { loaded };
    // Another range test, so the ten zoom ids must be numbered in sequence from songSheetZoom0 to
    // songSheetZoom9. With mainViewerMode at 0 or 1, the modes ticked for the waveform and the
    // stems, the zoom commands are disabled even when a song is loaded.
    if (id >= songSheetZoom0 && id <= songSheetZoom9)
        return { loaded && workArea && s.mainViewerMode == 3 };

    switch (id)
    {
        case Std::cut: case Std::copy: case Std::paste:
            return { false };
        case Std::undo:
            // History alone is not enough: a running analysis blocks undo and redo as well. With
            // canUndo true and analysisRunning true the command is disabled, although applyState
            // still puts the description of the step into its name.
            return { s.hasCurrentSong && s.canUndo && ! s.analysisRunning };
        case Std::redo:
            return { s.hasCurrentSong && s.canRedo && ! s.analysisRunning };

        case songInfo: case expandAllSections: case collapseAllSections:
            return { loaded && workArea };
        case autoExpandSections:
            // The tick is worked out apart from the enabled state. If no song is loaded the item
            // is disabled but still shows whether the setting is on, and the same holds for the
            // other two-value rules below.
            return { loaded && workArea, s.sectionsAutoExpand };
        case tidySectionMarkers: case deleteAllSectionMarkers:
        case tidySubSectionMarkers: case deleteAllSubSectionMarkers:
            // Section and sub-section markers cannot be tidied or deleted in bulk while automatic
            // analysis is active or a section analysis is running. Either flag alone is enough to
            // disable all four commands.
            return { loaded && ! s.autoAnalysisActive && ! s.sectionAnalysisRunning };
        case tidyChordMarkers: case deleteAllChordMarkers: case simplifyAllChords: case simplifyChordsDialog:
            return { loaded };
        // The three notations compare the same number, so at most one is ticked. The numbers do
        // not follow the order of the table rows: 1 is Nashville and 2 is Roman, while the table
        // lists Roman first.
        case chordNotationTraditional: return { loaded, s.chordNotation == 0 };
        case chordNotationNashville:   return { loaded, s.chordNotation == 1 };
        case chordNotationRoman:       return { loaded, s.chordNotation == 2 };
        case playChordWhenClicked: return { loaded, s.clickPlaysChords };
        case autoPlayChords:       return { loaded, s.autoPlayChords };
        case autoTidyChords:       return { loaded, s.autoTidyChords };

        case exportLyricLrc: case exportLyricText: case importLyricLrc: case importLyricText:
        case downloadLyrics: case insertNoteMarker:
            return { loaded };
        case showSongInFinder: case showAudioInFinder: case replaceAudio:
            // These work on the current song's files and therefore do not ask for songLoaded().
            return { s.hasCurrentSong };
        case exportAudio: case exportSongSheetPdf: case exportSongText: case exportSongMusicXml:
            // Enabled whatever the state says about songs or work areas. Only a count-in, handled
            // at the end of applyState, still disables them.
            return { true };
        case toggleExtControlTrack: case showPitches: case showSongSheet: case songSheetOptions:
            return { false };
        case showToolsPanel: case showAnalyzersPanel: case mainWindowToFront:
            return { true };

        case toggleSidePanel: case dockSidePanel:
            return { s.hasWorkspace, s.sidePanelDocked };
        case toggleBottomPanel:
            return { s.hasWorkspace, s.bottomPanelVisible };
        // The track switches need a work area but no song, and each is ticked from its own flag.
        // They can be ticked in any combination, unlike the view choices that follow.
        case toggleTimeSignatureTrack: return { workArea, s.timeSignatureTrackVisible };
        case toggleSectionTrack:       return { workArea, s.sectionTrackVisible };
        case toggleSubSectionTrack:    return { workArea, s.subSectionTrackVisible };
        case toggleChordTrack:         return { workArea, s.chordTrackVisible };
        case toggleNoteTrack:          return { workArea, s.noteTrackVisible };
        case toggleLyricTrack:         return { workArea, s.lyricTrackVisible };
        // Both view commands test one mainViewerMode, so they act as alternatives: mode 0 ticks
        // Show Waveform, mode 1 ticks Show Stems, and mode 3, which the song sheet zoom needs,
        // ticks neither.
        case showWaveform: return { workArea, s.mainViewerMode == 0 };
        case showStems:    return { workArea, s.mainViewerMode == 1 };
        case toggleOnscreenPiano: return { true, s.pianoBarShown };
        // One number drives the three scrolling choices, and at most one is ticked. The values are
        // not in menu order: the row listed last, scrollNone, is 0, while minimum is 1 and
        // continuous is 2.
        case scrollMinimum:    return { workArea, s.autoScrollType == 1 };
        case scrollContinuous: return { workArea, s.autoScrollType == 2 };
        case scrollNone:       return { workArea, s.autoScrollType == 0 };

        case zoomIn: case zoomOut: case zoomReset: case scrollLeft: case scrollRight: case zoomToFitSection:
            return { loaded };
        // Unlike the other zoom commands, this one and the next test only for the thing they zoom
        // to. They rely on the state reporting no note markers and no loop when there is no song
        // to show.
        case zoomToFitNotes: return { s.songHasNoteMarkers };
        case zoomToFitLoop:  return { s.looping };

        case resetStemTrackHeights: case resetStemTrackOrder:
            // The stem display commands depend on the stems being shown, not on a song or a work
            // area. The two options after this keep their tick while the stems are hidden.
            return { s.stemsShown };
        case stemsStereoAsMono:     return { s.stemsShown, s.stemsAsMono };
        case stemsColourBackground: return { s.stemsShown, s.stemsColourBackground };

        // Here playState decides the tick and not whether the command is available: a loaded song
        // in state 2 gives enabled and unticked, and in any other state enabled and ticked.
        case playResume: return { loaded, s.playState != 2 };
        case startPlaying: case pausePlaying:
            // Start and pause share one rule, so they are always enabled or disabled together:
            // playState 1 or 2 enables both, 0 or 3 disables both. Neither tests songLoaded(), in
            // contrast to playResume.
            return { s.playState != 0 && s.playState != 3 };
        case noteKeysNavigateNotes: return { loaded, s.keysControlNotes };
        case spacebarAction:        return { loaded, s.spacebarPlaysFromLast };
        case toggleLoop:            return { loaded, s.looping };
        case loopBar: case loopSection: case loopSubSection: case loopNoteOrSubSection:
            return { loaded };
        // Stricter than the loop commands above: the loop is set between note markers, so there
        // must be markers in the note track and a work area besides the loaded song.
        case loopBetweenNotes: return { loaded && workArea && s.noteTrackHasMarkers };
        // The snapping grid needs bar lines, so a loaded song without them leaves this disabled.
        // The tick still follows showGrid.
        case toggleGrid:       return { loaded && s.hasBarLines, s.showGrid };
        case moveLoopLeftByAtEnd: case moveLoopBarLeft:
            // A loop that already begins at zero has no room on the left. For a loop from 0 to 8
            // seconds in a longer song, both left moves are disabled and both right moves are
            // enabled.
            return { s.looping && s.loopStartsAfterZero };
        case moveLoopRightByAtEnd: case moveLoopBarRight:
            // The mirror of the rule above: once the loop reaches the end of the audio, it can no
            // longer be moved to the right.
            return { s.looping && s.loopEndsBeforeAudioEnd };

        // Whether there is a song to step to is decided before the state arrives here; the rule
        // passes the flag on and does not look at playlist order or random play itself.
        case playPreviousSong:  return { s.canPlayPreviousSong };
        case playNextSong:      return { s.canPlayNextSong };
        case toggleRandomPlay:  return { workArea, s.randomPlay };
        case toggleAutoAdvance: return { workArea, s.autoAdvance };
        case playFromTop:       return { s.activePlaylistHasSongs };
        case showPlaylist:      return { workArea };

        case saveSong: case saveSongCopyTo:
            // Saving depends on there being a current song. Whether it has unsaved changes is not
            // considered, so Save stays enabled after a save.
            return { s.hasCurrentSong };

        case clearRecentFiles:    return { s.hasRecentFiles };
        // Opening the karaoke window needs no song, so the command is enabled without one; the
        // tick shows whether the window is open.
        case toggleKaraokeWindow: return { true, s.karaokeWindowOpen };
        case toggleMetronome:     return { metronomeUsable, s.metronomeEnabled };
        case toggleCountIn:       return { metronomeUsable, s.countInSwitchedOn };
        case metronomeOnPlay:     return { metronomeUsable, s.metronomeAutoOnPlay };
        case metronomeOptions:    return { metronomeUsable };
        case togglePhraseTrainer: case toggleKeyTrainer:
            // Both trainers work on a loop, so they can be toggled only while one is active. This
            // also means that a trainer left enabled cannot be switched off by command once the
            // loop is gone.
            return { s.looping };
        case phraseTrainerPreviousTempo: case phraseTrainerNextTempo:
            // Stepping through tempos needs the trainer itself as well as the loop. With a loop
            // but the phrase trainer off, the toggle above is enabled and these two are not. The
            // key trainer's steps follow the same pattern with its own flag.
            return { s.looping && s.phraseTrainerEnabled };
        case keyTrainerPreviousKey: case keyTrainerNextKey:
            return { s.looping && s.keyTrainerEnabled };

        // Commands without a rule end up here and are enabled and unticked: opening files, the
        // settings and help commands and the window sizes, for example. A new command whose rule
        // is forgotten behaves the same way, so one that needs a song must be given a case.
        default:
            return {};
    }
}
} // namespace

// The ids that belong to the main component. The array is built once and returned by reference, so
// callers share it and must copy it before adding ids of their own. An id added here needs a row
// in the table too, or describe returns false for it. No id stands in two of the three lists.
const juce::Array<juce::CommandID>& CommandTable::mainComponentCommands()
{
    static const juce::Array<juce::CommandID> ids {
        playResume, startPlaying, pausePlaying, playFromLast, setLastPlayFrom, gotoStart, gotoEnd,
        gotoPreviousSection, gotoNextSection, gotoPreviousBar, gotoNextBar, gotoPreviousNote, gotoNextNote,
        gotoPreviousSubSection, gotoNextSubSection, gotoPreviousNoteOrSubSection, gotoNextNoteOrSubSection,
        gotoPreviousBeat, gotoNextBeat, nudgePlayheadBackward, nudgePlayheadForward,
        reduceLoopStartToNextSection, reduceLoopEndToPreviousSection, reduceLoopStartToNextNoteOrSubSection,
        reduceLoopEndToPreviousNoteOrSubSection, reduceLoopEndToPreviousSubSection, reduceLoopStartToNextSubSection,
        reduceLoopStartToNextNote, reduceLoopEndToPreviousNote, reduceLoopEndToPreviousBar, reduceLoopStartToNextBar,
        reduceLoopEndBitBackward, reduceLoopStartBitForward, expandLoopEndToNextSection, expandLoopStartToPreviousSection,
        expandLoopStartToPreviousNoteOrSubSection, expandLoopEndToNextNoteOrSubSection, expandLoopEndToNextSubSection,
        expandLoopStartToPreviousSubSection, expandLoopStartToPreviousNote, expandLoopEndToNextNote, expandLoopEndToNextBar,
        expandLoopStartToPreviousBar, expandLoopEndBitForward, expandLoopStartBitBackward, noteKeysNavigateNotes,
        toggleGrid, toggleLoop, spacebarAction, moveLoopLeftByAtEnd, moveLoopRightByAtEnd, moveLoopBarLeft,
        moveLoopBarRight, loopBar, loopSection, loopBetweenNotes, loopSubSection, loopNoteOrSubSection, zoomIn,
        zoomOut, zoomReset, scrollLeft, scrollRight, zoomToFitSection, zoomToFitLoop, zoomToFitNotes,
        toggleSidePanel, dockSidePanel, toggleBottomPanel, insertNoteMarker, toggleTimeSignatureTrack,
        toggleSectionTrack, toggleSubSectionTrack, toggleChordTrack, toggleNoteTrack, toggleLyricTrack,
        toggleExtControlTrack, showWaveform, showStems, showPitches, showSongSheet, songSheetOptions,
        showToolsPanel, showAnalyzersPanel, toggleOnscreenPiano, mainWindowToFront, songInfo, expandAllSections,
        collapseAllSections, autoExpandSections, songSheetZoom0, songSheetZoom1, songSheetZoom2, songSheetZoom3,
        songSheetZoom4, songSheetZoom5, songSheetZoom6, songSheetZoom7, songSheetZoom8, songSheetZoom9,
        scrollMinimum, scrollContinuous, scrollNone, tidySectionMarkers, deleteAllSectionMarkers,
        tidySubSectionMarkers, deleteAllSubSectionMarkers, tidyChordMarkers, deleteAllChordMarkers,
        simplifyAllChords, simplifyChordsDialog, chordNotationTraditional, chordNotationRoman,
        chordNotationNashville, playChordWhenClicked, autoPlayChords, autoTidyChords, setSpeed100, setSpeed075,
        setSpeed050, setSpeed025, setSpeed090, setSpeed080, setSpeed070, setSpeed060, setSpeed040, setSpeed030,
        setSpeed020, setSpeed010, speedUp1Bpm, speedUp5Bpm, speedDown1Bpm, speedDown5Bpm, resetStemTrackHeights,
        resetStemTrackOrder, stemsStereoAsMono, stemsColourBackground, playFromTop, playPreviousSong, playNextSong,
        toggleRandomPlay, toggleAutoAdvance, showPlaylist, exportAudio, exportSongSheetPdf, exportSongText,
        exportSongMusicXml, exportLyricLrc, exportLyricText, importLyricLrc, importLyricText, downloadLyrics,
        showSongInFinder, showAudioInFinder, replaceAudio, Std::undo, Std::redo, Std::cut, Std::copy, Std::paste,
    };
    return ids;
}

// Saving is listed apart from the main component's commands because it belongs to the main window.
// The rows and rules are still found in the same table and switch as for the other lists.
const juce::Array<juce::CommandID>& CommandTable::mainWindowCommands()
{
    static const juce::Array<juce::CommandID> ids { saveSong, saveSongCopyTo };
    return ids;
}

// The commands of the application object. Several of them still depend on the song: the metronome,
// count-in and trainer commands are disabled by their rules when bar lines or a loop are missing,
// while the file, help and window size commands need no work area.
const juce::Array<juce::CommandID>& CommandTable::applicationCommands()
{
    static const juce::Array<juce::CommandID> ids {
        openAudioFile, openSongFile, toggleKaraokeWindow, showKeyboardHelp, documentation, videoTutorials,
        checkForNewVersion, about, audioSettings, settings, clearRecentFiles, toggleMetronome, toggleCountIn,
        metronomeOptions, metronomeOnPlay, togglePhraseTrainer, toggleKeyTrainer, phraseTrainerPreviousTempo,
        phraseTrainerNextTempo, keyTrainerPreviousKey, keyTrainerNextKey, windowSize1200x768,
        windowSize1920x1080, windowSize1366x768, windowSize1280x720,
    };
    return ids;
}

// Fills in what does not depend on the state and returns whether the id was found. For an unknown
// id it returns false and leaves info untouched, so a caller can go on to describe commands of its
// own.
bool CommandTable::describe (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const auto* e = find (id);
    if (e == nullptr)
        return false;

    // setInfo replaces the flags as a whole, including the disabled and ticked bits. Calling
    // describe after applyState would therefore enable the command again and remove its tick, and
    // would also undo the longer Undo and Redo names.
    info.setInfo (e->name, e->description, e->category, e->flags);
    // Goes over both key places and adds those in use. playResume gets two shortcuts, the space
    // bar and the play key; Cut gets one, as its second key has code 0; startPlaying gets none.
    // Shortcuts are added to those info already has, so describing the same info twice would list
    // them twice.
    for (const auto& key : { e->key1, e->key2 })
        if (key.code != 0)
            info.addDefaultKeypress (key.code, juce::ModifierKeys (key.mods));
    return true;
}

// Sets the part that changes while the program runs. It can be called alone to refresh an info
// that describe has already filled, since it touches only the flags and, for undo and redo, the
// name.
void CommandTable::applyState (juce::CommandID id, const CommandState& state, juce::ApplicationCommandInfo& info)
{
    // Ids without a row are kept away from ruleFor, whose default would otherwise enable a command
    // that this table knows nothing about.
    if (find (id) != nullptr)
    {
        const auto rule = ruleFor (id, state);
        info.setActive (rule.enabled);
        info.setTicked (rule.ticked);

        // Replaces the name from the table with one that says what would be undone: a description
        // of "Move marker" gives "Undo Move marker". With an empty description the result is "Undo
        // " and equals the table's name, which ends in a space for that reason.
        if (id == Std::undo)
            info.shortName = "Undo " + state.undoDescription;
        else if (id == Std::redo)
            info.shortName = "Redo " + state.redoDescription;
    }

    // While the count-in runs, every command passed in is disabled, toggleCountIn and ids without
    // a row included. The test must stay last and outside the block above: placed earlier,
    // setActive (rule.enabled) could enable the command again. The tick and the name are kept.
    if (state.countInActive)
        info.setActive (false);
}

// The complete answer for one id. For an id without a row the result of describe is ignored and
// info stays as the caller passed it, except that a running count-in still disables it.
void CommandTable::getCommandInfo (juce::CommandID id, const CommandState& state, juce::ApplicationCommandInfo& info)
{
    // Must run first: it overwrites the flags and the name that applyState then adjusts.
    describe (id, info);
    applyState (id, state, info);
}
