/*
 * Plays a decoded buffer from an atomic read position and gives access to its channels and peaks
 * without moving that position. A block copies what is loaded, fills the rest with silence and
 * then advances the position, unless a seek has changed it meanwhile.
 */
#include "rt/ProgressableMemoryAudioSource.h"
#include "rt/AudioBufferChannelAsAudioSource.h"

std::pair<float, float> minMaxOfBuffer (const ReferenceCountedBuffer* b, int channel, int start, int count)
{
    if (b == nullptr || channel < 0 || channel >= b->getNumChannels() || start < 0)
        return { 0.0f, 0.0f };
    // Samples above the loaded count are not written yet; never read them.
    const int end = juce::jmin (b->getNumSamplesLoaded(), b->getLength());
    // With 1000 samples loaded, a request for 300 from 900 covers only 100. A start at or past the
    // loaded end gives n below 1 and returns zeros, the same result as silence.
    const int n = juce::jmin (count, end - start);
    if (n < 1 || b->buffer.hasBeenCleared())
        return { 0.0f, 0.0f };
    const auto range = juce::FloatVectorOperations::findMinAndMax (b->buffer.getReadPointer (channel, start), n);
    return { range.getStart(), range.getEnd() };
}

HeldChannels heldChannelsOf (juce::PositionableAudioSource* source)
{
    if (auto* mem = dynamic_cast<ProgressableMemoryAudioSource*> (source); mem != nullptr && mem->getBuffer() != nullptr)
        return { mem->getBuffer(), 0, mem->getBuffer()->getNumChannels(), mem->getSampleRate() };
    // A channel source yields a single channel, with its index in the shared buffer as
    // `firstChannel`, and the buffer's own rate.
    if (auto* chan = dynamic_cast<AudioBufferChannelAsAudioSource*> (source); chan != nullptr && chan->getBuffer() != nullptr)
        return { chan->getBuffer(), chan->getChannel(), 1, chan->getBuffer()->sampleRate };
    return {};
}

ProgressableMemoryAudioSource::ProgressableMemoryAudioSource (ReferenceCountedBuffer::Ptr b, double rate)
    : buffer (std::move (b)), sampleRate (rate)
{
    if (sampleRate == 0.0 && buffer != nullptr)
        sampleRate = buffer->sampleRate;
}

void ProgressableMemoryAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& dest = *info.buffer;
    const int S = info.startSample, N = info.numSamples;
    const int destChannels = dest.getNumChannels();
    if (buffer == nullptr)
    {
        dest.clear (S, N);
        return;
    }

    int start = position.load();
    int pos = start;
    // The count is read once, because the loader may raise it during the block and the copied and
    // silent parts must meet exactly. At position 900 with 1000 loaded, a block of 256 copies 100
    // samples, clears 156 and stops at 1000.
    const int loaded = buffer->getNumSamplesLoaded();
    const int available = loaded - pos;
    const int copy = juce::jlimit (0, N, available);
    const int C = juce::jmin (buffer->getNumChannels(), destChannels);

    if (C > 0 && copy > 0)
    {
        for (int ch = 0; ch < C; ++ch)
        {
            if (buffer->buffer.hasBeenCleared())
                dest.clear (ch, S, copy);
            else
                dest.copyFrom (ch, S, buffer->buffer, ch, pos, copy);
        }
    }
    pos += copy;

    if (available < N)
    {
        // A seek into the part still loading plays silence and waits at the loaded end.
        if (pos > loaded)
            pos = juce::jmax (0, loaded);
        for (int ch = 0; ch < destChannels; ++ch)
            dest.clear (ch, S + copy, N - copy);
    }

    // Mono is doubled onto the second channel, and further channels are silenced. This runs after
    // the tail is cleared, so the copy of channel 0 includes its silent end.
    for (int ch = juce::jmax (C, 0); ch < destChannels; ++ch)
    {
        if (ch == 1 && C == 1)
            dest.copyFrom (1, S, dest, 0, S, N);
        else
            dest.clear (ch, S, N);
    }

    // The new position is stored only if it still equals the one the block started from; a seek to
    // another place during the block therefore wins.
    position.compare_exchange_strong (start, pos);
}

void ProgressableMemoryAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    // The limit also makes the cast fit, since the buffer length is an int. The length itself is
    // allowed and plays as silence.
    position.store ((int) juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition));
}

juce::int64 ProgressableMemoryAudioSource::getNextReadPosition() const
{
    return position.load();
}

juce::int64 ProgressableMemoryAudioSource::getTotalLength() const
{
    return buffer != nullptr ? buffer->getLength() : 0;
}

int ProgressableMemoryAudioSource::getNumChannels() const
{
    return buffer != nullptr ? buffer->getNumChannels() : 0;
}

std::pair<float, float> ProgressableMemoryAudioSource::getMinMax (int channel, int startSample, int numSamples) const
{
    return minMaxOfBuffer (buffer.get(), channel, startSample, numSamples);
}
