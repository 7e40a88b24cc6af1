/*
 * Shows the inner and outer loop regions over the visible time range and turns mouse drags on
 * their edges and fills into new regions. Data runs in a circle: a drag computes times and hands
 * them to the transport, whose change callbacks then position the markers, so the drag code itself
 * moves no component. A press must come before a drag, because it stores the regions and the time
 * that the drag measures from. The label on the inner fill is rebuilt from the transport and the
 * two trainers whenever one of them reports a change.
 */
#include "views/LoopPointsMarker.h"

#include <cmath>

namespace
{
    constexpr float edgeWidth = 14.0f;
}

// The seven markers share two handlers, which tell them apart by address. Holding shift asks for a
// drag without snapping. The edges and outer fills apply the drag once more on release, so the
// final mouse position counts; the inner fill has no release callback and keeps its last drag
// position.
LoopPointsMarker::LoopPointsMarker (TransportModel& t, BeatsDataModel& b, juce::Colour innerColour, juce::Colour outerColour,
                                    ViewAreaDataModel& v, PhraseTrainerDataModel& phrase, KeyTrainerDataModel& key,
                                    juce::UndoManager* um, juce::ApplicationCommandManager* commands)
    : innerStartMarker (innerColour,
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) onMarkerDrag (m, e, ! e.mods.isShiftDown()); }, commands),
      innerCenterMarker (innerColour,
                         [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                         [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                         {}, commands),
      innerEndMarker (innerColour,
                      [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                      [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                      [this] (BaseMarker& m, const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) onMarkerDrag (m, e, ! e.mods.isShiftDown()); }, commands),
      outerStartMarker (outerColour,
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) onMarkerDrag (m, e, ! e.mods.isShiftDown()); }, commands),
      outerLeftMarker (outerColour,
                       [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                       [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                       [this] (BaseMarker& m, const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) onMarkerDrag (m, e, ! e.mods.isShiftDown()); }, commands),
      outerRightMarker (outerColour,
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                        [this] (BaseMarker& m, const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) onMarkerDrag (m, e, ! e.mods.isShiftDown()); }, commands),
      outerEndMarker (outerColour,
                      [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerMouseDown (m, e); },
                      [this] (BaseMarker& m, const juce::MouseEvent& e) { onMarkerDrag (m, e, ! e.mods.isShiftDown()); },
                      [this] (BaseMarker& m, const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) onMarkerDrag (m, e, ! e.mods.isShiftDown()); }, commands),
      transport (t), beats (b), viewArea (v), phraseTrainer (phrase), keyTrainer (key), undoManager (um)
{
    // The overlay covers the track, so it lets clicks through to what lies beneath, and its child
    // markers alone catch the mouse.
    setInterceptsMouseClicks (false, true);
    // Bottom to top.
    for (juce::Component* c : { (juce::Component*) &innerCenterMarker, (juce::Component*) &outerLeftMarker,
                                (juce::Component*) &outerRightMarker, (juce::Component*) &outerStartMarker,
                                (juce::Component*) &outerEndMarker, (juce::Component*) &innerStartMarker,
                                (juce::Component*) &innerEndMarker })
        addAndMakeVisible (c);

    // These registrations hold raw pointers to this object; the destructor undoes each of them, so
    // the four models must outlive it.
    transport.listeners.add (this);
    viewArea.listeners.add (this);
    keyTrainer.addListener (this);
    phraseTrainer.addListener (this);
}

LoopPointsMarker::~LoopPointsMarker()
{
    transport.listeners.remove (this);
    viewArea.listeners.remove (this);
    keyTrainer.removeListener (this);
    phraseTrainer.removeListener (this);
}

//==============================================================================
double LoopPointsMarker::timeAt (const juce::MouseEvent& e) const
{
    // The event's position is relative to the marker that caught it, and the edges are moved by a
    // transform, so it is converted to this component first. With a width of 1000 and a view from
    // 10 to 30, x = 250 gives 250 * 20 / 1000 + 10 = 15.
    const auto pos = getLocalPoint (e.eventComponent, e.position);
    const double W = getWidth();
    const auto range = viewArea.visibleRange.get();
    return W < 1.0 ? 0.0 : pos.x * range.getLength() / W + range.getStart();
}

