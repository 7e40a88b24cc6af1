// How a marker track answers the mouse: hit lookup, cursors, selection by
// clicking, adding, dragging with snapping, and the context menu.
#include "views/MarkerTrack.h"

#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "document/MarkerLabelSet.h"
#include "music/BeatsDataModel.h"
#include "music/ChordSymbol.h"
#include "views/BarTrack.h"
#include "views/MarkerTrackHost.h"
#include "waveform/MarkerTiling.h"
#include "waveform/MarkerTree.h"

namespace
{
    float startOf (const GenericMarker* m) { return m->startTime.get(); }
    // A marker whose end lies before its start counts as having no length: start 4 and end 0 give
    // 4. Lengths taken as endOf minus startOf are therefore never negative.
    float endOf (const GenericMarker* m) { return juce::jmax (m->startTime.get(), m->endTime.get()); }

    bool isPopupClick (const juce::ModifierKeys& m)
    {
        // Alt is excluded because Ctrl+Alt starts a block drag on contiguous tracks. A press
        // counted here never drags: mouseDown opens the menu for it, while mouseDrag and mouseUp
        // ignore it.
        return (m.isCtrlDown() || m.isRightButtonDown()) && ! m.isAltDown();
    }

    bool isScrollGesture (const juce::ModifierKeys& m)
    {
        // Shift+Ctrl without Alt also satisfies isPopupClick, so mouseDown has to ask this
        // question first or the gesture would open the menu.
        const bool shiftCtrlOnly = m.isShiftDown() && m.isCtrlDown() && ! m.isAltDown();
        return m.isLeftButtonDown() && (m.isMiddleButtonDown() || shiftCtrlOnly);
    }

    bool ctrlAlt (int flags)
    {
        // Takes raw flags rather than ModifierKeys because it also tests m_dragModifiers, kept as
        // an int since the drag began. Shift may be held as well.
        return (flags & juce::ModifierKeys::ctrlModifier) != 0 && (flags & juce::ModifierKeys::altModifier) != 0;
    }

    // Only the keyboard modifiers (shift, ctrl, alt, command).
    int keyFlags (const juce::ModifierKeys& m)
    {
        // With the mouse button bits gone, callers can compare with ==: 0 means no key at all, and
        // altModifier means Alt and nothing else.
        return m.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    }

    bool isDisabled (const juce::Component& c)
    {
        // JUCE also reports a component as disabled when one of its parents is, so disabling a
        // container silences the track too.
        return ! c.isEnabled();
    }
}

// Searches from the last marker to the first, so where two overlap the one with the higher index
// wins. On a contiguous track an inner edge comes back as a boundary, with the marker to its left
// in the marker field and the one to its right in other; the drag code depends on that order.
MarkerHit MarkerTrack::findMarkerAt (juce::Point<int> position)
{
    // A press may come before the paint that lays out the last edit.
    if (m_needsLayout || m_needsTextMeasure)
        layoutMarkers (m_needsLayout, m_needsTextMeasure);
    // Markers are laid out along the whole timeline while the mouse position is relative to the
    // visible part. If the visible range starts at layout x 500, a click at x 20 is tested at 520.
    const juce::Point<int> p (position.x + (int) timeToLayoutX (m_visibleRange.getStart()), position.y);
    for (int i = objects.size(); --i >= 0;)
    {
        auto* m = objects[i];
        // A marker being dragged is left out, so the lookup answers with what lies beneath it.
        if (m == m_dragMarker)
            continue;
        auto hit = m->hitTest (p);
        if (hit.zone == MarkerHitZone::none)
            continue;
        hit.marker = m;
        if (m_contiguous)
        {
            if (hit.zone == MarkerHitZone::endEdge)
            {
                // The end edge of marker 2 and the start edge of marker 3 give the same answer,
                // marker 2 with other 3, so it doesn't matter which side of the joint was hit.
                if (i + 1 < objects.size())
                    return { m, MarkerHitZone::boundary, objects[i + 1] };
                // The outer end of the last marker has no neighbour to share a boundary with. The
                // marker is still returned, with zone none, so callers can tell this spot from
                // empty space; the start of the first marker is treated the same way below.
                return { m, MarkerHitZone::none, nullptr };
            }
            if (hit.zone == MarkerHitZone::startEdge)
            {
                if (i > 0)
                    return { objects[i - 1], MarkerHitZone::boundary, m };
                return { m, MarkerHitZone::none, nullptr };
            }
        }
        return hit;
    }
    return {};
}

