// The main component's commands on the fixture song, invoked through the
// application's command manager.
#include "MainComponentFixture.h"

#include "application/WebLinks.h"
#include "markers/SimplifyChordOptions.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "views/MarkerTrack.h"
#include "views/WaveformWorkArea.h"

using namespace CommandIDs;
namespace Std = juce::StandardApplicationCommandIDs;

class MainComponentCommandsTest : public MainComponentFixture
{
};

TEST_F (MainComponentCommandsTest, ListsTheTableCommandsAndDescribesThemFromTheLiveState)
{
    // The total and the first ID pin the command table as a whole, so adding or removing a command
    // means updating the count here.
    juce::Array<juce::CommandID> ids;
    component->getAllCommands (ids);
    EXPECT_EQ (ids.size(), 160);
    EXPECT_EQ (ids.getFirst(), playResume);

    juce::ApplicationCommandInfo info (playResume);
    component->getCommandInfo (playResume, info);
    EXPECT_EQ (info.shortName, "Play/Resume Audio");
    EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isTicked, 0);   // paused

    // Zooming to the loop depends on looping being on, so switching it off must grey the command.
    // The flags are computed anew on each getCommandInfo call, which is why a fresh info object is
    // filled after the change.
    transport().isLooping = false;
    juce::ApplicationCommandInfo loopInfo (zoomToFitLoop);
    component->getCommandInfo (zoomToFitLoop, loopInfo);
    EXPECT_NE (loopInfo.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // A running count-in greys everything.
    app->metronomeModel.countInRunning = true;
    // zoomIn has nothing to do with the metronome, which makes it a fair sample for a rule that
    // covers every command. The flag is cleared again below so that it does not outlast the check.
    juce::ApplicationCommandInfo during (zoomIn);
    component->getCommandInfo (zoomIn, during);
    EXPECT_NE (during.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    app->metronomeModel.countInRunning = false;
}

// A preset sets the speed outright, while a BPM step works on the tempo being heard: average BPM
// times speed, plus or minus the step, divided by the average again. At 120 BPM and speed 1, five
// down is 115 / 120 = 0.958.
TEST_F (MainComponentCommandsTest, SpeedPresetsAndBpmSteps)
{
    struct Case { juce::CommandID id; float avgBpm; float speed; double expected; };
    // The clamped rows overshoot before they are limited: 120 * 0.1 - 5 = 7 BPM would be a speed
    // of 0.058, held at 0.1, and 120 * 1.98 + 5 = 242.6 BPM would be 2.02, held at 2.0.
    const Case cases[] = {
        { setSpeed010, 120.0f, 1.0f, 0.1 },
        { setSpeed075, 120.0f, 1.0f, 0.75 },
        { speedDown5Bpm, 120.0f, 1.0f, 115.0 / 120.0 },
        { speedDown5Bpm, 120.0f, 0.1f, 0.1 },          // clamped at the slowest speed
        { speedUp5Bpm, 120.0f, 1.98f, 2.0 },           // and at the fastest
        { speedUp1Bpm, 100.0f, 0.99f, 1.0 },           // lands exactly on 1
        { speedUp1Bpm, 0.0f, 0.8f, 0.8 },              // no tempo: nothing to step against
    };
    for (const auto& c : cases)
    {
        app->beatsModel.avgBpm = c.avgBpm;
        app->dspModel.speed = c.speed;
        EXPECT_TRUE (invoke (c.id)) << c.id;
        const double speed = app->dspModel.speed.get();
        // With an average of 0 BPM the step would divide by zero, so this guards against an
        // infinite or NaN speed getting into the DSP model.
        EXPECT_TRUE (std::isfinite (speed));
        EXPECT_NEAR (speed, c.expected, 1.0e-6) << juce::String::toHexString (c.id) << " at " << c.avgBpm;
    }
    // The loop above allows an error of 1e-6, so the step from 99 to 100 BPM is repeated here with
    // an exact comparison: the speed must be 1.0f itself, not a neighbouring float.
    app->beatsModel.avgBpm = 100.0f;
    app->dspModel.speed = 0.99f;
    invoke (speedUp1Bpm);
    EXPECT_EQ (app->dspModel.speed.get(), 1.0f);
}

// The view gets a margin of 2.5 % of the fitted length on either side. The loop from 10 to 30 is
// 20 s long, so 0.5 s is added at each end and the view runs from 9.5 to 30.5.
TEST_F (MainComponentCommandsTest, ZoomToFitLoopAndNotes)
{
    setLoop (10.0f, 30.0f);
    EXPECT_TRUE (invoke (zoomToFitLoop));
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getStart(), 9.5, 1e-6);
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getEnd(), 30.5, 1e-6);

    // An empty loop leaves the view alone.
    setLoop (12.0f, 12.0f);
    invoke (zoomToFitLoop);
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getStart(), 9.5, 1e-6);

    // Before the first note: 0 .. first note.
    setPlayhead (2.0);
    invoke (zoomToFitNotes);
    // -0.1 .. 4.1, moved inside the song without losing length.
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getStart(), 0.0, 1e-6);
    // The first note is at 4 s, so the margin is 0.1 s and the range 4.2 s long. Shifting it to
    // start at 0 keeps that length, which is why the end is 4.2 and not 4.1.
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getEnd(), 4.2, 1e-6);
    setPlayhead (9.0);
    invoke (zoomToFitNotes);
    // From 9 s the notes on either side are at 8 and 16 s; 2.5 % of those 8 s is 0.2 s, giving 7.8
    // to 16.2.
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getStart(), 7.8, 1e-6);
    EXPECT_NEAR (app->viewAreaModel.visibleRange.get().getEnd(), 16.2, 1e-6);
}