float LoopPointsMarker::pixelOf (double t) const
{
    const double W = getWidth();
    const auto range = viewArea.visibleRange.get();
    if (W <= 0.0 || range.getLength() <= 0.0)
        return 0.0f;
    const double x = (t - range.getStart()) * W / range.getLength();
    // Edges far outside the view stay far outside it, in the range of a pixel position.
    return std::isfinite (x) ? (float) juce::jlimit (-1.0e7, 1.0e7, x) : 0.0f;
}

// Cuts towards zero, so 250.9 and 250 are the same pixel; the drag limits compare edges at this
// precision.
int LoopPointsMarker::wholePixelOf (double t) const { return (int) pixelOf (t); }

double LoopPointsMarker::timeOfWholePixel (int q) const
{
    const double W = getWidth();
    const auto range = viewArea.visibleRange.get();
    return W < 1.0 ? 0.0 : range.getLength() * q / W + range.getStart();
}

//==============================================================================
void LoopPointsMarker::resized()
{
    // The width must be set before positionBoth, which centres each edge by it. This also puts the
    // inner edges back at the top, and positionBoth then drops them again where needed. The x
    // passed on is the untransformed one; an edge's place in time is in its transform.
    for (auto* m : { &innerStartMarker, &innerEndMarker, &outerStartMarker, &outerEndMarker })
        m->setBounds (m->getX(), 0, (int) edgeWidth, getHeight());
    for (auto* m : { &innerCenterMarker, &outerLeftMarker, &outerRightMarker })
        m->setBounds (m->getX(), 0, m->getWidth(), getHeight());
    positionBoth();
}

void LoopPointsMarker::visibilityChanged()
{
    juce::Component::visibilityChanged();
    // Changes of the visible range are skipped while hidden, so the markers catch up here.
    if (isVisible())
        positionBoth();
}

void LoopPointsMarker::positionBoth()
{
    positionInnerMarkers (transport.loopInnerRegion.get());
    positionOuterMarkers (transport.loopRegion.get());
}

void LoopPointsMarker::positionEdge (LoopPointMarker& marker, float time)
{
    // A transform can hold fractions of a pixel, which integer bounds cannot, so edges glide while
    // scrolling. For pixel 250 and width 14 the shift is 243.5, which puts the handle's middle at
    // 250.5, the centre of that pixel.
    marker.setTransform (juce::AffineTransform::translation (pixelOf (time) + 0.5f - marker.getWidth() / 2.0f, 0.0f));
}

void LoopPointsMarker::applyEdgeDrops()
{
    const auto inner = transport.loopInnerRegion.get();
    const auto outer = transport.loopRegion.get();
    const int h = getHeight();
    auto drop = [h] (LoopPointMarker& m, bool dropped)
    {
        if (dropped)
            m.setBounds (m.getX(), 5, m.getWidth(), h - 5);
        else
            m.setBounds (m.getX(), 0, m.getWidth(), h);
    };
    // An inner edge that meets its outer one starts 5 px lower, so the top of the outer handle
    // stays visible and can be grabbed although the inner one lies above it. The bottom stays in
    // place because the height shrinks by the same 5.
    drop (innerStartMarker, std::abs (inner.getStart() - outer.getStart()) < 1e-5f);
    drop (innerEndMarker, std::abs (inner.getEnd() - outer.getEnd()) < 1e-5f);
}

void LoopPointsMarker::positionInnerMarkers (juce::Range<float> region)
{
    positionEdge (innerStartMarker, region.getStart());
    positionEdge (innerEndMarker, region.getEnd());
    const int ps = (int) pixelOf (region.getStart()), pe = (int) pixelOf (region.getEnd());
    // If the end lies before the start, x becomes the end and the width 0, never a negative one.
    const int x = std::min (pe, ps);
    innerCenterMarker.setBounds (x, innerCenterMarker.getY(), pe - x, innerCenterMarker.getHeight());
    applyEdgeDrops();
}

