// The practice controller on real transport and trainer models: loop passes
// counted, tempos and keys stepped, end actions run, runs restarted.
#include "PracticeFixture.h"

#include "practice/PlayroomController.h"

#include <gtest/gtest.h>

namespace
{
    struct Progress : PhraseTrainerDataModel::Listener
    {
        int count = 0;
        void phraseTrainerProgressed() override { ++count; }
    };

    struct PracticeRun : ::testing::Test, practicefixture::Models
    {
        PracticeRun() { phrase.addListener (&progress); }
        ~PracticeRun() override { phrase.removeListener (&progress); }

        void startLooping()
        {
            transport.SetLooping (true);
            transport.SetPlayState (PlayState::playing);
        }

        void setPhrase (float start, float end, float increment, int repeats)
        {
            phrase.setBpmRange (start, end);
            phrase.setIncrementBpm (increment);
            phrase.setNumRepeats (repeats);
        }

        // The tempo each pass plays at (from the playback speed), until the
        // run ends or maxPasses have played.
        std::vector<float> playPhrase (int maxPasses, std::vector<int>* loopCounts = nullptr)
        {
            std::vector<float> tempos;
            for (int i = 0; i < maxPasses && transport.playState.get() == PlayState::playing; ++i)
            {
                tempos.push_back (std::round (dsp.speed.get() * bars.getAvgBpm() * 10.0f) / 10.0f);
                if (loopCounts != nullptr)
                    loopCounts->push_back (transport.looperCurrentLoop.get());
                pass();
            }
            return tempos;
        }

        void useKeySequence (const char* sequence, int perKey, int sequenceRepeats)
        {
            key.predefinedSeq = 0;
            key.setKeySequence (sequence);
            key.repeatKey = perKey;
            key.repeatSequence = sequenceRepeats;
        }

        PlayroomController controller { nullptr, nullptr, nullptr, phrase, key, transport };
        Progress progress;
    };
}

TEST_F (PracticeRun, PlainRepeatsCountThePassesThenRunTheEndAction)
{
    struct Case
    {
        LoopMode mode;
        bool paused;          // the end action stopped playback at the loop end
        bool moved;           // the loop moved on and the count restarted
        bool restartOnPlay;   // the next Play rewinds and restarts the run
    };
    const Case cases[] = {
        { LoopMode::dontMove, true, false, true },
        { LoopMode::byBeats, false, true, false },
        { LoopMode::toNextNote, true, false, false },   // no note markers: the move cannot happen
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.mode);
        transport.SetPlayState (PlayState::paused);
        transport.SetLooping (false);
        transport.SetLoopRegion ({ 10.0f, 14.0f }, nullptr);
        transport.SetLoopInnerRegion ({ 10.0f, 14.0f }, nullptr);
        transport.loopMode = c.mode;
        transport.looperBeatsToMove = 4;
        transport.looperNumRepeats = 3;
        controller.restartPending = true;
        startLooping();

        std::vector<int> counts;
        for (int i = 0; i < 3; ++i)
        {
            counts.push_back (transport.looperCurrentLoop.get());
            pass();
        }
        EXPECT_EQ (counts, (std::vector<int> { 1, 2, 3 }));
        EXPECT_EQ (transport.playState.get() == PlayState::paused, c.paused);
        EXPECT_EQ (transport.loopRegion.get().getStart() != 10.0f, c.moved);
        if (c.paused)
        {
            EXPECT_FLOAT_EQ ((float) transport.playheadTime.get(), transport.loopRegion.get().getEnd());
        }
        if (c.moved)
        {
            EXPECT_EQ (transport.looperCurrentLoop.get(), 1);
        }
        EXPECT_EQ (controller.restartPending, c.restartOnPlay);
    }

    // After a pause at the end, Play starts the loop over with a fresh count.
    transport.loopMode = LoopMode::dontMove;
    transport.looperCurrentLoop = 3;
    controller.restartPending = true;
    transport.SetPlayState (PlayState::playing);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 1);
    EXPECT_FLOAT_EQ ((float) transport.playheadTime.get(), transport.loopRegion.get().getStart());
}

