/*
 * Measures, hit-tests and draws a note's bubble. updateBounds works out the bounds from the start
 * time and the text, and hitTest and paintBackground read them, so they must be up to date before
 * either is used.
 */
#include "markers/NoteMarker.h"

#include "core/Identifiers.h"
#include "look/MarkerTracksScale.h"
#include "views/MarkerTrack.h"

#include <cmath>

// Empty text counts as one line, and a trailing newline adds one: "a\n" gives 2.
int NoteMarker::countLines (const juce::String& text)
{
    int n = 1;
    for (auto c : text)
        if (c == '\n')
            ++n;
    return n;
}

float NoteMarker::getLabelFontHeight()
{
    // Cut to whole pixels, so that measuring and drawing use the same integer font size: a scale
    // of 1.3 gives 20, not 20.8.
    return std::trunc (16.0f * markerTracksScaleFactor);
}

void NoteMarker::updateBounds (juce::Rectangle<int> trackArea, bool, bool)
{
    if (owner == nullptr)
        return;
    const auto font = owner->getMarkerFont ((int) getLabelFontHeight());
    float widest = 0.0f;
    for (const auto& line : juce::StringArray::fromTokens (markerText.get(), "\n", {}))
        widest = juce::jmax (widest, std::ceil (font.getStringWidthFloat (line)));
    labelTextWidth = (int) widest;
    // The left edge is the note's time, not its centre. The 6 extra pixels leave room around the
    // text: a widest line of 40.2 is rounded up to 41 and gives a width of 47. Empty text still
    // gets 6.
    bounds = { (float) owner->timeToLayoutX (startTime.get()), (float) trackArea.getY(),
               juce::jmax (6.0f, widest + 6.0f), (float) trackArea.getHeight() };
}

MarkerHit NoteMarker::hitTest (juce::Point<int> point)
{
    const float px = (float) point.x, py = (float) point.y;
    // The right and bottom edges are excluded, so a point on the border between two touching notes
    // hits just one of them.
    if (! visible || ! (px >= bounds.getX() && px < bounds.getRight() && py >= bounds.getY() && py < bounds.getBottom()))
        return {};
    // Notes have no edges to resize: their width follows their text.
    return { this, MarkerHitZone::body, nullptr };
}

void NoteMarker::paintBackground (juce::Graphics& g, int, int colourIdBase, float)
{
    if (! visible || owner == nullptr)
        return;
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // The lowest 6 pixels belong to the tail; a track lower than that leaves a body of height 0,
    // never a negative one.
    const float inner = h - juce::jmin (h, 6.0f);

    juce::Path bubble;
    bubble.startNewSubPath (x, y);
    bubble.lineTo (x + w, y);
    bubble.lineTo (x + w, y + inner);
    // The tail narrows from here to the bottom left corner, so its tip lies exactly at the note's
    // time.
    bubble.lineTo (x + 8.0f, y + inner);
    bubble.lineTo (x, y + h);
    bubble.closeSubPath();

    const auto fill = markerColor.get();
    g.setColour (fill);
    g.fillPath (bubble);
    g.setColour (owner->getTrackLookAndFeel().findColour (colourIdBase + (selected ? 3 : 2)));
    g.strokePath (bubble, juce::PathStrokeType (lineThickness));

    g.setColour (getContrastingMarkerTextColour (fill));
    const float fontHeight = getLabelFontHeight();
    g.setFont (owner->getMarkerFont ((int) fontHeight));
    auto* track = dynamic_cast<MarkerTrack*> (owner);
    // The line count kept on the parent tree; the lower limit of 1 protects the division below.
    const int total = track != nullptr ? juce::jmax (1, (int) track->getMarkerParent().getProperty (IDs::NotesNumTextLines, 1)) : 1;
    const int lines = countLines (markerText.get());
    // Centres the text by moving it down half the height of the unused lines. With a font height
    // of 16, inner 80, 4 lines in all and 1 used, the baseline is 15 + 80 * 3 / 8 = 45.
    const int baseline = (int) (fontHeight - 1.0f + inner * (float) (total - lines) / (2.0f * (float) total));
    g.drawMultiLineText (markerText.get(), (int) (x + 3.0f), (int) y + baseline, (int) w, juce::Justification::left, -1.0f);
}

std::unique_ptr<GenericMarker> makeNoteMarker (const juce::ValueTree& markerTree, MarkerTrack* track)
{
    auto marker = std::make_unique<NoteMarker> (markerTree, track);
    marker->lineThickness = 2.0f;
    marker->sizeToText = true;
    marker->roundedShape = false;
    return marker;
}
