#include "rt/DspCommandQueue.h"

#include <gtest/gtest.h>

namespace
{
    int destroyedCommands = 0;

    struct TrackedCommand : DspCommand
    {
        explicit TrackedCommand (float v) : DspCommand (SetValue, SongVolume, v) {}
        ~TrackedCommand() override { ++destroyedCommands; }
    };

    DspCommand::Ptr make (int i) { return new TrackedCommand ((float) i); }
}

TEST (DspCommandQueue, KeepsOrderAcrossBlockBoundariesWhileBothSidesInterleave)
{
    DspCommandQueue queue;
    std::vector<int> received;
    int next = 0;
    DspCommand::Ptr out;

    // Rounds of different sizes walk the ring several times over.
    // Each round leaves up to 100 behind for the next.
    for (int round : { 1000, 300, 1400, 7, 1200, 511, 512, 1023 })
    {
        for (int i = 0; i < round; ++i)
            ASSERT_TRUE (queue.tryEnqueue (make (next++)));
        for (int i = 0; i < round - 100; ++i)
            if (queue.tryDequeue (out))
                received.push_back ((int) out->value);
    }
    while (queue.tryDequeue (out))
        received.push_back ((int) out->value);

    ASSERT_EQ ((int) received.size(), next);
    for (int i = 0; i < next; ++i)
        ASSERT_EQ (received[(size_t) i], i);
    EXPECT_FALSE (queue.tryDequeue (out));
}

TEST (DspCommandQueue, HoldsBetweenThreeAndFourBlocksWhenTheConsumerStalls)
{
    DspCommandQueue queue;
    int accepted = 0;
    while (accepted < 5000 && queue.tryEnqueue (make (accepted)))
        ++accepted;

    EXPECT_GE (accepted, 3 * 511);
    EXPECT_LE (accepted, 4 * 511);

    // Once the consumer has left a block, the producer may use it again.
    DspCommand::Ptr out;
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE (queue.tryDequeue (out));
    EXPECT_TRUE (queue.tryEnqueue (make (-1)));
}

TEST (DspCommandQueue, DequeueTakesTheQueuesReferenceAndDestructionReleasesTheRest)
{
    destroyedCommands = 0;
    {
        DspCommandQueue queue;
        for (int i = 0; i < 700; ++i)
            queue.tryEnqueue (make (i));

        DspCommand::Ptr out;
        ASSERT_TRUE (queue.tryDequeue (out));
        EXPECT_EQ (out->getReferenceCount(), 1);
        // Taking the next one drops the previous one; the slot keeps nothing.
        ASSERT_TRUE (queue.tryDequeue (out));
        EXPECT_EQ (destroyedCommands, 1);
        out = nullptr;
        EXPECT_EQ (destroyedCommands, 2);
    }
    EXPECT_EQ (destroyedCommands, 700);
}
