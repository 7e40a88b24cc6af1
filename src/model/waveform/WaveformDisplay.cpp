/*
 * Feeds audio blocks into a shared peak summary and passes drawing on to a renderer made at the
 * first draw. A block carries no position: the summary appends it after the samples it already
 * has, so blocks must arrive in order and without gaps. After each accepted block the renderer, if
 * there is one, is invalidated and listeners get a change message.
 */
#include "waveform/WaveformDisplay.h"
#include "waveform/JuceWaveformRenderer.h"

WaveformDisplay::WaveformDisplay (std::shared_ptr<WaveformDisplayData> d, bool mono)
    : data (std::move (d)), mixToMono (mono)
{
}

WaveformDisplay::~WaveformDisplay()
{
    // The renderer was built on the data, so it goes first.
    renderer.reset();
    data.reset();
}

void WaveformDisplay::addBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // A block that fails these checks is dropped whole: the summary does not advance and no
    // message is sent.
    if (data == nullptr || numSamples <= 0 || startSample < 0 || startSample + numSamples > buffer.getNumSamples())
        return;
    if (mixToMono)
    {
        // Chunks keep the temporary buffer small whatever the block size.
        const int chunk = juce::jmin (numSamples, 65536);
        juce::AudioBuffer<float> mono (1, chunk);
        const int channels = buffer.getNumChannels();
        // For two channels this gives the average: samples 0.8 and 0.4 sum to 1.2 and come out as
        // 0.6.
        const float gain = channels == 2 ? 0.5f : 0.35355339f;
        for (int done = 0; done < numSamples;)
        {
            const int n = juce::jmin (numSamples - done, chunk);
            float* out = mono.getWritePointer (0);
            // Copying the first channel overwrites what the previous chunk left in the buffer.
            // Without channels the chunk is silence, so the summary still advances by n.
            if (channels > 0)
                juce::FloatVectorOperations::copy (out, buffer.getReadPointer (0, startSample + done), n);
            else
                juce::FloatVectorOperations::clear (out, n);
            if (channels > 1 && ! buffer.hasBeenCleared())
                for (int c = 1; c < channels; ++c)
                    juce::FloatVectorOperations::add (out, buffer.getReadPointer (c, startSample + done), n);
            juce::FloatVectorOperations::multiply (out, gain, n);
            // addSamples reads one pointer for each channel of the summary, and this array holds
            // just one, so mixing needs data made with a single channel.
            const float* const ptrs[] = { out };
            data->addSamples (ptrs, 0, n);
            done += n;
        }
    }
    else
    {
        const int channels = juce::jmin (buffer.getNumChannels(), WaveformDisplayData::maxChannels);
        const float* ptrs[WaveformDisplayData::maxChannels] = {};
        for (int c = 0; c < channels; ++c)
            ptrs[c] = buffer.getReadPointer (c);
        // Channels the summary has but the buffer lacks stay as they are.
        if (channels >= data->numChannels)
            data->addSamples (ptrs, startSample, numSamples);
        else
        {
            // Missing channels are fed zeros. The copy begins at sample 0 of the padded buffer,
            // hence the offset of 0 below instead of startSample.
            juce::AudioBuffer<float> padded (data->numChannels, numSamples);
            padded.clear();
            for (int c = 0; c < channels; ++c)
                padded.copyFrom (c, 0, buffer, c, startSample, numSamples);
            data->addSamples (padded.getArrayOfReadPointers(), 0, numSamples);
        }
    }
    // Invalidated before the message goes out, so a redraw prompted by it finds the renderer
    // already told of the new samples.
    if (renderer != nullptr)
        renderer->invalidate();
    sendChangeMessage();
}

WaveformRenderer& WaveformDisplay::getOrMakeRenderer()
{
    // The renderer takes the exact source set at this moment; later changes reach it through
    // setExactSource.
    if (renderer == nullptr)
        renderer = std::make_unique<JuceWaveformRenderer> (exactSource, data);
    return *renderer;
}

void WaveformDisplay::drawChannel (juce::Graphics& g, const juce::Rectangle<int>& area, int channel, double startTime,
                                   double endTime, float verticalZoom)
{
    getOrMakeRenderer().drawChannel (g, area, channel, startTime, endTime, verticalZoom);
}

void WaveformDisplay::drawChannelPair (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA,
                                       int channelB, double startTime, double endTime, float verticalZoom)
{
    getOrMakeRenderer().drawChannelPair (g, area, channelA, channelB, startTime, endTime, verticalZoom);
}

void WaveformDisplay::drawAllChannels (juce::Graphics& g, const juce::Rectangle<int>& area, double startTime,
                                       double endTime, float verticalZoom)
{
    auto& r = getOrMakeRenderer();
    const int n = getNumChannels();
    const int h = area.getHeight();
    for (int i = 0; i < n; ++i)
    {
        // Each band starts where the one above ends, so rounding leaves no gaps: two channels in 5
        // pixels get rows 0 to 2 and 2 to 5. The 64-bit product cannot overflow.
        const int y0 = (int) ((int64_t) i * h / n), y1 = (int) ((int64_t) (i + 1) * h / n);
        r.drawChannel (g, { area.getX(), area.getY() + y0, area.getWidth(), y1 - y0 }, i, startTime, endTime,
                       verticalZoom);
    }
}

void WaveformDisplay::setExactSource (AudioMinMaxSupplier<float>* source)
{
    exactSource = source;
    if (renderer != nullptr)
        renderer->setExactSource (source);
}
