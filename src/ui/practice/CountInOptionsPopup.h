// The count-in options shown as the one item of a pop-up menu: the number of
// bars to count in before playing.
#pragma once

#include <JuceHeader.h>

#include "practice/SliderWithOnlyTextField.h"

class MetronomeDataModel;

class CountInOptionsPopup : public juce::PopupMenu::CustomComponent
{
public:
    explicit CountInOptionsPopup (MetronomeDataModel& metronomeModel);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    MetronomeDataModel& metronome;
    juce::Label label { "lbl", "Number of count-in bars:" };
    SliderWithOnlyTextField numBars { "numbars", 1.0, 8.0 };
};
