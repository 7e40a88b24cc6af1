// One waveform summary (peaks per channel and block of samples), filled block
// by block while the audio loads, and drawn by the views at any zoom without
// touching the audio.
#pragma once

#include "rt/AudioMinMaxSupplier.h"
#include "waveform/WaveformDisplayData.h"
#include "waveform/WaveformRenderer.h"

#include <JuceHeader.h>
#include <memory>

class WaveformDisplay : public juce::ChangeBroadcaster
{
public:
    // mixToMono: blocks are mixed to one channel before they are summarised
    // (the data then has one channel).
    WaveformDisplay (std::shared_ptr<WaveformDisplayData> data, bool mixToMono);
    ~WaveformDisplay() override;

    // Folds samples [startSample, startSample + numSamples) of buffer into the
    // summary after those added so far, and sends a change message.
    void addBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    virtual void drawChannel (juce::Graphics& g, const juce::Rectangle<int>& area, int channel, double startTime,
                              double endTime, float verticalZoom);
    virtual void drawChannelPair (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA, int channelB,
                                  double startTime, double endTime, float verticalZoom);
    // Every channel in its own horizontal band of area.
    virtual void drawAllChannels (juce::Graphics& g, const juce::Rectangle<int>& area, double startTime,
                                  double endTime, float verticalZoom);

    // The audio itself, for exact peaks when zoomed in; not owned, may be null.
    void setExactSource (AudioMinMaxSupplier<float>* source);
    AudioMinMaxSupplier<float>* getExactSource() const noexcept { return exactSource; }

    double getDuration() const noexcept { return data != nullptr ? data->getDuration() : 0.0; }
    int getNumChannels() const noexcept { return data != nullptr ? data->numChannels : 0; }
    WaveformRenderer* getRenderer() const noexcept { return renderer.get(); }

    AudioMinMaxSupplier<float>* exactSource = nullptr;
    std::shared_ptr<WaveformDisplayData> data;
    std::unique_ptr<WaveformRenderer> renderer;
    bool mixToMono = false;

private:
    WaveformRenderer& getOrMakeRenderer();
};
