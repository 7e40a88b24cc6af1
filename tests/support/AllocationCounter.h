// Counts heap allocations and frees made by threads flagged as audio threads;
// the whole audio test program runs with replaced global new and delete, or,
// in a sanitizer build, with the sanitizer allocator's hooks.
#pragma once

#include <cstddef>

namespace alloccount
{
    // Flags or unflags the calling thread.
    void setAudioThread (bool isAudio);

    std::size_t allocations();
    std::size_t frees();
    void resetCounts();

    // Flags the calling thread for its lifetime.
    struct ScopedAudioThread
    {
        ScopedAudioThread() { setAudioThread (true); }
        ~ScopedAudioThread() { setAudioThread (false); }
    };
}
