// What the analysis commands, the analysis chain and the analyzer panel need
// of the application above them: the models, settings and label sets, the
// command manager, the song's undo history and analysis chain, and the work
// area's tracks. The application implements it; tests give their own.
#pragma once

#include <JuceHeader.h>
#include <memory>

class AppSettings;
class BarReferenceMarkerTrack;
class ChordReferenceMarkerTrack;
class DataModelStore;
class ExtraMarkerTrack;
class ExtraSectionMarkerTrack;
class MarkerLabelSets;

class AnalysisHost
{
public:
    virtual ~AnalysisHost() = default;

    virtual DataModelStore& models() = 0;
    // The settings store and the label-colour sets; null only where a test runs without them.
    virtual AppSettings* settings() = 0;
    virtual MarkerLabelSets* labelSets() = 0;
    virtual juce::ApplicationCommandManager& commandManager() = 0;

    // The current song document: its undo manager (none without a song), the
    // restart of its whole analysis chain and its analysis tracks' state.
    virtual juce::UndoManager* currentUndoManager() = 0;
    virtual void runAllAlgorithms() = 0;
    virtual void updateAnalyzerControls() = 0;

    // The work area's tracks, by their TrackTypes number.
    virtual bool isTrackVisible (int trackType) = 0;
    virtual void tidyUpTimings (int trackType, int resolution, bool undoable) = 0;
    virtual void simplifyChords (bool undoable, bool allChords) = 0;
    virtual void deleteSelectedTimeSignatures() = 0;
    virtual void addTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title) = 0;
    virtual void removeTrack (ExtraMarkerTrack* track) = 0;
    // The job name whose progress the work area's own bar, chord or section
    // track shows: a job that fills the song's own data is named so. Empty
    // when there is no such track (the job then takes its default name).
    enum class SongTrack { bars, chords, sections };
    virtual juce::String songTrackJobName (SongTrack track) = 0;

    // The work area's bar track: whether it exists and its two edit modes,
    // switching them as the commands say, and its bar editor for the loop.
    struct BarTrackState
    {
        bool exists = false, barEditMode = false, fixedBpmMode = false;
    };
    virtual BarTrackState barTrackState() = 0;
    virtual void toggleEditBarTimes() = 0;
    virtual void toggleEditFixedBpm() = 0;
    virtual void editBarsInLoopRegion (const juce::String& title) = 0;

    // The track components of reference tracks, which live in the layers above.
    virtual void makeBarTrack (BarReferenceMarkerTrack& reference) = 0;
    virtual void makeChordTrack (ChordReferenceMarkerTrack& reference) = 0;
    virtual void makeSectionTrack (ExtraSectionMarkerTrack& reference) = 0;

    // The stems' generation dialog, and the song's stem folder shown in the
    // desktop's file manager.
    virtual void showGenerateStemsDialog() = 0;
    virtual void revealStemFolder() = 0;
};
