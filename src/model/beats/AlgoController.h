// The chain of automatic analyses of one song: tuning, beats, chords, the key
// and the bars from the chord changes, then the sections on the song's final
// bars; each job on the background pool and each result written into its
// model on the message thread.
#pragma once

#include "beats/AnalysisSteps.h"
#include "beats/AnalysisCommands.h"
#include "core/LambdaTimer.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class AudioDataModel;
class BeatsDataModel;
class ChordsDataModel;
class SectionsDataModel;

class AlgoController
{
public:
    enum Request
    {
        tuning = 1,
        beats = 2,
        chords = 4,
        barsFromChords = 8,
        sections = 0x10,
        key = 0x20,
        all = 0x3F
    };

    // What the controller needs of the song document that owns it.
    class Document
    {
    public:
        virtual ~Document() = default;
        // The document's own undo manager: user edits land there while an
        // automatic run (which records none) is going on.
        virtual juce::UndoManager& documentUndoManager() = 0;
        // Clears the undo history and the changed flag.
        virtual void markUnchanged() = 0;
        // Refreshes the work area's analysis tracks.
        virtual void updateAnalyzerControls() = 0;
    };

    // undoManager: the document's, for a run by command; none for the
    // automatic run after loading. The steps are the analysis commands' own.
    AlgoController (AnalysisCommands& analyzers, Document& document, juce::UndoManager* undoManager, ChordsDataModel& chords,
                    SectionsDataModel& sections, BeatsDataModel& bars, AudioDataModel& audio, int requestMask = all);
    ~AlgoController();

    // Advances the chain; called by the creator and by each completion.
    void runPendingAlgorithms();
    // Before another song replaces this one: every later completion is ignored
    // and the analysis commands are given back.
    void AbortProcessing();
    // The document cleared its undo history while loading: that is the new
    // state to compare with, not an edit of the user's.
    void undoHistoryCleared();

    // The key step: the key estimated from the chord markers, stored in the chords model.
    void computeKey (const juce::ValueTree& chordsTree);

    bool running = false;
    bool aborted = false;
    juce::uint32 requested = 0;
    juce::uint32 started = 0;
    juce::UndoManager* undoManager = nullptr;

    double tuningFrequency = 440.0;
    float tuningOffset = 0.0f;
    std::shared_ptr<const std::vector<double>> beatTimes = std::make_shared<std::vector<double>>();
    float averageBpm = 0.0f;
    juce::ValueTree chordsTree { "Chords" };

    LambdaTimer m_setDocNotDirtyTimer;

private:
    void tuningDone (double frequency, double offset, AnalysisSteps::TuningStatus status);
    void beatsDone (const juce::ValueTree& tree, std::shared_ptr<std::vector<double>> beats, AnalysisSteps::StepStatus status);
    void chordsDone (const juce::ValueTree& tree, AnalysisSteps::StepStatus status, juce::UndoManager* um);
    void sectionsDone (juce::ValueTree& hierarchy, AnalysisSteps::StepStatus status, juce::UndoManager* um);
    void barsFromChordChanges();
    void tidySectionTracks();
    bool acceptsResults() const { return running && ! aborted && requested != 0; }
    void finishStep (juce::uint32 bit);
    void endRun();
    void markDocumentClean();
    juce::String undoFingerprint() const;

    ChordsDataModel& chordsModel;
    SectionsDataModel& sectionsModel;
    BeatsDataModel& barsModel;
    AudioDataModel& audioModel;
    AnalysisCommands& analyzers;
    Document& document;
    AnalysisSteps& steps;
    // The document's undo state after the chain's last own edit; a different
    // state later means the user edited during the run.
    juce::String undoStateAtStart;
    bool userEditedDuringRun = false;
    // The audio is judged once a run, before the first analysis starts.
    bool audioChecked = false;

    // Completions hold this weakly, so a result arriving after the controller
    // is gone reaches nothing.
    std::shared_ptr<AlgoController*> self = std::make_shared<AlgoController*> (this);

    JUCE_DECLARE_NON_COPYABLE (AlgoController)
};