void LoopPointsMarker::positionOuterMarkers (juce::Range<float> region)
{
    positionEdge (outerStartMarker, region.getStart());
    positionEdge (outerEndMarker, region.getEnd());
    const auto inner = transport.loopInnerRegion.get();
    const int is = (int) pixelOf (inner.getStart()), ie = (int) pixelOf (inner.getEnd());
    const int os = (int) pixelOf (region.getStart()), oe = (int) pixelOf (region.getEnd());
    // The side fills cover what the outer region adds to the inner one: an outer start at pixel
    // 100 and an inner start at 150 give x = 100 and width 50. An outer edge inside the inner
    // region gives width 0.
    const int lx = std::min (is, os);
    outerLeftMarker.setBounds (lx, outerLeftMarker.getY(), is - lx, outerLeftMarker.getHeight());
    const int rx = std::min (oe, ie);
    outerRightMarker.setBounds (rx, outerRightMarker.getY(), oe - rx, outerRightMarker.getHeight());
    applyEdgeDrops();
}

//==============================================================================
void LoopPointsMarker::loopInnerRegionChanged (juce::Range<float>& range)
{
    positionInnerMarkers (range);
    // The side fills end at the inner edges, so they have to follow a change of the inner region
    // too.
    positionOuterMarkers (transport.loopRegion.get());
    repaint();
}

void LoopPointsMarker::loopRegionChanged (juce::Range<float>& range)
{
    positionOuterMarkers (range);
    repaint();
}

void LoopPointsMarker::loopingChanged (bool) { repaint(); }
void LoopPointsMarker::looperNumRepeatsChanged (int) { updateLoopInfoText(); }
void LoopPointsMarker::looperCurrentLoopChanged (int) { updateLoopInfoText(); }

void LoopPointsMarker::visibleRangeChanged (juce::Range<double>&)
{
    if (isVisible())
        positionBoth();
}

void LoopPointsMarker::keyTrainerEnabledChanged (bool) { updateLoopInfoText(); }
void LoopPointsMarker::keyTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier&) { updateLoopInfoText(); }
void LoopPointsMarker::phraseTrainerEnabledChanged (bool) { updateLoopInfoText(); }
void LoopPointsMarker::phraseTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier&) { updateLoopInfoText(); }
void LoopPointsMarker::phraseTrainerProgressed() { updateLoopInfoText(); }

//==============================================================================
juce::String LoopPointsMarker::makeLoopInfoText() const
{
    // The phrase trainer's text takes precedence over the key trainer's, and that over the plain
    // loop count.
    const int currentLoop = transport.looperCurrentLoop.get();
    if (phraseTrainer.enabled.get())
    {
        if (phraseTrainer.finished)
            return "Finished";
        const double tempo = phraseTrainer.currentBpm;
        // For example 90 against an average of 120 reads "T: 90 (75%)".
        juce::String text = "T: " + juce::String ((int) std::lround (tempo));
        // A song without a tempo has no percentage to show.
        if (phraseTrainer.avgBpm > 0.0f)
            text << " (" << (int) std::lround ((float) tempo * 100.0 / phraseTrainer.avgBpm) << "%)";
        const int repeats = (int) phraseTrainer.numRepeats.get();
        // Counts down to 1: with 4 repeats, a counter of 1 shows 4 and a counter of 4 shows 1. A
        // setting of 0 shows a dash.
        const juce::String r = repeats == 0 ? juce::String ("-") : juce::String (std::max (repeats - phraseTrainer.repeatCounter, 0) + 1);

        const float startBpm = phraseTrainer.startBpm.get(), endBpm = phraseTrainer.endBpm.get(), inc = phraseTrainer.incBpm.get();
        int steps = 1;
        // Equal tempos or an increment near zero mean a single step; without this test an
        // increment of 0 would run the loop below to its cap.
        if (! (std::abs (startBpm - endBpm) < 1.0f || inc <= 0.001f))
        {
            float v = startBpm;
            // Counts the tempos from start to end, the last step being cut to fit: 60 to 80 by 6
            // passes 66, 72, 78 and 80, so steps is 5. A current loop of 2 then shows "L: 3". The
            // cap of 999 bounds the work for tiny increments.
            while (std::abs (v - endBpm) >= 1.0f && steps < 999)
            {
                ++steps;
                v = std::min (endBpm, v + inc);
                if (std::abs (v - endBpm) < 1.0f)
                    v = endBpm;
            }
        }
        text << "    Rpt: " << r << "    L: " << std::max (steps - currentLoop, 1);
        return text;
    }
    if (keyTrainer.enabled.get())
    {
        if (keyTrainer.finished)
            return "Finished";
        juce::StringArray keys;
        keys.addTokens (keyTrainer.keySequence.get(), " \t", "");
        // Double spaces leave empty tokens, which would otherwise count as keys and shift the
        // index.
        keys.removeEmptyStrings();
        const int index = keyTrainer.currentKeyIndex;
        // An index outside the sequence shows a dash as the name. With the keys "C D E" and index
        // 1 the text begins "Key: D (2/3)".
        const juce::String name = juce::isPositiveAndBelow (index, keys.size()) ? keys[index] : juce::String ("-");
        const int repeatKey = keyTrainer.repeatKey.get();
        const juce::String r = repeatKey == 0 ? juce::String ("-") : juce::String (std::max (repeatKey - keyTrainer.keyRepeatCount, 0) + 1);
        juce::String text = "Key: " + name + " (" + juce::String (index + 1) + "/" + juce::String (keys.size()) + ")    Rpt: " + r;
        const int repeatSeq = keyTrainer.repeatSequence.get();
        if (repeatSeq != 0)
            text << "    Seq: " << (std::max (repeatSeq - keyTrainer.sequenceCount, 0) + 1);
        return text;
    }
    const int numRepeats = transport.looperNumRepeats.get();
    if (numRepeats != 0)
        return "L: " + juce::String (std::max (numRepeats - currentLoop, 0) + 1);
    // An empty text makes the inner fill paint no label or frame.
    return {};
}

