/*
 * Paints the whole slider itself, back to front: track, bar from the zero point to the value,
 * centre line, zero tick and thumb. All positions derive from the component's size and the
 * slider's range on each paint, so nothing is cached but the colours.
 */
#include "look/PanSlider.h"

void PanSlider::lookAndFeelChanged()
{
    fillColour = findColour (juce::Slider::rotarySliderFillColourId);
    repaint();
}

void PanSlider::paint (juce::Graphics& g)
{
    // L is the track length inside 2-pixel margins and Y the vertical centre. A width of 104 gives
    // L = 100; with a range of -1 to 1, zero lies at 52 and 0.5 at 77.
    const float L = (float) juce::jmax (0, getWidth() - 4);
    const float M = (float) juce::jmax (0, (getHeight() - 4) / 2);
    const float Y = M + 2.0f;
    g.setColour (trackColour);
    g.fillRoundedRectangle (2.0f, M - 1.5f, L, 7.0f, 3.5f);

    const auto range = getRange();
    float Z = 2.0f, V = 2.0f;
    const double value = getValue();
    // An empty range would divide by zero; both positions then stay at the left end.
    if (range.getLength() > 0.0)
    {
        const auto proportion = [&] (double v) { return (float) ((juce::jlimit (range.getStart(), range.getEnd(), v) - range.getStart()) / range.getLength()); };
        // Zero is clamped into the range, so a range without it fills from its nearer end.
        Z = 2.0f + L * proportion (0.0);
        V = 2.0f + L * proportion (value);
    }
    Z = juce::jlimit (2.0f, L + 2.0f, Z);
    V = juce::jlimit (2.0f, L + 2.0f, V);

    const auto bright = fillColour.brighter (0.2f);
    if (std::abs (value) > 1e-9)
    {
        const float x0 = juce::jmin (V, Z), x1 = juce::jmax (V, Z);
        const auto dark = fillColour.darker (0.9f);
        const bool positive = value >= 0.0;
        // The bright end is at the value on either side of zero.
        g.setGradientFill (juce::ColourGradient (positive ? dark : bright, x0, Y, positive ? bright : dark, x1, Y, false));
        g.fillRect (x0, M - 1.5f, x1 - x0, 7.0f);
    }
    g.setColour (bright.withAlpha ((juce::uint8) 0x33));
    g.drawLine (7.0f, Y, L - 3.0f, Y, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    g.drawLine (Z, M - 5.5f, Z, M + 9.5f, 1.2f);

    // Centres the 10-pixel thumb on the value but keeps it on the track: for L = 100 and V = 102
    // it starts at 92 and ends at 102.
    float X = juce::jmin (juce::jmax (V - 5.0f, 2.0f), L - 8.0f);
    g.setColour (juce::Colour (0x8c000000));
    g.fillRoundedRectangle (X + 1.0f, M - 6.6f, 10.0f, 20.0f, 1.5f);
    g.setGradientFill (juce::ColourGradient (thumbColour.brighter (0.18f), X + 5.0f, M - 8.0f, thumbColour.darker (0.22f), X + 5.0f, M + 12.0f, false));
    g.fillRoundedRectangle (X, M - 8.0f, 10.0f, 20.0f, 1.5f);
    g.setColour (juce::Colour (0x8c000000));
    g.drawRoundedRectangle (X, M - 8.0f, 10.0f, 20.0f, 1.5f, 1.2f);
    g.setColour (juce::Colour (0x66000000));
    g.fillRect (X + 4.7f, M - 3.0f, 2.0f, 10.0f);
    g.setColour (bright.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (X + 4.0f, M - 3.0f, 2.0f, 10.0f);
}
