/*
 * Shows the ruler above the timeline and turns mouse input on it into loop selections, playhead
 * moves and bar edits. Listener callbacks from the view, transport and beat models update a little
 * local state and repaint; paint then picks a minute, second or bar ruler. Painting the bar ruler
 * also stores the first bar and the bar step that BarLineDrawer reads for its grid. A press is
 * sorted by height and edit mode, and the flags it leaves, bandSelectionActive and hoverOnBarLine,
 * decide what the following drag and release do.
 */
#include "views/BarTrack.h"

#include "core/CommandIDs.h"
#include "music/BarLineSearch.h"
#include "music/TimeSignatureDataModel.h"
#include "views/BarTrackHost.h"
#include "views/TrackCursors.h"

#include <cmath>

namespace
{
    // Bar tracks number their progress sites from 1, as the marker tracks do:
    // the first one (the work area's) shows the song's beat job, "Bars 1".
    std::atomic<int> instanceCounter { 1 };

    // Takes away two sevenths of each channel's distance to white and keeps the alpha: 100 becomes
    // 144.
    juce::Colour lightened (juce::Colour c)
    {
        auto f = [] (juce::uint8 x) { return (juce::uint8) (int) (255.0f - (255.0f - x) * 0.71428573f); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    }

    // Scales each channel by five sevenths and keeps the alpha: 100 becomes 71.
    juce::Colour darkened (juce::Colour c)
    {
        auto f = [] (juce::uint8 x) { return (juce::uint8) (int) (x * 0.71428573f); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    }
}

juce::File BarTrack::lastBeatsFile;

BarTrack::BarTrack (BarTrackHost& barTrackHost, ViewAreaDataModel& view, TransportModel& transportModel, BeatsDataModel& beatsModel)
    : ProgressMonitorSite ("Bars " + std::to_string (instanceCounter++), "Analyzing Beats:", *this, barTrackHost.jobPool(), true),
      viewArea (view), transport (transportModel), beats (beatsModel), host (barTrackHost), playheadMarker (transportModel, *this)
{
    loopHandles = std::make_unique<LoopPointsMarker> (transport, beats, findColour (0x2310005), findColour (0x2310009), viewArea,
                                                      host.phraseTrainer(), host.keyTrainer(), nullptr,
                                                      host.commands());

    moveAllBarsCursor = std::make_shared<juce::MouseCursor> (TrackCursors::make (TrackCursors::Kind::moveAllBars));
    moveFollowingBarsCursor = std::make_shared<juce::MouseCursor> (TrackCursors::make (TrackCursors::Kind::moveFollowingBars));
    moveOneBarCursor = std::make_shared<juce::MouseCursor> (TrackCursors::make (TrackCursors::Kind::moveOneBar));
    rangeSelectCursor = std::make_shared<juce::MouseCursor> (TrackCursors::make (TrackCursors::Kind::selectRange));

    // Registered only after loopHandles exists, because loopingChanged uses it without a null
    // test.
    viewArea.listeners.add (this);
    transport.listeners.add (this);
    beats.addListener (this);

    loopHandles->setAlwaysOnTop (true);
    addChildComponent (*loopHandles);
    loopHandles->setVisible (transport.isLooping.get());
    playheadMarker.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    // With clipping off, paint has to keep within the bounds by itself.
    playheadMarker.setPaintingIsUnclipped (true);
    addAndMakeVisible (playheadMarker);

    const auto list = beats.bars();
    // Bars that are already there when the track is created have to be noticed here; later ones
    // come through barTimingsChanged.
    if (list != nullptr && ! list->empty())
    {
        hasBars = 1;
        repaint();
    }
    // Needed for keyPressed to receive Escape during a band selection.
    setWantsKeyboardFocus (true);
    setPaintingIsUnclipped (true);
    if (auto* cm = host.commands())
        cm->registerAllCommandsForTarget (this);
}

BarTrack::~BarTrack()
{
    host.barTrackDeleted (*this);
    viewArea.listeners.remove (this);
    transport.listeners.remove (this);
    beats.removeListener (this);
    barsSnapshot.reset();
    barEditorWindow.reset();
}

//==============================================================================
double BarTrack::xs (double t) const
{
    // Gives pixels counted from time 0, not from the left edge. With 1000 pixels for 10 s, 12 s
    // gives 1200; if the view starts at 5 s, subtract xs (5), which is 500, to get the place on
    // screen, 700.
    const double W = getWidth(), L = viewArea.visibleRange.get().getLength();
    return W >= 1.0 && L > 0.0 ? t * W / L : 0.0;
}

// Takes an x inside the component and, unlike xs, includes the visible start: for 1000 pixels, 10
// s and a start of 5 s, x 700 gives 12 s. Without width the result is 0.
double BarTrack::timeAtX (double x) const
{
    const double W = getWidth();
    const auto range = viewArea.visibleRange.get();
    return W >= 1.0 ? range.getLength() * x / W + range.getStart() : 0.0;
}

int BarTrack::barLabelStep (double P)
{
    // Bars without width (two bar lines at one time, or no room) get the widest step.
    if (! (P > 0.0) || ! std::isfinite (P))
        return 1 << 20;
    // Finds the smallest power of two that puts labels at least 30 pixels apart. Bars 8 pixels
    // wide need 3.75, so the step is 4, or 32 pixels; bars of 40 pixels give a negative exponent,
    // which the clamp turns into step 1.
    const double e = std::ceil (std::log2 (30.0 / P));
    return 1 << juce::jlimit (0, 20, (int) e);
}

double BarTrack::timeLabelStep (double visibleLength, int width, bool powersOfTen)
{
    if (width < 1 || ! (visibleLength > 0.0))
        return 1.0;
    // Aims at 40 pixels or more for a label and never goes below one second. For 60 s on 1000
    // pixels r is 2.4, which becomes 4 s in powers of two and 10 s in powers of ten.
    const double r = visibleLength / (0.025 * width);
    const double e = std::max (std::ceil (powersOfTen ? std::log10 (r) : std::log2 (r)), 0.0);
    return std::pow (powersOfTen ? 10.0 : 2.0, std::min (e, 30.0));
}

BarBeat BarTrack::nearestBarLine (double t) const
{
    const auto list = beats.bars();
    if (list == nullptr || list->empty())
        return {};
    const auto p = BarLineSearch::barLineAtOrBefore (*list, t);
    const auto q = BarLineSearch::nextBarLine (*list, p);
    const auto& a = (*list)[p];
    const auto& b = (*list)[q];
    // The strict comparison gives a tie to the later line.
    return std::abs (t - a.time) < std::abs (b.time - t) ? a : b;
}

// JUCE's isEnabled already takes the parents into account, so no walk up the hierarchy is needed.
bool BarTrack::enabledWithAncestors() const { return isEnabled(); }

bool BarTrack::editingAllowed() const { return host.barEditingAllowed(); }

juce::UndoManager* BarTrack::songUndo() const { return host.currentUndoManager(); }

//==============================================================================
juce::ApplicationCommandTarget* BarTrack::getNextCommandTarget() { return findFirstTargetParentComponent(); }

void BarTrack::showGauge (std::shared_ptr<GuiAttachment> newGauge)
{
    ProgressMonitorSite::showGauge (newGauge);
    // While disabled, the track refuses the context menu and bar editing; the band selection and
    // playhead branches of mouseDown make no such test.
    setEnabled (false);
    leaveEditModes();
}

void BarTrack::removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove)
{
    ProgressMonitorSite::removeGauge (gaugeToRemove);
    repaint();
    beats.sendBarTimingsChanged();
}

void BarTrack::visibleRangeChanged (juce::Range<double>&)
{
    // The marker is a child placed in pixels, so a scroll or zoom has to move it as well as
    // repaint the track.
    playheadMarker.placeAt (transport.playheadTime.get());
    repaint();
}

void BarTrack::selectedRangeChanged (juce::Range<float>& range)
{
    selection = range;
    repaint();
}

void BarTrack::loopingChanged (bool looping)
{
    loopHandles->setVisible (looping);
    // The handles are brought up to date whenever looping is switched on, from the two regions the
    // transport holds at that moment.
    if (looping)
    {
        loopHandles->positionInnerMarkers (transport.loopInnerRegion.get());
        loopHandles->positionOuterMarkers (transport.loopRegion.get());
    }
}

void BarTrack::barTimingsChanged (BeatTimingsPtr, bool, bool)
{
    // Set whatever the timings contain. An empty list therefore moves paint from the minute ruler
    // to the plain seconds ruler, not to the bar ruler.
    hasBars = 1;
    repaint();
}

void BarTrack::setDragReferenceState (bool shown)
{
    dragReferenceState = shown;
    // State and time are sent together by both setters, so a listener gets the full pair whichever
    // of them changed.
    listeners.call ([this] (Listener& l) { l.dragReferenceChanged (dragReferenceState ? 1 : 0, dragReferenceTime); });
}

void BarTrack::setDragReferenceTime (double seconds)
{
    dragReferenceTime = seconds;
    listeners.call ([this] (Listener& l) { l.dragReferenceChanged (dragReferenceState ? 1 : 0, dragReferenceTime); });
}

void BarTrack::movePlayheadTo (bool snap, double t)
{
    // Play state 0 makes the call do nothing, so presses and drags leave the playhead alone in
    // that state.
    if ((int) transport.playState.get() == 0)
        return;
    if (snap)
        t = beats.snapTime (t, SnappingValue::FromSetting);
    transport.SetPlayheadTime (false, std::max (t, 0.0));
    transport.lastPlayheadStartTime = t;
}

//==============================================================================
void BarTrack::resized()
{
    const int w = getWidth(), h = getHeight();
    // For a height of 45, b is 41 and c is 24: the selection band covers y 0 to 22, the loop
    // handles start at 2 with height 26, and the playhead marker starts at 26. With no height the
    // band becomes an empty range, so no press can fall into it.
    const int b = std::max (h - 4, 0);
    const int c = (int) (0.6 * b);
    numberBandHeight = c;
    selectionBand = c - 1 < 0 ? juce::Range<int> (c - 1, c - 1) : juce::Range<int> (0, c - 1);
    const int d = (int) (0.7f * (float) b);
    loopHandles->setBounds (0, std::min (d, 2), std::max (w, 0), std::max (d, 2) - 2);
    playheadMarker.setBounds (-1, c + 2, std::max ((int) std::lround (0.9 * (h - c - 1)), -3) + 3, std::max (h - c - 1, -2) + 2);
    // setBounds has just put the marker at the left edge; this returns it to the playhead's time.
    playheadMarker.placeAt (transport.playheadTime.get());
}

void BarTrack::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto bg = findColour (timeBarBgColourId);
    g.setGradientFill (juce::ColourGradient (lightened (bg), 0.0f, 0.0f, darkened (bg), 0.0f, (float) h, false));
    // Painting is unclipped: fillAll would cover every track painted before this one.
    g.fillRect (getLocalBounds());
    if (w >= 1)
    {
        g.setColour (lightened (bg));
        g.fillRect (0, 0, w, 1);
        g.setColour (darkened (bg));
        g.fillRect (0, 1, w, 1);
    }