// Forward moves go strictly past the position they start on, and backward moves strictly before
// it, so repeated presses keep travelling. While playing, the bar search backwards starts 0.4 s
// earlier: from 12.3 s it looks from 11.9 s and finds 10, whereas a search from 12.3 itself would
// only return to 12.
TEST_F (MainComponentCommandsTest, BarAndBeatNavigation)
{
    struct Case { juce::CommandID id; double playhead; bool playing; double expected; };
    const Case cases[] = {
        { gotoPreviousBar, 12.0, false, 10.0 },
        { gotoPreviousBar, 12.3, true, 10.0 },    // looks back from 11.9 while playing
        { gotoPreviousBar, 13.0, false, 12.0 },
        { gotoNextBar, 12.0, false, 14.0 },       // on a bar line: the following one
        { gotoNextBar, 12.000001, false, 14.0 },  // within the tolerance
        { gotoNextBar, 12.5, false, 14.0 },
        { gotoNextBeat, 21.5, false, 22.0 },      // 3/4 with bars 1.5 s apart: 0.5 s beats
        { gotoNextBeat, 22.0, false, 22.5 },
        { gotoPreviousBeat, 22.5, false, 22.0 },
        { gotoNextBeat, 4.0, false, 4.5 },        // 4/4 with bars 2 s apart
        { gotoStart, 7.0, false, 0.0 },
        { gotoEnd, 7.0, false, 40.0 },
        { gotoNextSection, 12.0, false, 20.0 },
        { gotoPreviousSection, 20.0, false, 10.0 },
        { gotoNextSubSection, 12.0, false, 15.0 },
        { gotoNextNote, 5.0, false, 8.0 },
        { gotoPreviousNote, 8.0, false, 4.0 },
        { gotoPreviousNote, 1.0, false, 4.0 },    // before the first note: its start
    };
    for (const auto& c : cases)
    {
        // The playhead is placed while paused and the case's own play state is set last, so a case
        // that ran while playing does not affect how the next one is set up.
        transport().playState = PlayState::paused;
        setPlayhead (c.playhead);
        transport().playState = c.playing ? PlayState::playing : PlayState::paused;
        EXPECT_TRUE (invoke (c.id));
        EXPECT_NEAR (transport().playheadTime.get(), c.expected, 1e-4)
            << juce::String::toHexString (c.id) << " from " << c.playhead;
        // Each jump also becomes the position that playing from the last start returns to, so both
        // times have to move together.
        EXPECT_NEAR (transport().lastPlayheadStartTime.get(), c.expected, 1e-4);
    }
}

// From inside a loop the first press goes to the loop's start. The second finds the playhead
// already there and goes on to 0, so the start of the song stays within reach while looping.
TEST_F (MainComponentCommandsTest, GotoStartVisitsTheLoopStartFirst)
{
    setLoop (6.0f, 12.0f);
    setPlayhead (9.0);
    invoke (gotoStart);
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 6.0);
    invoke (gotoStart);
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 0.0);
}

TEST_F (MainComponentCommandsTest, SongWithoutBarsKeepsBarBeatAndNudgeCommandsStill)
{
    // An empty set of timings replaces the fixture's bars. The bar, beat and nudge commands then
    // have no grid to measure by and must leave the playhead exactly where it is, while gotoEnd
    // needs only the song's length and still reaches 40.
    app->beatsModel.setBarTimings (std::make_shared<BeatTimings>(), true, nullptr, true);
    setPlayhead (7.0);
    for (auto id : { gotoNextBar, gotoPreviousBar, gotoNextBeat, gotoPreviousBeat, nudgePlayheadForward, nudgePlayheadBackward })
    {
        invoke (id);
        EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 7.0) << juce::String::toHexString (id);
    }
    invoke (gotoEnd);
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 40.0);
}

// One pair of keys serves both notes and sub-sections, and keysControlNotes picks the target when
// the command runs. From 12 s the next sub-section is at 15 s; with the flag set, the next note
// after 15 s is at 16 s.
TEST_F (MainComponentCommandsTest, NoteOrSubSectionCommandsHandOverAfterReturning)
{
    component->keysControlNotes = false;
    setPlayhead (12.0);
    EXPECT_TRUE (invoke (gotoNextNoteOrSubSection));
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 12.0);   // not yet: the hand-over is posted
    // The posted jump arrives only when the message loop runs, so the test pumps it until the
    // playhead leaves its old value. Checking straight after invoke would still see the old time.
    ASSERT_TRUE (runUntil ([this] { return transport().playheadTime.get() != 12.0; }, 2000));
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 15.0);

    component->keysControlNotes = true;
    invoke (gotoNextNoteOrSubSection);
    ASSERT_TRUE (runUntil ([this] { return transport().playheadTime.get() != 15.0; }, 2000));
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 16.0);
}

