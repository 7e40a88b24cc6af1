// The analysis commands (re-running one analysis, the stem commands, the bar
// and tempo edits), the process-wide flags that enable them, and the label
// and beat file imports onto reference tracks.
#pragma once

#include "analysis/beats/AnalysisSteps.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class AppSettings;
class DataModelStore;
class ExtraMarkerTrack;
class MarkerLabelSets;
class ProgressMonitoredThreadPool;
class BarReferenceMarkerTrack;
class ChordReferenceMarkerTrack;
class ExtraSectionMarkerTrack;

class Analyzers
{
public:
    // What the commands need of the application above them. TheApp fills it
    // at start-up and clears it at shut-down; tests fill their own. An empty
    // action means that part of the application is not there.
    struct Host
    {
        DataModelStore* models = nullptr;
        juce::ApplicationCommandManager* commandManager = nullptr;
        ProgressMonitoredThreadPool* pool = nullptr;
        AppSettings* settings = nullptr;
        MarkerLabelSets* labelSets = nullptr;

        // The application's algorithm choices for the run (not saved).
        int beatAlgorithm = 0, chordAlgorithm = 0, sectionAlgorithm = 0, keyAlgorithm = 0;

        // The current song document: its undo manager (none without a song)
        // and the restart of its whole analysis chain under "Run All Algorithms".
        std::function<juce::UndoManager*()> currentUndoManager;
        std::function<void()> runAllAlgorithms;
        std::function<void()> updateAnalyzerControls;

        // The work area's tracks (track types: 1 section, 2 chord, 5 sub-section).
        std::function<bool (int trackType)> isTrackVisible;
        std::function<void (int trackType, int resolution, bool undoable)> tidyUpTimings;
        std::function<void (bool undoable, bool allChords)> simplifyChords;
        std::function<void()> deleteSelectedTimeSignatures;
        std::function<void (std::shared_ptr<ExtraMarkerTrack>, const juce::String& title)> addTrack;
        std::function<void (ExtraMarkerTrack*)> removeTrack;

        // The work area's bar track: whether it exists and its two edit modes,
        // switching them as the commands say, and its bar editor for the loop.
        struct BarTrackState
        {
            bool exists = false, barEditMode = false, fixedBpmMode = false;
        };
        std::function<BarTrackState()> barTrackState;
        std::function<void()> toggleEditBarTimes;
        std::function<void()> toggleEditFixedBpm;
        std::function<void (const juce::String& title)> editBarsInLoopRegion;

        // Track components of the reference tracks (they live in the layer above).
        std::function<void (BarReferenceMarkerTrack&)> makeBarTrack;
        std::function<void (ChordReferenceMarkerTrack&)> makeChordTrack;
        std::function<void (ExtraSectionMarkerTrack&)> makeSectionTrack;

        // The stems' generation dialog, and the song's stem folder shown in
        // the file browser of the desktop.
        std::function<void()> showGenerateStemsDialog;
        std::function<void()> revealStemFolder;
    };
    static Host& host();
    // The jobs the commands start (the application's unless a test sets its own).
    static AnalysisSteps& steps();

    // The analysis-idle flag: false while the automatic chain runs.
    static void setCommandsEnabled (bool enabled);
    static bool areCommandsEnabled();

    // Running flags of the analyses started by these commands.
    static bool isBeatAnalysisRunning();
    static bool isChordAnalysisRunning();
    static bool isSectionAnalysisRunning();
    static bool isKeyAnalysisRunning();
    // Back to the start state (idle, nothing running): tests and shut-down.
    static void resetFlags();

    // Describes the analysis commands; false for any other id.
    static bool getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info);
    // Runs an analysis command; false for any other id.
    static bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info);

    static void computeBeats (int algorithm, bool toNewTrack, bool unused = false);
    static void computeChords (int algorithm, bool toNewTrack);
    static void computeSections (bool toNewTrack);
    // Estimates the key from the chord markers and stores it as one undo step.
    static void analyzeKey (const juce::ValueTree& chords);

    // Imports onto a new reference track. A file that cannot be read or holds
    // a line that is not a label (or beat) line is refused with a message
    // naming the line, and nothing is added. True when a track was added.
    static bool importLabFile (const juce::File& file);
    static bool importBeatsFile (const juce::File& file);
};