    const auto colour = findColour (barLineColourId).withAlpha ((juce::uint8) (enabledWithAncestors() ? 0xff : 0x66));
    g.setColour (colour);
    const auto list = beats.bars();
    if (hasBars == 0)
        paintTimeRuler (g, true, colour);
    else if (list == nullptr || list->empty())
        paintTimeRuler (g, false, colour);
    else
        paintBarRuler (g, *list);

    // The selection being dragged in the upper band.
    if (bandSelectionActive && ! bandSelectionCancelled && selection.getLength() > 0.0f)
    {
        const float x0 = (float) positionOf (selection.getStart()), x1 = (float) positionOf (selection.getEnd());
        g.setColour (findColour (onTimeBarColourId).withAlpha (0.25f));
        g.fillRect (juce::Rectangle<float> (x0, 0.0f, x1 - x0, (float) numberBandHeight));
    }
}

void BarTrack::paintTimeRuler (juce::Graphics& g, bool minutes, juce::Colour)
{
    const int w = getWidth(), h = getHeight(), c = numberBandHeight;
    const double s = visibleStart(), end = visibleEnd();
    if (w < 1 || ! (end > s))
        return;
    // Minute labels step in powers of ten seconds, plain second labels in powers of two.
    const double step = timeLabelStep (end - s, w, minutes);
    const float shift = (float) xs (s);
    g.addTransform (juce::AffineTransform::translation (-shift, 0.0f));
    // Starts on a multiple of the step at or before the view, so labels stay tied to their times
    // while scrolling and one partly off the left edge is still drawn. A view from 7 s with step 4
    // starts at 4.
    for (double T = std::floor (s / step) * step; T < end; T += step)
    {
        const int X = (int) std::lround (xs (T));
        juce::String text;
        if (minutes)
        {
            // 130 s is written as 2:10.
            const int total = (int) T;
            text << (total / 60) << ":" << juce::String (total % 60).paddedLeft ('0', 2);
        }
        else
            text << (int) T;
        g.drawText (text, X + 3, std::min (c, h), 37, std::abs (c - h), juce::Justification::centredLeft, false);
        if (minutes ? c + 2 < h : c + 2 < h - 2)
            g.fillRect (X, c + 2, 1, minutes ? h - c - 2 : h - c - 4);
    }
    g.addTransform (juce::AffineTransform::translation (shift, 0.0f));
}

