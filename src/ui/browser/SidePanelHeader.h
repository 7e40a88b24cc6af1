// The title bar of the sliding side panel: its title, a "Pin" button that
// docks the side panel again and a "Dismiss" button that hides it.
#pragma once

#include <JuceHeader.h>

class SlidingSidePanel;

class SidePanelHeader : public juce::Component
{
public:
    explicit SidePanelHeader (SlidingSidePanel& owner);

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label titleLabel;
    juce::DrawableButton pinButton { "Pin", juce::DrawableButton::ImageFitted };
    juce::DrawableButton dismissButton { "Dismiss", juce::DrawableButton::ImageFitted };

private:
    SlidingSidePanel& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidePanelHeader)
};
