// A bounded lock-free ring between one producer thread and one consumer
// thread, its slots made up front: neither side allocates or waits. The
// producer may fill a slot in place before publishing it.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

template <typename T>
class SpscRing
{
public:
    // The capacity is rounded up to a power of two.
    explicit SpscRing (size_t minimumCapacity)
    {
        size_t n = 1;
        while (n < minimumCapacity)
            n <<= 1;
        slots.resize (n);
        mask = n - 1;
    }

    size_t capacity() const noexcept { return slots.size(); }

    // Producer: the next free slot to fill, or null when the ring is full;
    // publish() hands it to the consumer.
    T* slotToFill() noexcept
    {
        const size_t t = tail.load (std::memory_order_relaxed);
        if (t - head.load (std::memory_order_acquire) >= slots.size())
            return nullptr;
        return &slots[t & mask];
    }

    void publish() noexcept { tail.store (tail.load (std::memory_order_relaxed) + 1, std::memory_order_release); }

    bool push (const T& value) noexcept
    {
        auto* slot = slotToFill();
        if (slot == nullptr)
            return false;
        *slot = value;
        publish();
        return true;
    }

    // Consumer: the oldest published slot, or null when the ring is empty;
    // pop() gives it back to the producer.
    T* front() noexcept
    {
        const size_t h = head.load (std::memory_order_relaxed);
        if (h == tail.load (std::memory_order_acquire))
            return nullptr;
        return &slots[h & mask];
    }

    void pop() noexcept { head.store (head.load (std::memory_order_relaxed) + 1, std::memory_order_release); }

    // Either side: slots published and not yet popped (a snapshot).
    size_t size() const noexcept { return tail.load (std::memory_order_acquire) - head.load (std::memory_order_acquire); }
    bool empty() const noexcept { return size() == 0; }

private:
    std::vector<T> slots;
    size_t mask = 0;
    alignas (64) std::atomic<size_t> head { 0 };
    alignas (64) std::atomic<size_t> tail { 0 };
};
