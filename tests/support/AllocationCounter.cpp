/*
 * Counts heap calls by putting its own functions in front of the allocator for the whole program.
 * In a sanitizer build the sanitizer's hooks do the counting; otherwise the C functions defined
 * here count and forward to glibc, and operator new and delete are built on those, so a C++
 * allocation is counted once. The flag belongs to each thread while the two counters are shared,
 * so setAudioThread must be called on the very thread whose calls are to be counted.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  #define TF_COUNT_THROUGH_SANITIZER_HOOKS 1
#endif

namespace
{
    // A constant initial value means that reading the flag inside malloc runs no initializer,
    // which could itself allocate.
    thread_local bool onAudioThread = false;
    // The counters are atomic because several flagged threads may count at once.
    std::atomic<std::size_t> allocationCount { 0 };
    std::atomic<std::size_t> freeCount { 0 };

    // Relaxed order is enough, as only the total matters and no other data is published through
    // it. This runs inside malloc, so it must not allocate.
    inline void countAllocation()
    {
        if (onAudioThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }

    // Freeing null does nothing, so it is not counted.
    inline void countFree (const volatile void* p)
    {
        if (p != nullptr && onAudioThread)
            freeCount.fetch_add (1, std::memory_order_relaxed);
    }
}

namespace alloccount
{
    void setAudioThread (bool isAudio) { onAudioThread = isAudio; }
    std::size_t allocations() { return allocationCount.load(); }
    std::size_t frees() { return freeCount.load(); }
    // The counters are cleared one after the other, so call this while no flagged thread is
    // allocating or freeing if they are to be compared.
    void resetCounts()
    {
        allocationCount.store (0);
        freeCount.store (0);
    }
}

#if TF_COUNT_THROUGH_SANITIZER_HOOKS

// The sanitizer owns malloc and new; replacing them beside it mixes two heaps.
// Its allocator calls these hooks for every allocation and free instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
    void onMalloc (const volatile void*, std::size_t) { countAllocation(); }
    void onFree (const volatile void* p) { countFree (p); }

    // The variable exists for its initializer, which installs the hooks during static
    // initialization, before the tests run.
    [[maybe_unused]] const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree) != 0;
}

#else

// The C allocation functions are replaced too: libraries such as the time
// stretcher allocate through malloc and posix_memalign, not through new.
extern "C"
{
    // These are glibc's own entry points. Calling malloc from the replacement below would recurse
    // without end.
    void* __libc_malloc (std::size_t);
    void __libc_free (void*);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void free (void* p)
    {
        countFree (p);
        __libc_free (p);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // A realloc counts as one allocation and no free, whether or not the block moves.
        countAllocation();
        return __libc_realloc (p, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        void* p = __libc_memalign (alignment, size);
        // The error is returned as a code, and *out is left untouched on failure.
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }
}

namespace
{
    // Counting happens in the malloc or posix_memalign called here, so adding it in this function
    // would count twice. An alignment of 0 stands for the default: 0 or 8 goes to malloc, 64 to
    // posix_memalign.
    void* newImpl (std::size_t size, std::size_t alignment)
    {
        // operator new must give a non-null pointer even for size 0, while malloc (0) may return
        // null.
        if (size == 0)
            size = 1;
        void* p = nullptr;
        if (alignment > alignof (std::max_align_t))
        {
            if (posix_memalign (&p, alignment, size) != 0)
                p = nullptr;
        }
        else
        {
            p = malloc (size);
        }
        return p;
    }

    // The throwing forms of new turn null into bad_alloc; the nothrow forms call newImpl directly
    // and pass the null on.
    void* newOrThrow (std::size_t size, std::size_t alignment)
    {
        if (void* p = newImpl (size, alignment))
            return p;
        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size) { return newOrThrow (size, 0); }
void* operator new[] (std::size_t size) { return newOrThrow (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return newOrThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return newOrThrow (size, (std::size_t) a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return newImpl (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return newImpl (size, 0); }
// Each form of delete ends in free, which accepts plain and aligned blocks alike, so the size and
// alignment arguments are not needed.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }

#endif
