// The chain of automatic analyses of one song.
// Stand-in: the analyses are not built yet, so a chain ends as soon as it
// starts and gives the analysis commands back.
#pragma once

#include "document/core/LambdaTimer.h"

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

    AlgoController (juce::UndoManager* undoManager, ChordsDataModel& chords, SectionsDataModel& sections,
                    BeatsDataModel& bars, AudioDataModel& audio, int requestMask);
    ~AlgoController();

    void runPendingAlgorithms();
    // Stops the chain; jobs already queued finish on their own.
    void AbortProcessing() { running = false; }

    bool running = false;
    int requests;
    juce::UndoManager* undoManager;
    LambdaTimer m_setDocNotDirtyTimer;
};

// The application-wide analysis-idle flag that enables the analysis commands,
// and those commands (re-analysis, stems, bar editing).
class Analyzers
{
public:
    static void setCommandsEnabled (bool enabled);
    static bool areCommandsEnabled();

    // Imports of label (chord or section) and beat files; the importers are
    // not built yet, so these only log the request.
    static bool importLabFile (const juce::File& file);
    static bool importBeatsFile (const juce::File& file);

    // Describes the analysis commands; false for any other id. The analyses
    // are not built yet, so the commands are described greyed.
    static bool getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info);
    // Takes an analysis command (nothing to do yet); false for any other id.
    static bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info);
};
