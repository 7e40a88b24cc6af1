/*
 * Keeps one process-wide current reporter: the latest becomeInstance wins, and a destroyed
 * reporter empties the slot only if it still holds it.
 */
#include "rt/AudioDeviceReporter.h"

#include <atomic>

namespace
{
    std::atomic<AudioDeviceReporter*> current { nullptr };
}

AudioDeviceReporter::~AudioDeviceReporter()
{
    AudioDeviceReporter* self = this;
    current.compare_exchange_strong (self, nullptr);
}

AudioDeviceReporter* AudioDeviceReporter::getInstance() noexcept
{
    return current.load();
}

void AudioDeviceReporter::becomeInstance() noexcept
{
    current.store (this);
}
