/*
 * Plays one channel of a shared buffer from a position that the audio callback advances and a seek
 * can replace. Samples not loaded yet come out as silence, and min/max requests go to the same
 * buffer with the channel offset added.
 */
#include "rt/AudioBufferChannelAsAudioSource.h"
#include "rt/ProgressableMemoryAudioSource.h"

AudioBufferChannelAsAudioSource::AudioBufferChannelAsAudioSource (int ch, ReferenceCountedBuffer::Ptr b)
    : channel (ch), buffer (std::move (b))
{
}

void AudioBufferChannelAsAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& dest = *info.buffer;
    const int S = info.startSample, N = info.numSamples;
    if (buffer == nullptr || channel < 0 || channel >= buffer->getNumChannels() || dest.getNumChannels() == 0)
    {
        dest.clear (S, N);
        return;
    }
    const int loaded = buffer->getNumSamplesLoaded();
    int start = position.load();
    int pos = start;
    const int available = loaded - pos;
    // available is negative when the position lies beyond what is loaded. The limit turns that
    // into 0, so the block is silent and the position waits for the loading.
    const int copy = juce::jlimit (0, N, available);
    if (copy > 0)
    {
        if (buffer->buffer.hasBeenCleared())
            dest.clear (0, S, copy);
        else
            dest.copyFrom (0, S, buffer->buffer, channel, pos, copy);
        pos += copy;
    }
    // A seek made while this block was read wins over the block's advance.
    position.compare_exchange_strong (start, pos);
    if (available < N)
        for (int ch = 0; ch < dest.getNumChannels(); ++ch)
            dest.clear (ch, S + copy, N - copy);
    // Comes after the gap is cleared, so the second output repeats the first in full, silence
    // included.
    if (dest.getNumChannels() > 1)
        dest.copyFrom (1, S, dest, 0, S, N);
    for (int ch = 2; ch < dest.getNumChannels(); ++ch)
        dest.clear (ch, S, N);
}

void AudioBufferChannelAsAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    position.store ((int) juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition));
}

std::pair<float, float> AudioBufferChannelAsAudioSource::getMinMax (int ch, int startSample, int numSamples) const
{
    return minMaxOfBuffer (buffer.get(), channel + ch, startSample, numSamples);
}
