/*
 * Builds a rounded triangle once in the constructor and, on each paint, stretches a copy into a
 * square at the left of the button, with the label in the width that remains.
 */
#include "look/ArrowButton2.h"

ArrowButton2::ArrowButton2 (const juce::String& tooltip, const juce::String& labelText, float direction)
    : juce::Button (juce::String()), label (labelText)
{
    juce::Path triangle;
    triangle.addTriangle (11.0f, 0.0f, 22.0f, 22.0f, 0.0f, 22.0f);
    // Turns about the centre of the 22 by 22 box: a direction of 0.25 is 90 degrees and moves the
    // tip from (11, 0) to (22, 11).
    triangle.applyTransform (juce::AffineTransform::rotation (direction * juce::MathConstants<float>::twoPi, 11.0f, 11.0f));
    arrow = triangle.createPathWithRoundedCorners (2.0f);
    setTooltip (tooltip);
    setWantsKeyboardFocus (false);
}

void ArrowButton2::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto onColour = findColour (juce::TextButton::buttonOnColourId);
    getLookAndFeel().drawButtonBackground (g, *this,
                                           findColour (getToggleState() ? juce::TextButton::buttonOnColourId
                                                                        : juce::TextButton::buttonColourId),
                                           highlighted, down);
    auto colour = onColour;
    if (! isEnabled())
    {
        // 765 is 3 * 255, so this is the mean brightness: (255, 128, 0) gives 383 / 765, about
        // 0.5.
        const float grey = (float) (colour.getRed() + colour.getGreen() + colour.getBlue()) / 765.0f;
        colour = juce::Colour::greyLevel (grey).darker (0.3f);
    }
    const int side = juce::jmin (getWidth(), getHeight());
    g.setColour (colour);
    auto p = arrow;
    const auto box = juce::Rectangle<float> ((float) inset, (float) inset, (float) (side - 2 * inset), (float) (side - 2 * inset));
    // Empty once side is 2 * inset or less, 12 pixels with the default inset; there is then
    // nothing to scale to.
    if (! box.isEmpty())
    {
        p.applyTransform (p.getTransformToScaleToFit (box, false));
        g.fillPath (p);
    }
    if (label.isNotEmpty())
    {
        auto textColour = findColour (juce::Label::textColourId);
        if (! isEnabled())
            textColour = textColour.withMultipliedAlpha (0.5f);
        g.setColour (textColour);
        g.setFont (juce::jmin (0.75f * (float) getHeight(), 15.0f));
        g.drawFittedText (label, side, 0, getWidth() - side, getHeight(), juce::Justification::centredLeft, 2);
    }
}
