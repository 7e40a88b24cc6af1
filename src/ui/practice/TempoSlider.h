// The playback speed slider: a scale of tenths under the track, the value
// shown only while the mouse is over it, and a click on the scale snapping
// to the nearest tenth.
#pragma once

#include "look/LookRoles.h"
#include "look/SliderOscSender.h"
#include <JuceHeader.h>

class TempoSlider : public SliderOscSender,
                    public LookRole::TempoSlider
{
public:
    TempoSlider();
    // The slider's value is speed itself.
    explicit TempoSlider (juce::Value& speed);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    // The slider's own value box, found again whenever the look changes (the
    // slider makes a new one then); null while it has none.
    juce::Component* valueBox = nullptr;
    juce::Rectangle<float> thumbArea;
    juce::Point<int> mouseDownPosition;
    bool pressedOnThumb = false;
    int scaleTop = 0;   // top of the tick-mark row, as last drawn
};
