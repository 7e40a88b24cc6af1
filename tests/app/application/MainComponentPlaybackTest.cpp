// The play command with a count-in: the overlay's states on their own, and
// end to end on the JACK dummy device, where the count-in clicks come from
// the player's metronome source and playback then moves the player on.
#include "MainComponentFixture.h"

#include "audio/AudioEngine.h"
#include "audio/DspCommunicator.h"
#include "rt/DspProcessor.h"
#include "rt/MetronomeAudioSource.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "audio/TfAudioDeviceManager.h"
#include "music/MetronomeController.h"
#include "practice/CountInComponent.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestEnvironment.h"

using namespace CommandIDs;

// Adds no state to the fixture. The first two tests drive a CountInComponent by hand on the stack;
// the others issue startPlaying and look at the overlay that component makes.
class MainComponentPlaybackTest : public MainComponentFixture
{
};

TEST_F (MainComponentPlaybackTest, CountInOverlayStartsPlaybackAfterItsLastClick)
{
    auto& metronome = app->metronomeModel;
    // Switched off first, so that finding it enabled during counting shows the overlay turned it
    // on.
    metronome.setMetronomeEnabled (false);
    CountInComponent overlay (transport(), metronome);
    CountInComponent::Params params;
    params.beatsPerBar = 3;
    // One tick more than the three beats of the bar. Ticks 0, 1 and 2 show beats 1, 2 and 3, and
    // the fourth click is tick 0 again, which covers the wrap.
    params.totalTicks = 4;
    params.ticksPerBeat = 1;
    params.tickPeriod = 0.01f;
    overlay.restoreMetronome = false;
    // Set here because no play command runs in this test. The overlay is expected to clear it when
    // it finishes.
    metronome.countInRunning = true;
    overlay.StartCountIn (*component, { 300, 300 }, params, nullptr);
    EXPECT_EQ (overlay.getParentComponent(), component.get());
    EXPECT_EQ (overlay.getBounds(), component->getLocalBounds());

    // Counting is not reached inside StartCountIn, so the message loop has to run, here for up to
    // 2000 ms.
    ASSERT_TRUE (runUntil ([&] { return overlay.getState() == CountInComponent::counting; }, 2000));
    EXPECT_TRUE (metronome.enabled.get());   // clicking, free-running
    for (int tick = 0; tick < 3; ++tick)
        overlay.onClick (tick);
    EXPECT_EQ (overlay.getShownBeat(), 3);
    // Three of four clicks have arrived, so playback must not have begun yet.
    EXPECT_EQ (transport().playState.get(), PlayState::paused);
    overlay.onClick (0);   // the last click: wraps to beat 1
    EXPECT_EQ (overlay.getShownBeat(), 1);

    // Finishing also takes a turn of the message loop after the last click.
    ASSERT_TRUE (runUntil ([&] { return overlay.getState() == CountInComponent::finished; }, 2000));
    EXPECT_EQ (transport().playState.get(), PlayState::playing);
    EXPECT_FALSE (metronome.countInRunning);
    EXPECT_FALSE (metronome.enabled.get());
    EXPECT_EQ (overlay.getParentComponent(), nullptr);
}

TEST_F (MainComponentPlaybackTest, SpaceDuringTheCountInStartsPlayingAtOnce)
{
    auto& metronome = app->metronomeModel;
    CountInComponent overlay (transport(), metronome);
    CountInComponent::Params params;
    // The test delivers none of these eight clicks itself; the key press is what should end the
    // count-in, within 500 ms.
    params.totalTicks = 8;
    metronome.countInRunning = true;
    overlay.StartCountIn (*component, { 300, 300 }, params, nullptr);
    ASSERT_TRUE (runUntil ([&] { return overlay.getState() == CountInComponent::counting; }, 2000));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (runUntil ([&] { return transport().playState.get() == PlayState::playing; }, 500));
    EXPECT_FALSE (metronome.countInRunning);
}

TEST_F (MainComponentPlaybackTest, PlayWithoutAnAudioDeviceStartsNothing)
{
    // The premise of the test: an engine left alive by another test in the same process would stop
    // it here.
    ASSERT_EQ (AudioEngine::getInstance(), nullptr);
    // With the count-in enabled, a null overlay below can't be put down to the option being off.
    app->metronomeModel.countInEnabled = true;
    setPlayhead (5.0);
    invoke (startPlaying);
    EXPECT_EQ (transport().playState.get(), PlayState::paused);
    EXPECT_EQ (component->countInOverlay, nullptr);
}