void MarkerTrack::mouseMove (const juce::MouseEvent& e)
{
    if (isDisabled (*this))
        return;
    const auto mods = e.mods;
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown(), alt = mods.isAltDown();
    // The key tests come before the hit lookup because these gestures work anywhere on the track,
    // whatever is under the mouse.
    if ((shift && ctrl && ! alt) || mods.isMiddleButtonDown())
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }
    // Alt alone is the gesture with which mouseDown adds a marker.
    if (alt && ! shift && ! ctrl)
    {
        setMouseCursor (juce::MouseCursor::CopyingCursor);
        return;
    }
    const auto hit = findMarkerAt (e.getPosition());
    switch (hit.zone)
    {
        case MarkerHitZone::boundary:
            // With Ctrl+Alt a boundary drag moves every marker after it rather than the one joint,
            // hence the other cursor.
            setMouseCursor (m_contiguous && ctrl && alt ? m_shiftCursor : juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
            break;
        case MarkerHitZone::startEdge: setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor); break;
        case MarkerHitZone::endEdge:   setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor); break;
        case MarkerHitZone::body:
            // A block drag by the body has to start on a selected marker, the same condition
            // startDragGesture applies.
            setMouseCursor (m_contiguous && ctrl && alt && hit.marker->selected ? m_shiftCursor : juce::MouseCursor (juce::MouseCursor::NormalCursor));
            break;
        default:
            setMouseCursor (juce::MouseCursor::NormalCursor);
            break;
    }
}

// Settles the selection and arms a drag, but moves nothing: movement starts in mouseDrag once the
// mouse has gone far enough. The drag marker is cleared before the early returns, so mouseDrag
// finds nothing to move after a scroll or popup press.
void MarkerTrack::mouseDown (const juce::MouseEvent& e)
{
    if (isDisabled (*this))
        return;
    // A leftover drag (a press whose release went elsewhere) ends here.
    m_dragMarker = nullptr;
    // The drag marker may point at this copy (handleMarkerDrag sets it so), which is why it is
    // cleared before the copy is destroyed.
    m_floatingCopy.reset();
    if (m_copySource != nullptr)
    {
        m_copySource->highlightState = 0;
        m_copySource = nullptr;
    }
    m_dragStarted = false;
    const auto mods = e.mods;
    if (isScrollGesture (mods))
        return;
    m_mouseDownPos = e.getPosition();

    if (isPopupClick (mods))
    {
        const auto hit = findMarkerAt (m_mouseDownPos);
        // A popup click on an unselected marker makes it the selection, while one on a selected
        // marker keeps the whole selection for the menu's commands. On a contiguous track a click
        // that hits no marker keeps the selection too.
        if (hit.marker != nullptr && hit.zone != MarkerHitZone::boundary && ! hit.marker->selected)
        {
            clearSelection();
            selectMarker (hit.marker);
        }
        else if (hit.marker == nullptr && ! m_contiguous)
            clearSelection();
        showContextMenu();
        return;
    }

    if (! mods.isLeftButtonDown())
        return;

    const int keys = keyFlags (mods);
    // Alt must be the only key: Ctrl+Alt has to fall through to the block drag further down.
    if (keys == juce::ModifierKeys::altModifier)
    {
        double t = xToTime (m_mouseDownPos.x);
        const int mode = (int) m_bars.getSnapping();
        // Auto and FromSetting name no grid of their own here, so the track's default resolution
        // stands in for them. Other modes are used as they are, and 0 leaves the time unsnapped.
        const int use = mode == (int) SnappingValue::Auto || mode == (int) SnappingValue::FromSetting ? m_defaultSnapResolution : mode;
        if (use != 0)
            t = m_bars.snapTime (t, (SnappingValue) use, m_timeTolerance);
        addMarker (-1, -1, nullptr, (float) t);
        return;
    }

    const auto hit = findMarkerAt (m_mouseDownPos);
    // A boundary leaves the selection alone for now; it is set below, once the marker is known to
    // be draggable.
    if (hit.zone == MarkerHitZone::boundary)
    {
    }
    else if (hit.marker == nullptr)
        clearSelection();
    else if (keys == juce::ModifierKeys::shiftModifier)
    {
        if (hit.marker->selected)
            deselectMarker (hit.marker);
        else if (m_currentMarker == nullptr)
            selectMarker (hit.marker);
        else
        {
            // The range runs both ways and includes both ends: with marker 5 current, a click on
            // marker 2 selects 2 to 5. A current marker that is no longer in the list has a
            // negative index and selects nothing.
            const int a = indexOfMarker (m_currentMarker), b = indexOfMarker (hit.marker);
            if (a >= 0)
                for (int i = juce::jmin (a, b); i <= juce::jmax (a, b); ++i)
                {
                    objects[i]->selected = true;
                    objects[i]->markerChanged();
                }
        }
    }
    else if (keys == juce::ModifierKeys::ctrlModifier)
        toggleMarkerSelection (hit.marker);
    else if (keys == 0)
    {
        clearSelection();
        selectMarker (hit.marker);
    }
    // The result is dropped: the call brings m_selectedMarkers, which is read further down, up to
    // date with the flags just changed.
    getSelectedMarkers();

    if (hit.marker == nullptr || ! hit.marker->draggable)
        return;

    if (hit.zone == MarkerHitZone::boundary)
    {
        clearSelection();
        // Ctrl+Alt selects everything to the right of the boundary, so that it can move as one
        // block: on the joint between markers 2 and 3 of six, indices 3, 4 and 5. Without those
        // keys the two markers that share the boundary are selected.
        if (m_contiguous && ctrlAlt (keys) && hit.other != nullptr)
        {
            selectMarker (hit.other);
            for (int i = indexOfMarker (hit.other) + 1; i < objects.size(); ++i)
            {
                objects[i]->selected = true;
                objects[i]->markerChanged();
            }
        }
        else
        {
            if (hit.other != nullptr)
                selectMarker (hit.other);
            selectMarker (hit.marker);
        }
        getSelectedMarkers();
    }

    // A Shift click may just have deselected the last marker, and then there is nothing to drag.
    if (! m_selectedMarkers.empty())
    {
        m_dragMarker = hit.marker;
        m_dragZone = hit.zone;
        m_dragNeighbour = hit.other;
        m_lastSwapTarget = nullptr;
        // These times stay fixed for the whole drag. Later positions are worked out from them and
        // the total mouse travel, not from the previous step.
        m_dragStartTime = startOf (hit.marker);
        m_dragEndTime = endOf (hit.marker);
        beginMarkerDrag (hit.marker, m_dragStartTime, m_dragEndTime);

        const bool tiledBodyDrag = m_contiguous && m_dragZone == MarkerHitZone::body;
        if (m_barTrack != nullptr && ! tiledBodyDrag)
        {
            m_barTrack->setDragReferenceState (1);
            // For a boundary the reference is the start of the marker to its right, which is the
            // joint itself; otherwise it is the pressed marker's start. Body drags on a contiguous
            // track show none.
            m_barTrack->setDragReferenceTime (m_dragNeighbour != nullptr ? startOf (m_dragNeighbour) : m_dragStartTime);
        }
    }
}

