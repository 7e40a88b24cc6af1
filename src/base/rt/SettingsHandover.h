// Hands a small settings record from one writing thread to the audio thread
// whole: the reader always sees one complete record, never a mix of an old and
// a new one, and neither side waits or allocates (a triple buffer).
#pragma once

#include <array>
#include <atomic>

template <typename Settings>
class SettingsHandover
{
public:
    SettingsHandover() = default;
    explicit SettingsHandover (const Settings& initial) : latest (initial) { slots.fill (initial); }

    // Writer: the record last handed over.
    const Settings& written() const noexcept { return latest; }

    // Writer: hands the record over; the reader takes it at its next read.
    void write (const Settings& settings) noexcept
    {
        latest = settings;
        slots[(size_t) back] = settings;
        back = middle.exchange (back | fresh, std::memory_order_acq_rel) & index;
    }

    // Reader (the audio thread): the newest record handed over. It stays
    // valid and unchanged until the reader's next call.
    const Settings& read() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & fresh) != 0)
            front = middle.exchange (front, std::memory_order_acq_rel) & index;
        return slots[(size_t) front];
    }

private:
    static constexpr int index = 3, fresh = 4;
    std::array<Settings, 3> slots {};
    Settings latest {};
    int back = 0;                    // the writer's slot
    std::atomic<int> middle { 1 };   // the slot in passing, with the fresh flag
    int front = 2;                   // the reader's slot
};
