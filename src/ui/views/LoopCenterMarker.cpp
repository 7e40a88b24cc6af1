/*
 * Draws the fill between two loop edges and, when there is text, a framed one-line label over it.
 * createShape stores the rectangle that painting and label layout both read, so it has to run
 * again after a change of size or of labelInset. Painting lays the label out anew from the current
 * text, then draws the frame around the glyphs that resulted, so setting the text needs no more
 * than a repaint.
 */
#include "views/LoopCenterMarker.h"

#include "core/CommandIDs.h"

LoopCenterMarker::LoopCenterMarker (juce::Colour c, Callback down, Callback drag, Callback up, juce::ApplicationCommandManager* commandManager)
    : BaseMarker (std::move (down), std::move (drag), std::move (up)), colour (c), commands (commandManager)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setSize (100, 100);
}

void LoopCenterMarker::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    if (commands != nullptr)
        commands->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::toggleLoop), true);
}

void LoopCenterMarker::createShape (juce::Path& path, float x, float y, float w, float h)
{
    // The fill stops short of the bottom by labelInset: in a component 40 high, a full-height call
    // gives 32 with an inset of 6 and 36 with 2. A negative width becomes 0.
    shapeBounds = { x, y + 1.0f, std::max (w, 0.0f),
                    std::min (std::max (h - 2.0f, 0.0f), (float) (getHeight() - labelInset - 2)) };
    path.clear();
    path.addRectangle (shapeBounds);
}

void LoopCenterMarker::paint (juce::Graphics& g)
{
    if (getWidth() == 0)
        return;
    g.setColour (colour);
    g.fillPath (shape);
    if (text.isEmpty())
        return;

    // Adding the inset back gives the label the same area whatever the inset: 32 + 6 and 36 + 2
    // are both 38.
    const auto area = shapeBounds.withHeight (shapeBounds.getHeight() + (float) labelInset);
    if (! g.getClipBounds().toFloat().intersects (area))
        return;

    const auto glyphs = layOutLabel();
    const auto outer = frameAround (glyphs);
    const auto b = outer.reduced (10.0f, 1.0f);
    const auto screen = findColour (displayScreenColourId);
    g.setColour (screen);
    g.fillRoundedRectangle (outer, 3.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (outer, 3.0f, 2.0f);
    // One pixel inside the outer frame on each side, as b is the text box without its padding of
    // 10 and 1.
    juce::Rectangle<float> inner (b.getX() - 9.0f, b.getY(), std::max (b.getWidth() + 18.0f, 0.0f),
                                  std::max (b.getHeight(), 0.0f));
    g.setColour (screen.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (inner, 3.0f, 1.0f);
    g.setColour (findColour (onDisplayScreenColourId));
    glyphs.draw (g);
}

juce::GlyphArrangement LoopCenterMarker::layOutLabel() const
{
    const auto area = shapeBounds.withHeight (shapeBounds.getHeight() + (float) labelInset);
    auto layOut = [&] (float height) {
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (juce::Font (height), text, area.getX(), 0.0f, area.getWidth(), juce::Justification::centred);
        // Centre the single line vertically in the area.
        const auto raw = glyphs.getBoundingBox (0, -1, true);
        glyphs.moveRangeOfGlyphs (0, -1, 0.0f, area.getCentreY() - raw.getCentreY());
        return glyphs;
    };
    // One line: the frame and the loop's edge handles take about 12 px a side.
    const float height = std::max (area.getHeight() - 2.0f, 1.0f);
    const float room = area.getWidth() - 24.0f, needed = juce::Font (height).getStringWidthFloat (text);
    // Shrinks the font in proportion, but not below 6: at height 36, a text 200 wide with room for
    // 100 gets 18. Without room the height stays as it is, which avoids a zero or negative font
    // size.
    const float fitted = needed > room && room > 0.0f ? std::max (height * room / needed, 6.0f) : height;
    // Compared with the whole area, not with room: text held at the smallest size may run into the
    // side margins and still fit on one line.
    if (room <= 0.0f || juce::Font (fitted).getStringWidthFloat (text) <= area.getWidth())
        return layOut (fitted);
    // Too long even at the smallest size: still one line, at a size that can
    // be read, a little squeezed and then shortened with an ellipsis, rather
    // than wrapped onto a second line that the track cuts off.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font (std::min (height, 9.0f)), text, area.getX() + 12.0f, area.getY(), room, area.getHeight(),
                          juce::Justification::centred, 1, 0.8f);
    return glyphs;
}

juce::Rectangle<float> LoopCenterMarker::frameAround (juce::GlyphArrangement glyphs)
{
    juce::Rectangle<float> b;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto box = glyphs.getGlyph (i).getBounds();
        // The first box with a size starts the union, since joining it to the empty rectangle at
        // the origin would stretch the frame to 0, 0.
        if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
            b = b.isEmpty() ? box : b.getUnion (box);
    }
    return { b.getX() - 10.0f, b.getY() - 1.0f, std::max (b.getWidth() + 20.0f, 0.0f), std::max (b.getHeight() + 2.0f, 0.0f) };
}
