/*
 * Tests the transport model: playhead jumps, loop regions, play state, loading from a song and
 * loss of the audio device. Fixture wires the model to a host whose audio length and prepared
 * player are plain members, and to a Recorder that logs callbacks by name. Playback needs a
 * reported device, so Fixture reports one unless told otherwise. A separate group of tests reports
 * a loss from a second thread and then runs the message loop, because the play state changes there
 * and not in the reporting thread.
 */
#include "core/Identifiers.h"
#include "audio/AudioEngine.h"
#include "document/TransportModel.h"
#include "music/BeatsDataModel.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestTransportHost.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    struct Recorder : TransportModel::Listener
    {
        juce::StringArray calls;
        int jumps = 0;
        // Jump times are not negative, so -1 means that no jump has been heard.
        double lastJump = -1.0;
        PlayState lastState = PlayState::stopped;

        void transportTreeChanged (juce::ValueTree&) override { calls.add ("tree"); }
        void playheadTimeChanged (double) override { calls.add ("playheadTime"); }
        void playheadJumped (double t, bool) override { calls.add ("jumped"); ++jumps; lastJump = t; }
        void lastPlayheadStartTimeChanged (double) override { calls.add ("startTime"); }
        void playStateChanged (PlayState s) override { calls.add ("playState"); lastState = s; }
        void loopInnerRegionChanged (juce::Range<float>&) override { calls.add ("inner"); }
        void loopRegionChanged (juce::Range<float>&) override { calls.add ("outer"); }
        void loopingChanged (bool) override { calls.add ("looping"); }
        void selectedRangeChanged (juce::Range<float>&) override { calls.add ("selection"); }
        void looperNumRepeatsChanged (int) override { calls.add ("repeats"); }
        void loopModeChanged (LoopMode) override { calls.add ("loopMode"); }
        void looperCurrentLoopChanged (int) override { calls.add ("currentLoop"); }
    };

    // A transport wired to fixed lengths, with a device reported and a prepared player.
    struct Fixture
    {
        explicit Fixture (float gridLength = 100.0f, double audioLength = 100.0, bool withDevice = true)
        {
            // Two lengths are in play: the beat grid's bounds the loop regions, the host's is that
            // of the audio. The host callbacks read the members when called, so a test can change
            // them later. They also capture this, so a Fixture must not be copied or moved.
            bars.audioLength = (double) gridLength;
            host.length = [this] { return audio; };
            host.prepared = [this] { return playerPrepared; };
            audio = audioLength;
            // What counts is whether the pointer is null. It is the address of an int and must
            // never be dereferenced.
            if (withDevice)
                model.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&dummyDevice));
            // Added last, so the device report above is not among the recorded calls.
            model.listeners.add (&recorder);
        }

        TimeSignatureDataModel signatures;
        BeatsDataModel bars { signatures };
        double audio = 0.0;
        bool playerPrepared = true;
        int dummyDevice = 0;
        TestTransportHost host;
        juce::ValueTree settings { IDs::AppSettings };
        TransportModel model { host, juce::ValueTree (IDs::Transport), settings, bars, noLoopGrids(), noLoopGrids() };
        Recorder recorder;
    };
}