TEST_F (MainComponentCommandsTest, ToggleLoopMakesAFourBarDefaultLoop)
{
    struct Case { double playhead; float start, end; };
    // Bars every 2 s to 20 s, then 1.5 s; near the end fewer than four bars
    // remain, so the loop ends at the last bar line (past the audio, so at its end).
    for (auto c : { Case { 5.0, 4.0f, 12.0f }, Case { 20.5, 20.0f, 26.0f }, Case { 36.0, 35.0f, 40.0f } })
    {
        // An empty region with looping off makes the command build a default loop. Without this
        // reset, the region kept from the previous case would still be there.
        setLoop (0.0f, 0.0f, false);
        setPlayhead (c.playhead);
        EXPECT_TRUE (invoke (toggleLoop));
        EXPECT_TRUE (transport().isLooping.get());
        EXPECT_FLOAT_EQ (innerLoop().getStart(), c.start) << c.playhead;
        EXPECT_FLOAT_EQ (innerLoop().getEnd(), c.end) << c.playhead;
        // The inner loop and the transport's loop region are held separately, so a command that
        // changes one has to bring the other along. The start of the loop also becomes the
        // position to play from.
        EXPECT_FLOAT_EQ (transport().loopRegion.get().getEnd(), c.end);
        EXPECT_NEAR (transport().lastPlayheadStartTime.get(), c.start, 1e-6);
        invoke (toggleLoop);
        EXPECT_FALSE (transport().isLooping.get());
        EXPECT_FLOAT_EQ (innerLoop().getStart(), c.start);   // the region stays
    }
}

TEST_F (MainComponentCommandsTest, DefaultLoopOfASongWithAPickupStartsOnTheBarUnderThePlayhead)
{
    // Bar lines from 1 s on, numbered from 1: the model puts a pickup bar before them.
    std::vector<float> times;
    // Bar lines fall on 1, 3, 5 and so on up to 29 s. The playhead at 5.5 lies in the bar that
    // starts at 5, and four bars on is 13. Counting the pickup bar wrongly would shift the start
    // by one bar, to 3 or 7.
    for (int i = 0; i < 15; ++i)
        times.push_back (1.0f + 2.0f * (float) i);
    setBars (times, 1);
    setLoop (0.0f, 0.0f, false);
    setPlayhead (5.5);
    invoke (toggleLoop);
    EXPECT_FLOAT_EQ (innerLoop().getStart(), 5.0f);
    EXPECT_FLOAT_EQ (innerLoop().getEnd(), 13.0f);
}

// The command compares the loop with the unit under the playhead. At 5.0 the bar is 4 to 6: the
// first press sets that range and turns looping on, and the second finds it already looping and
// turns it off but keeps the range.
TEST_F (MainComponentCommandsTest, LoopBarPressedTwiceLoopsThenStops)
{
    setLoop (0.0f, 0.0f, false);
    setPlayhead (5.0);
    invoke (loopBar);
    EXPECT_TRUE (transport().isLooping.get());
    EXPECT_EQ (innerLoop(), juce::Range<float> (4.0f, 6.0f));
    invoke (loopBar);
    EXPECT_FALSE (transport().isLooping.get());
    EXPECT_EQ (innerLoop(), juce::Range<float> (4.0f, 6.0f));

    // A set-state invocation asking for on loops the unit even when it matches.
    EXPECT_TRUE (invokeWithState (loopSection, true));
    EXPECT_TRUE (transport().isLooping.get());
    EXPECT_EQ (innerLoop(), juce::Range<float> (0.0f, 10.0f));
}

TEST_F (MainComponentCommandsTest, LoopBetweenNotesWithoutNotesCollapsesToThePlayhead)
{
    juce::ValueTree none (IDs::Markers);
    app->notesModel.SetNotesTree (none, nullptr);
    setLoop (2.0f, 8.0f, false);
    setPlayhead (7.0);
    // Calling perform on the component skips the command manager's check that the command is
    // enabled, so this exercises the command's own handling of a song without notes. With no note
    // on either side, both edges fall back to the playhead at 7, giving an empty range with
    // looping on.
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (loopBetweenNotes)));
    EXPECT_EQ (innerLoop(), juce::Range<float> (7.0f, 7.0f));
    EXPECT_EQ (transport().loopRegion.get(), juce::Range<float> (7.0f, 7.0f));
    EXPECT_TRUE (transport().isLooping.get());
}

