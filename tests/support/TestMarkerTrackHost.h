// Marker, bar-track and work-area hosts for tests: each part is what the test
// points it at, and none (null, nothing done) unless it does. Each builds on
// the one before and on the waveform view's, as the interfaces do.
#pragma once

#include "core/Identifiers.h"
#include "document/DspDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "support/TestModelNeighbours.h"
#include "support/TestTransportHost.h"
#include "views/BarTrackHost.h"
#include "views/MarkerTrackHost.h"
#include "support/TestWaveformViewHost.h"
#include "views/WorkAreaHost.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>


template <typename Base = MarkerTrackHost>
class TestMarkerTrackHostOf : public TestWaveformViewHostOf<Base>
{
public:
    using Sibling = MarkerTrackHost::Sibling;

    AppSettings* appSettings = nullptr;
    MarkerLabelSets* sets = nullptr;
    WaveformWorkArea* area = nullptr;
    std::array<MarkerTrack*, 4> siblings {};  // by Sibling

    std::function<void (MarkerTrack&)> onTrackDeleted;
    std::function<juce::Component*()> trackWheelView;   // empty: none
    std::function<void (juce::CommandID, double)> onZoomToFit;

    // The edit window: none unless the test gives one (useMarkerEditWindows gives the application's).
    std::function<MarkerEditControl* (MarkerTrack&)> editControl;
    std::function<std::unique_ptr<juce::Component> (MarkerTrack&, MarkerEditControl*, std::vector<GenericMarker*>&, int)>
        editDialog;
    std::function<void (juce::Component&, std::vector<GenericMarker*>&, int)> refreshDialog;
    std::function<void (juce::Component&)> finishDialog;

    void setSibling (Sibling which, MarkerTrack* track) { siblings[(size_t) which] = track; }

    AppSettings* settings() override { return appSettings; }
    MarkerLabelSets* labelSets() override { return sets; }
    void markerTrackDeleted (MarkerTrack& track) override
    {
        if (onTrackDeleted)
            onTrackDeleted (track);
    }
    MarkerTrack* siblingTrack (Sibling which) override { return siblings[(size_t) which]; }
    juce::Component* waveformView() override { return trackWheelView ? trackWheelView() : nullptr; }
    WaveformWorkArea* workArea() override { return area; }
    void zoomToFit (juce::CommandID command, double time) override
    {
        if (onZoomToFit)
            onZoomToFit (command, time);
    }
    MarkerEditControl* makeEditControl (MarkerTrack& track) override { return editControl ? editControl (track) : nullptr; }
    bool showsEditDialogs() override { return (bool) editDialog; }
    std::unique_ptr<juce::Component> openEditDialog (MarkerTrack& track, MarkerEditControl* control,
                                                     std::vector<GenericMarker*>& markers, int mode) override
    {
        return editDialog ? editDialog (track, control, markers, mode) : nullptr;
    }
    void refreshEditDialog (juce::Component& window, std::vector<GenericMarker*>& markers, int mode) override
    {
        if (refreshDialog)
            refreshDialog (window, markers, mode);
    }
    void finishEditDialog (juce::Component& window) override
    {
        if (finishDialog)
            finishDialog (window);
    }
};

using TestMarkerTrackHost = TestMarkerTrackHostOf<>;

// The trainer and metronome models of a bar track host that is given none,
// made on models of their own.
struct TestBarTrackModels
{
    TimeSignatureDataModel timeSignatures;
    BeatsDataModel bars { timeSignatures };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    TestChordsModel chords;
    PhraseTrainerDataModel phrase { dsp, bars, transport };
    KeyTrainerDataModel key { dsp, transport, chords };
    MetronomeDataModel metronome { juce::ValueTree(), transport, bars, timeSignatures };
};

// A bar track host: its own trainer and metronome models unless the test points
// it at others, editing allowed unless the test says otherwise.
template <typename Base = BarTrackHost>
class TestBarTrackHostOf : public TestMarkerTrackHostOf<Base>
{
public:
    TestBarTrackModels own;
    PhraseTrainerDataModel* phrase = &own.phrase;
    KeyTrainerDataModel* key = &own.key;
    MetronomeDataModel* metronomeModel = &own.metronome;

    std::function<bool()> editingAllowed;            // empty: always
    std::function<void (BarTrack&)> onDeleted;       // empty: nothing

    PhraseTrainerDataModel& phraseTrainer() override { return *phrase; }
    KeyTrainerDataModel& keyTrainer() override { return *key; }
    MetronomeDataModel& metronome() override { return *metronomeModel; }
    bool barEditingAllowed() override { return ! editingAllowed || editingAllowed(); }
    void barTrackDeleted (BarTrack& track) override
    {
        if (onDeleted)
            onDeleted (track);
    }
};

using TestBarTrackHost = TestBarTrackHostOf<>;

// A work area host: plain marker tracks unless the test makes a kind itself,
// no main command target, no external stem, and the viewer buttons and chord
// simplifications recorded.
class TestWorkAreaHost : public TestBarTrackHostOf<WorkAreaHost>
{
public:
    std::function<std::unique_ptr<MarkerTrack> (const WorkAreaTrackFactory::Values&)> maker;  // empty: plain tracks
    std::function<bool()> externalStem;                                                        // empty: none
    int buttonsViewer = -1;
    bool waveformButtonEnabled = true;
    std::function<void (MarkerTrack&, bool, bool)> onSimplify;

    juce::ApplicationCommandTarget* mainCommandTarget() override { return nullptr; }
    bool songHasExternalStem() override { return externalStem && externalStem(); }
    void showViewerButtons (int viewer, bool waveformAllowed) override
    {
        buttonsViewer = viewer;
        waveformButtonEnabled = waveformAllowed;
    }
    void simplifyChordTrack (MarkerTrack& chordTrack, bool undoable, bool allChords) override
    {
        if (onSimplify)
            onSimplify (chordTrack, undoable, allChords);
    }
    std::unique_ptr<MarkerTrack> makeTrack (const WorkAreaTrackFactory::Values& values) override
    {
        return maker ? maker (values) : nullptr;
    }
};
