// The "Generate Stems" dialog: which stems to make and at which quality.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GenerateStemsDialog : public juce::Component
{
public:
    using Completion = std::function<void (const std::vector<std::string>& stems, int quality, int model)>;

    GenerateStemsDialog (const std::vector<std::string>& listA, const std::vector<std::string>& listB,
                         const juce::StringArray& chosen, int quality, int model);

    // Builds, sizes and shows the dialog; the completion runs when it closes
    // (an empty list unless it closed with OK).
    static void ShowDialog (const std::vector<std::string>& listA, const std::vector<std::string>& listB,
                            const juce::StringArray& chosen, int quality, int model, Completion completion,
                            juce::Component* centreAround = nullptr);

    // The ticked stems in toggle order.
    std::vector<std::string> getChosenStems() const;
    int getQuality() const { return (int) qualitySlider.getValue(); }

    juce::GroupComponent group;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    std::vector<std::string> names;
    juce::Label qualityTitle { "lblStemQualityTitle", "Stem Quality:" };
    juce::Label qualityHigh { "lblStemQualityHigh", "high (faster)" };
    juce::Label qualityHighest { "lblStemQualityHigher", "highest" };
    juce::Slider qualitySlider;
    int model = 4;
};
