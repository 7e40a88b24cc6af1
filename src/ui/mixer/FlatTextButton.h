// The flat toggle button of the mixer strips, and its mute and solo kinds.
#pragma once

#include <JuceHeader.h>

// Lets each kind of mixer button pick its own colours. getButtonColours is the virtual hook, and
// its answer goes into the two colour references passed in. The mute and solo kinds differ only in
// one fixed colour, which they hand with the three state flags to the shared
// colouredButtonColours.
class FlatTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    virtual void getButtonColours (bool toggled, bool pressed, bool hovered, juce::Colour& background, juce::Colour& textColour);
    void paintButton (juce::Graphics&, bool hovered, bool pressed) override;

protected:
    juce::Colour surfaceBackground() const;
    bool disabledHere() const;
    void colouredButtonColours (juce::Colour own, bool toggled, bool pressed, bool hovered, juce::Colour& background,
                                juce::Colour& textColour);
};

class MuteButton : public FlatTextButton
{
public:
    using FlatTextButton::FlatTextButton;
    void getButtonColours (bool toggled, bool pressed, bool hovered, juce::Colour& background, juce::Colour& textColour) override
    {
        // An opaque red: alpha ff, red ce, green 2d, blue 25.
        colouredButtonColours (juce::Colour (0xffce2d25), toggled, pressed, hovered, background, textColour);
    }
};

class SoloButton : public FlatTextButton
{
public:
    using FlatTextButton::FlatTextButton;
    void getButtonColours (bool toggled, bool pressed, bool hovered, juce::Colour& background, juce::Colour& textColour) override
    {
        colouredButtonColours (juce::Colour (0xff14b031), toggled, pressed, hovered, background, textColour);
    }
};
