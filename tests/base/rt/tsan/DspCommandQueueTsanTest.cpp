// The message thread posts commands while the audio thread takes them and
// sends them back, as in playback; run under ThreadSanitizer, which fails the
// program on any data race. The program also checks order and that every
// command is released exactly once.
#include "rt/DspCommandQueue.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
    // Atomic because commands are reference counted and a destructor runs on whichever thread
    // drops the last reference.
    std::atomic<int> destroyed { 0 };

    struct CountedCommand : DspCommand
    {
        explicit CountedCommand (int i) : DspCommand (SetValue, SongVolume, (float) i) { sequence = i; }
        ~CountedCommand() override { destroyed.fetch_add (1); }
        int sequence = 0;
    };
}

int main()
{
    constexpr int total = 200000;
    int failures = 0;
    {
        DspCommandQueue commands;
        DspCommandQueue returns;
        std::atomic<bool> consumerDone { false };
        // Plain int: the audio thread writes it, and this thread reads it only after the join.
        int outOfOrder = 0;

        std::thread audio ([&]
        {
            int expected = 0;
            DspCommand::Ptr c;
            while (expected < total)
            {
                if (! commands.tryDequeue (c))
                    continue;
                // The cast holds because nothing but CountedCommand is posted to this queue.
                auto* counted = static_cast<CountedCommand*> (c.get());
                if (counted->sequence != expected)
                    ++outOfOrder;
                ++expected;
                // Set before the command is handed back. A write after the enqueue would race with
                // the other thread's check of the flag.
                c->processed = true;
                // Stalls now and then so the producer fills whole blocks.
                if ((expected & 4095) == 0)
                    std::this_thread::yield();
                // Retries until accepted, since a dropped command would leave the released count
                // short. The wait ends because the main thread drains this queue both while
                // posting and while waiting for consumerDone.
                while (! returns.tryEnqueue (c))
                    std::this_thread::yield();
            }
            c = nullptr;
            consumerDone = true;
        });

        int released = 0;
        auto releaseReturned = [&]
        {
            DspCommand::Ptr back;
            while (returns.tryDequeue (back))
            {
                if (! back->processed)
                    ++failures;
                back = nullptr;
                ++released;
            }
        };

        DspCommand::Ptr next = new CountedCommand (0);
        // i advances only when a post is accepted; a refused command is offered again next round.
        // Draining the returns in between matters: otherwise both threads could end up waiting on
        // a full queue.
        for (int i = 0; i < total;)
        {
            if (commands.tryEnqueue (next))
            {
                next = nullptr;
                if (++i < total)
                    next = new CountedCommand (i);
            }
            releaseReturned();
        }
        while (! consumerDone.load())
        {
            releaseReturned();
            std::this_thread::yield();
        }
        audio.join();
        // A last drain, for commands returned between the previous drain and the moment
        // consumerDone was seen.
        releaseReturned();

        if (outOfOrder != 0)
        {
            std::fprintf (stderr, "%d commands arrived out of order\n", outOfOrder);
            ++failures;
        }
        if (released != total)
        {
            std::fprintf (stderr, "released %d of %d commands\n", released, total);
            ++failures;
        }
    }
    // Checked after the block closes, when both queues and the local pointers are gone. A lower
    // count means a leak, a higher one a double release.
    if (destroyed.load() != total)
    {
        std::fprintf (stderr, "destroyed %d of %d commands\n", destroyed.load(), total);
        ++failures;
    }
    std::printf ("%s\n", failures == 0 ? "command queue: OK" : "command queue: FAILED");
    return failures == 0 ? 0 : 1;
}
