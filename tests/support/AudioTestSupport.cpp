/*
 * Renders the processor block by block without a device and measures the result. A test feeds it
 * from a SignalSource, whose samples are computed from the song position, and renderOffline posts
 * the scripted commands, plays each block and joins the blocks into one buffer. peakFrequency,
 * centsBetween and onsets then turn that buffer into numbers to compare. PassThroughStretcher is a
 * ring buffer that returns samples unchanged, which keeps positions traceable through the
 * processor.
 */
#include "support/AudioTestSupport.h"

#include <cmath>

namespace audiotest
{
    SignalSource::SignalSource (Formula f, juce::int64 lengthInSamples)
        : formula (std::move (f)), length (lengthInSamples)
    {
    }

    // A float holds whole numbers exactly up to 2^24 = 16777216, so positions beyond that, about
    // 380 seconds at 44100 Hz, are rounded.
    std::shared_ptr<SignalSource> SignalSource::ramp (juce::int64 length)
    {
        return std::make_shared<SignalSource> ([] (int ch, juce::int64 p) { return ch == 0 ? (float) p : -(float) p; },
                                               length);
    }

    std::shared_ptr<SignalSource> SignalSource::constant (float left, float right, juce::int64 length)
    {
        return std::make_shared<SignalSource> ([=] (int ch, juce::int64) { return ch == 0 ? left : right; }, length);
    }

