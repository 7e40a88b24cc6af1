#include "beats/AlgoController.h"

#include "AnalysisFixture.h"
#include "support/TestAnalysisCommands.h"

#include <optional>

// The fixture is the song document that owns the controller.
class AlgoControllerTest : public AnalysisFixture, public AlgoController::Document
{
public:
    juce::UndoManager& documentUndoManager() override { return undo; }
    void markUnchanged() override { ++markedUnchanged; }
    void updateAnalyzerControls() override { ++controlUpdates; }

    // Starts a run the way the song document does.
    void start (juce::UndoManager* um = nullptr)
    {
        controller = std::make_unique<AlgoController> (analyzers, *this, um, chords, sections, bars, audio, AlgoController::all);
        analyzers.setCommandsEnabled (false);
        controller->running = true;
        controller->runPendingAlgorithms();
    }

    using Tuning = AnalysisSteps::TuningStatus;
    using Step = AnalysisSteps::StepStatus;

    void deliverTuning (double hz, Tuning status)
    {
        auto done = tuningDone;
        deliver ([done, hz, status] { done (hz, 12.0 * std::log2 (hz / 440.0), status); });
    }
    void deliverBeats (std::shared_ptr<std::vector<double>> beats, Step status, int meter = 4, int downbeat = 0)
    {
        auto done = beatsDone;
        const auto tree = beatResult (meter, downbeat);
        deliver ([done, beats, status, tree] { done (tree, beats, 0.0f, status); });
    }
    void deliverChords (juce::ValueTree tree, Step status)
    {
        auto done = chordsDone;
        deliver ([done, tree, status] { done (tree, status); });
    }
    void deliverSections (juce::ValueTree tree, Step status)
    {
        auto done = sectionsDone;
        deliver ([done, tree, status]() mutable { done (tree, status); });
    }

    TestAnalysisCommands analyzers { host, fakeSteps() };
    std::unique_ptr<AlgoController> controller;
    int markedUnchanged = 0;
    int controlUpdates = 0;
};

TEST_F (AlgoControllerTest, RunsTheAnalysesInTheOrderTheirInputsAllow)
{
    // Each job takes the name of the song's track it fills, whose gauge shows it.
    host.songBarsJob = "Bars 4";
    host.songChordsJob = "Chord 5";
    host.songSectionsJob = "Section 6";
    start();
    EXPECT_EQ (log, juce::StringArray ({ "start tuning" }));
    EXPECT_FALSE (analyzers.areCommandsEnabled());

    // 446 Hz is about 23 cents sharp: stored, and the pitch is brought back.
    deliverTuning (446.0, Tuning::done);
    EXPECT_EQ (log, juce::StringArray ({ "start tuning", "start beats" }));
    EXPECT_NEAR (chords.estimatedTuning.get(), 446.0f, 1e-3f);
    EXPECT_EQ (dsp.cents.get(), -23);

    // Beats in 3/4 with the first downbeat on the third beat.
    deliverBeats (beatList (24), Step::result, 3, 2);
    EXPECT_EQ (log, juce::StringArray ({ "start tuning", "start beats", "start chords 24 beats at 446.0 Hz" }));
    ASSERT_NE (bars.bars(), nullptr);
    const auto& list = *bars.bars();
    // A pickup bar line before the first downbeat, then every third beat.
    ASSERT_GE (list.size(), 3u);
    EXPECT_FLOAT_EQ (list[1].time, 1.5f);
    EXPECT_FLOAT_EQ (list[2].time, 3.0f);
    EXPECT_EQ (timeSigs.getTimeSignatureAt (0.0).numerator, 3);

    // The chords, the key and the bars from their changes; then the sections
    // on the final bars, with the song's own beats, meter, tempo and tuning.
    deliverChords (chordTree ({ { 0.0, "A:min" }, { 2.0, "D:min" }, { 4.0, "E:min" }, { 6.0, "A:min" } }), Step::result);
    EXPECT_EQ (chords.chordsTree.getNumChildren(), 4);
    EXPECT_EQ (chords.realKey.get(), "Am");
    EXPECT_EQ (log.joinIntoString ("; ", 3),
               "bars from chords 24 beats, meters 2, 4 chords; simplify 0 1; tidy 2 7 1; start sections");
    EXPECT_EQ (sectionInput.beatsPerBar, 3);
    EXPECT_EQ (*sectionInput.beats, *bars.getBeatTimes());
    EXPECT_FLOAT_EQ (sectionInput.bpm, bars.avgBpm.get());
    EXPECT_NEAR (sectionInput.tuningHz, 446.0, 1e-3);
    EXPECT_TRUE (controller->running);

    deliverSections (hierarchy (3), Step::result);
    EXPECT_EQ (jobNames, juce::StringArray ({ "Bars 4", "Chord 5", "Section 6" }));
    EXPECT_EQ (sections.getHierarchy().getNumChildren(), 3);
    EXPECT_GE (sections.getMainIndex(), 0);
    EXPECT_EQ (log.joinIntoString ("; ", 7), "tidy 1 2 1; tidy 5 2 1");
    EXPECT_FALSE (controller->running);
    EXPECT_TRUE (analyzers.areCommandsEnabled());
    EXPECT_EQ (controlUpdates, 1);

    // An automatic run marks the song unchanged a moment after it ends.
    EXPECT_TRUE (runUntil ([this] { return markedUnchanged == 1; }, 2000));
}