// Runs once per drag, when the threshold is passed and before anything has moved, so everything
// recorded here describes the state before the drag.
void MarkerTrack::startDragGesture (const juce::ModifierKeys& mods)
{
    if (m_barTrack != nullptr && ! (m_contiguous && m_dragZone == MarkerHitZone::body))
        m_barTrack->setDragReferenceState (1);
    const int keys = keyFlags (mods);
    if (m_contiguous && ctrlAlt (keys)
        && (m_dragZone == MarkerHitZone::boundary || (m_dragZone == MarkerHitZone::body && m_dragMarker->selected)))
        m_blockDrag = selectBlockForDrag();

    m_dragSnapshot.clear();
    m_dragSnapshotSources.clear();
    for (auto* m : getSelectedMarkers())
    {
        // The two lists run in parallel. The copy is detached and keeps the old times, while the
        // second entry is a handle on the live tree, by which snapshotOf finds the copy again.
        // Both lists must be filled and cleared together.
        m_dragSnapshot.push_back (m->state.createCopy());
        m_dragSnapshotSources.push_back (m->state);
    }
    m_dragOrigins.clear();
    // Every child is recorded, not just the selected ones, because a drag on a contiguous track
    // also shifts neighbours.
    for (const auto& child : parent)
        m_dragOrigins.push_back ({ child, child.getProperty (IDs::startTime), child.getProperty (IDs::endTime) });
    // Taken now because the drag may reorder the list.
    m_dragMarkerIndex = indexOfMarker (m_dragMarker);
    // The keys held at this moment decide the kind of drag until release; handleMarkerDrag reads
    // these, not the live ones, to choose between block, boundary and copy.
    m_dragModifiers = keys;
    // Starts a new undo step, so that what is recorded from here on does not merge with the edit
    // before it.
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
}