// Each case starts from a fresh loop and moves one edge to a neighbouring marker, note or bar
// line, leaving the other edge alone. An edge that already sits on a bar line goes to the
// following one, so 4 to 8 expands to 4 to 10. A reduction that would leave nothing is refused, as
// with the loop from 4 to 6.
TEST_F (MainComponentCommandsTest, LoopEdgeMoves)
{
    struct Case { juce::CommandID id; float s, e; float expectedStart, expectedEnd; };
    const Case cases[] = {
        { expandLoopEndToNextSection, 30.0f, 35.0f, 30.0f, 40.0f },      // from the last section: the song's end
        { expandLoopStartToPreviousSection, 12.0f, 18.0f, 10.0f, 18.0f },
        { reduceLoopStartToNextSection, 5.0f, 25.0f, 5.0f, 20.0f },      // moves the end back
        { reduceLoopEndToPreviousSection, 5.0f, 25.0f, 10.0f, 25.0f },   // moves the start on
        { expandLoopEndToNextSubSection, 11.0f, 12.0f, 11.0f, 15.0f },
        { reduceLoopStartToNextSubSection, 11.0f, 22.0f, 15.0f, 22.0f },
        { expandLoopStartToPreviousNote, 9.0f, 12.0f, 8.0f, 12.0f },
        { expandLoopEndToNextNote, 9.0f, 12.0f, 9.0f, 16.0f },
        { reduceLoopEndToPreviousNote, 5.0f, 12.0f, 5.0f, 8.0f },
        { expandLoopStartToPreviousBar, 4.0f, 8.0f, 2.0f, 8.0f },        // on a bar line: one bar earlier
        { expandLoopEndToNextBar, 4.0f, 8.0f, 4.0f, 10.0f },
        { reduceLoopStartToNextBar, 4.0f, 8.0f, 6.0f, 8.0f },
        { reduceLoopEndToPreviousBar, 4.0f, 6.0f, 4.0f, 6.0f },          // a one-bar loop stays
        { reduceLoopEndToPreviousBar, 4.0f, 10.0f, 4.0f, 8.0f },
    };
    for (const auto& c : cases)
    {
        setLoop (c.s, c.e);
        EXPECT_TRUE (invoke (c.id));
        EXPECT_FLOAT_EQ (innerLoop().getStart(), c.expectedStart) << juce::String::toHexString (c.id);
        EXPECT_FLOAT_EQ (innerLoop().getEnd(), c.expectedEnd) << juce::String::toHexString (c.id);
        // The commands edit the loop at both levels, so the transport's region must match the
        // inner loop exactly after every move.
        EXPECT_EQ (transport().loopRegion.get(), innerLoop());
    }

    // One pixel of the timeline: the visible length over its width.
    auto* workArea = component->workspace->mainPanels.workArea.get();
    ASSERT_GT (workArea->getTimelineViewWidth(), 0);
    // The step is worked out from the current zoom, so the same command moves the edge further
    // when more of the song is visible. The width is asserted above zero first because it is the
    // divisor here.
    const float pixel = (float) (app->viewAreaModel.visibleRange.get().getLength() / workArea->getTimelineViewWidth());
    setLoop (4.0f, 8.0f);
    invoke (expandLoopEndBitForward);
    EXPECT_NEAR (innerLoop().getEnd(), 8.0f + pixel, 1e-5);
    invoke (reduceLoopStartBitForward);
    EXPECT_NEAR (innerLoop().getStart(), 4.0f + pixel, 1e-5);

    // The pixel moves stop at the song's ends: a loop from 0 never gains a
    // negative start, nor a negative time to play from.
    const auto songEnd = (float) audioLength;
    // With the loop covering the whole song, either step would carry its edge outside the audio:
    // the start to minus one pixel and the end past the song's length. Both have to stay put.
    setLoop (0.0f, songEnd);
    invoke (expandLoopStartBitBackward);
    invoke (expandLoopEndBitForward);
    EXPECT_FLOAT_EQ (innerLoop().getStart(), 0.0f);
    EXPECT_FLOAT_EQ (innerLoop().getEnd(), songEnd);
    EXPECT_GE (transport().lastPlayheadStartTime.get(), 0.0);

    // None of the loop commands is undoable.
    EXPECT_FALSE (song->getUndoManager().canUndo());
}

// The component plans with the playhead, the speed and the metronome's settings.
TEST_F (MainComponentCommandsTest, CountInPlanCountsToTheBeatUnderThePlayhead)
{
    app->metronomeModel.countInBars = 1;
    app->metronomeModel.subdivisions = 1;
    app->dspModel.speed = 1.0f;
    // The playhead is 1.2 s into a bar with 0.5 s beats, so two whole beats have passed and it
    // lies in the third, which begins at 4.0 + 2 * 0.5 = 5.0. The plan aims at that beat's start,
    // not at the playhead itself.
    setPlayhead (5.2);   // beat 3 of the 4/4 bar at 4 s
    auto plan = component->planCountIn();
    ASSERT_TRUE (plan.valid);
    EXPECT_EQ (plan.beat, 3);
    EXPECT_EQ (plan.beatsPerBar, 4);
    EXPECT_NEAR (plan.beatStart, 5.0, 0.001);
    EXPECT_EQ (plan.totalTicks, 6);   // four beats of the count bar and two to beat 3
    EXPECT_NEAR (plan.tempo, 120.0f, 0.01f);
    EXPECT_NEAR (plan.beatPeriod, 0.5f, 1e-5f);

    // Half speed doubles the beat from 0.5 to 1.0 s, and two subdivisions halve the tick to 0.5 s.
    // The count still covers six beats, now with two ticks each, so 12 in all.
    app->dspModel.speed = 0.5f;
    app->metronomeModel.subdivisions = 2;
    plan = component->planCountIn();
    EXPECT_NEAR (plan.beatPeriod, 1.0f, 1e-5f);
    EXPECT_NEAR (plan.tickPeriod, 0.5f, 1e-5f);
    EXPECT_EQ (plan.totalTicks, 12);
    // The 3/4 part, a pickup bar and a lone bar line are planned in the music layer's own test.
}

