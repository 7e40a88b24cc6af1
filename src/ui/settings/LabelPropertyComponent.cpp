/*
 * Shows one label across the whole row and colours it from the application's default
 * look-and-feel. Those colours are copied into a look-and-feel owned by the row, so they must be
 * copied again whenever the theme changes.
 */
#include "settings/LabelPropertyComponent.h"

using TC = ThemeColourTable;

LabelPropertyComponent::LabelPropertyComponent (const juce::String& text, int height, bool header, const juce::Font& font)
    : juce::PropertyComponent (text), isHeader (header)
{
    preferredHeight = height;
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setFont (font);
    addAndMakeVisible (label);
    setLookAndFeel (&labelLookAndFeel);
    lookAndFeelChanged();
}

LabelPropertyComponent::~LabelPropertyComponent()
{
    // The look-and-feel is a member and is destroyed before the component base, so it must be
    // detached first.
    setLookAndFeel (nullptr);
}

void LabelPropertyComponent::lookAndFeelChanged()
{
    // The colours follow the application's theme, not the private look-and-feel's.
    auto& app = juce::LookAndFeel::getDefaultLookAndFeel();
    if (isHeader)
    {
        const auto onPrimary = app.findColour (TC::colourId (TC::onPrimary));
        labelLookAndFeel.setColour (backgroundColourId, app.findColour (TC::colourId (TC::controlPrimary)));
        labelLookAndFeel.setColour (labelTextColourId, onPrimary);
        label.setColour (juce::Label::textColourId, onPrimary);
    }
    else
    {
        labelLookAndFeel.setColour (backgroundColourId, app.findColour (backgroundColourId));
        labelLookAndFeel.setColour (labelTextColourId, app.findColour (labelTextColourId));
        // A spacer keeps its text and height, but the transparent colour hides the text.
        label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    }
    repaint();
}

void LabelPropertyComponent::resized()
{
    label.setBounds (getLocalBounds());
}