// Besides drawing, this settles the bar thinning for the grids, so p and k have to be final before
// gridFirstBar and gridBarStep are set.
void BarTrack::paintBarRuler (juce::Graphics& g, const BeatTimings& list)
{
    const int h = getHeight(), c = numberBandHeight;
    const int n = (int) list.size();
    const double s = visibleStart(), end = visibleEnd();

    int p = (int) BarLineSearch::barLineAtOrBefore (list, s);
    int q = (int) BarLineSearch::barLineAtOrBefore (list, end);
    q = (int) BarLineSearch::nextBarLine (list, (std::size_t) q);
    const int walkEnd = q;

    // The average bar length across the view, in seconds, sets the label step: bars 5 to 13
    // spanning 16 s give 2. One second is assumed when both ends fall on the same bar, which also
    // avoids dividing by zero.
    double a = 1.0;
    if (q != p && list[(size_t) q].bar != list[(size_t) p].bar)
        a = (list[(size_t) q].time - list[(size_t) p].time) / (double) (list[(size_t) q].bar - list[(size_t) p].bar);
    const int k = barLabelStep (xs (s + a) - xs (s));

    const int r = (int) BarLineSearch::barLineAtOrBefore (list, 0.0);
    // Steps back to a bar whose number minus 1 is a multiple of k, so scrolling does not change
    // which bars are labelled: with k 4, bar 7 goes back to 5. The doubled modulo keeps the
    // remainder positive for bar numbers below 1. The walk does not pass the bar line at or before
    // time 0.
    while (p > r && ((list[(size_t) p].bar - 1) % k + k) % k != 0)
        --p;
    gridFirstBar = list[(size_t) p].bar;
    gridBarStep = k;

    int lineId = barLineColourId;
    if (editBarTimesMode)
        lineId = 0x231000b;
    else if (editFixedBpmMode)
        lineId = 0x231000c;
    auto line = findColour (lineId);
    auto text = editBarTimesMode || editFixedBpmMode ? line : findColour (onTimeBarColourId);
    const bool enabled = enabledWithAncestors();
    const juce::uint8 tickAlpha = enabled ? line.getAlpha() : (juce::uint8) 0x80;
    if (! enabled)
    {
        line = line.withAlpha ((juce::uint8) 0x80);
        text = text.withAlpha ((juce::uint8) 0x80);
    }
    const auto tick = lightened (line).withAlpha (tickAlpha);
    auto* ts = beats.getTimeSignatureModel();
    // Four beats are assumed when there is no time-signature model.
    auto beatsPerBar = [ts] (double t) { return ts != nullptr ? ts->getBeatsPerBarAt (t) : 4; };

    // One bar in view with enough room for its beats turns the ticks on for the whole view, so
    // they do not come and go from bar to bar. They need k to be 1, since otherwise the gap
    // between drawn lines spans several bars.
    bool beatTicks = false;
    if (k == 1)
        for (int i = p; i + 1 < n && list[(size_t) i].time < (float) end && ! beatTicks; ++i)
        {
            const int bpb = std::max (1, beatsPerBar (list[(size_t) i].time));
            beatTicks = (xs (list[(size_t) i + 1].time) - xs (list[(size_t) i].time)) / bpb >= 0.25 * beatTickSpacing;
        }

    const float shift = (float) xs (s);
    g.addTransform (juce::AffineTransform::translation (-shift, 0.0f));
    for (int i = p; i < n && i <= walkEnd && list[(size_t) i].time < (float) end; i += k)
    {
        const auto& e = list[(size_t) i];
        const double X = xs (e.time);
        // Bars inside editRange, both ends included, get a line of double width.
        const int width = editRange[0] <= e.bar && e.bar <= editRange[1] ? 2 : 1;
        if (e.beat == 1)
        {
            g.setColour (text);
            const int x0 = (int) X + 3, x1 = (int) (X + 30);
            g.drawText (juce::String (e.bar), x0, std::min (c - 2, h - 5), x1 - x0, std::abs ((c - 2) - (h - 5)),
                        juce::Justification::bottomLeft, false);
            g.setColour (line);
            g.fillRect (juce::Rectangle<float> ((float) X, (float) (c + 2), (float) width, (float) (h - c - 2)));
            // The last entry has no following line to measure against and so gets no ticks.
            if (beatTicks && i + k < n)
            {
                const int beatsInBar = std::max (1, beatsPerBar (e.time));
                const double next = xs (list[(size_t) (i + k)].time);
                g.setColour (tick);
                // Beats are spread evenly up to the next line: with 4 beats between x 100 and 180,
                // ticks stand at 120, 140 and 160.
                for (int j = 1; j < beatsInBar; ++j)
                {
                    const float bx = (float) (X + (next - X) * j / beatsInBar);
                    const int top = c + 2 + (h - c) / 2;
                    g.fillRect (juce::Rectangle<float> (bx, (float) top, 1.0f, (float) (h - top)));
                }
            }
        }
        else if (c + 2 < h - 1)
        {
            g.setColour (tick);
            g.fillRect ((int) X, c + 2, 1, h - 1 - (c + 2));
        }
    }
    g.addTransform (juce::AffineTransform::translation (shift, 0.0f));
}