const juce::ValueTree* MarkerTrack::snapshotOf (const GenericMarker* marker) const
{
    // Comparing trees with == asks whether both refer to the same node, not whether their contents
    // match. A marker that was not selected when the drag began yields null, and the pointer
    // returned is good only until the snapshot is cleared.
    for (size_t i = 0; i < m_dragSnapshotSources.size(); ++i)
        if (m_dragSnapshotSources[i] == marker->state)
            return &m_dragSnapshot[i];
    return nullptr;
}

void MarkerTrack::mouseDrag (const juce::MouseEvent& e)
{
    if (isDisabled (*this) || m_dragMarker == nullptr || isPopupClick (e.mods) || isScrollGesture (e.mods))
        return;
    if (! m_dragStarted)
    {
        const int d = juce::roundToInt (m_mouseDownPos.getDistanceFrom (e.getPosition()));
        // Three pixels still count as a click, four begin a drag. Once set, the flag stays set, so
        // moving back near the press does not stop the drag.
        m_dragStarted = d > 3;
        if (! m_dragStarted)
            return;
        startDragGesture (e.mods);
    }
    // No undo manager is passed, so the many small steps of a drag in progress are not recorded.
    handleMarkerDrag (e.getPosition(), e.mods, nullptr);
}

void MarkerTrack::mouseUp (const juce::MouseEvent& e)
{
    if (isDisabled (*this) || isPopupClick (e.mods))
        return;
    if (isScrollGesture (e.mods))
        return;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (m_barTrack != nullptr)
        m_barTrack->setDragReferenceState (0);
    // The snapshots and origins are cleared only after endMarkerDrag has run, while the state from
    // before the drag still exists.
    if (m_dragMarker != nullptr && m_dragStarted)
        endMarkerDrag (e);
    else if (m_floatingCopy != nullptr)
        m_floatingCopy.reset();
    m_dragSnapshot.clear();
    m_dragSnapshotSources.clear();
    m_dragOrigins.clear();
    m_dragMarker = nullptr;
    m_dragStarted = false;
    m_blockDrag = false;
}

bool MarkerTrack::isIgnoredDoubleClick (const juce::MouseEvent& e) const
{
    return isDisabled (*this) || isPopupClick (e.mods) || isScrollGesture (e.mods);
}

void MarkerTrack::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isIgnoredDoubleClick (e))
        return;
    m_mouseDownPos = e.getPosition();
    const auto hit = findMarkerAt (m_mouseDownPos);
    if (hit.zone == MarkerHitZone::boundary)
        return;
    // Only a miss on a track that is not contiguous adds a marker. A marker with zone none is the
    // outer edge of a contiguous track, where nothing is added or edited.
    if (hit.marker == nullptr || hit.zone == MarkerHitZone::none)
    {
        if (m_contiguous || hit.marker != nullptr)
            return;
        double t = xToTime (m_mouseDownPos.x);
        const int mode = (int) m_bars.getSnapping();
        // In these two modes the new marker goes to a bar line if one is close; in the others it
        // lands exactly where the click was.
        if (mode == (int) SnappingValue::Auto || mode == (int) SnappingValue::FromSetting)
            t = m_bars.snapTime (t, SnappingValue::BarIfClose, m_timeTolerance);
        addMarker (-1, -1, nullptr, (float) t);
        return;
    }
    // This is a copy, so adding the clicked marker as a fallback leaves the track's own selection
    // list unchanged.
    auto selection = getSelectedMarkers();
    if (selection.empty())
        selection.push_back (hit.marker);
    editMarkerInDialog (selection, 0);
}

void MarkerTrack::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The waveform view handles wheel gestures, with the event converted to its coordinates. If it
    // is disabled the gesture is dropped rather than passed on; the base class gets it only when
    // the host has no such view.
    if (auto* target = m_host.waveformView())
    {
        if (target->isEnabled())
            target->mouseWheelMove (e.getEventRelativeTo (target), wheel);
        return;
    }
    juce::Component::mouseWheelMove (e, wheel);
}

void MarkerTrack::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    if (auto* target = m_host.waveformView())
    {
        target->mouseMagnify (e.getEventRelativeTo (target), scaleFactor);
        return;
    }
    juce::Component::mouseMagnify (e, scaleFactor);
}

