// The models an analysis run writes into, registered under their names for
// the analysis commands, a test host, and fake analysis steps whose
// completions the test delivers through the message loop.
#pragma once

#include "core/ProgressMonitoredThreadPool.h"
#include "beats/AnalysisSteps.h"
#include "support/TestStemsLink.h"
#include "support/TestTransportHost.h"
#include "support/TestStemsHost.h"
#include "support/TestModelNeighbours.h"
#include "audio/AudioDataModel.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/DspDataModel.h"
#include "document/TransportModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "stems/StemsDataModel.h"
#include "support/MessageLoop.h"
#include "support/TestAnalysisHost.h"

#include <vector>

// A run goes forward only when the test says so: a fake step logs its start and stores its
// completion in a field, and the test later passes a call of that completion to deliver(). The
// order of the fields matters, because several are built from ones declared above them: audio from
// thumbnails and audioLoadPool, bars from timeSigs, sections from bars, metronome from transport,
// bars and timeSigs, and host from models.
class AnalysisFixture : public MessageLoopTest
{
public:
    AnalysisFixture()
    {
        // The same length as the last time in hierarchy(), and as the end of a chord that
        // chordTree() starts at 6.0.
        chords.neighbours.length = 8.0;
        models.Add ("Audio", audio);
        models.Add ("Bars", bars);
        // The type is spelled out because chords is a TestChordsModel and is to be added as the
        // ChordsDataModel; the same goes for the sections below.
        models.Add<ChordsDataModel> ("Chords", chords);
        models.Add<SectionsDataModel> ("Sections", sections);
        models.Add ("TimeSignatures", timeSigs);
        models.Add ("Dsp", dsp);
        models.Add ("Transport", transport);
        models.Add ("Metronome", metronome);
        models.Add ("Stems", stems);
        // The host gets only a pointer. undo is declared before host, so it is destroyed after it.
        host.undo = &undo;
        // The entry lists type, resolution and undoable in that order, so "tidy 2 7 1" is type 2
        // at resolution 7, undoable. The hook changes no model, and a test may put its own in its
        // place.
        host.onTidyUpTimings = [this] (int type, int resolution, bool undoable)
        { log.add ("tidy " + juce::String (type) + " " + juce::String (resolution) + " " + juce::String ((int) undoable)); };
        host.onSimplifyChords = [this] (bool undoable, bool all)
        { log.add ("simplify " + juce::String ((int) undoable) + " " + juce::String ((int) all)); };
    }

    ~AnalysisFixture() override
    {
    }

    // Steps that only record their start and keep their completions.
    AnalysisSteps fakeSteps()
    {
        // The lambdas capture this, so the returned steps must not be used after the fixture is
        // gone. There is one field for each kind of completion: starting the same step again
        // replaces the one kept before.
        AnalysisSteps s;
        // Tuning is given no job name, so a full run leaves three entries in jobNames and not
        // four.
        s.startTuning = [this] (AnalysisSteps::Audio, AnalysisSteps::TuningDone done)
        {
            log.add ("start tuning");
            tuningDone = std::move (done);
            return true;
        };
        s.startBeats = [this] (AnalysisSteps::Audio, const juce::String& name, AnalysisSteps::BeatsDone done)
        {
            log.add ("start beats");
            jobNames.add (name);
            beatsDone = std::move (done);
            return true;
        };
        s.startChords = [this] (AnalysisSteps::Audio, const juce::String& name, AnalysisSteps::BeatTimes beats, float hz, float,
                                AnalysisSteps::ChordsDone done)
        {
            jobNames.add (name);
            // A null beat list is logged as -1, which tells it apart from an empty one, logged as
            // 0. The tuning is rounded to one decimal, so small differences do not show here.
            log.add ("start chords " + juce::String (beats != nullptr ? (int) beats->size() : -1) + " beats at "
                     + juce::String (hz, 1) + " Hz");
            chordsDone = std::move (done);
            return true;
        };
        s.startSections = [this] (AnalysisSteps::Audio, const juce::String& name, const SectionAnalysisInput& input, int algorithm,
                                  AnalysisSteps::SectionsDone done)
        {
            log.add ("start sections");
            jobNames.add (name);
            // The input arrives by reference, so it is copied for the test to look at after the
            // call has returned.
            sectionInput = input;
            sectionAlgorithm = algorithm;
            sectionsDone = std::move (done);
            return true;
        };
        // Unlike the other steps this one has no completion: it answers within the call. It logs
        // just the sizes of what it was given and leaves the bars alone, so bars seen by a test
        // come from the beat result.
        s.barsFromChordChanges = [this] (const std::vector<double>& beats, const std::vector<int>& meters,
                                         const juce::ValueTree& chordTree, juce::UndoManager*)
        {
            log.add ("bars from chords " + juce::String ((int) beats.size()) + " beats, meters "
                     + juce::String ((int) meters.size()) + ", " + juce::String (chordTree.getNumChildren()) + " chords");
            return true;
        };
        return s;
    }

