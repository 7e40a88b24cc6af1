/*
 * Checks the way of commands from DspCommunicator to DspProcessor and back: posted commands enter
 * the processor's queue, process applies them, and the communicator's timer callback releases the
 * spent ones. The tests call process and timerCallback by hand, so the state between two steps can
 * be examined. The first three tests cover overflow and ownership. The bridge tests change a data
 * model or call a listener method, then take the resulting commands straight from the queue, so
 * the processor does not apply them.
 */
#include "support/TestTransportHost.h"
#include "support/AudioTestSupport.h"

#include "audio/DspCommunicator.h"
#include "rt/MetronomeAudioSource.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // Collects log messages while it is in scope. The current logger is global, so the destructor
    // has to unset it before the object goes; it sets none instead of restoring an earlier one, so
    // instances must not be nested.
    struct CapturingLogger : juce::Logger
    {
        CapturingLogger() { juce::Logger::setCurrentLogger (this); }
        ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    };

    // Stands in for the audio callback as the queue's consumer. Commands taken here are dropped
    // without being applied, so they do not reach the return queue. The cast to int is exact for
    // the whole numbers the tests post.
    std::vector<int> drainValues (DspProcessor& processor)
    {
        std::vector<int> values;
        DspCommand::Ptr out;
        while (processor.getCommandQueue().tryDequeue (out))
            values.push_back ((int) out->value);
        return values;
    }

    // One block on a processor without a source: it only applies commands.
    void applyPending (DspProcessor& processor)
    {
        // The block's contents do not matter, only that process runs once on this thread: when it
        // returns, the commands posted before it have been handled.
        float left[16] = {}, right[16] = {};
        float* channels[] = { left, right };
        processor.process (channels, 2, 16);
    }
}

TEST (DspCommunicator, OverflowWaitsInOrderAndIsDeliveredByTheNextPostOrTheTimer)
{
    CapturingLogger log;
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    DspCommunicator communicator (processor);

    // Each value is the command's position in the sequence, so a lost, repeated or swapped command
    // shows up when the values are compared with their index below.
    for (int i = 0; i < 2100; ++i)
        communicator.postCommand (DspCommand::makeValue (DspCommand::SongVolume, (float) i));

    // Many posts found the queue full, yet only the first of them is logged.
    EXPECT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "DspProcessor command queue is full.");
    // The exact capacity is left open: 56 to 567 commands may wait, which means the queue itself
    // took between 1533 and 2044.
    const auto waiting = communicator.getNumWaiting();
    EXPECT_GE (waiting, 2100u - 4 * 511);
    EXPECT_LE (waiting, 2100u - 3 * 511);

    auto received = drainValues (processor);
    EXPECT_EQ (received.size(), 2100u - waiting);

    // Draining made room, but the backlog is older than this command and has to enter the queue
    // first. If the new one overtook it, 2100 would turn up too early in the list below.
    communicator.postCommand (DspCommand::makeValue (DspCommand::SongVolume, 2100.0f));
    EXPECT_EQ (communicator.getNumWaiting(), 0u);
    for (int v : drainValues (processor))
        received.push_back (v);

    ASSERT_EQ (received.size(), 2101u);
    for (int i = 0; i <= 2100; ++i)
        ASSERT_EQ (received[(size_t) i], i);
    EXPECT_EQ (log.lines.size(), 1);

    // A last command stuck behind a full queue arrives without another post.
    for (int i = 0; i < 2100; ++i)
        communicator.postCommand (DspCommand::makeValue (DspCommand::PlayState, 1.0f));
    // The case that matters to a user: this differs from the 2100 before it, and no later post
    // follows to push it through. Only the timer callback can deliver it.
    communicator.postCommand (DspCommand::makeValue (DspCommand::PlayState, 0.0f));
    ASSERT_GT (communicator.getNumWaiting(), 0u);
    drainValues (processor);
    communicator.timerCallback();
    EXPECT_EQ (communicator.getNumWaiting(), 0u);
    const auto rest = drainValues (processor);
    ASSERT_FALSE (rest.empty());
    EXPECT_EQ (rest.back(), 0);
}

TEST (DspCommunicator, SpentCommandsComeBackProcessedAndAreReleasedByTheTimer)
{
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    DspCommunicator communicator (processor);

    DspCommand::Ptr known = DspCommand::makeValue (DspCommand::Pan, 0.5f);
    // The processor is expected to hand back commands it does not recognise as well; otherwise
    // they would never reach the timer for release.
    DspCommand::Ptr unknownKind = DspCommand::makeValue (5, 3.0f);
    DspCommand::Ptr unknownCategory = new DspCommand (7, 1, 0.25f);
    for (auto* c : { &known, &unknownKind, &unknownCategory })
        communicator.postCommand (*c);

    applyPending (processor);

    // The list holds addresses, since a list of Ptr copies would itself add a reference and make
    // the count 3. A count of 2 also shows that the communicator and the command queue have let
    // go.
    for (auto* c : { &known, &unknownKind, &unknownCategory })
    {
        EXPECT_TRUE ((*c)->processed);
        EXPECT_EQ ((*c)->getReferenceCount(), 2);  // ours and the return queue's
    }
    communicator.timerCallback();
    for (auto* c : { &known, &unknownKind, &unknownCategory })
        EXPECT_EQ ((*c)->getReferenceCount(), 1);

    // An empty return queue is a no-op.
    communicator.timerCallback();
}

