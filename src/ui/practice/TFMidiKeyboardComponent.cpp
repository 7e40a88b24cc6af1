/*
 * Draws the keys of a MIDI keyboard, laying a per-note colour from noteColours over the ordinary
 * look. Both draw methods ask isColoured whether a note has a colour, and frontStrip for the band
 * that keeps the key-down look while a coloured key is held. The table is read during painting, so
 * a changed entry shows at the next repaint.
 */
#include "practice/TFMidiKeyboardComponent.h"

namespace
{
    constexpr float frontDepth = 6.0f;
}

juce::Rectangle<float> TFMidiKeyboardComponent::frontStrip (juce::Rectangle<float> key) const
{
    // jmin keeps the strip inside a key shallower than frontDepth. A horizontal key 20 wide and
    // 100 tall gives a strip 20 by 6 starting at y 94; one only 4 tall gives the whole key.
    switch (getOrientation())
    {
        case verticalKeyboardFacingLeft:  return key.withLeft (key.getRight() - juce::jmin (frontDepth, key.getWidth()));
        case verticalKeyboardFacingRight: return key.withWidth (juce::jmin (frontDepth, key.getWidth()));
        case horizontalKeyboard:
        default:                          return key.withTop (key.getBottom() - juce::jmin (frontDepth, key.getHeight()));
    }
}

bool TFMidiKeyboardComponent::isColoured (int note) const
{
    // The null and range tests have to come before the lookup, and the table needs 128 entries.
    // Only exact transparent black means no colour: another colour with zero alpha still counts as
    // one.
    return noteColours != nullptr && note >= 0 && note < 128 && noteColours[note] != juce::Colours::transparentBlack;
}

void TFMidiKeyboardComponent::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                             bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    const bool coloured = isColoured (note);
    const auto front = frontStrip (area);
    const auto downColour = findColour (keyDownOverlayColourId);

    // A held key with a note colour gets the down colour on its strip alone; the body is filled
    // separately below, so the two fills do not overlap.
    if (isDown)
    {
        g.setColour (downColour);
        g.fillRect (coloured ? front : area);
    }
    if (coloured)
    {
        g.setColour (noteColours[note]);
        if (isDown)
        {
            // The key minus its front strip, whichever side that strip is on.
            auto body = area;
            switch (getOrientation())
            {
                case verticalKeyboardFacingLeft:  body.removeFromRight (front.getWidth()); break;
                case verticalKeyboardFacingRight: body.removeFromLeft (front.getWidth()); break;
                case horizontalKeyboard:
                default:                          body.removeFromBottom (front.getHeight()); break;
            }
            g.fillRect (body);
        }
        else
        {
            g.fillRect (area);
        }
    }
    if (isOver)
    {
        g.setColour ((isDown ? downColour : juce::Colours::transparentWhite).overlaidWith (findColour (mouseOverKeyOverlayColourId)));
        g.fillRect (area);
    }

    // Text and lines as the base keyboard draws them, with no fill of its own.
    juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, false, false, lineColour, textColour);
}

void TFMidiKeyboardComponent::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                             bool isOver, juce::Colour noteFillColour)
{
    const bool coloured = isColoured (note);
    const auto front = frontStrip (area);
    // The key's ground colour, with the key-down overlay mixed in once pressed; the highlight and
    // the mouse-over fill are both derived from it.
    auto c = noteFillColour;
    if (isDown)
        c = c.overlaidWith (findColour (keyDownOverlayColourId));
    g.setColour (c);
    g.fillRect (area);

    if (isDown)
    {
        g.fillRect (coloured ? front : area);
    }
    else
    {
        const float w = area.getWidth(), h = area.getHeight();
        // On a horizontal key 16 wide and 80 tall the highlight runs from x 2 to 14 over the top
        // 70, leaving the last 10 in plain c.
        juce::Rectangle<float> highlight;
        switch (getOrientation())
        {
            case verticalKeyboardFacingLeft:  highlight = area.reduced (0, h / 8.0f).removeFromRight (w * 7.0f / 8.0f); break;
            case verticalKeyboardFacingRight: highlight = area.reduced (0, h / 8.0f).removeFromLeft (w * 7.0f / 8.0f); break;
            case horizontalKeyboard:
            default:                          highlight = area.reduced (w / 8.0f, 0).removeFromTop (h * 7.0f / 8.0f); break;
        }
        g.setColour (c.brighter (0.4f));
        g.fillRect (highlight);
    }

    if (coloured)
    {
        g.setColour (noteColours[note]);
        // On a released key the note's colour goes over the highlight as well; on a pressed one it
        // stops short of the strip.
        auto body = area;
        if (isDown)
        {
            switch (getOrientation())
            {
                case verticalKeyboardFacingLeft:  body.removeFromRight (front.getWidth()); break;
                case verticalKeyboardFacingRight: body.removeFromLeft (front.getWidth()); break;
                case horizontalKeyboard:
                default:                          body.removeFromBottom (front.getHeight()); break;
            }
        }
        g.fillRect (body);
    }
    if (isOver)
    {
        g.setColour (c.overlaidWith (findColour (mouseOverKeyOverlayColourId)));
        g.fillRect (area);
    }
}