// Without a device playResume cannot start anything, so a stopped transport stays stopped. Pausing
// needs no device and still works from the playing state.
TEST_F (MainComponentCommandsTest, TransportCommandsWithoutADeviceDoNotStartPlayback)
{
    setPlayhead (3.0);
    transport().playState = PlayState::stopped;
    invoke (playResume);
    EXPECT_EQ (transport().playState.get(), PlayState::stopped);

    transport().playState = PlayState::playing;
    invoke (playResume);
    EXPECT_EQ (transport().playState.get(), PlayState::paused);

    transport().audioDeviceAvailable = false;
    transport().playState = PlayState::noAudioDevice;
    component->perform (juce::ApplicationCommandTarget::InvocationInfo (playResume));
    EXPECT_EQ (transport().playState.get(), PlayState::noAudioDevice);   // the transport keeps 3
    transport().audioDeviceAvailable = true;

    // The command flips the flag on the transport and writes the new value to the settings as
    // well, so the two must agree afterwards.
    const bool before = transport().spacebarPlaysFromLast;
    invoke (spacebarAction);
    EXPECT_NE (transport().spacebarPlaysFromLast, before);
    EXPECT_EQ ((bool) settings->settingsTree[IDs::SpacebarPlaysFromLast], ! before);
}

// Deleting all markers leaves one behind, so the count drops to 1 and not to 0. Each deletion is a
// single undo step whose description also ends up in the menu text as "Undo " plus that
// description.
TEST_F (MainComponentCommandsTest, UndoOfDeleteAllRestoresTheMarkers)
{
    struct Case { juce::CommandID id; juce::String step; std::function<int()> count; };
    const Case cases[] = {
        { deleteAllSectionMarkers, "delete all section markers",
          [this] { return app->sectionsModel.getSectionTimings().getNumChildren(); } },
        { deleteAllSubSectionMarkers, "delete all sub-section markers",
          [this] { return app->sectionsModel.getSubSectionTimings().getNumChildren(); } },
    };
    for (const auto& c : cases)
    {
        const int before = c.count();
        // A list that already held one marker would look the same before and after, so the case
        // only proves something with at least two.
        ASSERT_GT (before, 1);
        EXPECT_TRUE (invoke (c.id));
        EXPECT_EQ (c.count(), 1) << c.step;
        EXPECT_EQ (song->getUndoManager().getUndoDescription(), c.step);

        juce::ApplicationCommandInfo info (Std::undo);
        component->getCommandInfo (Std::undo, info);
        EXPECT_EQ (info.shortName, "Undo " + c.step);

        EXPECT_TRUE (invoke (Std::undo));
        EXPECT_EQ (c.count(), before) << c.step;
        EXPECT_TRUE (invoke (Std::redo));
        EXPECT_EQ (c.count(), 1);
        // The redo has just deleted the markers again, so this last undo puts them back before the
        // next case counts its own.
        invoke (Std::undo);
    }
}

TEST_F (MainComponentCommandsTest, SongGateAndCommandsThatWorkWithoutASong)
{
    // Clearing the song and calling perform directly tests the component's own gate, without the
    // command manager deciding first. False means the command was not taken, which holds for
    // commands that need a song and for an unknown ID alike.
    component->currentSong = nullptr;
    using Info = juce::ApplicationCommandTarget::InvocationInfo;
    EXPECT_FALSE (component->perform (Info (zoomIn)));
    EXPECT_FALSE (component->perform (Info (playResume)));
    EXPECT_FALSE (component->perform (Info (Std::undo)));

    const bool shown = app->pianoBarModel.shown.get();
    EXPECT_TRUE (component->perform (Info (toggleOnscreenPiano)));
    EXPECT_NE (app->pianoBarModel.shown.get(), shown);
    EXPECT_TRUE (component->perform (Info (showPitches)));   // taken, nothing to do
    EXPECT_FALSE (component->perform (Info (0x7777)));
}

TEST_F (MainComponentCommandsTest, PanelTabsAndTrackToggles)
{
    auto& bottom = component->workspace->mainPanels.bottomPanel;
    invoke (showAnalyzersPanel);
    EXPECT_EQ (bottom.getCurrentTabName(), "Analyzers");
    invoke (showToolsPanel);
    EXPECT_EQ (bottom.getCurrentTabName(), "Tools");

    auto* workArea = component->workspace->mainPanels.workArea.get();
    const bool visible = workArea->isTrackVisible (WaveformWorkArea::sectionTrack);
    // Asking for the state the track already has must change nothing, whereas the plain invocation
    // after it flips the track. A menu or button that passes its wanted state can therefore repeat
    // the request without toggling by accident.
    EXPECT_TRUE (invokeWithState (toggleSectionTrack, visible));
    EXPECT_EQ (workArea->isTrackVisible (WaveformWorkArea::sectionTrack), visible);
    invoke (toggleSectionTrack);
    EXPECT_EQ (workArea->isTrackVisible (WaveformWorkArea::sectionTrack), ! visible);
    EXPECT_TRUE (invokeWithState (toggleSectionTrack, visible));
    EXPECT_EQ (workArea->isTrackVisible (WaveformWorkArea::sectionTrack), visible);

    const bool bottomShown = component->workspace->bottomPanelVisible.get();
    invoke (toggleBottomPanel);
    EXPECT_NE (component->workspace->bottomPanelVisible.get(), bottomShown);
}