//==============================================================================
bool BarTrack::isScrollGesture (const juce::MouseEvent& e)
{
    const auto& m = e.mods;
    return (m.isLeftButtonDown() && m.isShiftDown() && m.isCtrlDown() && ! m.isAltDown()) || m.isMiddleButtonDown();
}

void BarTrack::updateHover (const juce::MouseEvent& e)
{
    const auto b = nearestBarLine (timeAtX (e.position.x));
    // Within 5 pixels counts as on the line. grabbedBar is written only on a hit, so it keeps the
    // last bar line touched.
    hoverOnBarLine = std::abs (e.position.x - (float) (int) (xs (b.time) - xs (visibleStart()))) < 5.0f;
    if (hoverOnBarLine)
        grabbedBar = b;
}

void BarTrack::updateCursor (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;
    // The second test makes the hand appear while Shift and Ctrl are held, before a button is
    // pressed.
    if (isScrollGesture (e) || (e.mods.isShiftDown() && e.mods.isCtrlDown() && ! e.mods.isAltDown()))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (selectionBand.contains (y))
        setMouseCursor (*rangeSelectCursor);
    else if (isEnabled() && hoverOnBarLine && (editBarTimesMode || editFixedBpmMode))
    {
        const auto& m = e.mods;
        // Fixed-BPM editing has a single cursor. In bar-times editing no modifier means all bars,
        // Shift alone one bar, and Ctrl with Alt the following bars; other combinations leave the
        // cursor as it was.
        if (editFixedBpmMode)
            setMouseCursor (*moveFollowingBarsCursor);
        else if (! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown())
            setMouseCursor (*moveAllBarsCursor);
        else if (m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown())
            setMouseCursor (*moveOneBarCursor);
        else if (m.isCtrlDown() && m.isAltDown())
            setMouseCursor (*moveFollowingBarsCursor);
    }
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void BarTrack::mouseMove (const juce::MouseEvent& e)
{
    if ((editBarTimesMode || editFixedBpmMode) && e.getPosition().y >= selectionBand.getEnd())
        updateHover (e);
    updateCursor (e);
}

// The order of the tests matters: menu, scroll gesture, selection band, bar line, and last the
// playhead. The band is tested before hoverOnBarLine because mouseMove does not refresh that flag
// inside the band.
void BarTrack::mouseDown (const juce::MouseEvent& e)
{
    const auto& m = e.mods;
    if (enabledWithAncestors() && m.isPopupMenu() && ! m.isShiftDown() && ! m.isAltDown())
    {
        showContextMenu (e);
        return;
    }
    if (isScrollGesture (e))
        return;
    const int y = e.getPosition().y;
    if (y >= selectionBand.getStart() && y < selectionBand.getEnd())
    {
        bandSelectionCancelled = false;
        bandSelectionActive = true;
        lastPress = e.getPosition();
        const double t = beats.snapTime (timeAtX (std::round (e.position.x)), SnappingValue::FromSetting);
        selection = { (float) t, (float) t };
        // Publishes an empty range at the press point, which replaces the previous selection
        // before the drag begins.
        transport.selectedRange = selection;
        repaint();
        return;
    }
    if (isEnabled() && (editBarTimesMode || editFixedBpmMode) && hoverOnBarLine)
    {
        editPress (e);
        return;
    }
    // Snapping is skipped with Shift held or during playback. A press in an edit mode that misses
    // a bar line also ends up here.
    movePlayheadTo (! m.isShiftDown() && transport.playState.get() != PlayState::playing, timeAtX (e.position.x));
}

void BarTrack::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || isScrollGesture (e))
        return;
    // The flag decides, not the pointer's height, so a selection goes on when the drag leaves the
    // band.
    if (bandSelectionActive)
    {
        bandSelectionDrag (e);
        return;
    }
    // In the edit modes a drag that did not start on a bar line does nothing, although its press
    // moved the playhead.
    if (isEnabled() && (editBarTimesMode || editFixedBpmMode))
    {
        if (hoverOnBarLine)
            editDrag (e);
        return;
    }
    if (e.mods.isLeftButtonDown() && ! e.mods.isCtrlDown() && ! e.mods.isAltDown())
        movePlayheadTo (! e.mods.isShiftDown() && transport.playState.get() != PlayState::playing, timeAtX (e.position.x));
}