//==============================================================================
bool MarkerTrack::selectBlockForDrag()
{
    auto& selection = getSelectedMarkers();
    if (selection.empty() || objects.size() <= 2)
        return false;
    const int first = indexOfMarker (selection.front()), last = indexOfMarker (selection.back());
    // Holds only for a run without holes: indices 2, 3 and 4 give 3 = 4 - 2 + 1, while 2 and 4
    // give 2 against 3. The test relies on the selection being in track order.
    if ((int) selection.size() != last - first + 1)
        return false;
    for (auto* m : selection)
        if (! m->draggable)
            return false;
    // Highlighted only after every check has passed, so a refused block leaves no marker changed.
    for (auto* m : selection)
        m->highlightState = 1;
    return true;
}

void MarkerTrack::dragSelectedMarkers (const juce::Point<int>& position, const juce::ModifierKeys& mods, juce::UndoManager* um)
{
    if (m_dragMarker == nullptr)
        return;
    // The whole travel since the press, as a time. Adding it to the snapshot times at each step
    // keeps snapping and rounding errors from building up.
    const double dt = xToTime (position.x) - xToTime (m_mouseDownPos.x);
    const bool snap = ! mods.isShiftDown() && getTrackSnapMode() != 0;
    float s = (float) (m_dragStartTime + dt);
    if (snap)
        s = snapWithTrackMode (s);
    s = juce::jmax (s, 0.0f);

    // Only the dragged marker is asked. If it may not go there, the whole selection stays where it
    // was and the dragged marker shows the refusal.
    if (canMoveMarker (m_dragMarker, s))
    {
        // Loops over a copy of the list, since moving a marker may cause the selection list to be
        // refreshed.
        for (auto* m : std::vector<GenericMarker*> (getSelectedMarkers()))
        {
            const auto* snapshot = snapshotOf (m);
            if (snapshot == nullptr)
                continue;
            const float o = (float) (double) snapshot->getProperty (IDs::startTime, 0.0);
            // Each marker is snapped by itself, so distances between them can change: with
            // snapping to the nearest whole second, starts of 1.0 and 1.6 moved by 0.3 land on 1
            // and 2. A start never goes below 0, and the marker keeps its length there.
            const float n = juce::jmax (snap ? snapWithTrackMode (o + dt) : (float) (o + dt), 0.0f);
            const float length = m->endTime.get() - m->startTime.get();
            m->setTimes (um, n, n + length);
            // The old time handed on is the one from the start of the drag, not from the previous
            // step.
            markerMoved (m->state, um, o, n);
        }
        m_dragMarker->highlightState = 1;
    }
    else
        m_dragMarker->highlightState = 3;

    if (m_barTrack != nullptr)
        m_barTrack->setDragReferenceTime (s);
    requestMarkerLayout (true, false);
    repaint();
}

float MarkerTrack::moveBoundary (GenericMarker* left, GenericMarker* right, juce::UndoManager* um, float t)
{
    // Without a marker on the left nothing moves and the requested time comes back unchanged. A
    // missing right marker is allowed: the boundary is then the end of the last one.
    if (left == nullptr)
        return t;
    // These are handles on the markers' own data, so what MarkerTiling changes through them
    // changes the markers. The result is where the boundary ended up, which need not be the time
    // asked for, and applyBlockRule builds on it.
    auto leftTree = left->state;
    auto rightTree = right != nullptr ? right->state : juce::ValueTree();
    const float b = MarkerTiling::moveBoundary (&leftTree, right != nullptr ? &rightTree : nullptr, t, m_timeTolerance,
                                                getSongLength(), um);
    markersMoved();
    return b;
}

