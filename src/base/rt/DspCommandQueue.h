// Bounded lock-free single-producer/single-consumer queue of commands: a ring
// of four fixed blocks allocated up front, so neither side ever allocates.
#pragma once

#include "rt/DspCommand.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

class DspCommandQueue
{
public:
    static constexpr int numBlocks = 4;
    static constexpr size_t blockSize = 512;
    static constexpr size_t sizeMask = blockSize - 1;

    DspCommandQueue();
    ~DspCommandQueue();

    // Producer side only. False when every block the producer may use is full.
    bool tryEnqueue (const DspCommand::Ptr& command);

    // Consumer side only. Moves the oldest command into `out`.
    bool tryDequeue (DspCommand::Ptr& out);

private:
    struct Block
    {
        // Consumer's line: its index and its cached view of the producer's.
        alignas (64) std::atomic<size_t> front { 0 };
        size_t localTail = 0;

        // Producer's line.
        alignas (64) std::atomic<size_t> tail { 0 };
        size_t localFront = 0;

        alignas (64) Block* next = nullptr;
        std::array<DspCommand::Ptr, blockSize> slots;
    };

    std::unique_ptr<Block[]> blocks;
    alignas (64) std::atomic<Block*> frontBlock { nullptr };
    alignas (64) std::atomic<Block*> tailBlock { nullptr };

    JUCE_DECLARE_NON_COPYABLE (DspCommandQueue)
};
