// A practice run end to end: the application plays a loop on the JACK dummy
// device with the phrase trainer on, and the speed rises pass by pass.
#include "beats/AlgoController.h"
#include "application/MainComponent.h"
#include "application/TheApp.h"
#include "audio/SongAudioPlayer.h"
#include "song/SongDocument.h"

#include "RunningAppFixture.h"

#include <gtest/gtest.h>

namespace
{
    // The playback speed after each step of the run, as the trainer reports it.
    struct SpeedLog : PhraseTrainerDataModel::Listener
    {
        explicit SpeedLog (DspDataModel& d) : dsp (d) {}
        void phraseTrainerProgressed() override { speeds.push_back (std::round (dsp.speed.get() * 100.0f) / 100.0f); }
        DspDataModel& dsp;
        std::vector<float> speeds;
    };
}

class PracticeLoop : public RunningApp
{
};

TEST_F (PracticeLoop, ThePhraseTrainerRaisesTheSpeedOnEveryPassThenStops)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    const auto wav = writeTestWav (folder.getChildFile ("phrase.wav"), 3.0);
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 2.9; }));
    ASSERT_NE (app->getPlayer(), nullptr);
    // The automatic analysis writes its own song tempo when it ends, and the
    // trainer's range follows the song tempo: set ours only after it.
    auto song = current();
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000));
    ASSERT_TRUE (runUntil ([&] { return ! song->getAlgoController()->running; }, 60000));

    auto& transport = app->transportModel;
    auto& trainer = app->GetPhraseTrainerDataModel();
    app->beatsModel.avgBpm = 100.0f;   // the song tempo the speeds are measured against
    transport.loopMode = LoopMode::dontMove;
    transport.SetLoopRegion ({ 0.5f, 1.0f }, nullptr);
    transport.SetLooping (true);
    trainer.setBpmRange (80.0f, 100.0f);
    trainer.setIncrementBpm (10.0f);
    trainer.setNumRepeats (1);
    trainer.setEnabled (true);
    ASSERT_FLOAT_EQ (app->dspModel.speed.get(), 0.8f);

    SpeedLog log (app->dspModel);
    trainer.addListener (&log);
    transport.SetPlayState (PlayState::playing);
    const bool ended = runUntil ([&] { return transport.playState.get() == PlayState::paused; }, 15000);
    trainer.removeListener (&log);
    transport.SetPlayState (PlayState::paused);

    ASSERT_TRUE (ended) << "playhead " << transport.playheadTime.get();
    // Play restarts the run (0.8); each pass then steps: 0.9, 1.0, and the end.
    ASSERT_GE (log.speeds.size(), 4u);
    const std::vector<float> last (log.speeds.end() - 3, log.speeds.end());
    EXPECT_EQ (last, (std::vector<float> { 0.9f, 1.0f, 1.0f }));
    EXPECT_FLOAT_EQ (log.speeds.front(), 0.8f);
    EXPECT_TRUE (trainer.finished);
    EXPECT_NEAR (transport.playheadTime.get(), 1.0, 0.01);   // paused at the loop end
}