// Moves a run of selected markers as one piece: first its left boundary, then its right one by the
// same amount, then the markers between, placed from the snapshot. With a block of 10-20 and 20-30
// and t = 13, the right boundary is asked to go to 13 - 10 + 30 = 33 and the markers land on 13-23
// and 23-33.
void MarkerTrack::applyBlockRule (float t, juce::UndoManager* um)
{
    auto selection = getSelectedMarkers();
    // Selection and snapshot are read by the same index below, so they must be equally long.
    if (selection.empty() || m_dragSnapshot.size() != selection.size())
        return;
    const int k = (int) selection.size();
    // The track's first marker has no left neighbour whose end could move. If the block includes
    // it, it acts as that neighbour and the block proper starts at the second; a selection of the
    // first marker alone therefore does nothing.
    const int j = indexOfMarker (selection.front()) == 0 ? 1 : 0;
    if (j >= k)
        return;
    const auto start = [] (const juce::ValueTree& o) { return (float) (double) o.getProperty (IDs::startTime, 0.0); };
    const auto end = [] (const juce::ValueTree& o) { return (float) (double) o.getProperty (IDs::endTime, 0.0); };
    const float b1 = moveBoundary (getNeighbourMarker (selection[(size_t) j], true), selection[(size_t) j], um, t);
    const float lastEnd = end (m_dragSnapshot.back());
    const float b2 = moveBoundary (selection.back(), getNeighbourMarker (selection.back(), false), um,
                                   b1 - start (m_dragSnapshot[(size_t) j]) + lastEnd);
    for (int i = j; i < k; ++i)
    {
        auto* m = selection[(size_t) i];
        const auto& o = m_dragSnapshot[(size_t) i];
        // Placed from the right boundary's real position, so the block keeps its shape if that
        // boundary stopped short: had it reached only 32 in the example, the markers would go to
        // 12-22 and 22-32.
        const float n = b2 - lastEnd + start (o);
        m->setTimes (um, n, n + (end (o) - start (o)));
        markerMoved (m->state, um, start (o), n);
    }
    closeGaps (nullptr);
}

// While the floating copy follows the mouse, its source stays in the track as a placeholder. When
// the copy's start enters another marker, the source is given a start that sorts it right after
// that marker, and rippleMarkers then runs over the new order.
void MarkerTrack::reorderFloatingCopy()
{
    auto* source = m_copySource;
    if (source == nullptr || m_dragMarker == nullptr)
        return;
    const float c = startOf (m_dragMarker);
    const float sourceStartBefore = startOf (source);
    const int targetIndex = indexOfMarkerAtTime (c);
    auto* target = targetIndex >= 0 ? objects[targetIndex] : nullptr;
    if (target == source)
        target = nullptr;
    // Once the copy leaves the marker it last swapped with, that marker may be a target again.
    // While it stays inside, no second swap happens, which would otherwise repeat at every mouse
    // step.
    if (target != m_lastSwapTarget)
        m_lastSwapTarget = nullptr;

    bool moved = false;
    const float sourceLength = endOf (source) - startOf (source);
    // Ahead of the first marker there is no target to land after, so this case puts the source in
    // front. With the first marker at 0 and a source 4 long, the first gets start 2 and the source
    // takes 0-4, so sorting swaps them.
    if (objects.size() >= 2 && objects[0] != source && c < startOf (objects[0]))
    {
        auto* first = objects[0];
        const float f = startOf (first);
        const float firstLength = endOf (first) - f;
        const float newFirstStart = (f + f + sourceLength) / 2.0f;
        first->setTimes (nullptr, newFirstStart, newFirstStart + firstLength);
        source->setTimes (nullptr, f, f + sourceLength);
        moved = true;
    }
    // Going left, a target that ends where the source starts is skipped, as the source already
    // follows it. With A 0-4, B 4-8 and the source at 8-12, a copy at 5 changes nothing; at 2 the
    // source gets A's middle, 2, and sorts between A and B.
    if (target != nullptr && m_lastSwapTarget == nullptr
        && (c > sourceStartBefore || std::abs (startOf (source) - endOf (target)) >= (float) sameTimeTolerance))
    {
        m_lastSwapTarget = target;
        // Worked out before the second marker is moved below, because that marker may itself be
        // the target.
        const float middle = (startOf (target) + endOf (target)) / 2.0f;
        // When the source leaves first place, the second marker takes over its old start, so the
        // track still begins at the same time.
        if (indexOfMarker (source) == 0 && objects.size() > 1)
        {
            auto* second = objects[1];
            const float length = endOf (second) - startOf (second);
            second->setTimes (nullptr, sourceStartBefore, sourceStartBefore + length);
        }
        source->setTimes (nullptr, middle, middle + sourceLength);
        moved = true;
    }
    if (moved)
    {
        // Sorting must come first, since the starts set above serve only to fix the order.
        sortMarkersByStartTime (parent);
        rippleMarkers (nullptr);
        layoutMarker (m_dragMarker);
    }
}