TEST_F (AlgoControllerTest, AnAbortedFailedOrLateResultLeavesTheSongAsItWas)
{
    // Bars the song had before the run.
    auto before = std::make_shared<BeatTimings>();
    for (int i = 0; i < 6; ++i)
        before->push_back ({ 2.0f * (float) i, i, 1, 0 });
    bars.setBarTimings (before, false, nullptr, true);
    const auto barsBefore = bars.bars();

    struct Case
    {
        const char* what;
        std::function<void (AlgoControllerTest&)> act;
    };
    const Case cases[] = {
        { "beats aborted from the gauge", [] (AlgoControllerTest& t) { t.deliverBeats (beatList (16), Step::aborted); } },
        { "beats failed", [] (AlgoControllerTest& t) { t.deliverBeats (beatList (16), Step::failed); } },
        { "no beats found", [] (AlgoControllerTest& t) { t.deliverBeats (beatList (0), Step::result); } },
        { "song switched", [] (AlgoControllerTest& t)
          {
              t.controller->AbortProcessing();
              t.deliverBeats (beatList (16), Step::result);
          } },
        { "controller gone", [] (AlgoControllerTest& t)
          {
              t.controller.reset();
              t.deliverBeats (beatList (16), Step::result);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        start();
        deliverTuning (440.0, Tuning::done);
        ASSERT_TRUE (log.contains ("start beats"));
        c.act (*this);
        EXPECT_EQ (bars.bars(), barsBefore);
        EXPECT_FALSE (log.contains ("start chords 16 beats at 440.0 Hz"));
        EXPECT_TRUE (analyzers.areCommandsEnabled());
        if (controller != nullptr)
        {
            EXPECT_FALSE (controller->running);
        }
    }
}

TEST_F (AlgoControllerTest, TuningOutcomes)
{
    dsp.setPitchShift (0, 0, 12);
    chords.setEstimatedTuning (441.0, 0.04, nullptr);

    // No estimate (a silent song): the chain goes on from 440 Hz and the
    // song's tuning and pitch shift stay.
    start();
    deliverTuning (440.0, Tuning::noEstimate);
    EXPECT_TRUE (log.contains ("start beats"));
    EXPECT_NEAR (chords.estimatedTuning.get(), 441.0f, 1e-3f);
    EXPECT_EQ (dsp.cents.get(), 12);
    deliverBeats (beatList (8), Step::result);
    EXPECT_TRUE (log[log.size() - 1].endsWith ("at 440.0 Hz")) << log.joinIntoString ("; ");

    // Aborted tuning: the run ends instead of keeping the commands disabled.
    log.clear();
    start();
    deliverTuning (446.0, Tuning::aborted);
    EXPECT_FALSE (log.contains ("start beats"));
    EXPECT_FALSE (controller->running);
    EXPECT_TRUE (analyzers.areCommandsEnabled());
    EXPECT_NEAR (chords.estimatedTuning.get(), 441.0f, 1e-3f);
}

TEST_F (AlgoControllerTest, UserEditsDuringAnAutomaticRunKeepTheSongChanged)
{
    const auto runToEnd = [this]
    {
        deliverTuning (440.0, Tuning::done);
        deliverBeats (beatList (8), Step::result);
        deliverChords (chordTree ({ { 0.5, "C" }, { 2.5, "G" } }), Step::result);
        deliverSections (hierarchy (2), Step::result);
    };
    // The chain's own tidy steps open transactions of their own; they do not count.
    host.onTidyUpTimings = [this] (int, int, bool)
    {
        undo.beginNewTransaction ("Tidy up timings");
        chords.tonalTree.setProperty ("tidied", juce::Random().nextInt(), &undo);
    };

    start();
    runToEnd();
    EXPECT_TRUE (runUntil ([this] { return markedUnchanged == 1; }, 2000));

    // An edit by the user while the beats were being found.
    start();
    deliverTuning (440.0, Tuning::done);
    undo.beginNewTransaction ("Edit Marker");
    chords.tonalTree.setProperty ("userEdit", 1, &undo);
    runToEnd();
    runFor (600);
    EXPECT_EQ (markedUnchanged, 1);

    // A run by command keeps its edits in the history and never marks the song.
    start (&undo);
    runToEnd();
    runFor (600);
    EXPECT_EQ (markedUnchanged, 1);
    EXPECT_TRUE (undo.canUndo());
}

TEST_F (AlgoControllerTest, ARunByCommandKeepsItsNameAfterTheKey)
{
    undo.beginNewTransaction ("Run All Algorithms");
    start (&undo);
    deliverTuning (440.0, Tuning::done);
    deliverBeats (beatList (24), Step::result);
    deliverChords (chordTree ({ { 0.0, "G:maj" }, { 2.0, "D:maj" }, { 4.0, "E:min" }, { 6.0, "C:maj" } }), Step::result);
    EXPECT_EQ (chords.realKey.get(), "G");
    // The section result lands after the key edit closed its step.
    deliverSections (hierarchy (3), Step::result);
    EXPECT_FALSE (controller->running);
    for (const auto& name : undo.getUndoDescriptions())
        EXPECT_EQ (name, "Run All Algorithms");
    while (undo.canUndo())
        undo.undo();
    EXPECT_NE (chords.realKey.get(), "G");
}

// A song too short for sections: the chain's section step finds none, and the
// song gets one section over the whole song (as tf_analyse writes it) rather
// than none; a song that has sections keeps them.
TEST_F (AlgoControllerTest, NoSectionsFoundGivesOneSectionOverTheSong)
{
    for (const bool hadSections : { false, true })
    {
        SCOPED_TRACE (hadSections);
        if (hadSections)
            sections.clearSections (true, nullptr);
        else
            sections.setSectionTimings (juce::ValueTree (IDs::SectionTimings), nullptr);
        const auto before = sections.getSectionTimings().createCopy();
        const auto kept = sections.getSectionTimings().getChild (0);
        log.clear();
        start();
        deliverTuning (440.0, Tuning::done);
        deliverBeats (beatList (8), Step::result);
        deliverChords (chordTree ({ { 0.5, "C" }, { 2.5, "G" } }), Step::result);
        ASSERT_TRUE (log.contains ("start sections"));
        deliverSections (juce::ValueTree (IDs::Hierarchy), Step::result);
        EXPECT_FALSE (controller->running);
        const auto& list = sections.getSectionTimings();
        if (hadSections)
        {
            ASSERT_EQ (list.getNumChildren(), before.getNumChildren());
            EXPECT_EQ (list.getChild (0)[IDs::markerText], before.getChild (0)[IDs::markerText]);
            EXPECT_EQ (list.getChild (0), kept);
        }
        else
        {
            ASSERT_EQ (list.getNumChildren(), 1);
            EXPECT_EQ (list.getChild (0)[IDs::markerText].toString(), "A");
            EXPECT_EQ ((double) list.getChild (0)[IDs::startTime], 0.0);
        }
    }
}