void BarTrack::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || (e.mods.isLeftButtonDown() && e.mods.isMiddleButtonDown()) || isScrollGesture (e))
        return;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (bandSelectionActive)
        bandSelectionEnd (e);
    else if (isEnabled() && (editBarTimesMode || editFixedBpmMode))
        editRelease();
}

void BarTrack::mouseDoubleClick (const juce::MouseEvent&)
{
    if (auto* cm = host.commands())
        cm->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::toggleLoop), true);
}

void BarTrack::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* view = host.waveformView();
    if (view == nullptr)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    // The position is converted to the view's coordinates, so the view sees the pointer where it
    // is over its own timeline. A disabled view swallows the wheel movement.
    if (view->isEnabled())
        view->mouseWheelMove (e.getEventRelativeTo (view), wheel);
}

void BarTrack::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    auto* view = host.waveformView();
    if (view == nullptr)
    {
        juce::Component::mouseMagnify (e, scaleFactor);
        return;
    }
    if (view->isEnabled())
        view->mouseMagnify (e.getEventRelativeTo (view), scaleFactor);
}

bool BarTrack::keyPressed (const juce::KeyPress& key)
{
    // Escape empties the published selection, but bandSelectionActive stays set until the release;
    // otherwise the rest of the drag would move the playhead. The key is reported as unused, so
    // parents can handle it too.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && bandSelectionActive)
    {
        bandSelectionCancelled = true;
        transport.selectedRange = juce::Range<float> (selection.getStart(), selection.getStart());
    }
    return false;
}