void MarkerTrack::handleMarkerDrag (const juce::Point<int>& position, const juce::ModifierKeys& mods, juce::UndoManager* um)
{
    if (! m_contiguous)
    {
        dragSelectedMarkers (position, mods, um);
        return;
    }
    if (m_dragMarker == nullptr)
        return;

    const bool bodyDrag = m_dragZone == MarkerHitZone::body;
    float t = (float) xToTime (position.x);
    // Unlike the drag modifiers, Shift is read live here, so snapping can be switched off and on
    // in mid-drag. Body drags are not snapped.
    if (getTrackSnapMode() != 0 && ! mods.isShiftDown() && ! bodyDrag)
        t = snapWithTrackMode (t);

    auto* marker = m_dragMarker;
    const float a = startOf (marker), e = endOf (marker);
    const bool blockAtStart = ctrlAlt (m_dragModifiers);
    const float tol = (float) m_timeTolerance;
    const auto total = m_totalRange;

    switch (m_dragZone)
    {
        case MarkerHitZone::boundary:
            // If Ctrl+Alt was held but the selection did not qualify as a block, nothing moves;
            // the drag does not fall back to shifting the single boundary.
            if (m_blockDrag || blockAtStart)
            {
                if (m_blockDrag)
                    applyBlockRule (t, um);
            }
            else
                moveBoundary (m_dragMarker, m_dragNeighbour, um, t);
            break;
        case MarkerHitZone::startEdge:
        {
            float s = (float) total.clipValue (juce::jmin (e, t));
            s = juce::jmin (s, e - tol);
            marker->setTimes (um, s, e);
            break;
        }
        case MarkerHitZone::endEdge:
        {
            float end = (float) total.clipValue (juce::jmax (t, a));
            end = juce::jmax (end, a + tol);
            marker->setTimes (um, juce::jmin (a, end), end);
            break;
        }
        case MarkerHitZone::body:
            if (blockAtStart)
            {
                if (m_blockDrag)
                    applyBlockRule (t, um);
            }
            else if (m_dragModifiers == 0)
            {
                // On the first step of a plain body drag the pressed marker becomes the source and
                // a copy takes its place as the drag marker. From then on m_dragMarker points at
                // an object owned by m_floatingCopy and must not outlive it.
                if (m_copySource == nullptr)
                {
                    m_copySource = m_dragMarker;
                    m_copySource->highlightState = 2;
                    m_floatingCopy.reset (createMarkerFromPrototype (*m_copySource));
                    m_dragMarker = m_floatingCopy.get();
                    m_dragMarker->selected = true;
                    m_dragMarker->markerChanged();
                    m_dragMarker->highlightState = 1;
                }
                const double dt = xToTime (position.x) - xToTime (m_mouseDownPos.x);
                // Not held at 0: the copy may go left of a first marker that starts at 0, which is
                // how reorderFloatingCopy notices that the source should come first.
                const float s = (float) (m_dragStartTime + dt);
                m_dragMarker->setTimes (nullptr, s, juce::jmax (s, (float) (m_dragEndTime + dt)));
                markerMoved (m_dragMarker->state, um, m_dragStartTime, s);
                reorderFloatingCopy();
            }
            break;
        default:
            break;
    }

    if (! bodyDrag && m_barTrack != nullptr)
        m_barTrack->setDragReferenceTime (t);
    requestMarkerLayout (true, false);
    repaint();
}

