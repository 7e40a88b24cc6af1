// Draws a waveform summary as a filled path, from per-pixel peaks that come
// from the summary's cells or, zoomed in past one cell a pixel, from the audio.
#pragma once

#include "waveform/WaveformDisplayData.h"
#include "waveform/WaveformRenderCache.h"
#include "waveform/WaveformRenderer.h"

#include <memory>

class JuceWaveformRenderer : public WaveformRenderer
{
public:
    JuceWaveformRenderer (AudioMinMaxSupplier<float>* exactSource, std::shared_ptr<WaveformDisplayData> data);

    void invalidate() override { cache->needsRefill = true; }
    void drawChannel (juce::Graphics& g, const juce::Rectangle<int>& area, int channel, double startTime, double endTime,
                      float verticalZoom) override;
    void drawChannelPair (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA, int channelB,
                          double startTime, double endTime, float verticalZoom) override;
    void setExactSource (AudioMinMaxSupplier<float>* source) override { exactSource = source; }

    // Fills the per-pixel peaks for numPixels pixels from startTime; false when
    // nothing can be drawn (no pixels, an empty or reversed range, no sample rate).
    bool refillCache (int numPixels, double startTime, double endTime);

    const WaveformRenderCache& getCache() const noexcept { return *cache; }

    // Counts refills that read the summary or the audio (for tests and benchmarks).
    int64_t numRefills = 0;

private:
    void drawOutline (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA, int channelB,
                      double startTime, double endTime, float verticalZoom);

    AudioMinMaxSupplier<float>* exactSource = nullptr;
    std::unique_ptr<WaveformRenderCache> cache;
    std::shared_ptr<WaveformDisplayData> data;
};