//==============================================================================
void BarTrack::bandSelectionDrag (const juce::MouseEvent& e)
{
    if (! bandSelectionActive || bandSelectionCancelled)
        return;
    double t = timeAtX (e.position.x);
    if (! e.mods.isShiftDown() && beats.getSnapping() != SnappingValue::None)
        t = beats.snapTime (t, SnappingValue::FromSetting);
    // Left of the press point the start follows the mouse, right of it the end does: a press at 4
    // s dragged to 2 s gives 2 to 4. The min and max keep the start from passing the end when the
    // press was snapped but the drag is not.
    if (e.position.x < (float) lastPress.x)
        selection = { (float) t, std::max (selection.getEnd(), (float) t) };
    else
        selection = { std::min (selection.getStart(), (float) t), (float) t };
    transport.selectedRange = selection;
    repaint();
}

void BarTrack::bandSelectionEnd (const juce::MouseEvent& e)
{
    // Takes in the release position; this has to come before the flag is cleared, or
    // bandSelectionDrag would return at once.
    bandSelectionDrag (e);
    bandSelectionActive = false;
    // Shorter drags count as clicks and leave the loop alone. At 100 pixels per second, 0.2 s is
    // 20 pixels and is dropped, while 0.5 s becomes the loop.
    if (! bandSelectionCancelled && (int) (xs (selection.getEnd()) - xs (selection.getStart())) >= 30
        && selection.getLength() > 0.01f)
    {
        // Both regions are set before looping is switched on, because loopingChanged places the
        // handles from them.
        transport.SetLoopRegion (selection, nullptr);
        transport.SetLoopInnerRegion (selection, nullptr);
        transport.SetLooping (true);
        host.commandStatusChanged();
    }
    // The selection is emptied whether or not it became a loop; only its start is kept.
    transport.selectedRange = juce::Range<float> (selection.getStart(), selection.getStart());
    repaint();
}
