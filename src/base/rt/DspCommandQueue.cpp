#include "rt/DspCommandQueue.h"

DspCommandQueue::DspCommandQueue()
    : blocks (std::make_unique<Block[]> (numBlocks))
{
    for (int i = 0; i < numBlocks; ++i)
        blocks[(size_t) i].next = &blocks[(size_t) ((i + 1) % numBlocks)];

    frontBlock.store (&blocks[0], std::memory_order_relaxed);
    tailBlock.store (&blocks[0], std::memory_order_release);
}

DspCommandQueue::~DspCommandQueue()
{
    // Slots outside front..tail are already empty; the array releases the rest.
    blocks.reset();
}

bool DspCommandQueue::tryEnqueue (const DspCommand::Ptr& command)
{
    Block* block = tailBlock.load (std::memory_order_relaxed);
    const size_t tail = block->tail.load (std::memory_order_relaxed);
    const size_t nextTail = (tail + 1) & sizeMask;

    if (nextTail != block->localFront
        || nextTail != (block->localFront = block->front.load (std::memory_order_acquire)))
    {
        block->slots[tail] = command;
        block->tail.store (nextTail, std::memory_order_release);
        return true;
    }

    // The block is full. The following block is free unless the consumer is
    // still reading it; a block the consumer has left behind is empty.
    Block* following = block->next;
    if (following == frontBlock.load (std::memory_order_acquire))
        return false;

    const size_t followingFront = following->front.load (std::memory_order_acquire);
    following->localFront = followingFront;
    const size_t followingTail = following->tail.load (std::memory_order_relaxed);
    jassert (followingFront == followingTail);

    following->slots[followingTail] = command;
    following->tail.store ((followingTail + 1) & sizeMask, std::memory_order_release);
    tailBlock.store (following, std::memory_order_release);
    return true;
}

bool DspCommandQueue::tryDequeue (DspCommand::Ptr& out)
{
    Block* block = frontBlock.load (std::memory_order_relaxed);
    const size_t front = block->front.load (std::memory_order_relaxed);

    auto readFrom = [&out] (Block* b, size_t index)
    {
        // The pointer's move assignment swaps, so empty `out` first: the slot
        // must be left empty, not holding the previous command.
        out = nullptr;
        out = std::move (b->slots[index]);
        b->front.store ((index + 1) & sizeMask, std::memory_order_release);
        return true;
    };

    if (front != block->localTail
        || front != (block->localTail = block->tail.load (std::memory_order_acquire)))
        return readFrom (block, front);

    if (block == tailBlock.load (std::memory_order_acquire))
        return false;

    // The producer has moved on; it may have stored one more element here
    // before it did, and the acquire above makes that element visible.
    block->localTail = block->tail.load (std::memory_order_acquire);
    if (front != block->localTail)
        return readFrom (block, front);

    Block* following = block->next;
    const size_t followingFront = following->front.load (std::memory_order_relaxed);
    following->localTail = following->tail.load (std::memory_order_acquire);
    jassert (followingFront != following->localTail);

    frontBlock.store (following, std::memory_order_release);
    return readFrom (following, followingFront);
}