void LoopPointsMarker::updateLoopInfoText()
{
    const bool counting = transport.looperNumRepeats.get() != 0 || phraseTrainer.enabled.get() || keyTrainer.enabled.get();
    const int inset = counting ? 2 : 6;
    // The fill's height depends on the inset, so its shape is rebuilt when the inset changes; a
    // repaint alone would draw the old one. The test spares the rebuild on ordinary progress
    // updates.
    if (inset != innerCenterMarker.labelInset)
    {
        innerCenterMarker.labelInset = inset;
        innerCenterMarker.createShape (innerCenterMarker.shape, 0.0f, 0.0f, (float) innerCenterMarker.getWidth(),
                                       (float) innerCenterMarker.getHeight());
    }
    innerCenterMarker.text = makeLoopInfoText();
    innerCenterMarker.repaint();
}

//==============================================================================
void LoopPointsMarker::onMarkerMouseDown (BaseMarker& marker, const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;
    mouseDownTime = timeAt (e);
    savedInnerRegion = transport.loopInnerRegion.get();
    savedOuterRegion = transport.loopRegion.get();
    // Noted once at the press, so that edges which start together stay together for the whole
    // drag. The tolerance is wider than the one for drawing, so edges 0.0003 apart move as one
    // although they are not drawn as meeting.
    if (&marker == &innerStartMarker)
        edgesCoincided = std::abs (savedInnerRegion.getStart() - savedOuterRegion.getStart()) < 0.0005f;
    else if (&marker == &innerEndMarker)
        edgesCoincided = std::abs (savedInnerRegion.getEnd() - savedOuterRegion.getEnd()) < 0.0005f;
    else
        edgesCoincided = false;
    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("move looping region");
}

