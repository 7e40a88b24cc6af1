// The "Metronome" group of the tools panel: on/off, on with playback, the
// metronome tempo in large digits (set by hand while not playing), options.
#pragma once

#include <JuceHeader.h>

#include "document/TransportModel.h"
#include "look/SliderWithDataModelListener.h"
#include "look/SvgButton.h"
#include "music/MetronomeDataModel.h"
#include "practice/PracticeHost.h"

class MetronomeComponent : public juce::Component,
                           public MetronomeDataModel::Listener,
                           public TransportModel::Listener,
                           public juce::Label::Listener
{
public:
    MetronomeComponent (PracticeHost& host, MetronomeDataModel& metronomeModel, TransportModel& transportModel);
    ~MetronomeComponent() override;

    void metronomeTempoChanged (float bpm, float speed) override;
    void metronomeEnabledChanged (bool on) override;
    void metronomeAutoOnPlayChanged (bool on) override;
    void playStateChanged (PlayState state) override;
    void labelTextChanged (juce::Label* label) override;

    void updateBpmDisplay();
    // Opens the options in the host's tool window at position (screen coordinates).
    void ShowOptionsDialog (juce::Point<int>* position);

    PracticeHost& host;
    TransportModel& transport;
    MetronomeDataModel& metronome;
    juce::GroupComponent group { "group", "Metronome" };
    std::unique_ptr<SvgButton> powerButton;
    juce::TextButton onPlayButton { "Text" };
    juce::Label bpmLabel { "label", "110" };
    SliderWithDataModelListener<float> bpmSlider;
    juce::TextButton optionsButton { "Outlined" };
    PlayState playState = PlayState::stopped;

private:
    void setBpmText();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeComponent)
};
