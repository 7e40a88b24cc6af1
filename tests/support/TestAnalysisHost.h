// The analysis commands' host for tests: the registry, settings and label sets
// the test gives, a command manager of its own, and each work-area action
// answered by the test's own function where it sets one (else nothing happens).
#pragma once

#include "beats/AnalysisHost.h"
#include "core/DataModelStore.h"

#include <functional>

// Getters return what the test put in the fields, and actions pass their arguments to the matching
// std::function, or do nothing while it is empty. Both are looked up at the time of the call, so a
// test can change them between steps. The host does not own what its raw pointers refer to; the
// test keeps those objects alive while the host is in use.
struct TestAnalysisHost : AnalysisHost
{
    // Only a reference is kept, so the store must outlive the host.
    explicit TestAnalysisHost (DataModelStore& store) : registry (store) {}

    DataModelStore& models() override { return registry; }
    AppSettings* settings() override { return appSettings; }
    MarkerLabelSets* labelSets() override { return sets; }
    juce::ApplicationCommandManager& commandManager() override
    {
        // Setting commands later affects the next call only; a reference handed out earlier still
        // names the manager chosen then.
        return commands != nullptr ? *commands : ownCommands;
    }
    juce::UndoManager* currentUndoManager() override { return undo; }
    void runAllAlgorithms() override { call (onRunAllAlgorithms); }
    void updateAnalyzerControls() override { call (onUpdateAnalyzerControls); }
    // Without a function every track type counts as visible, so code that checks visibility goes
    // ahead by default.
    bool isTrackVisible (int type) override { return onIsTrackVisible ? onIsTrackVisible (type) : true; }
    void tidyUpTimings (int type, int resolution, bool undoable) override
    {
        if (onTidyUpTimings)
            onTidyUpTimings (type, resolution, undoable);
    }
    void simplifyChords (bool undoable, bool all) override
    {
        if (onSimplifyChords)
            onSimplifyChords (undoable, all);
    }
    void deleteSelectedTimeSignatures() override { call (onDeleteSelectedTimeSignatures); }
    void addTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title) override
    {
        // Ownership moves on to the test's function. If none is set, the host keeps no reference,
        // and the by-value track parameter gives up its share when the call is over.
        if (onAddTrack)
            onAddTrack (std::move (track), title);
    }
    void removeTrack (ExtraMarkerTrack* track) override
    {
        if (onRemoveTrack)
            onRemoveTrack (track);
    }
    juce::String songTrackJobName (SongTrack track) override
    {
        // Without a default case, a compiler can warn when SongTrack gains a value not handled
        // here.
        switch (track)
        {
            case SongTrack::bars:     return songBarsJob;
            case SongTrack::chords:   return songChordsJob;
            case SongTrack::sections: return songSectionsJob;
        }
        // Reached only by a value outside the listed cases; the empty name then means the same as
        // an unset one.
        return {};
    }
    // With no function set, the state is a default-constructed BarTrackState.
    BarTrackState barTrackState() override { return onBarTrackState ? onBarTrackState() : BarTrackState(); }
    void toggleEditBarTimes() override { call (onToggleEditBarTimes); }
    void toggleEditFixedBpm() override { call (onToggleEditFixedBpm); }
    void editBarsInLoopRegion (const juce::String& title) override
    {
        if (onEditBarsInLoopRegion)
            onEditBarsInLoopRegion (title);
    }
    void makeBarTrack (BarReferenceMarkerTrack& t) override
    {
        if (onMakeBarTrack)
            onMakeBarTrack (t);
    }
    void makeChordTrack (ChordReferenceMarkerTrack& t) override
    {
        if (onMakeChordTrack)
            onMakeChordTrack (t);
    }
    void makeSectionTrack (ExtraSectionMarkerTrack& t) override
    {
        if (onMakeSectionTrack)
            onMakeSectionTrack (t);
    }
    void showGenerateStemsDialog() override { call (onShowGenerateStemsDialog); }
    void revealStemFolder() override { call (onRevealStemFolder); }

    // Shared by the actions without arguments. The test is needed because calling an empty
    // std::function throws std::bad_function_call; actions with arguments make the same check
    // themselves.
    static void call (const std::function<void()>& f)
    {
        if (f)
            f();
    }

    DataModelStore& registry;
    // Null until the test sets it, and settings() passes that null on to the caller.
    AppSettings* appSettings = nullptr;
    MarkerLabelSets* sets = nullptr;
    // Null selects ownCommands, so commandManager() has a manager to return either way.
    juce::ApplicationCommandManager* commands = nullptr;
    juce::ApplicationCommandManager ownCommands;
    juce::UndoManager* undo = nullptr;
    // The names of the song's own tracks' jobs (empty: the jobs' defaults).
    juce::String songBarsJob, songChordsJob, songSectionsJob;

    std::function<void()> onRunAllAlgorithms, onUpdateAnalyzerControls, onDeleteSelectedTimeSignatures,
        onToggleEditBarTimes, onToggleEditFixedBpm, onShowGenerateStemsDialog, onRevealStemFolder;
    std::function<bool (int)> onIsTrackVisible;
    // Arguments arrive as type, resolution, undoable.
    std::function<void (int, int, bool)> onTidyUpTimings;
    // Two bools the compiler can't tell apart: undoable comes first, then all.
    std::function<void (bool, bool)> onSimplifyChords;
    std::function<void (std::shared_ptr<ExtraMarkerTrack>, const juce::String&)> onAddTrack;
    // A bare pointer that carries no ownership, unlike the shared track given to onAddTrack.
    std::function<void (ExtraMarkerTrack*)> onRemoveTrack;
    std::function<BarTrackState()> onBarTrackState;
    std::function<void (const juce::String&)> onEditBarsInLoopRegion;
    std::function<void (BarReferenceMarkerTrack&)> onMakeBarTrack;
    std::function<void (ChordReferenceMarkerTrack&)> onMakeChordTrack;
    std::function<void (ExtraSectionMarkerTrack&)> onMakeSectionTrack;
};
