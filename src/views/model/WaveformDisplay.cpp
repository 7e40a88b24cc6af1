/*
 * Folds incoming audio into the peak cells of a shared WaveformDisplayData, where numSamplesAdded
 * carries the position from one block to the next, so blocks must arrive in playing order.
 */
#include "views/model/WaveformDisplay.h"

WaveformDisplay::WaveformDisplay (std::shared_ptr<WaveformDisplayData> d, bool small)
    : data (std::move (d)), isSmall (small)
{
}

void WaveformDisplay::addBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (data == nullptr || numSamples <= 0)
        return;
    auto& d = *data;
    const int spp = d.samplesPerPoint;
    for (int i = 0; i < numSamples && d.numSamplesAdded < d.numSamples; ++i, ++d.numSamplesAdded)
    {
        // With 100 samples per point, sample 99 still goes to point 0 and sample 250 to point 2.
        const int point = d.numSamplesAdded / spp;
        if (point >= d.getNumPoints())
            break;
        for (int ch = 0; ch < d.numChannels; ++ch)
        {
            float v;
            if (isSmall)
            {
                // The small form averages the buffer's channels with their signs, so 0.5 and -0.5
                // cancel to 0.
                v = 0;
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    v += buffer.getSample (c, startSample + i);
                v /= (float) juce::jmax (1, buffer.getNumChannels());
            }
            else
            {
                v = ch < buffer.getNumChannels() ? buffer.getSample (ch, startSample + i) : 0.0f;
            }
            // 0.5 is stored as 16383; levels above 1.0 stop at 32767.
            auto cell = (int16_t) juce::jlimit (0, 32767, (int) (std::abs (v) * 32767.0f));
            auto& target = d.channelCells[(size_t) ch][point];
            target = std::max (target, cell);
        }
    }
    sendChangeMessage();
}
