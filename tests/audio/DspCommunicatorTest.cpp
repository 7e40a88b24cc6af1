/*
 * Exercises the path a command takes from postCommand through the processor's queue, into a
 * processed block and back to the communicator's timer. No real timer or audio device is needed:
 * the tests call timerCallback themselves and stand in for the audio thread by draining the queue
 * or processing one silent block. Reference counts and raw pointers then show who holds a command
 * or its payload at each stage.
 */
#include "AudioTestSupport.h"

#include "audio/DspCommunicator.h"
#include "audio/MetronomeAudioSource.h"

#include <gtest/gtest.h>

namespace
{
    struct CapturingLogger : juce::Logger
    {
        // Registers itself for the whole process, so two of these must not overlap. The destructor
        // has to clear the pointer, because JUCE neither owns nor copies the current logger.
        CapturingLogger() { juce::Logger::setCurrentLogger (this); }
        ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    };

    std::vector<int> drainValues (DspProcessor& processor)
    {
        std::vector<int> values;
        DspCommand::Ptr out;
        // Takes commands out without applying them, so they never reach the return queue.
        while (processor.getCommandQueue().tryDequeue (out))
            values.push_back ((int) out->value);
        return values;
    }

    // One block on a processor without a source: it only applies commands.
    void applyPending (DspProcessor& processor)
    {
        float left[16] = {}, right[16] = {};
        float* channels[] = { left, right };
        processor.process (channels, 2, 16);
    }
}

TEST (DspCommunicator, OverflowWaitsInOrderAndIsDeliveredByTheNextPostOrTheTimer)
{
    // Declared first so that it is destroyed last and outlives the communicator that may log to
    // it.
    CapturingLogger log;
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    DspCommunicator communicator (processor);

    for (int i = 0; i < 2100; ++i)
        communicator.postCommand (DspCommand::makeValue (DspCommand::SongVolume, (float) i));

    // Many posts found the queue full, yet the message is logged once, not per waiting command.
    EXPECT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "DspProcessor command queue is full.");
    const auto waiting = communicator.getNumWaiting();
    // The queue takes between 3 * 511 = 1533 and 4 * 511 = 2044 commands before it is full, so 56
    // to 567 of the 2100 must be waiting.
    EXPECT_GE (waiting, 2100u - 4 * 511);
    EXPECT_LE (waiting, 2100u - 3 * 511);

    auto received = drainValues (processor);
    EXPECT_EQ (received.size(), 2100u - waiting);

    // With room in the queue again, this post first delivers the waiting commands and then its
    // own, which is why 2100 has to come out last.
    communicator.postCommand (DspCommand::makeValue (DspCommand::SongVolume, 2100.0f));
    EXPECT_EQ (communicator.getNumWaiting(), 0u);
    for (int v : drainValues (processor))
        received.push_back (v);

    ASSERT_EQ (received.size(), 2101u);
    // The values are their own sequence numbers, so a lost, doubled or overtaken command shows up
    // at its index.
    for (int i = 0; i <= 2100; ++i)
        ASSERT_EQ (received[(size_t) i], i);
    EXPECT_EQ (log.lines.size(), 1);

    // A last command stuck behind a full queue arrives without another post.
    for (int i = 0; i < 2100; ++i)
        communicator.postCommand (DspCommand::makeValue (DspCommand::PlayState, 1.0f));
    communicator.postCommand (DspCommand::makeValue (DspCommand::PlayState, 0.0f));
    ASSERT_GT (communicator.getNumWaiting(), 0u);
    drainValues (processor);
    // Delivery here comes from the timer alone. Without it a final stop would stay stuck until
    // somebody posted again.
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
    // Commands the processor does not recognise must make the same round trip, or they would never
    // be marked or released.
    DspCommand::Ptr unknownKind = DspCommand::makeValue (5, 3.0f);
    DspCommand::Ptr unknownCategory = new DspCommand (7, 1, 0.25f);
    for (auto* c : { &known, &unknownKind, &unknownCategory })
        communicator.postCommand (*c);

    applyPending (processor);

    for (auto* c : { &known, &unknownKind, &unknownCategory })
    {
        EXPECT_TRUE ((*c)->processed);
        EXPECT_EQ ((*c)->getReferenceCount(), 2);  // ours and the return queue's
    }
    communicator.timerCallback();
    // The timer emptied the return queue, so only the local pointer is left and the last release
    // happens away from the audio code.
    for (auto* c : { &known, &unknownKind, &unknownCategory })
        EXPECT_EQ ((*c)->getReferenceCount(), 1);

    // An empty return queue is a no-op.
    communicator.timerCallback();
}

TEST (DspCommunicator, ReplacedTimeSignatureTablesAndBarListsLeaveWithTheCommand)
{
    // Declared before the processor, which is handed a plain pointer to it, so it is destroyed
    // after it.
    MetronomeAudioSource metronome;
    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>());
    processor.setMetronome (&metronome);
    DspCommunicator communicator (processor);

    auto tableA = std::make_unique<TimeSignatureTable> (TimeSignatureTable { { 0.0, 3, 4, 1, false } });
    // The address is noted before the move, to recognise the same table when it comes back in the
    // second command.
    const auto* rawA = tableA.get();
    DspCommand::Ptr first = DspCommand::makeTimeSignatures (std::move (tableA));
    communicator.postCommand (first);
    applyPending (processor);
    EXPECT_TRUE (first->processed);
    EXPECT_EQ (first->timeSignatures, nullptr);  // the metronome owns it now

    DspCommand::Ptr second = DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable>());
    communicator.postCommand (second);
    applyPending (processor);
    EXPECT_EQ (second->timeSignatures.get(), rawA);  // released on this thread with the command

    auto bars = std::make_shared<const BeatTimings> (BeatTimings { { 0.0f, 0, 1, 0 } });
    std::weak_ptr<const BeatTimings> watch = bars;
    communicator.postCommand (DspCommand::makeMetronomeBars (bars));
    // Drops the test's own reference, so from here the weak pointer follows only what the commands
    // and the metronome hold.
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
    // A table with one entry, so the pointer is not null to begin with and the last check can tell
    // that it was left in place.
    DspCommand::Ptr kept = DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (1));
    bareCommunicator.postCommand (kept);
    applyPending (bare);
    EXPECT_TRUE (kept->processed);
    EXPECT_NE (kept->timeSignatures, nullptr);
}
