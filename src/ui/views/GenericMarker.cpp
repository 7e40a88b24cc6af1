/*
 * Keeps a marker's times, text and colour in a ValueTree and draws it as a labelled box on its
 * track. A property change reaches markerChanged(), which asks the owner for a new layout and a
 * repaint. updateBounds() then turns times into pixels and measures the label, and painting and
 * hit testing work from those stored bounds. Without an owner the data can still be edited, but no
 * layout takes place.
 */
#include "views/GenericMarker.h"

#include "core/Identifiers.h"
#include "views/MarkerTrackBase.h"

#include <cmath>

namespace
{
    constexpr float cornerSize = 8.0f;
    constexpr juce::uint8 highlightAlpha = 0x4c;

    // No layout position lies further out: a time far beyond the song (or not
    // a number) must not become a pixel position that no float or int holds.
    constexpr double farthestLayoutX = 1.0e9;

    float layoutX (double x)
    {
        // NaN and infinity become 0, as clamping cannot put NaN in order; a finite 5e12 becomes
        // 1e9, which an int can still hold.
        return std::isfinite (x) ? (float) juce::jlimit (-farthestLayoutX, farthestLayoutX, x) : 0.0f;
    }
}

// Cuts a rectangle to within 100000 pixels of the clip area, so a very long marker reaches the
// renderer at a manageable size. Non-finite input gives an empty rectangle, which the callers
// skip.
juce::Rectangle<float> GenericMarker::nearView (juce::Graphics& g, juce::Rectangle<float> r)
{
    if (! std::isfinite (r.getX()) || ! std::isfinite (r.getWidth()) || ! std::isfinite (r.getY())
        || ! std::isfinite (r.getHeight()))
        return {};
    return r.getIntersection (g.getClipBounds().toFloat().expanded (100000.0f));
}

juce::Colour getContrastingMarkerTextColour (juce::Colour fill)
{
    // The fill may be translucent, so it is laid over white before the contrast is chosen. Black
    // at alpha 0x4c looks light grey (179) and gets black text, where the bare colour would have
    // called for white.
    return juce::Colours::white.overlaidWith (fill).contrasting (1.0f);
}

GenericMarker::GenericMarker (const juce::ValueTree& markerTree, MarkerTrackBase* o)
    : state (markerTree), owner (o)
{
    // The values start without an undo manager. The tree is a shared handle, so changes made here
    // show up for everyone who holds the same tree.
    bind (nullptr);
    state.addListener (this);
}

// Gives the copy a tree of its own, so that editing it leaves the original alone. Owner,
// appearance and undo manager are taken over, while the selection is not.
GenericMarker::GenericMarker (const GenericMarker& p)
    : arbo::ValueTreePropertyChangeListener(),
      state (IDs::Marker),
      fontHeightFactor (p.fontHeightFactor),
      owner (p.owner),
      bounds (p.bounds),
      labelAlignment (p.labelAlignment),
      highlightState (p.highlightState),
      level (p.level),
      lineThickness (p.lineThickness),
      roundedShape (p.roundedShape),
      visible (p.visible),
      draggable (p.draggable),
      sizeToText (p.sizeToText),
      stickyLabel (p.stickyLabel)
{
    bind (const_cast<GenericMarker&> (p).markerText.getUndoManager());
    // The first values are written without undo, since making a copy is not an edit. The listener
    // is added after them so that they do not set off layouts.
    state.setProperty (IDs::markerText, p.markerText.get(), nullptr);
    state.setProperty (IDs::startTime, (double) p.startTime.get(), nullptr);
    state.setProperty (IDs::endTime, (double) p.endTime.get(), nullptr);
    state.setProperty (IDs::markerColor, juce::VariantConverter<juce::Colour>::toVar (p.markerColor.get()), nullptr);
    state.addListener (this);
}

GenericMarker::~GenericMarker()
{
    state.removeListener (this);
}

void GenericMarker::bind (juce::UndoManager* um)
{
    // A property missing from the tree reads as its default: 0 for the times, empty text and
    // white.
    startTime.referTo (state, IDs::startTime, um, 0.0f);
    endTime.referTo (state, IDs::endTime, um, 0.0f);
    markerText.referTo (state, IDs::markerText, um, {});
    markerColor.referTo (state, IDs::markerColor, um, juce::Colours::white);
}

void GenericMarker::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // A tree's listener also hears about changes in its children, so only those to the marker's
    // own tree count.
    if (tree == state)
        markerChanged();
}

