// The "Tools" page of the bottom panel: speed and pitch, loop control, phrase
// and key trainers, metronome and volumes in one row that scrolls sideways,
// and the practice controller that ties them to the transport.
#pragma once

#include <JuceHeader.h>

#include "practice/KeyTrainerComponent.h"
#include "practice/LoopControlComponent.h"
#include "practice/MetronomeComponent.h"
#include "practice/PhraseTrainerComponent.h"
#include "practice/PitchModifyComponent.h"
#include "practice/PlayroomController.h"
#include "practice/TempoSlider.h"

class DspDataModel;
class MetronomeDataModel;
class TransportModel;
class PhraseTrainerDataModel;
class KeyTrainerDataModel;
class ChordsDataModel;

class ToolsPanel : public juce::Component
{
public:
    ToolsPanel (DspDataModel& dsp, MetronomeDataModel& metronome, TransportModel& transport,
                PhraseTrainerDataModel& phraseTrainer, KeyTrainerDataModel& keyTrainer, ChordsDataModel& chords);
    ~ToolsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Places items of preferred widths in a row of area: gaps of 5 to 30
    // pixels, centred when there is room; returns the right edge.
    static int layOutInRow (const std::vector<std::pair<juce::Component*, int>>& items, juce::Rectangle<int> area);

    float scale = 1.0f;
    juce::Viewport viewport;
    juce::Component strip;
    juce::GroupComponent speedGroup { "group", "Speed" };
    std::unique_ptr<TempoSlider> tempoSlider;
    std::unique_ptr<PitchModifyComponent> pitchPanel;
    juce::GroupComponent volumeGroup { "grp", "Volume" };
    juce::Slider songFader { "songVolume" }, metronomeFader { "metroVolume" }, keyboardFader { "keybdVolume" };
    juce::Slider panSlider { "pan" };
    juce::Label songLabel { {}, "song" }, metronomeLabel { {}, "metro" }, keyboardLabel { {}, "keybd" },
        panLabel { {}, "pan:" };
    std::unique_ptr<MetronomeComponent> metronomePanel;
    std::unique_ptr<LoopControlComponent> loopPanel;
    std::unique_ptr<PhraseTrainerComponent> phrasePanel;
    std::unique_ptr<KeyTrainerComponent> keyPanel;
    // Created after the panels; the trainer step commands reach it here.
    std::unique_ptr<PlayroomController> playroomController;

private:
    std::unique_ptr<BeatsDataModel> ownBars;   // only when the application has no "Bars" model
};
