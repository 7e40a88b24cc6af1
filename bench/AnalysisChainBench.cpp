// Wall time of the whole automatic analysis chain on one song, as the
// application runs it: every job on the pool, results through the message loop.
// Usage: analysis_chain_bench AUDIO [RUNS]   (run it under taskset -c 0,1 for two cores)
#include "beats/AlgoController.h"
#include "beats/BeatDetector.h"
#include "harmony/ChordEstimatorJob.h"
#include "sections/SectionLsdJob.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/DspDataModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include "BenchAudio.h"
#include "support/TestAnalysisCommands.h"

#include <iostream>

namespace
{
    // The chain analyses the song's own audio: no stems.
    struct NoStems final : AudioDataModel::StemsLink
    {
        // An invalid tree: there are no stems to list.
        juce::ValueTree getStemsTree() const override { return {}; }
        void setStemState (int) override {}
        void setStemMixer (std::shared_ptr<MultiMixer>, int) override {}
    };

    // The chain alone: no work area, settings or song document around it.
    struct BenchHost : AnalysisHost, AlgoController::Document
    {
        // The store is held by reference, so it has to outlive the host; main declares it first.
        explicit BenchHost (DataModelStore& m) : store (m) {}
        DataModelStore& models() override { return store; }
        // Settings, label sets and the current undo manager are null here, so code that the chain
        // reaches through this host has to cope with their absence.
        AppSettings* settings() override { return nullptr; }
        MarkerLabelSets* labelSets() override { return nullptr; }
        juce::ApplicationCommandManager& commandManager() override { return commands; }
        juce::UndoManager* currentUndoManager() override { return nullptr; }
        void runAllAlgorithms() override {}
        void updateAnalyzerControls() override {}
        bool isTrackVisible (int) override { return false; }
        void tidyUpTimings (int, int, bool) override {}
        void simplifyChords (bool, bool) override {}
        void deleteSelectedTimeSignatures() override {}
        void addTrack (std::shared_ptr<ExtraMarkerTrack>, const juce::String&) override {}
        void removeTrack (ExtraMarkerTrack*) override {}
        juce::String songTrackJobName (SongTrack) override { return {}; }
        BarTrackState barTrackState() override { return {}; }
        void toggleEditBarTimes() override {}
        void toggleEditFixedBpm() override {}
        void editBarsInLoopRegion (const juce::String&) override {}
        void makeBarTrack (BarReferenceMarkerTrack&) override {}
        void makeChordTrack (ChordReferenceMarkerTrack&) override {}
        void makeSectionTrack (ExtraSectionMarkerTrack&) override {}
        void showGenerateStemsDialog() override {}
        void revealStemFolder() override {}
        // This getter returns a reference and cannot answer "none" as currentUndoManager() does,
        // so the host owns a real undo manager for it.
        juce::UndoManager& documentUndoManager() override { return undo; }
        void markUnchanged() override {}