TEST (DspCommunicator, ReplacedTimeSignatureTablesAndBarListsLeaveWithTheCommand)
{
    // Declared before the processor, which is given only a plain pointer to it, so that the
    // metronome is destroyed last.
    MetronomeAudioSource metronome;
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    processor.setMetronome (&metronome);
    DspCommunicator communicator (processor);

    auto tableA = std::make_unique<TimeSignatureTable> (TimeSignatureTable { { 0.0, 3, 4, 1, false } });
    // Kept to recognise the table by address once ownership has moved into the command and on to
    // the metronome.
    const auto* rawA = tableA.get();
    DspCommand::Ptr first = DspCommand::makeTimeSignatures (std::move (tableA));
    communicator.postCommand (first);
    applyPending (processor);
    EXPECT_TRUE (first->processed);
    EXPECT_EQ (first->timeSignatures, nullptr);  // the metronome owns it now

    // Applying a table swaps it with the one in use: the first command came back empty because
    // there was none before, and this one comes back carrying table A.
    DspCommand::Ptr second = DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable>());
    communicator.postCommand (second);
    applyPending (processor);
    EXPECT_EQ (second->timeSignatures.get(), rawA);  // released on this thread with the command

    auto bars = std::make_shared<const BeatTimings> (BeatTimings { { 0.0f, 0, 1, 0 } });
    std::weak_ptr<const BeatTimings> watch = bars;
    communicator.postCommand (DspCommand::makeMetronomeBars (bars));
    // Drops the test's own reference, so that watch tells only whether the command or the
    // metronome still holds the list.
    bars.reset();
    applyPending (processor);
    communicator.postCommand (DspCommand::makeMetronomeBars (std::make_shared<const BeatTimings>()));
    applyPending (processor);
    EXPECT_FALSE (watch.expired());  // the spent command still holds the old list
    communicator.timerCallback();
    EXPECT_TRUE (watch.expired());

    // Without a metronome the command keeps its table.
    DspProcessor bare (std::make_unique<audiotest::PassThroughStretcher>());
    DspCommunicator bareCommunicator (bare);
    DspCommand::Ptr kept = DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (1));
    bareCommunicator.postCommand (kept);
    applyPending (bare);
    EXPECT_TRUE (kept->processed);
    EXPECT_NE (kept->timeSignatures, nullptr);
}

namespace
{
    // Plain copies of a command's fields, which stay readable after the command itself has been
    // released.
    struct Posted
    {
        int category, kind;
        float value, value2;
    };

    // Empties the queue, so each call returns just what was posted since the previous one.
    std::vector<Posted> drainCommands (DspProcessor& processor)
    {
        std::vector<Posted> posted;
        DspCommand::Ptr out;
        while (processor.getCommandQueue().tryDequeue (out))
            posted.push_back ({ out->category, out->kind, out->value, out->value2 });
        return posted;
    }
}