TEST (TransportModel, ClampTimeToAudioLengthTable)
{
    struct Case { double time, length, expected; };
    // A length of 0 means that none is known, so the time passes through, even -3. Otherwise it is
    // held in 0..length.
    const Case cases[] = { { -3, 0, -3 }, { -3, 100, 0 }, { 150, 100, 100 }, { 50, 100, 50 }, { 7, 0, 7 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (clampTimeToAudioLength (c.time, c.length), c.expected) << c.time << " / " << c.length;
}

TEST (TransportModel, SetPlayheadTimeClampsThePlayheadButNotTheJumpTime)
{
    Fixture f;
    // The jump time keeps the 150 that was asked for while the playhead stops at 100. With false
    // as first argument the start time stays at 7.
    f.model.lastPlayheadStartTime = 7.0;
    f.model.SetPlayheadTime (false, 150.0);
    EXPECT_DOUBLE_EQ (f.model.playheadTime.get(), 100.0);
    EXPECT_DOUBLE_EQ (f.model.playheadJumpedToTime.get(), 150.0);
    EXPECT_DOUBLE_EQ (f.model.lastPlayheadStartTime.get(), 7.0);

    // The lower bound applies to the jump time as well: -5 becomes 0 in all three.
    f.model.SetPlayheadTime (true, -5.0);
    EXPECT_DOUBLE_EQ (f.model.playheadTime.get(), 0.0);
    EXPECT_DOUBLE_EQ (f.model.playheadJumpedToTime.get(), 0.0);
    EXPECT_DOUBLE_EQ (f.model.lastPlayheadStartTime.get(), 0.0);
}

TEST (TransportModel, RepeatedJumpToTheSameTimeIsAnnouncedEachTime)
{
    Fixture f;
    f.model.SetPlayheadTime (false, 20.0);
    // Writing an equal value to a ValueTree notifies nobody, so the second jump to 20 needs an
    // announcement of its own or listeners would miss it.
    const int afterFirst = f.recorder.jumps;
    f.model.SetPlayheadTime (false, 20.0);
    EXPECT_EQ (f.recorder.jumps, afterFirst + 1);
    EXPECT_DOUBLE_EQ (f.recorder.lastJump, 20.0);
}

TEST (TransportModel, PlayheadCannotLeaveAPlayingLoop)
{
    Fixture f;
    f.model.SetLoopRegion ({ 10.0f, 20.0f }, nullptr);
    f.model.SetLoopInnerRegion ({ 10.0f, 20.0f }, nullptr);
    f.model.SetLooping (true);
    f.model.SetPlayState (PlayState::playing);
    // Puts the playhead inside the loop first. The jump to 25 is then refused outright: the
    // playhead stays at 12 and is not pulled to the loop end at 20.
    f.model.SetPlayheadTime (false, 12.0);

    f.model.SetPlayheadTime (false, 25.0);
    EXPECT_DOUBLE_EQ (f.model.playheadTime.get(), 12.0);
    f.model.SetPlayheadTime (false, 15.0);
    EXPECT_DOUBLE_EQ (f.model.playheadTime.get(), 15.0);
}

TEST (TransportModel, NoDeviceReportedMeansNoAudioDevice)
{
    Fixture f (100.0f, 100.0, false);
    f.model.SetPlayState (PlayState::playing);
    EXPECT_EQ (f.model.playState.get(), PlayState::noAudioDevice);
    // The tree holds the state as a number, so renumbering the enum would change what stored trees
    // mean.
    EXPECT_EQ ((int) f.model.tree[IDs::playState], 3);
}

TEST (TransportModel, LoopingOnOverAnEmptyInnerRegionPausesOnlyWhilePlaying)
{
    Fixture f;
    f.model.SetLoopInnerRegion ({ 12.0f, 12.0f }, nullptr);
    f.model.SetPlayState (PlayState::playing);
    // An empty loop has nothing to play, so switching looping on pauses playback. A stopped
    // transport stays stopped and does not become paused.
    f.model.SetLooping (true);
    EXPECT_EQ (f.model.playState.get(), PlayState::paused);

    Fixture g;
    g.model.SetLoopInnerRegion ({ 12.0f, 12.0f }, nullptr);
    g.model.SetPlayState (PlayState::stopped);
    g.model.SetLooping (true);
    EXPECT_EQ (g.model.playState.get(), PlayState::stopped);
}

TEST (TransportModel, LoopSettersKeepRegionsInsideTheBeatGrid)
{
    struct Case { float grid, start, end, expStart, expEnd; bool inner; };
    // The start is raised to 0 and the end cut to the grid length, but never below the start. A
    // grid of 0 therefore turns 10..20 into the empty 10..10, and -4..20 into 0..0. juce::Range
    // itself makes 5..3 into 5..5 before the setter sees it.
    const Case cases[] = {
        { 180.0f, -2.0f, 500.0f, 0.0f, 180.0f, false },
        { 0.0f, 10.0f, 20.0f, 10.0f, 10.0f, false },
        { 0.0f, -4.0f, 20.0f, 0.0f, 0.0f, true },
        { 180.0f, 5.0f, 3.0f, 5.0f, 5.0f, true },
        { 180.0f, 12.0f, 30.0f, 12.0f, 30.0f, true },
    };
    for (const auto& c : cases)
    {
        Fixture f (c.grid);
        if (c.inner)
            f.model.SetLoopInnerRegion ({ c.start, c.end }, nullptr);
        else
            f.model.SetLoopRegion ({ c.start, c.end }, nullptr);
        const auto r = c.inner ? f.model.loopInnerRegion.get() : f.model.loopRegion.get();
        // The saved copy must hold the limited region, not the one passed in.
        const auto saved = c.inner ? f.model.savedLoopInnerRegion : f.model.savedLoopRegion;
        EXPECT_FLOAT_EQ (r.getStart(), c.expStart) << c.start << ".." << c.end;
        EXPECT_FLOAT_EQ (r.getEnd(), c.expEnd) << c.start << ".." << c.end;
        EXPECT_EQ (saved, r);
    }
}

TEST (TransportModel, EmptyInnerRegionPausesLoopedPlaybackOnly)
{
    Fixture f;
    // The same rule from the other side: playback is already looping when the region collapses.
    // Without looping an empty region does not matter.
    f.model.SetLooping (true);
    f.model.SetPlayState (PlayState::playing);
    f.model.SetLoopInnerRegion ({ 12.0f, 12.0f }, nullptr);
    EXPECT_EQ (f.model.playState.get(), PlayState::paused);

    Fixture g;
    g.model.SetPlayState (PlayState::playing);
    g.model.SetLoopInnerRegion ({ 12.0f, 12.0f }, nullptr);
    EXPECT_EQ (g.model.playState.get(), PlayState::playing);
}

TEST (TransportModel, LoadFromSongFillsMissingRegionsAndStops)
{
    struct Case { const char* inner; const char* outer; float start, end; };
    // Regions are stored as start|end text, and a missing one is copied from the other, whichever
    // of the two it is.
    const Case cases[] = {
        { "4.000000|8.000000", nullptr, 4.0f, 8.0f },
        { nullptr, "2.000000|9.000000", 2.0f, 9.0f },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        juce::ValueTree song (IDs::Transport);
        if (c.inner != nullptr) song.setProperty (IDs::loopInnerRegion, c.inner, nullptr);
        if (c.outer != nullptr) song.setProperty (IDs::loopRegion, c.outer, nullptr);
        // A stored state of 1 must not survive the load. The model writes into the tree it is
        // given, and song is a handle on the same data, so the reset to 0 can be read back below.
        song.setProperty (IDs::playState, 1, nullptr);
        song.setProperty (IDs::playheadTime, 3.25, nullptr);

        f.model.LoadFromSong (song);
        EXPECT_EQ (f.model.loopRegion.get(), juce::Range<float> (c.start, c.end));
        EXPECT_EQ (f.model.loopInnerRegion.get(), juce::Range<float> (c.start, c.end));
        EXPECT_EQ (f.model.savedLoopRegion, f.model.loopRegion.get());
        EXPECT_EQ (f.model.playState.get(), PlayState::stopped);
        EXPECT_EQ ((int) song[IDs::playState], 0);
        EXPECT_DOUBLE_EQ (f.model.playheadJumpedToTime.get(), 3.25);
        // The song holds neither value, so these are defaults.
        EXPECT_EQ (f.model.looperBeatsToMove.get(), 8);
        EXPECT_EQ (f.model.looperPercentOfLoop.get(), 100);
    }
}

TEST (TransportModel, LoadFromSongAnnouncesTheTreeThenEachPropertyOnce)
{
    Fixture f;
    juce::ValueTree song (IDs::Transport);
    // The first load settles the tree, so the calls recorded from the second are the deliberate
    // replay and not real changes.
    f.model.LoadFromSong (song);
    f.recorder.calls.clear();
    f.model.LoadFromSong (song);   // nothing changes the second time

    auto& calls = f.recorder.calls;
    ASSERT_FALSE (calls.isEmpty());
    EXPECT_EQ (calls[0], "tree");
    for (auto* name : { "playheadTime", "jumped", "startTime", "playState", "inner", "outer", "looping",
                        "selection", "repeats", "loopMode", "currentLoop" })
        EXPECT_EQ (std::count (calls.begin(), calls.end(), juce::String (name)), 1) << name;
    // The tree call plus the eleven names above; a further callback would break the count.
    EXPECT_EQ (calls.size(), 12);
}

TEST (TransportModel, FirstLoadJoinsTheAudioEngineAndTakesItsDevice)
{
    Fixture f;   // a device was reported before the engine was there
    {
        // Joining the engine overrides the fixture's earlier report: the engine has no device, so
        // playback is refused.
        AudioEngine engine { nothingSavedEngineHost() };   // without a device manager: no device
        f.model.LoadFromSong (juce::ValueTree (IDs::Transport));
        EXPECT_TRUE (f.model.registeredWithAudioEngine);
        EXPECT_FALSE (f.model.audioDeviceAvailable);
        f.model.SetPlayState (PlayState::playing);
        EXPECT_EQ (f.model.playState.get(), PlayState::noAudioDevice);

        // Later loads take no new device report.
        int device = 0;
        // The engine still has no device, so if the next load asked it again the flag would fall
        // back to false.
        f.model.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));
        f.model.LoadFromSong (juce::ValueTree (IDs::Transport));
        EXPECT_TRUE (f.model.audioDeviceAvailable);
    }
}