TEST_F (MainComponentCommandsTest, ChordOptionsAndNotation)
{
    invoke (chordNotationRoman);
    EXPECT_EQ (app->chordsModel.chordNotationFormat.get(), 2);
    invoke (chordNotationNashville);
    EXPECT_EQ (app->chordsModel.chordNotationFormat.get(), 1);

    // The default of true stands in when the setting has not been stored yet. The command must
    // store the opposite, so the later read needs no default.
    const bool click = (bool) settings->settingsTree.getProperty (SettingsKeys::ClickPlaysChords, true);
    invoke (playChordWhenClicked);
    EXPECT_EQ ((bool) settings->settingsTree[SettingsKeys::ClickPlaysChords], ! click);
    // The setting is requested on twice: a command that ignored the wanted state and merely
    // toggled would turn it off again the second time.
    EXPECT_TRUE (invokeWithState (autoTidyChords, true));
    EXPECT_TRUE ((bool) settings->settingsTree[IDs::AutoTidyChords]);
    EXPECT_TRUE (invokeWithState (autoTidyChords, true));
    EXPECT_TRUE ((bool) settings->settingsTree[IDs::AutoTidyChords]);

    // Tidying moves the chords to beats (4/4 bars 2 s apart) and the sub-sections to bars; a chord snapped
    // later onto a bar's second beat, with no chord on the bar line, is pulled back onto the bar line.
    auto* workArea = component->workspace->mainPanels.workArea.get();
    // Replaces a track's markers with two that adjoin at 4.3 s, a time on neither a beat nor a bar
    // line. The returned ValueTree shares its data with the track's tree, so the checks below see
    // what tidying changed without fetching it again.
    auto placeMarkers = [&] (int type)
    {
        auto parent = workArea->getMarkerTrack (type)->getMarkerParent();
        parent.removeAllChildren (nullptr);
        for (auto [s, e] : { std::pair { 0.0f, 4.3f }, std::pair { 4.3f, 40.0f } })
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, s, nullptr);
            m.setProperty (IDs::endTime, e, nullptr);
            m.setProperty (IDs::markerText, "X", nullptr);
            parent.appendChild (m, nullptr);
        }
        return parent;
    };
    auto chordMarkers = placeMarkers (WaveformWorkArea::chordTrack);
    auto subSections = placeMarkers (WaveformWorkArea::subSectionTrack);
    invoke (tidyChordMarkers);
    invoke (tidySubSectionMarkers);
    // The nearest beat to 4.3 is 4.5, the second beat of the bar at 4. As no chord sits on that
    // bar line, the chord is pulled back to 4.0. The sub-section gets there in one step, since 4
    // is its nearest bar line.
    EXPECT_NEAR ((double) chordMarkers.getChild (1)[IDs::startTime], 4.0, 1e-4);
    EXPECT_NEAR ((double) subSections.getChild (1)[IDs::startTime], 4.0, 1e-4);
}

// The command compares the answer with the level and bass setting stored before it. Going down
// from 2 to 1 needs nothing the labels lack, so it runs without a question; going up, or bringing
// back the bass, asks for something an earlier simplification may have dropped.
TEST_F (MainComponentCommandsTest, SimplifyDialogSimplifiesAtOnceOrAsksFirst)
{
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    // The work area's chord track holds chords with extensions; the simplification
    // reads the level from the application's settings, where the dialog stores the one chosen.
    ASSERT_NE (app->workArea, nullptr);
    auto* chordTrack = app->workArea->getMarkerTrack (WaveformWorkArea::chordTrack);
    ASSERT_NE (chordTrack, nullptr);
    auto& undo = song->getUndoManager();
    // Swaps in two chords, at 0 and 10 s. Their texts are then set without an undo manager, so the
    // description checked further down comes from the simplification.
    chordTrack->setMarkerParentTree (markerList (IDs::Chords, { 0, 10 }, audioLength), &undo);
    chordTrack->getMarker (0)->setText ("C:maj7(9)", nullptr);
    chordTrack->getMarker (1)->setText ("A:min7(11)", nullptr);
    const auto labels = [chordTrack]
    {
        juce::StringArray out;
        for (int i = 0; i < chordTrack->getNumMarkers(); ++i)
            out.add (chordTrack->getMarker (i)->markerText.get());
        return out.joinIntoString (" ");
    };

    // From sevenths to triads: the labels hold enough, so simplify at once.
    settings->settingsTree.setProperty (IDs::SimplifyChords, 2, nullptr);
    settings->settingsTree.setProperty (IDs::SimplifyChordsShowBass, false, nullptr);
    SimplifyChordOptions::nextAnswer = SimplifyChordOptions::Answer { 1, 1, false };
    invoke (simplifyChordsDialog);
    EXPECT_EQ (labels(), "C A:m");
    EXPECT_EQ (undo.getUndoDescription(), "simplify chords");
    EXPECT_TRUE (prompt.asked.empty());
    EXPECT_EQ (app->chordsModel.simplifyTo.get(), 1);

    // From triads to sevenths: the user is asked; Cancel keeps the chords but the level is stored.
    chordTrack->getMarker (0)->setText ("C:maj7(9)", nullptr);
    // A false answer is queued as Cancel. The labels must stay as they are, including the "A:m"
    // left by the first run, but the chosen level still reaches both the settings and the chords
    // model.
    prompt.okCancelAnswers.push_back (false);
    SimplifyChordOptions::nextAnswer = SimplifyChordOptions::Answer { 1, 2, false };
    invoke (simplifyChordsDialog);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Simplify Chords");
    EXPECT_TRUE (prompt.asked[0].message.contains ("\n\nContinue?"));
    EXPECT_EQ (labels(), "C:maj7(9) A:m");
    EXPECT_EQ ((int) settings->settingsTree[IDs::SimplifyChords], 2);
    EXPECT_EQ (app->chordsModel.simplifyTo.get(), 2);

    // Showing the bass where it was hidden asks even at the same level.
    SimplifyChordOptions::nextAnswer = SimplifyChordOptions::Answer { 1, 2, true };
    // The level is 2 before and after, so only the bass going from hidden to shown can account for
    // the second question.
    invoke (simplifyChordsDialog);
    EXPECT_EQ (prompt.asked.size(), 2u);
}