    // Posts a completion to the message loop and runs the loop until it has run.
    void deliver (std::function<void()> completion)
    {
        // The flag is set after the completion has returned, so when the wait succeeds everything
        // the completion did directly is done. Work it posted in turn may still be waiting in the
        // loop. A failed ASSERT leaves only this method, not the test that called it.
        bool ran = false;
        juce::MessageManager::callAsync ([&ran, completion] { completion(); ran = true; });
        ASSERT_TRUE (runUntil ([&ran] { return ran; }));
    }

    // With the defaults, 24 beats run from 0.5 to 12.0, and beat index 2 is at 1.5. A count of 0
    // gives an empty list, not a null pointer.
    static std::shared_ptr<std::vector<double>> beatList (int count, double first = 0.5, double period = 0.5)
    {
        auto beats = std::make_shared<std::vector<double>>();
        for (int i = 0; i < count; ++i)
            beats->push_back (first + i * period);
        return beats;
    }

    // firstDownbeat is an index from 0 into the beat list: 2 with the default beatList() puts the
    // first downbeat at 1.5.
    static juce::ValueTree beatResult (int beatsPerBar, int firstDownbeat)
    {
        juce::ValueTree t ("BeatTimings");
        t.setProperty ("beatsPerBar", beatsPerBar, nullptr);
        t.setProperty ("firstDownbeat", firstDownbeat, nullptr);
        return t;
    }

    // Each chord lasts 2.0 wherever the next one starts, so starts must lie 2.0 apart for the
    // chords to join without gaps or overlaps.
    static juce::ValueTree chordTree (std::initializer_list<std::pair<double, const char*>> chordsAt)
    {
        juce::ValueTree t (IDs::Chords);
        for (auto [start, label] : chordsAt)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, start, nullptr);
            m.setProperty (IDs::endTime, start + 2.0, nullptr);
            m.setProperty (IDs::markerText, label, nullptr);
            t.appendChild (m, nullptr);
        }
        return t;
    }

    // The levels differ only in their Id, which counts from 2: three levels get 2, 3 and 4. With 0
    // levels the tree has no children.
    static juce::ValueTree hierarchy (int levels)
    {
        juce::ValueTree h (IDs::Hierarchy);
        for (int i = 0; i < levels; ++i)
        {
            juce::ValueTree level (IDs::Level);
            level.setProperty (IDs::Id, i + 2, nullptr);
            level.setProperty (IDs::Times, "0,4,8", nullptr);
            level.setProperty (IDs::Labels, "A|B|A", nullptr);
            h.appendChild (level, nullptr);
        }
        return h;
    }

    juce::UndoManager undo;
    DataModelStore models;
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    ProgressMonitoredThreadPool audioLoadPool;
    AudioDataModel audio { thumbnails, audioLoadPool, noStemsLink() };
    TimeSignatureDataModel timeSigs;
    BeatsDataModel bars { timeSigs, juce::ValueTree (IDs::Beats) };
    TestChordsModel chords { juce::ValueTree (IDs::Tonal) };
    TestSectionsModel sections { juce::ValueTree (IDs::Sections), &bars };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    MetronomeDataModel metronome { juce::ValueTree (IDs::AppSettings), transport, bars, timeSigs };
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };

    // The fake steps and the host hooks write to the same list, so a test can check their order
    // against each other. It grows until a test clears it.
    juce::StringArray log;
    juce::StringArray jobNames;   // the names the analyses were started under, in order
    // These hold no completion until their step has started, so a test must bring the run that far
    // before it delivers. Delivering does not clear them.
    AnalysisSteps::TuningDone tuningDone;
    AnalysisSteps::BeatsDone beatsDone;
    AnalysisSteps::ChordsDone chordsDone;
    AnalysisSteps::SectionsDone sectionsDone;
    // Stays -1 until the section step has started.
    int sectionAlgorithm = -1;
    SectionAnalysisInput sectionInput;
    TestAnalysisHost host { models };
};