TEST_F (PracticeRun, EndlessPlainLoopNeverCountsOrStops)
{
    transport.looperNumRepeats = 0;
    startLooping();
    for (int i = 0; i < 25; ++i)
        pass();
    EXPECT_EQ (transport.looperCurrentLoop.get(), 1);
    EXPECT_EQ (transport.playState.get(), PlayState::playing);
}

TEST_F (PracticeRun, PhraseTrainerRaisesTheTempoStepByStepThenEnds)
{
    setPhrase (80.0f, 100.0f, 5.0f, 2);
    transport.loopMode = LoopMode::dontMove;
    transport.SetLooping (true);
    phrase.setEnabled (true);
    transport.SetPlayState (PlayState::playing);

    std::vector<int> counts;
    const auto tempos = playPhrase (30, &counts);
    EXPECT_EQ (tempos, (std::vector<float> { 80, 80, 85, 85, 90, 90, 95, 95, 100, 100 }));
    EXPECT_EQ (counts, (std::vector<int> { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4 }));
    EXPECT_TRUE (phrase.finished);
    EXPECT_EQ (transport.playState.get(), PlayState::paused);

    // The next Play starts the run again at the start tempo.
    transport.SetPlayState (PlayState::playing);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 0);
    EXPECT_FALSE (phrase.finished);
}

TEST_F (PracticeRun, PhraseTrainerClampsTheLastStepToTheEndTempo)
{
    struct Case
    {
        float start, end, increment;
        std::vector<float> tempos;
    };
    const Case cases[] = {
        { 80.0f, 98.0f, 5.0f, { 80, 85, 90, 95, 98 } },   // the step overshoots
        { 80.0f, 95.5f, 5.0f, { 80, 85, 90, 95.5f } },    // 95 lies within 1 BPM of the end: the end
        { 99.5f, 100.0f, 5.0f, { 99.5f } },               // start within 1 BPM of the end: done at once
        { 90.0f, 90.0f, 5.0f, { 90 } },
    };
    transport.loopMode = LoopMode::dontMove;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.end);
        transport.SetPlayState (PlayState::paused);
        transport.SetLooping (false);
        setPhrase (c.start, c.end, c.increment, 1);
        controller.restartPending = true;
        transport.SetLooping (true);
        phrase.setEnabled (true);
        transport.SetPlayState (PlayState::playing);
        EXPECT_EQ (playPhrase (30), c.tempos);
        EXPECT_EQ (transport.playState.get(), PlayState::paused);
    }
}

TEST_F (PracticeRun, PhraseRepeatZeroMovesOnlyThroughTheButtons)
{
    setPhrase (80.0f, 100.0f, 5.0f, 0);
    transport.loopMode = LoopMode::dontMove;
    startLooping();
    phrase.setEnabled (true);

    const int before = progress.count;
    for (int i = 0; i < 5; ++i)
        pass();
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);
    EXPECT_EQ (progress.count, before);   // nothing happened, nobody was told

    transport.SetPlayheadTime (false, 12.5);
    controller.stepTrainer (+1);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.85f);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 1);
    EXPECT_FLOAT_EQ ((float) transport.playheadTime.get(), 10.0f);   // rewound to the loop start

    controller.stepTrainer (-1);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 0);
    controller.stepTrainer (-1);   // already at the start tempo
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 0);
    EXPECT_EQ (phrase.repeatCounter, 1);

    for (int i = 0; i < 4; ++i)
        controller.stepTrainer (+1);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 1.0f);
    EXPECT_EQ (transport.playState.get(), PlayState::playing);
    controller.stepTrainer (+1);   // at the end tempo: the run ends
    EXPECT_TRUE (phrase.finished);
    EXPECT_EQ (transport.playState.get(), PlayState::paused);

    // Without looping the buttons do nothing.
    transport.SetLooping (false);
    const double speed = dsp.speed.get();
    controller.stepTrainer (+1);
    EXPECT_EQ (dsp.speed.get(), speed);
}