void GenericMarker::setText (const juce::String& text, juce::UndoManager* um)
{
    // Missing text reads as empty, so comparing values alone would never store an empty text in a
    // tree without the property.
    if (! state.hasProperty (IDs::markerText) || markerText.get() != text)
        state.setProperty (IDs::markerText, text, um);
    markerChanged();
    if (owner != nullptr)
        owner->requestMarkerLayout (false, true);
}

juce::String GenericMarker::getDisplayText() { return markerText.get(); }

void GenericMarker::setLabelAlignment (int alignment) { labelAlignment = alignment; }

MarkerHit GenericMarker::hitTest (juce::Point<int> point)
{
    const float width = bounds.getWidth();
    // The edge zones are 5 pixels wide, and less in boxes of up to 10: a width of 8 gives 4 and a
    // width of 1 still gives 1. A 20 pixel box has its start edge up to offset 5, its body from 6
    // to 14 and its end edge from 15.
    const int edge = width > 10.0f ? 5 : juce::jmax (1, ((int) (width + 1.0f) - 1) / 2);
    const float px = (float) point.x, py = (float) point.y;
    if (! visible || ! (px >= bounds.getX() && px < bounds.getRight() && py >= bounds.getY() && py < bounds.getBottom()))
        return {};
    int zone = MarkerHitZone::endEdge;
    // The start edge is tested first and so wins where the zones of a narrow box meet.
    if (px <= bounds.getX() + (float) edge)
        zone = MarkerHitZone::startEdge;
    else if (px < bounds.getRight() - (float) edge)
        zone = MarkerHitZone::body;
    return { this, zone, nullptr };
}

juce::Colour GenericMarker::getBackgroundColour() const
{
    const auto c = markerColor.get();
    switch (highlightState)
    {
        case 0:
        {
            // The level sets the opacity and is held between 0 and 255, so 0.2 gives an alpha of
            // 51.
            const int alpha = level <= 0.0f ? 0 : (level >= 1.0f ? 255 : juce::roundToInt (level * 255.0f));
            return c.withAlpha ((juce::uint8) alpha);
        }
        case 1:
            return c.withAlpha (highlightAlpha);
        case 2:
        {
            // Each channel is divided by 1.4 and cut to a whole number, so 100 becomes 71.
            constexpr float darker = 1.0f / 1.4f;
            return juce::Colour ((juce::uint8) (c.getRed() * darker), (juce::uint8) (c.getGreen() * darker),
                                 (juce::uint8) (c.getBlue() * darker), highlightAlpha);
        }
        default:
            return juce::Colours::transparentBlack;
    }
}

void GenericMarker::paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft)
{
    if (! visible)
        return;
    const auto fill = getBackgroundColour();
    paintOutline (g, fill, colourIdBase);
    paintLabelText (g, fill, trackWidth, visibleLeft);
}

void GenericMarker::paintOutline (juce::Graphics& g, juce::Colour fill, int colourIdBase)
{
    const auto body = nearView (g, { bounds.getX(), bounds.getY(), juce::jmax (bounds.getWidth() + 1.0f, 0.0f), bounds.getHeight() });
    if (body.isEmpty())
        return;
    g.setColour (fill);
    if (roundedShape)
        g.fillRoundedRectangle (body, cornerSize);
    else
        g.fillRect (body);

    const int outlineId = colourIdBase + (selected ? 3 : 2);
    g.setColour (owner != nullptr ? owner->getTrackLookAndFeel().findColour (outlineId) : juce::Colours::black);
    if (roundedShape)
        g.drawRoundedRectangle (body, cornerSize, lineThickness);
    else
    {
        g.drawRect (body, selected ? 2.0f * lineThickness : 0.5f);
        // The dark start line is drawn only where the true left edge survived nearView(); on a box
        // that was cut, the line would mark a start that is not there. Truncating keeps it on a
        // whole pixel.
        if (! selected && bounds.getHeight() > 0.0f && body.getX() == bounds.getX())
        {
            g.setColour (juce::Colours::black);
            g.fillRect (juce::Rectangle<float> (std::trunc (bounds.getX()), bounds.getY(), 1.0f, bounds.getHeight()));
        }
    }
}

