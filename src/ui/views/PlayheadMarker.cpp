/*
 * Keeps the pentagon under the playhead and turns drags on it into new playhead times. Time
 * reports and size changes both lead to placeAt, which moves the marker by its transform and
 * leaves its bounds alone. A drag does not move the marker directly: it hands a time to the bar
 * track.
 */
#include "views/PlayheadMarker.h"

#include "document/ViewAreaDataModel.h"
#include "views/BarTrack.h"

PlayheadMarker::PlayheadMarker (TransportModel& transportModel, BarTrack& ownerTrack)
    : transport (transportModel), owner (ownerTrack)
{
    transport.listeners.add (this);
}

PlayheadMarker::~PlayheadMarker()
{
    transport.listeners.remove (this);
}

void PlayheadMarker::playheadTimeChanged (double seconds) { placeAt (seconds); }

void PlayheadMarker::placeAt (double seconds)
{
    double p = 2.0;
    const double W = owner.getWidth();
    const auto range = owner.viewArea.visibleRange.get();
    const double L = range.getLength();
    // With a track 400 wide showing 10 s to 30 s, 20 s gives 400 + 2 - 200 = 202. Without width or
    // range the marker waits at 2.
    if (W >= 1.0 && L > 0.0)
        p = W * (double) (float) seconds / L + 2.0 - range.getStart() * W / L;
    setTransform (juce::AffineTransform::translation ((float) (p - getWidth() / 2.0), 0.0f));
}

float PlayheadMarker::getCentreX() const
{
    return (float) getX() + getTransform().getTranslationX() + getWidth() / 2.0f;
}

void PlayheadMarker::resized()
{
    // One pixel stays free for the outline. A 12 by 12 marker has its flat top from 1 to 11,
    // straight sides down to y = 5 and its tip at (6, 11).
    const float w = (float) std::max (getWidth() - 2, 0), h = (float) std::max (getHeight() - 2, 0);
    shape.clear();
    shape.startNewSubPath (1.0f, 1.0f);
    shape.lineTo (w + 1.0f, 1.0f);
    shape.lineTo (w + 1.0f, 0.4f * h + 1.0f);
    shape.lineTo (0.5f * w + 1.0f, h + 1.0f);
    shape.lineTo (1.0f, 0.4f * h + 1.0f);
    shape.closeSubPath();
    // The offset contains half the marker's width, so a new size needs a new position.
    placeAt (transport.playheadTime.get());
}

void PlayheadMarker::paint (juce::Graphics& g)
{
    if (shape.isEmpty())
        return;
    g.setColour (findColour (playheadColourId).withAlpha ((juce::uint8) 0xff));
    g.fillPath (shape);
    g.setColour (juce::Colours::black);
    g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PlayheadMarker::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // Converted to the track's coordinates, because the marker's own origin moves along during the
    // drag.
    const auto pos = owner.getLocalPoint (this, e.position);
    const double W = owner.getWidth();
    const auto range = owner.viewArea.visibleRange.get();
    const double t = W >= 1.0 ? range.getLength() * (pos.x + getWidth() / 2.0) / W + range.getStart() : 0.0;
    // Holding shift or playing back turns snapping off.
    const bool snap = ! e.mods.isShiftDown() && transport.playState.get() != PlayState::playing;
    owner.movePlayheadTo (snap, t);
}
