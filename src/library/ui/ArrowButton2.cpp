/*
 * Builds a rounded triangle once in the constructor, then fits a copy of it into a square at the
 * button's left end on each paint. The square's side is the smaller of width and height, and the
 * label gets whatever width remains.
 */
#include "library/ui/ArrowButton2.h"

ArrowButton2::ArrowButton2 (const juce::String& tooltip, const juce::String& labelText, float direction)
    : juce::Button (tooltip), label (labelText)
{
    juce::Path triangle;
    triangle.addTriangle (11.0f, 0.0f, 22.0f, 22.0f, 0.0f, 22.0f);
    // Turned about the centre of the 22 by 22 box the triangle is drawn in; 0.25 swings the top
    // corner round to the right.
    triangle.applyTransform (juce::AffineTransform::rotation (direction * juce::MathConstants<float>::twoPi, 11.0f, 11.0f));
    path = triangle.createPathWithRoundedCorners (2.0f);
    setTooltip (tooltip);
    setWantsKeyboardFocus (false);
}

namespace
{
    bool enabledWithParents (const juce::Component& c)
    {
        for (auto* p = &c; p != nullptr; p = p->getParentComponent())
            if (! p->isEnabled())
                return false;
        return true;
    }
}

void ArrowButton2::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto background = findColour (getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, background, highlighted, down);

    const bool enabled = enabledWithParents (*this);
    auto colour = findColour (juce::TextButton::buttonOnColourId);
    if (! enabled)
    {
        // 765 is 3 * 255, so this is the mean channel from 0 to 1.
        const float grey = (float) (colour.getRed() + colour.getGreen() + colour.getBlue()) / 765.0f;
        colour = juce::Colour::greyLevel (grey).darker (0.3f);
    }

    const int side = juce::jmin (getWidth(), getHeight());
    // An inset of 6 leaves no room at a side of 12 or less, and the arrow is then skipped.
    const float box = (float) juce::jmax (0, side - 2 * inset);
    if (box > 0.0f)
    {
        juce::Path shape (path);
        const auto b = shape.getBounds();
        if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
        {
            // The shape must reach the origin before scaling, or its offset would be scaled too.
            // Width and height scale separately, so every direction fills the box.
            shape.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getY())
                                      .scaled (box / b.getWidth(), box / b.getHeight())
                                      .translated ((float) inset, (float) inset));
            g.setColour (colour);
            g.fillPath (shape);
        }
    }

    if (label.isNotEmpty())
    {
        auto textColour = findColour (juce::Label::textColourId);
        if (! enabled)
            textColour = textColour.withMultipliedAlpha (0.5f);
        g.setColour (textColour);
        g.setFont (juce::jmin (0.75f * (float) getHeight(), 15.0f));
        g.drawFittedText (label, side, 0, getWidth() - side, getHeight(), juce::Justification::centredLeft, 2);
    }
}