//==============================================================================
juce::PopupMenu MarkerTrack::buildContextMenu()
{
    const bool timeSig = m_kind == Kind::timeSignature, lyric = m_kind == Kind::lyric, note = m_kind == Kind::note,
               chord = m_kind == Kind::chord, section = m_kind == Kind::section;
    const bool hasSelection = ! getSelectedMarkers().empty();
    const bool hasCurrent = m_currentMarker != nullptr;
    auto* labels = m_labelSet.get();
    juce::PopupMenu menu;

    if (! timeSig && ! chord && hasSelection)
    {
        juce::PopupMenu sub;
        addLabelSetItemsToMenu (labels, replaceLabelBase, sub);
        menu.addSubMenu (lyric ? "Replace color with" : "Replace text with", sub);
    }
    {
        const bool inserts = timeSig || lyric || note;
        juce::PopupMenu sub;
        juce::StringArray seen;
        for (int i = 0; i < objects.size(); ++i)
        {
            // A chord's display text is in the chord typeface's codes: the
            // menu spells it as the track shows it, in plain characters.
            const auto text = chord ? chordSymbolAsText (objects[i]->getDisplayText()) : objects[i]->getDisplayText();
            if (seen.contains (text))
                continue;
            seen.add (text);
            // The id carries the marker's index in objects, not its place in the menu. Texts A, B,
            // A, C give base + 0, + 1 and + 3, a repeated text standing for the first marker that
            // has it.
            sub.addItem ((inserts ? insertCopyBase : replaceFromMarkerBase) + i, text);
        }
        menu.addSubMenu (inserts ? "Insert copy of existing marker" : "Replace text from existing marker", sub);
    }
    if (chord)
        menu.addItem (addChordId, "Add a Chord...");
    else
    {
        juce::PopupMenu sub;
        addLabelSetItemsToMenu (labels, addLabelBase, sub);
        menu.addSubMenu ("Add a " + m_markerTypeName + " marker", sub);
    }
    menu.addItem (editPropertiesId, "Edit marker properties...", hasCurrent);
    if (note)
    {
        menu.addSeparator();
        menu.addItem (convertToBarsId, "Convert selected markers to bars", hasSelection);
    }
    menu.addSeparator();
    if (! timeSig)
    {
        menu.addItem (juce::StandardApplicationCommandIDs::cut, "Cut", hasCurrent);
        menu.addItem (juce::StandardApplicationCommandIDs::copy, "Copy", hasCurrent);
        menu.addItem (pasteId, "Paste (over write) markers", ! m_clipboard.isEmpty());
    }
    menu.addItem (juce::StandardApplicationCommandIDs::del, "Delete", hasCurrent);
    menu.addSeparator();

    const auto clipboardOf = [this] (MarkerTrackHost::Sibling which)
    {
        auto* track = m_host.siblingTrack (which);
        // A missing sibling track counts as one with an empty clipboard, so the paste item is
        // greyed out.
        return track != nullptr && track->getClipboard().getNumChildren() > 0;
    };
    const bool mainSection = isMainSectionTrack();
    if (chord || mainSection)
    {
        juce::PopupMenu sub;
        sub.addItem (copyChordsInSectionId, "Copy Chords in Section");
        // The chord track looks at its own clipboard; the section track has to ask the chord track
        // for its.
        sub.addItem (pasteChordsToSectionId, "Paste Chords to Section",
                     chord ? ! m_clipboard.isEmpty() : clipboardOf (MarkerTrackHost::Sibling::chord));
        sub.addItem (copyChordsToAllSectionsId, "Copy Chords in Section to All Named Sections");
        menu.addSubMenu ("Copy/Paste Chords by Section", sub);
    }
    if (note || mainSection)
    {
        juce::PopupMenu sub;
        sub.addItem (copyNotesInSectionId, "Copy Notes in Section");
        sub.addItem (pasteNotesToSectionId, "Paste Notes to Section",
                     note ? ! m_clipboard.isEmpty() : clipboardOf (MarkerTrackHost::Sibling::note));
        sub.addItem (copyNotesToAllSectionsId, "Copy Notes in Section to All Named Sections");
        menu.addSubMenu ("Copy/Paste Note Markers by Section", sub);
    }
    menu.addSeparator();
    menu.addItem (deleteAllId, "Delete all markers", objects.size() > 1);
    menu.addSeparator();
    menu.addItem (tidyId, "Tidy selected markers", objects.size() > 1);
    if (chord)
    {
        menu.addItem (simplifySelectedChordsId, "Simplify Selected Chords");
        menu.addItem (simplifyChordsOptionsId, "Simplify Chords Options...");
    }
    if (section)
        menu.addItem (zoomToFitSectionId, "Zoom to fit Section");
    if (note)
        menu.addItem (zoomToFitNotesId, "Zoom to fit Notes", ! objects.isEmpty());
    // Needs a host with settings and a DevMode above 0; an absent property counts as 0.
    if (auto* settings = m_host.settings(); settings != nullptr && (int) settings->settingsTree.getProperty (IDs::DevMode, 0) > 0)
        menu.addItem (saveLabId, "Save to lab file");
    return menu;
}

void MarkerTrack::showContextMenu()
{
    m_host.commandStatusChanged();
    auto menu = buildContextMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu is asynchronous and the track may be deleted while it is open. The safe pointer
    // then turns null and the choice is dropped.
    juce::Component::SafePointer<MarkerTrack> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safe] (int result)
                        {
                            if (safe != nullptr)
                                menuCallback (result, safe.getComponent());
                        });
}

void MarkerTrack::menuCallback (int result, MarkerTrack* track)
{
    // JUCE also calls back when the menu is dismissed without a choice, so the handler receives 0
    // in that case.
    if (track != nullptr)
        track->handleContextMenuResult (result);
}
