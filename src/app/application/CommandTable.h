// The description of every application command (name, description, category,
// default keys) and the rules that grey or tick it for the current state.
// The command targets fill their ApplicationCommandInfo from here.
#pragma once

#include <JuceHeader.h>

#include <optional>

#include "core/CommandIDs.h"

// What the state rules read, gathered by the command target from its live
// models every time the framework asks (nothing is cached between calls).
struct CommandState
{
    // Transport play state: 0 no song audio, 1 playing, 2 paused, 3 no audio device.
    int playState = 0;
    bool looping = false;
    bool countInActive = false;

    bool hasCurrentSong = false;
    bool hasWorkspace = false;
    bool hasWorkArea = false;

    bool canUndo = false;
    bool canRedo = false;
    juce::String undoDescription;
    juce::String redoDescription;
    bool analysisRunning = false;          // the song's analysis controller is busy
    bool autoAnalysisActive = false;       // an automatic analysis run is active
    bool sectionAnalysisRunning = false;

    bool sectionsAutoExpand = false;
    int chordNotation = 0;                 // 0 traditional, 1 Nashville, 2 Roman
    bool clickPlaysChords = false;
    bool autoPlayChords = false;
    bool autoTidyChords = false;

    bool sidePanelDocked = false;
    bool bottomPanelVisible = false;
    bool timeSignatureTrackVisible = false;
    bool sectionTrackVisible = false;
    bool subSectionTrackVisible = false;
    bool chordTrackVisible = false;
    bool noteTrackVisible = false;
    bool lyricTrackVisible = false;
    int mainViewerMode = 0;                // 0 waveform, 1 stems, 3 song sheet
    bool pianoBarShown = false;
    int autoScrollType = 0;                // 0 none, 1 minimum, 2 continuous

    bool songHasNoteMarkers = false;       // the notes model
    bool noteTrackHasMarkers = false;      // the work area's note track
    bool stemsShown = false;
    bool stemsAsMono = false;
    bool stemsColourBackground = false;
    bool keysControlNotes = false;
    bool spacebarPlaysFromLast = false;
    bool hasBarLines = false;
    bool showGrid = false;
    bool loopStartsAfterZero = false;
    bool loopEndsBeforeAudioEnd = false;
    bool phraseTrainerEnabled = false;
    bool keyTrainerEnabled = false;

    bool canPlayPreviousSong = false;
    bool canPlayNextSong = false;
    bool randomPlay = false;
    bool autoAdvance = false;
    bool activePlaylistHasSongs = false;

    bool hasRecentFiles = false;
    bool karaokeWindowOpen = false;
    bool metronomeEnabled = false;
    bool countInSwitchedOn = false;
    bool metronomeAutoOnPlay = false;

    bool songLoaded() const noexcept { return playState != 0; }
};

class CommandTable
{
public:
    // The main component's commands, in the order the key-mapping editor lists them.
    static const juce::Array<juce::CommandID>& mainComponentCommands();
    // The main window's two save commands.
    static const juce::Array<juce::CommandID>& mainWindowCommands();
    // The application object's own commands (the framework adds quit itself).
    static const juce::Array<juce::CommandID>& applicationCommands();

    // Name, description, category, flags and default keys of a described
    // command; false (and the record untouched) for any other id.
    static bool describe (juce::CommandID id, juce::ApplicationCommandInfo& info);

    // describe, then the command's own state rule, then the count-in rule,
    // which greys every command, described here or not, while a count-in runs.
    static void getCommandInfo (juce::CommandID id, const CommandState& state, juce::ApplicationCommandInfo& info);

    // Only the state part: isDisabled and isTicked of a described command, the
    // undo/redo names, and the count-in rule.
    static void applyState (juce::CommandID id, const CommandState& state, juce::ApplicationCommandInfo& info);
};