        DataModelStore& store;
        juce::ApplicationCommandManager commands;
        juce::UndoManager undo;
    };
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 2)
    {
        std::cerr << "usage: analysis_chain_bench AUDIO [RUNS]\n";
        // Exit code 2 stands for a missing argument, 1 for audio that cannot be read.
        return 2;
    }
    double seconds = 0.0;
    const auto audio = bench::loadMono11k (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), &seconds);
    if (audio == nullptr)
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    // atoi gives 0 for text that is not a number, and the maximum turns that, like a negative
    // count, into one run.
    const int runs = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    // The order of these objects matters: later ones are constructed from earlier ones, and locals
    // are destroyed in reverse, so what an object was built from is still there when it goes.
    ProgressMonitoredThreadPool pool;
    DataModelStore models;
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    NoStems noStems;
    AudioDataModel audioModel { thumbnails, pool, noStems };
    TimeSignatureDataModel timeSigs;
    BeatsDataModel bars { timeSigs, juce::ValueTree (IDs::Beats) };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    // The song's length and the default settings, as the application gives them.
    struct ChordNeighbours : ChordsDataModel::Neighbours
    {
        double length = 0.0;
        double songLength() override { return length; }
        int chordNotationFormatSetting() override { return 0; }
        int simplifyChordsSetting() override { return 2; }
    } chordNeighbours;
    struct SectionNeighbours : SectionsDataModel::Neighbours
    {
        double length = 0.0;
        double songLength() override { return length; }
        double audioLength() override { return length; }
        void applyLabelColours (juce::ValueTree&) override {}
    } sectionNeighbours;
    // Both lengths are set before the chord and section models are constructed, so the models find
    // the song's real length whenever they ask, even during construction.
    chordNeighbours.length = sectionNeighbours.length = seconds;
    ChordsDataModel chords { chordNeighbours, &dsp, juce::ValueTree (IDs::Tonal) };
    SectionsDataModel sections { sectionNeighbours, juce::ValueTree (IDs::Sections), &bars };
    bars.audioLength = seconds;
    // Chords and sections are not put in the store here; the controller gets them directly as
    // arguments in the loop below.
    models.Add ("Dsp", dsp);
    models.Add ("Bars", bars);
    models.Add ("TimeSignatures", timeSigs);
    BenchHost host { models };

    // The application's jobs, given the song's analysis audio.
    const auto application = AnalysisSteps::application (pool, models);
    AnalysisSteps steps = application;
    // The audio the caller passes is left unnamed and ignored, and the song loaded above goes in
    // its place, since audioModel is not given the song in this program. The lambdas capture by
    // reference, so audio and application must live as long as steps is used.
    steps.startTuning = [&] (AnalysisSteps::Audio, AnalysisSteps::TuningDone done) { return application.startTuning (audio, done); };
    steps.startBeats = [&] (AnalysisSteps::Audio, const juce::String& name, AnalysisSteps::BeatsDone done)
    { return application.startBeats (audio, name, done); };
    // The step is wrapped only if the application has it. A lambda set regardless would make a
    // missing step look present and then call an empty function.
    if (application.startChords)
        steps.startChords = [&] (AnalysisSteps::Audio, const juce::String& name, AnalysisSteps::BeatTimes b, float hz, float off,
                                 AnalysisSteps::ChordsDone done)
        { return application.startChords (audio, name, b, hz, off, done); };
    if (application.startSections)
        steps.startSections = [&] (AnalysisSteps::Audio, const juce::String& name, const SectionAnalysisInput& input, int algorithm,
                                   AnalysisSteps::SectionsDone done)
        { return application.startSections (audio, name, input, algorithm, done); };

    // The commands are built after the replacements are in place, so the steps they are handed
    // already use the loaded audio.
    TestAnalysisCommands analyzers { host, steps };
    // Loading the model here keeps that cost out of the first run's time.
    BeatDetector::instance().loadModel();
    // What is listed depends on which optional steps the application's set contains, so timings of
    // two builds can be compared only if these lists agree.
    std::cout << "song " << seconds << " s; analyses in this build: tuning, beats"
              << (application.startChords ? ", chords, key" : "") << (application.startSections ? ", sections" : "")
              << (application.barsFromChordChanges ? ", bars from chord changes" : "") << "\n";
    for (int run = 0; run < runs; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Each run has a new controller, but the models are shared by the runs: a later run starts
        // with the previous run's results still in them. Building the controller is part of the
        // measured time.
        AlgoController controller (analyzers, host, nullptr, chords, sections, bars, audioModel, AlgoController::all);
        analyzers.setCommandsEnabled (false);
        // The flag is raised before the start because the loop below ends as soon as it reads
        // false.
        controller.running = true;
        controller.runPendingAlgorithms();
        // Results come back through the message loop of this thread, so it has to dispatch while
        // it waits; a plain sleep would hold them up and the chain would not finish. The flag is
        // looked at between slices of 5 ms, so a time can come out up to about 5 ms too long.
        // There is no time limit.
        while (controller.running)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
        // The time is taken before this line, so counting and printing the results is not part of
        // it. bars() can be null, which is printed as 0 bar lines.
        std::cout << "run " << run + 1 << ": whole chain " << juce::String (ms, 0) << " ms; "
                  << (bars.bars() != nullptr ? (int) bars.bars()->size() : 0) << " bar lines, tuning "
                  << chords.estimatedTuning.get() << " Hz, " << chords.chordsTree.getNumChildren() << " chords, key "
                  << chords.key.get() << ", " << sections.getHierarchy().getNumChildren() << " section levels\n";
    }
    return 0;
}
