/*
 * Pulls audio from an input source and converts its rate block by block. Each pass of
 * getNextAudioBlock() tops up a buffer, lets the resampler use what it can and moves the unused
 * input to the front for the next pass or call. prepareToPlay() sizes that buffer and remakes the
 * resampler if releaseResources() destroyed it, so it has to come before playing.
 */
#include "rt/SpeexResamplingSource.h"

#include <speex/speex_resampler.h>

#include <cmath>

SpeexResamplingSource::SpeexResamplingSource (juce::AudioSource* inputSource, bool deleteInputWhenDeleted,
                                              int channels, int inRate, int outRate)
    : input (inputSource, deleteInputWhenDeleted),
      ratio ((double) inRate / (double) outRate),
      numChannels (juce::jmax (1, channels)),
      inputRate (inRate),
      outputRate (outRate)
{
    createResampler();
}

SpeexResamplingSource::~SpeexResamplingSource()
{
    destroyResampler();
}

void SpeexResamplingSource::createResampler()
{
    int error = 0;
    resampler = speex_resampler_init ((spx_uint32_t) numChannels, (spx_uint32_t) inputRate,
                                      (spx_uint32_t) outputRate, quality, &error);
    if (resampler != nullptr)
        speex_resampler_skip_zeros (resampler);
}

void SpeexResamplingSource::destroyResampler()
{
    if (resampler != nullptr)
        speex_resampler_destroy (resampler);
    resampler = nullptr;
}

int SpeexResamplingSource::halfFilterLength() const
{
    return resampler != nullptr ? speex_resampler_get_input_latency (resampler) : 0;
}

void SpeexResamplingSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // Rounded up so a block has enough input: 512 output samples at ratio 1.088 need 558.
    const int inputBlock = (int) std::ceil (ratio * samplesPerBlockExpected);
    input->prepareToPlay (inputBlock, sampleRate * ratio);

    if (resampler == nullptr)
        createResampler();

    // Comes after the resampler is made, since halfFilterLength() is 0 without one.
    buffer.setSize (numChannels, inputBlock + halfFilterLength() + 32);
    buffer.clear();

    if (resampler != nullptr)
    {
        // Resetting the memory also undoes the zero skipping; keep the start
        // aligned with the input as at construction.
        speex_resampler_reset_mem (resampler);
        speex_resampler_skip_zeros (resampler);
    }
    samplesInBuffer = 0;
}

void SpeexResamplingSource::releaseResources()
{
    input->releaseResources();
    buffer.setSize (numChannels, 0);
    destroyResampler();
}

void SpeexResamplingSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;
    if (n <= 0)
        return;
    if (resampler == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    // A block longer than prepared is made in several passes through the
    // buffer sized by prepareToPlay, which the audio thread never resizes.
    const int channels = juce::jmin (info.buffer->getNumChannels(), numChannels);
    int produced = 0;
    int stalls = 0;

    while (produced < n)
    {
        // Limited by the buffer, and at least 1 so that a pass has input to work on.
        const int want = juce::jmin (buffer.getNumSamples(),
                                     juce::jmax (1, (int) std::ceil (ratio * (n - produced))));
        // Never ask for a negative amount: the held input stays where it is.
        const int toRead = want - samplesInBuffer;
        if (toRead > 0)
        {
            input->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, samplesInBuffer, toRead));
            samplesInBuffer = want;
        }

        spx_uint32_t consumed = 0, made = 0;
        for (int c = 0; c < channels; ++c)
        {
            // Both lengths go in as what is available and come back as what was used and made.
            // Each channel has its own state but gets the same lengths, so the last channel's
            // counts serve for all.
            spx_uint32_t inLen = (spx_uint32_t) samplesInBuffer;
            spx_uint32_t outLen = (spx_uint32_t) (n - produced);
            speex_resampler_process_float (resampler, (spx_uint32_t) c, buffer.getReadPointer (c), &inLen,
                                           info.buffer->getWritePointer (c, info.startSample + produced), &outLen);
            consumed = inLen;
            made = outLen;
        }
        // With no channel to write, the block is counted as made and the held input as used, which
        // ends the loop.
        if (channels == 0)
        {
            consumed = (spx_uint32_t) samplesInBuffer;
            made = (spx_uint32_t) (n - produced);
        }

        samplesInBuffer -= (int) consumed;
        // The ranges may overlap, hence memmove. All the buffer's channels move, including those
        // the output has no room for.
        if (samplesInBuffer > 0 && consumed > 0)
            for (int c = 0; c < numChannels; ++c)
                std::memmove (buffer.getWritePointer (c), buffer.getReadPointer (c) + consumed,
                              (size_t) samplesInBuffer * sizeof (float));
        produced += (int) made;

        // The resampler always makes progress with a full buffer; bail out
        // rather than spin if it ever does not.
        if (made == 0 && ++stalls > 4)
        {
            for (int c = 0; c < info.buffer->getNumChannels(); ++c)
                info.buffer->clear (c, info.startSample + produced, n - produced);
            break;
        }
    }
}
