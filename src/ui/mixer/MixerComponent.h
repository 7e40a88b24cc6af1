// The mixer row: up to twenty stem strips, then the "Mix", "Metronome" and
// "Keyboard" strips; passes every strip report on to its listener.
#pragma once

#include "mixer/TrackMixComponent.h"

#include <array>
#include <memory>
#include <vector>

class MarkerLabelSet;
class MultiMixer;

class MixerComponent : public juce::Component,
                       public TrackMixComponent::Listener
{
public:
    static constexpr int maxStemStrips = 20;

    // listener: takes every strip's report. The "Metronome" fader is bound to
    // this tree's "MetronomeVolume" when valid.
    explicit MixerComponent (TrackMixComponent::Listener& listener, juce::ValueTree metronomeTree = {});

    void setNumTracks (int n);
    void setVisibleTracks (const std::vector<int>& indices, bool showStems);
    void updateFromMixer (MultiMixer* mixer);
    void setStripFromMixer (int index, MultiMixer* mixer);
    void setStripColours (MarkerLabelSet* labels);

    void trackGainChanged (int track, float gain) override;
    void trackPanChanged (int track, double pan) override;
    void trackMuteChanged (int track, bool muted) override;
    void trackSoloChanged (int track, bool soloed) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int getStripWidth() const noexcept { return stripWidth; }
    bool isShowingStems() const noexcept { return showStems; }
    int getNumVisibleStems() const noexcept { return numVisibleStems; }
    const std::vector<int>& getVisibleIndices() const noexcept { return visibleIndices; }
    TrackMixComponent& stemStrip (int i) { return *stemStrips[(size_t) i]; }

    TrackMixComponent mixStrip { *this }, metronomeStrip { *this }, keyboardStrip { *this };

private:
    TrackMixComponent::Listener& listener;
    int numVisibleStems = 0;
    int stripWidth = 82;
    bool showStems = false;
    std::vector<int> visibleIndices;
    std::array<std::unique_ptr<TrackMixComponent>, maxStemStrips> stemStrips;
    juce::Value metronomeVolume;
    bool layoutDone = false;
};
