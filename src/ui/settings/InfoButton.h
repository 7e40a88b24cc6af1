// The round "?" button beside a settings row; a click shows the row's info
// text in a call-out box.
#pragma once

#include <JuceHeader.h>

class InfoButton : public juce::Button
{
public:
    // row: the settings row the button explains and sits beside; null for a
    // button of no row.
    InfoButton (const juce::String& infoText, juce::PropertyComponent* row);

    void mouseEnter (const juce::MouseEvent&) override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool pressed) override;

    // Opens a new call-out box with the text; the box owns and deletes it.
    void showInfoWindow();

    // The pop-up content: the info text, wrapped at 400 pixels.
    class InfoWindow : public juce::Component
    {
    public:
        explicit InfoWindow (const juce::String& text);
        void paint (juce::Graphics&) override;
        // The size that fits the text laid out as paint draws it.
        static juce::Rectangle<int> sizeForText (const juce::String& text);

        juce::String text;
    };

    juce::String infoText;
    juce::PropertyComponent* const row;
};