void LoopPointsMarker::onMarkerDrag (BaseMarker& marker, const juce::MouseEvent& e, bool snapRequest)
{
    // A release carries the released button in its modifiers.
    if (! e.mods.isLeftButtonDown())
        return;
    const bool snap = snapRequest && beats.getSnapping() != SnappingValue::None;
    auto snapped = [this] (double t) { return (double) beats.snapTime (t, SnappingValue::FromSetting); };
    double t = timeAt (e);

    if (&marker == &innerCenterMarker)
    {
        // The start is always the stored one plus the mouse's travel, so errors don't add up over
        // many drag events: pressed at 12 and now at 14, a start of 10 goes to 12.
        transport.MoveLoopRegionTo (snap, (float) (savedInnerRegion.getStart() + (t - mouseDownTime)), -1.0f);
    }
    else if (&marker == &innerStartMarker)
    {
        if (snap)
            t = snapped (t);
        t = std::max (t, 0.0);
        // The limit comes after snapping, since a snapped time may land beyond the end. A start
        // that reaches the end's pixel is held at that pixel's time.
        if (wholePixelOf (t) >= wholePixelOf (savedInnerRegion.getEnd()))
            t = timeOfWholePixel (wholePixelOf (savedInnerRegion.getEnd()));
        // The end is raised to t if rounding to a pixel put t past it, so the range stays in
        // order.
        savedInnerRegion = { (float) t, std::max (savedInnerRegion.getEnd(), (float) t) };
        transport.SetLoopInnerRegion (savedInnerRegion, undoManager);
        // Edges that were apart keep their distance: with snapping off, an inner start dragged
        // from 10 to 12 takes an outer start of 8 to 10. The stored outer region is left
        // unchanged, because the travel is measured from the press. With snapping on, the outer
        // edge is snapped by itself, so the distance can change.
        double o = edgesCoincided ? t : savedOuterRegion.getStart() + (t - mouseDownTime);
        if (snap && ! edgesCoincided)
            o = snapped (o);
        transport.SetLoopRegion ({ (float) o, std::max (savedOuterRegion.getEnd(), (float) o) }, undoManager);
    }
    else if (&marker == &innerEndMarker)
    {
        if (snap)
            t = snapped (t);
        // Unlike the start's limit, this one lets the end share the start's pixel and holds it
        // there only once it has gone further back.
        if (wholePixelOf (t) < wholePixelOf (savedInnerRegion.getStart()))
            t = timeOfWholePixel (wholePixelOf (savedInnerRegion.getStart()));
        savedInnerRegion = { std::min (savedInnerRegion.getStart(), (float) t), (float) t };
        transport.SetLoopInnerRegion (savedInnerRegion, undoManager);
        double o = edgesCoincided ? t : savedOuterRegion.getEnd() + (t - mouseDownTime);
        if (snap && ! edgesCoincided)
            o = snapped (o);
        transport.SetLoopRegion ({ std::min (savedOuterRegion.getStart(), (float) o), (float) o }, undoManager);
    }
    else if (&marker == &outerStartMarker)
    {
        if (snap)
            t = snapped (t);
        t = std::max (t, 0.0);
        // Taken before the limit below, so the push of the inner edge is judged by where the mouse
        // asked the edge to go.
        const int q = wholePixelOf (t);
        if (q >= wholePixelOf (savedOuterRegion.getEnd()))
            t = timeOfWholePixel (wholePixelOf (savedOuterRegion.getEnd()));
        savedOuterRegion = { (float) t, std::max (savedOuterRegion.getEnd(), (float) t) };
        transport.SetLoopRegion (savedOuterRegion, undoManager);
        // An outer start that passes the inner start pushes it along. The test uses the inner
        // region as it was at the press, so on the way back the inner edge follows until about its
        // old place: stored at pixel 300 and pushed to 350, it still goes along to 320.
        if (pixelOf (savedInnerRegion.getStart()) < (float) q)
            transport.SetLoopInnerRegion ({ (float) t, std::max (savedInnerRegion.getEnd(), (float) t) }, undoManager);
    }
    else if (&marker == &outerEndMarker)
    {
        if (snap)
            t = snapped (t);
        const int q = wholePixelOf (t);
        if (q <= wholePixelOf (savedOuterRegion.getStart()))
            t = timeOfWholePixel (wholePixelOf (savedOuterRegion.getStart()));
        savedOuterRegion = { std::min (savedOuterRegion.getStart(), (float) t), (float) t };
        transport.SetLoopRegion (savedOuterRegion, undoManager);
        // The mirror image of the outer start: the inner end is pulled back with an outer end that
        // moves in front of it, and the inner start gives way if t lies before it.
        if (pixelOf (savedInnerRegion.getEnd()) > (float) q)
            transport.SetLoopInnerRegion ({ std::min (savedInnerRegion.getStart(), (float) t), (float) t }, undoManager);
    }
}
