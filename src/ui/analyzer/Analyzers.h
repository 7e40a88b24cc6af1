// The analysis commands (re-running one analysis, the stem commands, the bar
// and tempo edits), the flags that enable them, and the label and beat file
// imports onto reference tracks. The application owns one.
#pragma once

#include "beats/AnalysisCommands.h"
#include "beats/AnalysisHost.h"
#include "beats/AnalysisSteps.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

#include "core/Identifiers.h"
#include "music/ChordsDataModel.h"
#include "music/SectionsDataModel.h"

class AudioDataModel;
class BeatsDataModel;

class Analyzers : public AnalysisCommands
{
public:
    // steps: how each analysis is started (the application's jobs, or a test's own).
    Analyzers (AnalysisHost& host, AnalysisSteps steps);

    AnalysisHost& host() noexcept override { return m_host; }
    AnalysisSteps& steps() noexcept override { return m_steps; }

    // The application's algorithm choices for the run (not saved).
    int beatAlgorithm = 0, chordAlgorithm = 0, sectionAlgorithm = 0, keyAlgorithm = 0;

    // The analysis-idle flag: false while the automatic chain runs.
    void setCommandsEnabled (bool enabled) override;
    bool areCommandsEnabled() const override { return analysesIdle; }

    // Running flags of the analyses started by these commands.
    bool isBeatAnalysisRunning() const { return beatsRunning; }
    bool isChordAnalysisRunning() const { return chordsRunning; }
    bool isSectionAnalysisRunning() const { return sectionsRunning; }
    bool isKeyAnalysisRunning() const { return keyRunning; }
    // Back to the start state (idle, nothing running).
    void resetFlags();

    // Describes the analysis commands; false for any other id.
    bool getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info);
    // Runs an analysis command; false for any other id.
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info);

    void computeBeats (int algorithm, bool toNewTrack);
    void computeChords (int algorithm, bool toNewTrack);
    void computeSections (bool toNewTrack);
    // Estimates the key from the chord markers and stores it as one undo step.
    void analyzeKey (const juce::ValueTree& chords);

    // Imports onto a new reference track. A file that cannot be read or holds
    // a line that is not a label (or beat) line is refused with a message
    // naming the line, and nothing is added. True when a track was added.
    bool importLabFile (const juce::File& file);
    bool importBeatsFile (const juce::File& file);

private:
    template <typename T>
    T* findModel (const char* name);
    void commandStatusChanged();
    bool settingFlag (const juce::Identifier& key, bool fallback);
    int settingInt (const juce::Identifier& key, int fallback);
    void addReferenceTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title);
    void removeReferenceTrack (const std::shared_ptr<ExtraMarkerTrack>& track);
    // A track showing an analysis's gauge is disabled while it runs: when the
    // analysis ends, the reference track it filled and the song's own tracks
    // (as the song's state says) are enabled again.
    void enableTracksAfterAnalysis (const std::shared_ptr<ExtraMarkerTrack>& track);
    void runBarTrackEdit (const char* name, const std::function<void (juce::UndoManager*)>& edit);
    // Tells the user when the song's audio holds nothing to analyse (silence, noise).
    static bool saidNothingToAnalyse (AudioDataModel& audio);
    void placeSongBars (const std::vector<double>& beats, const juce::ValueTree& result, BeatsDataModel& bars,
                        juce::UndoManager* um);
    void applySectionMarkers (juce::ValueTree markers, ExtraSectionMarkerTrack* extra, SectionsDataModel& model,
                              juce::UndoManager* undo);

    // What the models of reference tracks read: the song's audio length and
    // the application's settings and section colours.
    struct ReferenceNeighbours : ChordsDataModel::Neighbours, SectionsDataModel::Neighbours
    {
        explicit ReferenceNeighbours (Analyzers& a) : owner (a) {}
        double songLength() override;
        double audioLength() override { return songLength(); }
        int chordNotationFormatSetting() override { return owner.settingInt (IDs::ChordNotationFormat, 0); }
        int simplifyChordsSetting() override { return owner.settingInt (IDs::SimplifyChords, 2); }
        void applyLabelColours (juce::ValueTree& markerList) override;
        Analyzers& owner;
    };

    AnalysisHost& m_host;
    AnalysisSteps m_steps;
    ReferenceNeighbours referenceNeighbours { *this };
    bool analysesIdle = true;
    bool sectionsRunning = false;
    bool chordsRunning = false;
    bool beatsRunning = false;
    bool keyRunning = false;
    // Completions hold this weakly: a result after the commands are gone reaches nothing.
    std::shared_ptr<Analyzers*> self = std::make_shared<Analyzers*> (this);

    JUCE_DECLARE_NON_COPYABLE (Analyzers)
};
