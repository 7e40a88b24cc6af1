/*
 * Maps fader travel to gain on an exponential curve and draws the track, fill and thumb from the
 * same mapping. The constructor installs the shared range before setting the start value, and
 * paint asks the slider for the value's proportion, so the picture follows whatever range is set.
 * Fill colours come from the look-and-feel through lookAndFeelChanged.
 */
#include "look/VolumeFader.h"

#include <cmath>

juce::NormalisableRange<double> VolumeFader::logarithmicRange (float minimum, float maximum, float exponent)
{
    const float c = exponent;
    auto toValue = [c] (double start, double end, double proportion)
    {
        const float s = (float) start, e = (float) end, p = (float) proportion;
        return (double) (s + (e - s) * (std::exp2 (c * p) - 1.0f) / (std::exp2 (c) - 1.0f));
    };
    auto toProportion = [c] (double start, double end, double value)
    {
        const float s = (float) start, e = (float) end, v = (float) value;
        return (double) (std::log2 (1.0f + (std::exp2 (c) - 1.0f) * (v - s) / (e - s)) / c);
    };
    return juce::NormalisableRange<double> (minimum, maximum, toValue, toProportion);
}

const juce::NormalisableRange<double>& VolumeFader::sharedVolumeRange()
{
    static const auto range = logarithmicRange (0.0f, 2.0f, 2.0f);
    return range;
}

VolumeFader::VolumeFader (juce::String name) : SliderOscSender (std::move (name))
{
    setNormalisableRange (sharedVolumeRange());
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    setValue (1.0, juce::dontSendNotification);
}

void VolumeFader::lookAndFeelChanged()
{
    const auto fill = findColour (juce::Slider::rotarySliderFillColourId);
    fillTop = fill.brighter (0.2f);
    fillBottom = fill.darker (1.9f);
    repaint();
}

// Reads the leading number and ignores what follows; text without a number gives 0, the bottom of
// the range.
double VolumeFader::getValueFromText (const juce::String& text)
{
    return text.getDoubleValue();
}

juce::String VolumeFader::getTextFromValue (double value)
{
    return juce::String (value, 2);
}

void VolumeFader::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight(), C = (float) (getWidth() / 2);
    g.setColour (trackColour);
    g.fillRoundedRectangle (C - 3.0f, 8.0f, 6.0f, H - 32.0f, 3.0f);

    // The 24 pixels kept free below the track hold the 20-pixel text box. At height 200 the travel
    // is 8..176, so value 1 (p = 0.661) puts T near 65.
    const double top = 8.0, bottom = H - 24.0;
    const double p = getMaximum() > getMinimum() ? valueToProportionOfLength (juce::jlimit (getMinimum(), getMaximum(), getValue())) : 0.5;
    float T = (float) (bottom - p * (bottom - top));
    // The inner jmax keeps the limits in order when the fader is too short for the track.
    T = juce::jlimit (8.0f, juce::jmax (8.0f, H - 24.0f), T);

    g.setGradientFill (juce::ColourGradient (fillTop, C, T, fillBottom, C, H - 24.0f, false));
    g.fillRoundedRectangle (C - 3.0f, T, 6.0f, juce::jmax (0.0f, H - 24.0f - T), 3.0f);

    // The cast picks the 8-bit overload of withAlpha; a plain int would be ambiguous with the
    // float one.
    g.setColour (fillTop.withAlpha ((juce::uint8) 0x4c));
    g.drawLine (C, 10.0f, C, H - 26.0f, 1.0f);

    float A = T - 7.0f;
    // Stops the thumb near the track's ends: at full value T is 8 and A would be 1, but becomes
    // 5.9.
    A = juce::jmin (juce::jmax (A, 5.9f), H - 35.9f);
    g.setColour (juce::Colour (0x8c000000));
    g.fillRoundedRectangle (C - 11.0f, A + 1.4f, 24.0f, 14.0f, 3.5f);
    g.setGradientFill (juce::ColourGradient (thumbColour.brighter (0.18f), C, A, thumbColour.darker (0.22f), C, A + 14.0f, false));
    g.fillRoundedRectangle (C - 12.0f, A, 24.0f, 14.0f, 3.5f);
    g.setColour (juce::Colour (0x8c000000));
    g.drawRoundedRectangle (C - 12.0f, A, 24.0f, 14.0f, 3.5f, 1.2f);
    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (C - 7.68f, A + 6.7f, 15.36f, 2.0f, 2.0f);
    g.setColour (fillTop.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (C - 7.68f, A + 6.0f, 15.36f, 2.0f, 2.0f);
    juce::ignoreUnused (W);
}