    std::shared_ptr<SignalSource> SignalSource::sine (double frequency, float amplitude, juce::int64 length, double rate)
    {
        return std::make_shared<SignalSource> (
            [=] (int, juce::int64 p)
            {
                // Only the fraction of a turn is kept, so the argument of sin stays small far into
                // the song. At 440 Hz and a rate of 44100, position 44100 is 440 full turns and
                // gives phase 0.
                const double phase = std::fmod ((double) p * frequency / rate, 1.0);
                return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * phase);
            },
            length);
    }

    void SignalSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
    {
        for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
        {
            float* out = info.buffer->getWritePointer (ch, info.startSample);
            for (int i = 0; i < info.numSamples; ++i)
            {
                const juce::int64 p = position + i;
                // Channels past the second repeat the right one, and positions from length on are
                // silent.
                out[i] = p < length ? formula (juce::jmin (ch, 1), p) : 0.0f;
            }
        }
        // The position moves once, after the channel loop, so all channels read the same stretch.
        // It keeps advancing past the end.
        position += info.numSamples;
    }

    void PassThroughStretcher::prepare (const juce::dsp::ProcessSpec&)
    {
        // The buffers are empty until this runs, so prepare must come before process or retrieve.
        for (auto& d : data)
            d.assign ((size_t) capacity, 0.0f);
        reset();
        // Cleared after the reset above, so the counter shows only the resets that come after
        // preparation.
        resets = 0;
    }

    // Only the indices are cleared; old samples stay in the buffer but can't be read, as count is
    // 0.
    void PassThroughStretcher::reset()
    {
        readIndex = 0;
        count = 0;
        ++resets;
    }

    void PassThroughStretcher::process (const float* const* input, int numSamples)
    {
        // Input that no longer fits is dropped, so unread samples are not overwritten.
        for (int i = 0; i < numSamples && count < capacity; ++i)
        {
            // The write place follows from the read place and the fill. With a capacity of 131072,
            // a readIndex of 131070 and a count of 5, it wraps to 3.
            const int w = (readIndex + count) % capacity;
            data[0][(size_t) w] = input[0][i];
            data[1][(size_t) w] = input[1][i];
            ++count;
        }
    }

    int PassThroughStretcher::retrieve (float* const* output, int numSamples)
    {
        // Fewer samples than asked for may come back; the output after the first n is left as it
        // was.
        const int n = juce::jmin (numSamples, count);
        for (int i = 0; i < n; ++i)
        {
            output[0][i] = data[0][(size_t) readIndex];
            output[1][i] = data[1][(size_t) readIndex];
            readIndex = (readIndex + 1) % capacity;
        }
        count -= n;
        return n;
    }

    DspCommand::Ptr value (int kind, float v, float v2)
    {
        return DspCommand::makeValue (kind, v, v2);
    }

    juce::AudioBuffer<float> renderOffline (DspProcessor& processor, int numBlocks, int blockSize,
                                            std::vector<TimedCommand> timeline, int numChannels,
                                            const std::function<void (int)>& onBlock)
    {
        processor.prepareToPlay (blockSize, 44100.0);
        juce::AudioBuffer<float> result (numChannels, numBlocks * blockSize);
        result.clear();
        juce::AudioBuffer<float> block (numChannels, blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            // The whole timeline is searched for each block, so it need not be sorted. Commands
            // for the same block are posted in list order, and one whose block is outside the
            // rendered range is not posted.
            for (auto& t : timeline)
                if (t.block == b)
                    processor.getCommandQueue().tryEnqueue (t.command);

            block.clear();
            if (processor.getRendering() == DspProcessor::Rendering::ahead)
            {
                // The block's commands are taken first (by a block of no
                // samples) and the worker catches up before the block plays,
                // so the output does not depend on how busy the machine is.
                processor.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 0));
                processor.waitForRendering();
            }
            // The commands posted above are in the queue before this call, so they can act from
            // the start of their block.
            processor.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
            for (int ch = 0; ch < numChannels; ++ch)
                result.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);

            DspCommand::Ptr spent;
            // The return queue is emptied after every block, so it does not fill up over a long
            // render, and references are dropped here, outside the audio callback.
            while (processor.getReturnQueue().tryDequeue (spent))
                spent = nullptr;

            if (onBlock)
                onBlock (b);
        }
        return result;
    }

    double peakFrequency (const float* samples, int numSamples, double sampleRate)
    {
        // Finds the largest power of two that fits: 44100 samples give order 15 and a size of
        // 32768, with bins about 1.35 Hz apart. Samples after that are ignored.
        int order = 0;
        while ((1 << (order + 1)) <= numSamples)
            ++order;
        const int size = 1 << order;

        juce::dsp::FFT fft (order);
        // The transform works in place and needs room for twice its size.
        std::vector<float> work ((size_t) size * 2, 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (size - 1));
            work[(size_t) i] = samples[i] * (float) w;
        }
        fft.performFrequencyOnlyForwardTransform (work.data(), true);

        // The search skips bin 0, the constant part, and stops short of the upper end, so both
        // neighbours of best exist for the interpolation.
        int best = 1;
        for (int i = 1; i < size / 2 - 1; ++i)
            if (work[(size_t) i] > work[(size_t) best])
                best = i;

        // The small addend keeps the logarithm finite for a bin of zero.
        const double a = std::log (work[(size_t) best - 1] + 1e-12);
        const double b = std::log (work[(size_t) best] + 1e-12);
        const double c = std::log (work[(size_t) best + 1] + 1e-12);
        // The top of a parabola through the three log values, in bins from best. Equal neighbours
        // give 0; values of 0, 2 and 1 give 0.5 * -1 / -3, about 0.17 towards the louder side.
        const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (best + shift) * sampleRate / size;
    }

    // An octave is 1200 cents, so 880 against 440 gives 1200 and a lower frequency gives a
    // negative result. Both arguments must be above zero.
    double centsBetween (double frequency, double reference)
    {
        return 1200.0 * std::log2 (frequency / reference);
    }

    std::vector<int> onsets (const float* samples, int numSamples, float threshold)
    {
        // A start is a loud sample after a quiet stretch; the quiet stretch
        // is longer than a period of the click tones, so their own zero
        // crossings are not taken for starts.
        constexpr int quietWindow = 64;
        std::vector<int> result;
        // Starts far enough back that a loud sample at index 0 counts as a start: 0 - (-65) is
        // more than 64.
        int lastLoud = -quietWindow - 1;
        for (int i = 0; i < numSamples; ++i)
        {
            const float a = std::abs (samples[i]);
            if (a >= threshold && i - lastLoud > quietWindow)
                result.push_back (i);
            // Updated after the test above, so a sample can't cancel its own start. With a
            // threshold of 0.05, anything from 0.005 up restarts the quiet stretch, so a decaying
            // tail holds off the next start.
            if (a >= threshold * 0.1f)
                lastLoud = i;
        }
        return result;
    }
}