TEST_F (MainComponentCommandsTest, LyricExportProposesTheAudioNameAndRemembersTheFolder)
{
    // Notes the file the command proposes before passing the call on, since the scripted prompt's
    // answer alone would not show which folder and name the user was offered.
    struct SavePrompt : ScriptedPrompt
    {
        juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& p) override
        {
            proposed = start;
            return ScriptedPrompt::chooseFileToSave (title, start, p);
        }
        juce::File proposed;
    } prompt;
    ScopedUserPrompt scoped (prompt);

    const auto root = testenv::makeTempFolder ("lyricexport");
    const auto audioFolder = root.getChildFile ("Audio");
    const auto lastFolder = root.getChildFile ("LastLrc");
    const auto chosenFolder = root.getChildFile ("Chosen");
    for (auto& f : { audioFolder, lastFolder, chosenFolder })
        f.createDirectory();
    // The proposal joins two sources: the name comes from the audio file with its extension
    // changed to .lrc, and the folder from the last export. The audio's own folder is set up to
    // differ, so using it by mistake would show.
    song->SetAudioFilename (audioFolder.getChildFile ("Song.mp3").getFullPathName());
    settings->settingsTree.setProperty (IDs::LyricExpLrcDir, lastFolder.getFullPathName(), nullptr);
    app->lyricModel.ImportLrcLyrics ("[00:01.00]first line\n[00:02.50]second line\n", 40.0f);

    const auto target = chosenFolder.getChildFile ("Out.lrc");
    prompt.fileAnswers.push_back (target);
    invoke (exportLyricLrc);
    EXPECT_EQ (prompt.proposed, lastFolder.getChildFile ("Song.lrc"));
    ASSERT_TRUE (target.existsAsFile());
    const auto text = target.loadFileAsString();
    // The first lyric starts at 1 s, so the export opens with a "..." line at 0 to cover the gap
    // before it. Taking out every CR LF pair and finding no newline left proves that no line ends
    // in a bare LF.
    EXPECT_TRUE (text.contains ("[00:00.00] ...\r\n[00:01.00] first line\r\n[00:02.50] second line\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (settings->settingsTree[IDs::LyricExpLrcDir].toString(), chosenFolder.getFullPathName());

    // Cancelled: nothing written, the folder kept.
    invoke (exportLyricLrc);
    EXPECT_EQ (prompt.proposed, chosenFolder.getChildFile ("Song.lrc"));
}

TEST_F (MainComponentCommandsTest, LyricImportOfAnUntouchedBoxKeepsTheLyrics)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    app->lyricModel.ImportLrcLyrics ("[00:00.00]kept line\n", 40.0f);
    for (auto id : { importLyricLrc, importLyricText })
    {
        invoke (id);
        // The import box is modal and may not be open when invoke returns, so the loop runs until
        // a dialog window is the current modal component.
        ASSERT_TRUE (runUntil ([] { return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }));
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        window->exitModalState (1);   // OK without typing anything
        // The result of a modal window is delivered through the message loop, so the import
        // handler needs this time to run before the lyrics are checked. An empty box confirmed
        // with OK must not replace the existing line.
        runFor (50);
        ASSERT_EQ (app->lyricModel.tree.getNumChildren(), 1) << id;
        EXPECT_EQ (app->lyricModel.tree.getChild (0)[IDs::markerText].toString(), "kept line") << id;
    }
}