TEST (DspCommunicatorBridge, PlaybackParameterChangesBecomeValueCommandsWithUsableRatios)
{
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    DspDataModel dsp (juce::ValueTree (IDs::DspData));
    DspCommunicator communicator (processor, nullptr, &dsp, nullptr);
    EXPECT_TRUE (drainCommands (processor).empty());  // nothing at construction

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Holds the value written to the property and the one the command should carry. Zero and
    // negative speeds rise to the minimum ratio, infinity falls to the maximum, and NaN, which has
    // no nearest limit, becomes 1.
    struct Case { const juce::Identifier& id; juce::var set; int kind; float expected; };
    const Case cases[] = {
        { IDs::songVolume, 0.7f, DspCommand::SongVolume, 0.7f },
        { IDs::masterVolume, 0.25f, DspCommand::MasterVolume, 0.25f },
        { IDs::speed, 0.75f, DspCommand::Speed, 0.75f },
        { IDs::speed, 0.0f, DspCommand::Speed, DspCommunicator::minimumRatio },
        { IDs::speed, -2.0f, DspCommand::Speed, DspCommunicator::minimumRatio },
        { IDs::speed, nan, DspCommand::Speed, 1.0f },
        { IDs::speed, inf, DspCommand::Speed, DspCommunicator::maximumRatio },
        { IDs::isoPan, -0.4f, DspCommand::Pan, -0.4f },
        { IDs::songMuted, true, DspCommand::SongMuted, 1.0f },
    };
    for (const auto& c : cases)
    {
        // The framework's var text of a NaN converts it to int (undefined): name it as a double.
        SCOPED_TRACE (c.id.toString() + " = " + juce::String ((double) c.set));
        // A ValueTree notifies its listeners only when a value changes, so each case must differ
        // from what the property held before. Speed -2 straight after 0 still posts, although both
        // are limited to the same ratio.
        dsp.tree.setProperty (c.id, c.set, nullptr);
        const auto posted = drainCommands (processor);
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].category, DspCommand::SetValue);
        EXPECT_EQ (posted[0].kind, c.kind);
        EXPECT_FLOAT_EQ (posted[0].value, c.expected);
    }

    // A pitch ratio from a song file that is not a usable ratio is limited too.
    dsp.tree.setProperty (IDs::pitch_scale, -1.0f, nullptr);
    // Searches by kind because a pitch change may post more than one command; only the ratio's
    // sign is checked.
    bool sawPitch = false;
    for (const auto& p : drainCommands (processor))
        if (p.kind == DspCommand::PitchScale)
        {
            sawPitch = true;
            EXPECT_GT (p.value, 0.0f);
        }
    EXPECT_TRUE (sawPitch);

    // Properties the processor does not play with post nothing.
    dsp.tree.setProperty (IDs::isoEnabled, true, nullptr);
    EXPECT_TRUE (drainCommands (processor).empty());

    // A removed property is sent as 0.
    dsp.tree.removeProperty (IDs::songVolume, nullptr);
    const auto removed = drainCommands (processor);
    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0].kind, DspCommand::SongVolume);
    EXPECT_EQ (removed[0].value, 0.0f);

    // The next loop pass's plan: speed and pitch ratio (0 keeps a setting),
    // limited as the settings are; an unchanged plan posts nothing.
    struct Plan { float speed, pitch, sentSpeed, sentPitch; };
    for (const auto& p : { Plan { 0.8f, 0.0f, 0.8f, 0.0f }, Plan { 0.8f, 1.5f, 0.8f, 1.5f },
                           Plan { 40.0f, 1.5f, DspCommunicator::maximumRatio, 1.5f }, Plan { 0.0f, 0.0f, 0.0f, 0.0f } })
    {
        // The two setters act one after the other, so a half-changed plan may be posted first:
        // going from (40, 1.5) to (0, 0) passes through (0, 1.5). The last command holds the
        // complete plan.
        dsp.setNextPassSpeed (p.speed);
        dsp.setNextPassPitchScale (p.pitch);
        const auto posted = drainCommands (processor);
        ASSERT_FALSE (posted.empty());
        EXPECT_EQ (posted.back().kind, DspCommand::NextPass);
        EXPECT_FLOAT_EQ (posted.back().value, p.sentSpeed);
        EXPECT_FLOAT_EQ (posted.back().value2, p.sentPitch);
    }
    // The last plan already left the speed at 0, so this sets the same value again.
    dsp.setNextPassSpeed (0.0f);
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST (DspCommunicatorBridge, TransportChangesBecomeCommandsInSeconds)
{
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    TransportModel transport (noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids());
    {
        // The inner scope destroys the communicator before the transport, which lets the end of
        // the test check that it no longer listens.
        DspCommunicator communicator (processor, nullptr, nullptr, &transport);

        // Has to be set before the jump, whose command carries the flag as value2: 1 for the first
        // jump, 0 for the second. Setting the flag posts nothing itself, as the exact count below
        // confirms.
        transport.jumpPreview = true;
        transport.playheadJumpedToTime = 3.5;
        transport.jumpPreview = false;
        transport.playheadJumpedToTime = 4.25;
        transport.playState = PlayState::paused;
        transport.isLooping = true;
        transport.loopRegion = juce::Range<float> (1.5f, 9.0f);
        transport.loopInnerRegion = juce::Range<float> (2.0f, 8.5f);
        communicator.loopCounterChanged (3);

        // The times are multiples of a quarter second, which float holds exactly, so they can be
        // compared without a tolerance.
        const auto posted = drainCommands (processor);
        const std::vector<std::tuple<int, float, float>> expected {
            { DspCommand::PlayheadJump, 3.5f, 1.0f }, { DspCommand::PlayheadJump, 4.25f, 0.0f },
            { DspCommand::PlayState, 2.0f, 0.0f },    { DspCommand::Looping, 1.0f, 0.0f },
            { DspCommand::LoopRegion, 1.5f, 9.0f },   { DspCommand::LoopInnerRegion, 2.0f, 8.5f },
            { DspCommand::LoopCounter, 3.0f, 0.0f },
        };
        ASSERT_EQ (posted.size(), expected.size());
        for (size_t i = 0; i < posted.size(); ++i)
        {
            EXPECT_EQ (posted[i].kind, std::get<0> (expected[i])) << i;
            EXPECT_EQ (posted[i].value, std::get<1> (expected[i])) << i;
            EXPECT_EQ (posted[i].value2, std::get<2> (expected[i])) << i;
        }
    }

    // Gone communicators hear nothing.
    transport.playState = PlayState::stopped;
    // The queue was emptied inside the scope, so anything found here would come from the stop just
    // made.
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST (DspCommunicatorBridge, ANewSongSourceResetsTheProcessor)
{
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    DspCommunicator communicator (processor);
    // Calls the listener method directly, with no models attached; the single command expected is
    // the reset, with no value commands beside it.
    communicator.audioSourceChanged (audiotest::SignalSource::ramp (100), false, 0, 1.0);
    const auto posted = drainCommands (processor);
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].category, DspCommand::Reset);
}