TEST_F (MainComponentPlaybackTest, PlayCountsInOnTheDummyDeviceThenPlays)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "no JACK dummy server in this run";

    // Declared before the player and the controller, so it is destroyed after them.
    AudioEngine engine { nothingSavedEngineHost() };
    ASSERT_EQ (openOnJack (engine), "");
    auto& dm = *engine.getDeviceManager();
    ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);

    MetronomeAudioSource clicks;
    auto player = std::make_unique<SongAudioPlayer> (engine, app->audioModel, transport(), app->dspModel, clicks);
    auto& communicator = player->getCommunicator();
    // The controller's commands go through the lambda to the communicator obtained from player,
    // which is captured by reference.
    MetronomeController controller (clicks, [&communicator] (DspCommand::Ptr c) { communicator.postCommand (std::move (c)); },
                                    app->metronomeModel, app->dspModel, app->timeSignatureModel, app->beatsModel);

    // 40 s of quiet sound at the song's rate.
    const int rate = 44100, length = rate * (int) audioLength;
    // Two samples per frame: 44100 * 40 is 1,764,000 frames, so the vector holds 3,528,000 floats.
    // The cast to size_t comes before the doubling.
    auto data = std::make_shared<std::vector<float>> ((size_t) length * 2, 0.05f);
    ReferenceCountedBuffer::Ptr buffer = new ReferenceCountedBuffer ("song", data, length, (double) rate);
    // The model receives its source before the player is told to set its own; the assertion on
    // getSource() confirms that the player then has one.
    app->audioModel.SetAudioSource ("song.wav", std::make_shared<ProgressableMemoryAudioSource> (buffer, (double) rate), false, 0);
    player->SetAudioSource (false);
    ASSERT_NE (player->getSource(), nullptr);
    ASSERT_EQ (transport().playState.get(), PlayState::paused);
    component->player = player.get();

    auto& metronome = app->metronomeModel;
    metronome.countInEnabled = true;
    metronome.countInBars = 1;
    metronome.subdivisions = 1;
    app->dspModel.speed = 1.0f;
    setPlayhead (2.3);   // beat 1 of the bar at 2 s: four clicks at 120 BPM

    EXPECT_TRUE (invoke (startPlaying));
    ASSERT_NE (component->countInOverlay, nullptr);
    EXPECT_TRUE (metronome.countInRunning);
    // The 4/4 bar from 2 to 4 s has beats of 0.5 s, so 2.3 lies in the beat that starts at 2.0,
    // and 2.0 - 0.005 is 1.995. The position the user chose, 2.3, is kept apart in
    // lastPlayheadStartTime.
    EXPECT_NEAR (transport().playheadTime.get(), 1.995, 1e-4);   // 5 ms before the counted beat
    EXPECT_NEAR (transport().lastPlayheadStartTime.get(), 2.3, 1e-6);

    // Every command is inert while the count-in runs.
    juce::ApplicationCommandInfo info (gotoEnd);
    component->getCommandInfo (gotoEnd, info);
    EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // The outcome is stored and not asserted at once, because a failing ASSERT returns from the
    // test and would skip the teardown below.
    const bool started = runUntil ([&] { return transport().playState.get() == PlayState::playing; }, 10000);
    EXPECT_TRUE (started);
    // The audio thread's position (the window's playhead task copies it to the transport).
    const double startPosition = player->getPlayPositionSeconds();
    const bool advancing = runUntil ([&] { return player->getPlayPositionSeconds() > startPosition + 0.25; }, 5000);

    // Order matters from here: pause, let the message loop run for 50 ms, then detach component
    // from the player before the player is destroyed, and close the device last.
    transport().SetPlayState (PlayState::paused);
    runFor (50);
    component->player = nullptr;
    component->countInOverlay.reset();
    // An empty callback, so that a late tick can't call into something already torn down.
    clicks.setTickCallback ({});
    player.reset();
    dm.closeAudioDevice();

    ASSERT_TRUE (started);
    EXPECT_TRUE (advancing) << "position " << startPosition;
    EXPECT_GE (startPosition, 1.99);
    EXPECT_FALSE (metronome.countInRunning);
}