TEST_F (MainComponentCommandsTest, ShowInFolderHandsTheOpenerOneAbsolutePath)
{
    std::vector<juce::StringArray> launched;
    WebLinks::setLauncherForTests ([&launched] (const juce::StringArray& args) { launched.push_back (args); return true; });

    // Quotes, spaces, $( ) and backticks all mean something to a shell. The name has to reach the
    // opener untouched, which works only if the path is passed as an argument of its own and not
    // pasted into a command line.
    const auto folder = testenv::makeTempFolder ("reveal").getChildFile ("a \"b\" $(touch x) `c`");
    folder.createDirectory();
    song->SetAudioFilename (folder.getChildFile ("Song.wav").getFullPathName());
    invoke (showAudioInFinder);
    // The launcher holds a reference to the local vector, so it is removed before the assertions:
    // a failing ASSERT leaves the test at once and would otherwise keep a callback to a destroyed
    // object.
    WebLinks::setLauncherForTests ({});

    ASSERT_EQ (launched.size(), 1u);
    // Joining with a bar makes the argument boundaries visible: exactly two arguments, the opener
    // and the whole folder path, with the file name left off.
    EXPECT_EQ (launched[0].joinIntoString ("|"), "xdg-open|" + folder.getFullPathName());
}

TEST_F (MainComponentCommandsTest, ContinuousScrollingSuggestsTheOpenGLRendererOnce)
{
    auto* props = settings->getPropertiesFile();
    ASSERT_NE (props, nullptr);
    // Reports whether a modal hint was open, then closes it and runs the loop briefly so that it
    // is gone before the next command. Checking and clearing together keeps one hint from being
    // counted twice.
    auto dismissHint = [this]
    {
        const bool shown = juce::Component::getCurrentlyModalComponent() != nullptr;
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runFor (20);
        return shown;
    };

    invoke (scrollMinimum);
    EXPECT_EQ (app->viewAreaModel.autoScrollType.get(), AutoScrollType::minimumScroll);
    EXPECT_EQ (settings->GetAutoScroll(), 1);

    invoke (scrollContinuous);
    EXPECT_EQ (app->viewAreaModel.autoScrollType.get(), AutoScrollType::continuousScroll);
    EXPECT_EQ (settings->GetAutoScroll(), 2);
    // The stored counter is what limits the suggestion to one showing. The second switch to
    // continuous scrolling finds it at 1, so it stays 1 and no hint opens.
    EXPECT_EQ (props->getValue ("OpenGLAsks"), "1");
    EXPECT_TRUE (dismissHint());

    invoke (scrollNone);
    invoke (scrollContinuous);
    EXPECT_EQ (props->getValue ("OpenGLAsks"), "1");
    EXPECT_FALSE (dismissHint());

    // With the OpenGL renderer on there is nothing to suggest.
    props->removeValue ("OpenGLAsks");
    settings->settingsTree.setProperty (IDs::UseOpenGL, true, nullptr);
    invoke (scrollContinuous);
    EXPECT_FALSE (props->containsKey ("OpenGLAsks"));
    EXPECT_FALSE (dismissHint());
}

// What the toggle does depends on the docked flag: docked, it undocks and leaves the panel hidden;
// undocked, it slides the panel in or out and does not dock it again. Only dockSidePanel does that
// here.
TEST_F (MainComponentCommandsTest, SidePanelTogglesBetweenDockedSlidingAndHidden)
{
    auto& ws = *component->workspace;
    ASSERT_TRUE (ws.sidePanelDocked.get());
    invoke (toggleSidePanel);               // docked: undocks into the sliding panel
    EXPECT_FALSE (ws.sidePanelDocked.get());
    EXPECT_FALSE (ws.slidingPanel.isPanelShowing());
    invoke (toggleSidePanel);               // undocked: slides in, then out
    EXPECT_TRUE (ws.slidingPanel.isPanelShowing());
    invoke (toggleSidePanel);
    EXPECT_FALSE (ws.slidingPanel.isPanelShowing());

    invoke (showPlaylist);                  // the playlist tab, slid in while undocked
    EXPECT_EQ (ws.sideContent.getCurrentTabIndex(), 1);
    EXPECT_TRUE (ws.slidingPanel.isPanelShowing());

    invoke (dockSidePanel);
    EXPECT_TRUE (ws.sidePanelDocked.get());
    // Asking for the panel to be shown when it is docked is already satisfied. A plain toggle at
    // this point would undock it, as at the top of the test.
    EXPECT_TRUE (invokeWithState (toggleSidePanel, true));   // wanted shown: stays docked
    EXPECT_TRUE (ws.sidePanelDocked.get());
}

TEST_F (MainComponentCommandsTest, JumpsAreRememberedForPlayFromLast)
{
    component->keysControlNotes = true;
    // Starting from true, the command flips the choice of what the shared keys move by and stores
    // it, so the member and the setting must both read false.
    invoke (noteKeysNavigateNotes);
    EXPECT_FALSE (component->keysControlNotes);
    EXPECT_FALSE ((bool) settings->settingsTree[IDs::ASD_KeysControlNotes]);

    setPlayhead (13.0);
    invoke (gotoPreviousSection);
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 10.0);
    // Placing the playhead through the fixture does not count as a jump, so the remembered start
    // stays at 10, the section reached before, and that is where playFromLast returns.
    setPlayhead (17.0);
    invoke (playFromLast);   // no device: the playhead returns, playback does not start
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 10.0);
    EXPECT_EQ (transport().playState.get(), PlayState::paused);

    setPlayhead (25.0);
    // Stores the current position as the one to play from, without moving the playhead.
    invoke (setLastPlayFrom);
    EXPECT_DOUBLE_EQ (transport().lastPlayheadStartTime.get(), 25.0);
    EXPECT_DOUBLE_EQ (transport().playheadTime.get(), 25.0);
}