void GenericMarker::paintLabelText (juce::Graphics& g, juce::Colour fill, int trackWidth, float visibleLeft)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    if (w <= 4.0f)
        return;
    const auto text = getDisplayText();
    // Leaves a margin inside the box: with x 50 and width 100, inner is 96 and right is 147. A
    // label 30 wide then starts at 53 for alignment 0, at 117 for 2 and at 84 when centred.
    const float inner = juce::jmax (w - 2.0f, 0.0f) - 2.0f;
    const float right = x + 1.0f + inner;
    float left = labelAlignment == 0 ? x + 3.0f
               : labelAlignment == 2 ? x + 1.0f + inner - (float) labelTextWidth
                                     : x + 1.0f + (inner - (float) labelTextWidth) / 2.0f;
    // A label wider than its box would start left of it when centred or right-aligned, so it is
    // held at the left edge.
    left = juce::jmax (left, x + 1.0f);
    if (stickyLabel)
        left = juce::jmax (left, visibleLeft + 1.0f);
    // Less than 4 pixels of room is not worth any text.
    if (left > right - 4.0f)
        return;
    const float visibleRight = visibleLeft - 1.0f + (float) trackWidth;
    // Pulls a sticky label back into view: with visibleLeft 100 and a track width of 500,
    // visibleRight is 599, so a label 30 wide at 580 moves to 569. It still never starts left of
    // its own box.
    if (stickyLabel && left + (float) labelTextWidth >= visibleRight)
        left = juce::jmax (x + 2.0f, visibleLeft + 1.0f, visibleRight - (float) labelTextWidth);

    // A sticky label is fitted into what is in view of its box.
    const float end = stickyLabel ? juce::jmin (right, visibleRight) : right;
    const juce::Rectangle<float> area (left, y + 1.0f, juce::jmax (end - left, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    g.setColour (getContrastingMarkerTextColour (fill));
    paintText (g, text, area, juce::Justification::centredLeft);
}

void GenericMarker::paintText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification)
{
    // Must come before the rounding below, because a far-off float may not fit an int.
    area = nearView (g, area);
    if (area.isEmpty())
        return;
    const auto whole = juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                                                 juce::roundToInt (area.getRight()), juce::roundToInt (area.getBottom()));
    // Text that does not fit may use up to three lines and be squeezed to a fifth of its width
    // before it is shortened.
    g.drawFittedText (text, whole, justification, 3, 0.2f);
}

void GenericMarker::markerChanged()
{
    if (owner != nullptr)
    {
        owner->requestMarkerLayout (true, true);
        owner->repaint();
    }
}

void GenericMarker::updateBounds (juce::Rectangle<int> trackArea, bool, bool textChanged)
{
    if (owner == nullptr)
        return;
    float x = layoutX (owner->timeToLayoutX (startTime.get()));
    // The height has to be set before the label is measured, because the font size is derived from
    // it.
    bounds.setY ((float) trackArea.getY());
    bounds.setHeight ((float) trackArea.getHeight());

    if (textChanged)
    {
        const auto font = owner->getMarkerFont ((int) getLabelFontHeight());
        labelTextWidth = (int) std::ceil (font.getStringWidthFloat (getDisplayText()));
    }

    float width;
    // A marker sized to its text ignores its end time: a label 40 wide makes a box of 52.
    if (sizeToText)
        width = (float) (juce::jmax (labelTextWidth, -10) + 12);
    else
    {
        const float xEnd = layoutX (owner->timeToLayoutX (endTime.get()));
        // Keeps the width from going negative: a start at 300 with an end at 250 puts x at 250
        // with width 0.
        x = juce::jmin (x, xEnd);
        width = xEnd - x;
    }
    bounds.setX (x);
    bounds.setWidth (width);
}

juce::Justification GenericMarker::getJustification() { return juce::Justification::centred; }

float GenericMarker::getLabelFontHeight()
{
    const float h = bounds.getHeight() * fontHeightFactor;
    // The font height stays between 10 and 100 whatever the height of the track.
    return h < 10.0f ? 10.0f : juce::jmin (h, 100.0f);
}

void GenericMarker::setTimes (juce::UndoManager* um, float a, float b)
{
    // The times may come in either order, so dragging one edge past the other swaps them: 5 and 3
    // are stored as start 3 and end 5.
    const float start = juce::jmin (a, b);
    const float end = juce::jmax (a, b);
    if (start == startTime.get() && end == endTime.get())
        return;
    markerChanged();
    // Only a time that differs or is missing is written, which keeps needless steps out of the
    // undo history. Each write also reaches markerChanged() through the tree listener.
    if (! state.hasProperty (IDs::startTime) || startTime.get() != start)
        state.setProperty (IDs::startTime, (double) start, um);
    if (! state.hasProperty (IDs::endTime) || endTime.get() != end)
        state.setProperty (IDs::endTime, (double) end, um);
}