TEST_F (PracticeRun, KeyTrainerPlaysEachKeyThenWrapsAndEnds)
{
    struct Case
    {
        int sequenceRepeats;
        int passesUntilEnd;   // 0: never ends
    };
    const Case cases[] = { { 1, 6 }, { 2, 12 }, { 0, 0 } };
    transport.loopMode = LoopMode::dontMove;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sequenceRepeats);
        transport.SetPlayState (PlayState::paused);
        transport.SetLooping (false);
        useKeySequence ("C D E ", 2, c.sequenceRepeats);
        controller.restartPending = true;
        transport.SetLooping (true);
        key.setEnabled (true);
        transport.SetPlayState (PlayState::playing);

        std::vector<int> semitones, counts;
        int played = 0;
        while (played < 30 && transport.playState.get() == PlayState::playing)
        {
            semitones.push_back (dsp.semitones.get());
            counts.push_back (transport.looperCurrentLoop.get());
            pass();
            ++played;
        }
        EXPECT_EQ (played, c.passesUntilEnd == 0 ? 30 : c.passesUntilEnd);
        EXPECT_EQ (std::vector<int> (semitones.begin(), semitones.begin() + 6), (std::vector<int> { 0, 0, 2, 2, 4, 4 }));
        EXPECT_EQ (std::vector<int> (counts.begin(), counts.begin() + 6), (std::vector<int> { 1, 1, 2, 2, 3, 3 }));
        if (c.passesUntilEnd != 0)
        {
            EXPECT_TRUE (key.finished);
            EXPECT_EQ (dsp.semitones.get(), 0);   // the first key again
        }
        key.setEnabled (false);
    }
}

TEST_F (PracticeRun, KeyButtonsStayOnTheFirstKeyAndWrapAfterTheLast)
{
    useKeySequence ("C D E ", 2, 3);
    startLooping();
    key.setEnabled (true);

    controller.stepTrainer (-1);
    EXPECT_EQ (key.currentKeyIndex, 0);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 1);
    controller.stepTrainer (+1);
    controller.stepTrainer (+1);
    EXPECT_EQ (dsp.semitones.get(), 4);
    controller.stepTrainer (+1);
    EXPECT_EQ (key.currentKeyIndex, 0);
    EXPECT_EQ (key.sequenceCount, 2);
    EXPECT_EQ (transport.playState.get(), PlayState::playing);

    // Lowering the repeats per key below what has been played moves on at once.
    key.repeatKey = 3;
    pass();
    pass();
    EXPECT_EQ (key.keyRepeatCount, 3);
    key.repeatKey = 2;
    EXPECT_EQ (key.currentKeyIndex, 1);
    EXPECT_EQ (dsp.semitones.get(), 2);
}

TEST_F (PracticeRun, DraggingOneHandleKeepsTheCountMovingTheLoopRestartsIt)
{
    transport.looperNumRepeats = 9;
    startLooping();
    pass();
    pass();
    ASSERT_EQ (transport.looperCurrentLoop.get(), 3);

    transport.SetLoopRegion ({ 10.0f, 16.0f }, nullptr);   // end handle
    EXPECT_EQ (transport.looperCurrentLoop.get(), 3);
    transport.SetLoopRegion ({ 8.0f, 16.0f }, nullptr);    // start handle
    EXPECT_EQ (transport.looperCurrentLoop.get(), 3);
    transport.SetLoopRegion ({ 20.0f, 28.0f }, nullptr);   // the whole loop
    EXPECT_EQ (transport.looperCurrentLoop.get(), 1);

    // The same for a phrase run: back to the start tempo.
    setPhrase (80.0f, 100.0f, 5.0f, 1);
    phrase.setEnabled (true);
    pass();
    pass();
    ASSERT_FLOAT_EQ (dsp.speed.get(), 0.9f);
    transport.SetLoopRegion ({ 20.0f, 30.0f }, nullptr);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.9f);
    transport.SetLoopRegion ({ 30.0f, 34.0f }, nullptr);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);
}