TEST (TransportModel, LosingAndRegainingTheDeviceRestoresTheState)
{
    for (auto before : { PlayState::playing, PlayState::paused })
    {
        Fixture f;
        int device = 0;
        // The state at the moment of loss is remembered, so a paused transport comes back paused
        // and does not start playing.
        f.model.SetPlayState (before);
        f.model.OnAudioDeviceChanged (nullptr);
        EXPECT_EQ (f.model.playState.get(), PlayState::noAudioDevice);
        f.model.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));
        EXPECT_EQ (f.model.playState.get(), before);
    }

    // Without a prepared player a returning device leaves the transport stopped.
    Fixture g;
    int device = 0;
    // Takes effect on the finished fixture because host.prepared reads the member when called.
    g.playerPrepared = false;
    g.model.SetPlayState (PlayState::playing);
    g.model.OnAudioDeviceChanged (nullptr);
    g.model.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));
    EXPECT_EQ (g.model.playState.get(), PlayState::stopped);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so tests that need a message loop have a
// suite name of their own.
class TransportModelDeviceThread : public MessageLoopTest {};

TEST_F (TransportModelDeviceThread, LossReportedFromAnotherThreadIsHandledOnTheMessageThread)
{
    Fixture f;
    f.model.SetPlayState (PlayState::playing);

    std::thread deviceThread ([&] { f.model.OnAudioDeviceChanged (nullptr); });
    // After the join the report has been made but its message still waits. The availability flag
    // changes at once, the play state when the loop runs.
    deviceThread.join();

    EXPECT_FALSE (f.model.audioDeviceAvailable);
    EXPECT_EQ (f.model.playState.get(), PlayState::playing);   // not touched off the message thread
    ASSERT_TRUE (runUntil ([&] { return f.model.playState.get() == PlayState::noAudioDevice; }));
    EXPECT_EQ (f.recorder.lastState, PlayState::noAudioDevice);
    EXPECT_TRUE (f.model.wasPlayingWhenDeviceLost);
}