TEST_F (PracticeRun, LoopingOffPausesTheTrainerUntilLoopingReturns)
{
    dsp.speed = 0.7f;
    setPhrase (80.0f, 100.0f, 5.0f, 1);
    startLooping();
    phrase.setEnabled (true);
    pass();
    ASSERT_FLOAT_EQ (dsp.speed.get(), 0.85f);

    transport.SetLooping (false);
    EXPECT_FALSE (phrase.enabled.get());
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.7f);   // the speed from before the trainer
    const int before = progress.count;
    pass();
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.7f);
    EXPECT_EQ (progress.count, before + 1);    // only told

    transport.SetPlayheadTime (false, 50.0);
    transport.SetLooping (true);
    EXPECT_TRUE (phrase.enabled.get());
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);
    EXPECT_FLOAT_EQ ((float) transport.playheadTime.get(), 10.0f);

    // The trainers exclude each other.
    useKeySequence ("C D ", 1, 1);
    key.setEnabled (true);
    EXPECT_FALSE (phrase.enabled.get());
    EXPECT_EQ (controller.savedTrainer, 2);
    phrase.setEnabled (true);
    EXPECT_FALSE (key.enabled.get());
}

// Before every pass ends, the playback parameters hold what the next pass
// will play with (0 where it keeps a setting), so playback can start that
// pass with it; the plan is what the pass then really sets.
TEST_F (PracticeRun, EachPassPlansTheTempoOrKeyTheNextPassPlays)
{
    transport.loopMode = LoopMode::dontMove;

    // The key trainer: two passes a key over three keys, the sequence once.
    useKeySequence ("C D E ", 2, 1);
    controller.restartPending = true;
    transport.SetLooping (true);
    key.setEnabled (true);
    transport.SetPlayState (PlayState::playing);
    std::vector<float> planned, played;
    while (transport.playState.get() == PlayState::playing && played.size() < 10)
    {
        planned.push_back (dsp.getNextPassPitchScale());
        const float before = dsp.pitchScale.get();
        pass();
        played.push_back (dsp.pitchScale.get() != before ? dsp.pitchScale.get() : 0.0f);
        EXPECT_EQ (dsp.getNextPassSpeed(), 0.0f);
    }
    const float d = DspDataModel::pitchScaleFor (0, 2, 0), e = DspDataModel::pitchScaleFor (0, 4, 0);
    EXPECT_EQ (planned, (std::vector<float> { 0.0f, d, 0.0f, e, 0.0f, 0.0f }));   // the last pass ends the run
    EXPECT_EQ (std::vector<float> (played.begin(), played.end() - 1), std::vector<float> (planned.begin(), planned.end() - 1));
    key.setEnabled (false);
    EXPECT_EQ (dsp.getNextPassPitchScale(), 0.0f);

    // The phrase trainer: 80 to 90 in steps of 5, twice each, at an average of 100.
    setPhrase (80.0f, 90.0f, 5.0f, 2);
    controller.restartPending = true;
    phrase.setEnabled (true);
    transport.SetPlayState (PlayState::paused);
    transport.SetPlayState (PlayState::playing);
    planned.clear();
    played.clear();
    while (transport.playState.get() == PlayState::playing && played.size() < 10)
    {
        planned.push_back (dsp.getNextPassSpeed());
        const float before = dsp.speed.get();
        pass();
        played.push_back (dsp.speed.get() != before ? dsp.speed.get() : 0.0f);
        EXPECT_EQ (dsp.getNextPassPitchScale(), 0.0f);
    }
    EXPECT_EQ (planned, (std::vector<float> { 0.0f, 0.85f, 0.0f, 0.9f, 0.0f, 0.0f }));
    EXPECT_EQ (std::vector<float> (played.begin(), played.end() - 1), std::vector<float> (planned.begin(), planned.end() - 1));

    // Looping off drops the plan.
    transport.SetPlayState (PlayState::playing);
    transport.SetLooping (false);
    EXPECT_EQ (dsp.getNextPassSpeed(), 0.0f);
}