TEST_F (TransportModelDeviceThread, StaleLossReportIsDroppedWhenTheDeviceIsBack)
{
    Fixture f;
    int device = 0;
    f.model.SetPlayState (PlayState::playing);
    std::thread deviceThread ([&] { f.model.OnAudioDeviceChanged (nullptr); });
    deviceThread.join();
    // Made on the test's own thread before the loop has run, so this report overtakes the queued
    // loss. That loss must then give way to the current availability.
    f.model.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));
    runFor (50);
    EXPECT_EQ (f.model.playState.get(), PlayState::playing);
}

TEST_F (TransportModelDeviceThread, ReportPostedForADestroyedModelDoesNothing)
{
    // Held on the heap so the model can be destroyed while its report is still queued. The join
    // ensures that the thread has finished with it first.
    auto f = std::make_unique<Fixture>();
    std::thread deviceThread ([&] { f->model.OnAudioDeviceChanged (nullptr); });
    deviceThread.join();
    f.reset();
    // A model made now (possibly where the old one was) must not take the
    // stale report for its own.
    Fixture next;
    next.model.SetPlayState (PlayState::playing);
    runFor (50);
    // A loss taken by the wrong model would show in the flag, the play state or the memory of
    // having played, so all three are checked.
    EXPECT_TRUE (next.model.audioDeviceAvailable);
    EXPECT_EQ (next.model.playState.get(), PlayState::playing);
    EXPECT_FALSE (next.model.wasPlayingWhenDeviceLost);
}

TEST (TransportModel, SpacebarSettingIsStoredInTheSettingsTree)
{
    Fixture f;
    EXPECT_FALSE (f.model.spacebarPlaysFromLast);
    f.model.SetSpacebarPlaysFromLast (true);
    EXPECT_TRUE (f.model.spacebarPlaysFromLast);
    // f.settings is a handle on the tree the model was given, so the write can be read here and
    // passed on to a second model.
    EXPECT_TRUE ((bool) f.settings[IDs::SpacebarPlaysFromLast]);

    // A transport made on those settings starts with the stored choice.
    TestTransportHost host;
    TransportModel again { host, juce::ValueTree (IDs::Transport), f.settings, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    EXPECT_TRUE (again.spacebarPlaysFromLast);
}
