/*
 * Keeps time-signature markers and the bar lines of the beat model in step. Placing a marker
 * either uses a nearby bar line or inserts one and notes that in the marker's addedBar property,
 * which moving and deleting consult to take the line away again. A drag changes bars and marker
 * live without undo; on release the state of the press is restored and the whole move is performed
 * as one undoable action. With an edit window, an added marker is provisional until TimeSigEditor
 * commits or drops it. During undo and redo, the object callbacks restore or remove the bar lines
 * that belong to markers.
 */
#include "markers/TimeSigMarkerTrack.h"
#include "markers/MarkerEditControl.h"
#include "markers/TimeSigEditor.h"
#include "views/MarkerTrackHost.h"

#include "document/MarkerLabelSet.h"
#include "document/MarkerLabelSets.h"
#include "core/Identifiers.h"
#include "markers/TimeSigMarker.h"
#include "markers/TimeSignatureMoveAction.h"
#include "music/BeatsDataModel.h"
#include "views/MarkerTrackHost.h"

#include <cmath>

namespace
{
    // In seconds: two times closer than this count as the same moment despite rounding between
    // float and double.
    constexpr double tolerance = 1e-5;
    constexpr double barLineReach = 0.1;   // closer than this a marker uses the existing bar line
    constexpr double pickupMargin = 0.2;

    double startOf (const juce::ValueTree& t) { return (double) t.getProperty (IDs::startTime, 0.0); }
}

TimeSigMarkerTrack::TimeSigMarkerTrack (MarkerTrackHost& host, TimeSignatureDataModel& timeSignatures, const Timeline& timeline)
    : MarkerTrack (host, timeSignatures.getTree(), "Time Signature", timeline, TimeSigMarker::make, 0x2310018, "Time Signature",
                   false, "TimeSig", "TimeSig"),
      m_timeSignatures (timeSignatures)
{
    m_kind = Kind::timeSignature;
    setOwnSnapType (4);
    if (auto* sets = host.labelSets())
        setLabelSet (sets->timeSigLabelSet);
    m_timeSignatures.addListener (this);
}

TimeSigMarkerTrack::~TimeSigMarkerTrack()
{
    m_timeSignatures.removeListener (this);
}

//==============================================================================
int TimeSigMarkerTrack::barLineAtOrBefore (const BeatTimings& list, double t)
{
    if (list.empty())
        return -1;
    int i = 0;
    // Stops at the first beat clearly later than t; the list has to be in time order. A beat at
    // 2.0 still counts as reached for t = 1.999995.
    while (i < (int) list.size() && ! (list[(size_t) i].time > t && std::abs (list[(size_t) i].time - t) >= tolerance))
        ++i;
    // A time before the first beat gives index 0, so the result can lie after t.
    i = juce::jmax (0, i - 1);
    // Walks back to the first beat of the bar. With beats at 0, 0.5, 1.0, 1.5 and 2.0 in 4/4, t =
    // 1.7 finds the beat at 1.5 and ends at 0. A list that begins inside a bar ends at its first
    // entry, whatever beat that is.
    while (i > 0 && list[(size_t) i].beat != 1)
        --i;
    return i;
}

// Looks for a change of bar number, not for beat 1. The index must be valid; within the last bar
// the result is -1.
int TimeSigMarkerTrack::nextBarLine (const BeatTimings& list, int index)
{
    for (int i = index + 1; i < (int) list.size(); ++i)
        if (list[(size_t) i].bar != list[(size_t) index].bar)
            return i;
    return -1;
}

int TimeSigMarkerTrack::nearestBarLine (const BeatTimings& list, double t)
{
    const int p = barLineAtOrBefore (list, t);
    if (p < 0)
        return -1;
    const int n = nextBarLine (list, p);
    // A tie goes to the later line: between 10.0 and 12.0, a time of 11.0 picks 12.0.
    if (n >= 0 && list[(size_t) n].time - t <= t - list[(size_t) p].time)
        return n;
    return p;
}

//==============================================================================
void TimeSigMarkerTrack::placeAtBarLine (juce::ValueTree& marker)
{
    auto* bars = &getBarsModel();
    const double t = startOf (marker);
    const int b = nearestBarLine (*bars->bars(), t);
    bool added = false;
    // With lines at 10.0 and 12.0, a marker at 10.05 uses the one at 10.0, while one at 10.7 gets
    // a line of its own. The marker's start time is not changed here.
    if (b >= 0 && std::abs ((*bars->bars())[(size_t) b].time - t) >= barLineReach)
    {
        const auto before = bars->bars();
        bars->insertBarLineAt (true, (float) t);
        // A changed list shows as a different pointer. Holding the old list in before keeps its
        // address from being reused, and an insertion that did nothing leaves added false.
        added = bars->bars() != before;
    }
    marker.setProperty (IDs::addedBar, added, nullptr);

    // Read again because an inserted line shifts the numbers of the bars after it; therefore all
    // markers are renumbered, not just this one.
    const auto list = bars->bars();
    for (auto* m : objects)
    {
        const int i = barLineAtOrBefore (*list, m->startTime.get());
        m->state.setProperty (IDs::barNumber, i >= 0 ? (*list)[(size_t) i].bar : 0, nullptr);
    }
    m_timeSignatures.sendTimeSignaturesChanged();
}

// Writes without undo: handleMarkerDrag calls it for each mouse movement, and endMarkerDrag puts
// the old state back before recording the move.
void TimeSigMarkerTrack::markerMoved (const juce::ValueTree& constMarker, juce::UndoManager*, float from, float to)
{
    auto* bars = &getBarsModel();
    if (from == to)
        return;
    auto marker = constMarker;
    const auto list = bars->bars();
    const int r = barLineAtOrBefore (*list, from);
    double target = to;
    // A marker coming from bar 1 cannot go ahead of that bar's line. Others are held at the last
    // bar line once the audio length is known: with that line at 180.0, a move to 181.5 ends at
    // 180.0.
    if (r >= 0 && (*list)[(size_t) r].bar == 1 && to < (*list)[(size_t) r].time)
        target = (*list)[(size_t) r].time;
    else
    {
        const int last = barLineAtOrBefore (*list, bars->getAudioLength());
        if (last >= 0 && bars->getAudioLength() > 0.0)
            target = juce::jmin (target, (double) (*list)[(size_t) last].time);
    }
    // The line at the old place goes before a new one is inserted; otherwise a drag would leave a
    // trail of bar lines behind.
    if ((bool) marker.getProperty (IDs::addedBar, false) && r >= 0)
        bars->removeBarLineAt (r);
    if (std::abs (startOf (marker) - target) > 0.0)
        marker.setProperty (IDs::startTime, target, nullptr);
    placeAtBarLine (marker);
}

double TimeSigMarkerTrack::lowerLimit (GenericMarker* marker) const
{
    const auto barsPtr = getBarsModel().bars();
    const auto& list = *barsPtr;
    // A marker in bar 1 stays 0.2 s clear of the start of a pickup bar (bar 0): a pickup beginning
    // at 0.3 gives a limit of 0.5. The negative limits have no effect on drags, which are held at
    // 0 or later anyway.
    if (marker != nullptr && (int) marker->state.getProperty (IDs::barNumber, 0) == 1)
    {
        if (list.empty())
            return pickupMargin;
        return list.front().bar == 0 ? list.front().time + pickupMargin : -0.8;
    }
    if (list.empty())
        return 0.0;
    if (list.size() == 1)
        return list.front().bar == 0 ? list.front().time : -1.0;
    return list[1].bar == 1 ? list[1].time : -1.0;
}

// Decides both on drags and on adds; an add passes null and is then compared with each marker on
// the track.
bool TimeSigMarkerTrack::canMoveMarker (GenericMarker* marker, double t)
{
    if (t < lowerLimit (marker))
        return false;
    // Past the last bar line no bar line can be inserted (the bar list ends
    // there), so a time signature there would start inside the last bar.
    if (auto* bars = &getBarsModel(); ! bars->bars()->empty() && t > bars->bars()->back().time)
        return false;
    // The editor relies on this distance when it looks just before a new marker for the signature
    // that was in force.
    for (auto* m : objects)
        if (m != marker && std::abs (m->startTime.get() - t) < barLineReach)
            return false;
    return true;
}

//==============================================================================
void TimeSigMarkerTrack::initialiseNewMarker (juce::ValueTree& marker, float time)
{
    MarkerTrack::initialiseNewMarker (marker, time);
    // A new marker starts out repeating the signature already in force at its time.
    const auto ts = m_timeSignatures.getTimeSignatureAt (time);
    marker.setProperty (IDs::markerText, TimeSignatureDataModel::toText (ts.numerator, ts.denominator), nullptr);
    {
        auto* bars = &getBarsModel();
        const int i = barLineAtOrBefore (*bars->bars(), time);
        // Has to be set before the marker object is built, because the TimeSigMarker constructor
        // makes a marker with bar number 0 undraggable.
        marker.setProperty (IDs::barNumber, i >= 0 ? (*bars->bars())[(size_t) i].bar : 0, nullptr);
    }
}

void TimeSigMarkerTrack::insertMarker (juce::ValueTree& newMarker)
{
    // No bar line has been inserted yet; placeAtBarLine sets the final value. This also clears a
    // value copied from a source marker.
    newMarker.setProperty (IDs::addedBar, false, nullptr);
    MarkerTrack::insertMarker (newMarker);
}

void TimeSigMarkerTrack::deleteAllMarkers()
{
    MarkerTrack::deleteAllMarkers();
    requestMarkerLayout (true, true);
    repaint();
}

void TimeSigMarkerTrack::markerAdded (GenericMarker* marker, bool)
{
    if (marker != nullptr)
        placeAtBarLine (marker->state);
}

// More than a query: when it agrees, it also removes the bar line the marker brought and tells the
// listeners. The first marker of the tree is refused.
bool TimeSigMarkerTrack::canDeleteMarker (GenericMarker* marker)
{
    if (marker == nullptr || marker->state == parent.getChild (0))
        return false;
    auto* bars = &getBarsModel();
    if ((bool) marker->state.getProperty (IDs::addedBar, false))
    {
        const int b = nearestBarLine (*bars->bars(), marker->startTime.get());
        // Only a line exactly at the marker is its own; a merely nearby one stays.
        if (b >= 0 && std::abs ((*bars->bars())[(size_t) b].time - marker->startTime.get()) < tolerance)
        {
            bars->removeBarLineAt (b);
            bars->sendBarTimingsChanged();
        }
    }
    m_timeSignatures.sendTimeSignaturesChanged();
    // The track does not stay empty: a default "4" at time 0 takes the place of the last marker.
    if (objects.isEmpty())
    {
        juce::ValueTree def (IDs::Marker);
        def.setProperty (IDs::markerText, "4", nullptr);
        def.setProperty (IDs::startTime, 0.0, nullptr);
        def.setProperty (IDs::endTime, 0.0, nullptr);
        def.setProperty (IDs::barNumber, 0, nullptr);
        def.setProperty (IDs::addedBar, false, nullptr);
        parent.addChild (def, 0, nullptr);
    }
    return true;
}

bool TimeSigMarkerTrack::isUndoingOrRedoing() const
{
    return m_undoManager != nullptr && m_undoManager->isPerformingUndoRedo();
}

void TimeSigMarkerTrack::newObjectAdded (GenericMarker* marker)
{
    MarkerTrack::newObjectAdded (marker);
    auto* bars = &getBarsModel();
    // During undo and redo a marker can come back without its bar line, which is then inserted
    // again at its exact time.
    if (! isUndoingOrRedoing())
        return;
    const int b = nearestBarLine (*bars->bars(), marker->startTime.get());
    if (b >= 0 && std::abs ((*bars->bars())[(size_t) b].time - marker->startTime.get()) >= tolerance)
    {
        bars->insertBarLineAt (true, marker->startTime.get());
        m_timeSignatures.sendTimeSignaturesChanged();
    }
}

void TimeSigMarkerTrack::objectRemoved (GenericMarker* marker)
{
    // Selection and current marker are dropped first, so that neither keeps pointing at the
    // removed object.
    deselectMarker (marker);
    if (m_currentMarker == marker)
        m_currentMarker = nullptr;
    requestMarkerLayout (true, true);
    repaint();
    // Called for its side effects; the result does not matter, as the marker is already gone.
    if (isUndoingOrRedoing())
        canDeleteMarker (marker);
}

void TimeSigMarkerTrack::timeSignaturesChanged (juce::ValueTree& tree, juce::UndoManager* um)
{
    setMarkerParentTree (tree, um != nullptr ? um : getUndoManager());
}

//==============================================================================
void TimeSigMarkerTrack::mouseDown (const juce::MouseEvent& e)
{
    const bool left = e.mods.isLeftButtonDown();
    if (left)
    {
        // Changed before the base class handles the press, so the gesture runs with bar snapping
        // from the start; mouseUp puts the saved setting back.
        m_savedSnapping = (int) m_bars.getSnapping();
        m_bars.setSnapping (SnappingValue::BarIfClose, nullptr);
    }
    MarkerTrack::mouseDown (e);
    if (left && m_dragMarker != nullptr)
    {
        // With this set, the first movement also removes the bar line at the old place; holding
        // Ctrl at the press keeps that line. The value is stored because the marker's own property
        // changes during the drag.
        m_addedBarOnDrop = ! e.mods.isCtrlDown();
        m_dragMarker->state.setProperty (IDs::addedBar, m_addedBarOnDrop, nullptr);
    }
}

void TimeSigMarkerTrack::mouseUp (const juce::MouseEvent& e)
{
    if (m_dragMarker != nullptr)
        m_dragMarker->state.setProperty (IDs::addedBar, false, nullptr);
    MarkerTrack::mouseUp (e);
    if (e.mods.isLeftButtonDown())
        getBarsModel().setSnapping ((SnappingValue) m_savedSnapping, nullptr);
}

void TimeSigMarkerTrack::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isIgnoredDoubleClick (e))
        return;
    m_mouseDownPos = e.getPosition();
    const auto hit = findMarkerAt (m_mouseDownPos);
    if (hit.marker == nullptr || hit.zone < MarkerHitZone::startEdge)
    {
        // An empty spot adds a marker, on the nearest beat if the snap setting is automatic or
        // taken from the settings.
        double t = xToTime (m_mouseDownPos.x);
        const auto setting = m_bars.getSnapping();
        if (setting == SnappingValue::Auto || setting == SnappingValue::FromSetting)
            t = m_bars.snapTime (t, SnappingValue::Beat, m_timeTolerance);
        addMarker (-1, -1, nullptr, (float) t);
        return;
    }
    auto selection = getSelectedMarkers();
    if (selection.empty())
        selection.push_back (hit.marker);
    editMarkerInDialog (selection, 0);
}

void TimeSigMarkerTrack::beginMarkerDrag (GenericMarker* marker, float, float)
{
    auto* bars = &getBarsModel();
    if (marker == nullptr)
        return;
    // Reference state for endMarkerDrag. The index is kept too, since changing the start time may
    // reorder the markers.
    m_barsAtPress = bars->bars();
    m_markerAtPress = juce::ValueTree ("TimeSigs");
    m_markerAtPress.copyPropertiesAndChildrenFrom (marker->state, nullptr);
    m_indexAtPress = parent.indexOf (marker->state);
}

void TimeSigMarkerTrack::handleMarkerDrag (const juce::Point<int>& position, const juce::ModifierKeys& mods, juce::UndoManager*)
{
    auto* marker = m_dragMarker;
    if (marker == nullptr)
        return;
    // Moves by the distance of the mouse, so the marker does not jump to the pointer: start 10.0,
    // pressed at 10.4 and now at 12.4 gives 12.0.
    double c = m_dragStartTime + (xToTime (position.x) - xToTime (m_mouseDownPos.x));
    const int setting = (int) m_bars.getSnapping();
    // Shift or a setting of 0 turns snapping off; setting 1 is passed on as 4, the others
    // unchanged.
    if (! mods.isShiftDown() && setting != 0)
        c = m_bars.snapTime (c, (SnappingValue) (setting == 1 ? 4 : setting), m_timeTolerance);
    const float e = (float) juce::jmax (c, 0.0, lowerLimit (marker));
    const float before = marker->startTime.get();
    const float length = m_dragEndTime - m_dragStartTime;
    marker->setTimes (nullptr, e, e + length);
    markerMoved (marker->state, nullptr, before, e);
    // markerMoved may have shifted the marker, so its start is read again. 3 is the highlight that
    // paints the box red.
    marker->highlightState = canMoveMarker (marker, marker->startTime.get()) ? 1 : 3;
    requestMarkerLayout (true, false);
    repaint();
}

void TimeSigMarkerTrack::endMarkerDrag (const juce::MouseEvent&)
{
    auto* marker = m_dragMarker;
    auto* bars = &getBarsModel();
    if (marker != nullptr && m_barsAtPress != nullptr)
    {
        // Read before the restore below, which overwrites the start time; the check for allowed
        // likewise needs the state as dropped.
        const float a = marker->startTime.get();
        const float from = (float) startOf (m_markerAtPress);
        const bool allowed = canMoveMarker (marker, a);

        // Back to the state of the press, then one undoable step for the whole drag.
        auto tree = marker->state;
        tree.copyPropertiesAndChildrenFrom (m_markerAtPress, nullptr);
        if (m_indexAtPress >= 0 && parent.indexOf (tree) != m_indexAtPress)
            parent.moveChild (parent.indexOf (tree), m_indexAtPress, nullptr);
        bars->replaceBarTimings (m_barsAtPress, false, nullptr, true);

        // For a refused drop or a click without movement, the restored state is already the result
        // and no undo step is made.
        if (allowed && m_undoManager != nullptr && std::abs (a - from) > 0.0f)
        {
            m_undoManager->beginNewTransaction ("Time Signature Move");
            m_undoManager->perform (new TimeSignatureMoveAction (*bars, m_timeSignatures, *this, from, a, m_addedBarOnDrop),
                                    "Time Signature Move");
        }
        // The action may have replaced the marker object, so the pointer is used only if the track
        // still holds it.
        if (indexOfMarker (marker) >= 0)
            marker->highlightState = 0;
        if (m_undoManager != nullptr)
            m_undoManager->beginNewTransaction();
    }
    m_dragMarker = nullptr;
    m_indexAtPress = -1;
    m_barsAtPress.reset();
    requestMarkerLayout (true, false);
    repaint();
    m_timeSignatures.sendTimeSignaturesChanged();
    m_host.commandStatusChanged();
}

GenericMarker* TimeSigMarkerTrack::addMarker (int labelIndex, int unused, const juce::ValueTree* source, float time)
{
    // Without an edit window the add is final at once, as on any track.
    if (! m_host.showsEditDialogs())
        return MarkerTrack::addMarker (labelIndex, unused, source, time);
    if (! canMoveMarker (nullptr, time))
        return nullptr;

    float t = time;
    // Snaps within five pixels: 60 s across 1200 pixels gives 0.25 s. The check is repeated below
    // because the snapped time may be too close to another marker.
    t = m_bars.snapTime (time, SnappingValue::Beat, getWidth() > 0 ? m_visibleRange.getLength() * 5.0 / getWidth() : 0.0);
    if (! canMoveMarker (nullptr, t))
        return nullptr;

    juce::ValueTree tree (IDs::Marker);
    initialiseNewMarker (tree, t);
    if (m_labelSet != nullptr)
    {
        juce::String name, colour;
        m_labelSet->getFirstLabel (name, colour);
        tree.setProperty (IDs::markerColor, MarkerLabelSet::colourToText (MarkerLabelSet::colourFromText (colour)), nullptr);
    }
    if (source != nullptr)
        tree.copyPropertiesAndChildrenFrom (*source, nullptr);
    else if (labelIndex >= 0 && m_labelSet != nullptr)
    {
        juce::String name, colour;
        m_labelSet->getDisplayLabelAt (labelIndex, name, colour);
        if (! MarkerLabelSet::isDefaultLabelName (name))
            tree.setProperty (IDs::markerText, name, nullptr);
        tree.setProperty (IDs::markerColor, MarkerLabelSet::colourToText (MarkerLabelSet::colourFromText (colour)), nullptr);
    }
    // Set last, because copying from a source replaces all properties, including its old start
    // time.
    tree.setProperty (IDs::startTime, (double) t, nullptr);

    // Provisional: not in the undo history, so nothing done meanwhile can be
    // taken back by cancelling it, and the commit is one step of its own.
    auto* undo = m_undoManager;
    m_undoManager = nullptr;
    insertMarker (tree);
    m_undoManager = undo;

    GenericMarker* result = nullptr;
    // Finds the object made for the tree; result stays null if none was made, and no window opens.
    for (auto* m : objects)
        if (m->state == tree)
            result = m;
    if (m_currentMarker != nullptr || ! getSelectedMarkers().empty())
        clearSelection();
    selectMarker (result);
    m_host.commandStatusChanged();
    if (result != nullptr && getSelectedMarkers().size() == 1)
        editMarkerInDialog (getSelectedMarkers(), TimeSigEditor::newMarkerFlag);
    return result;
}

// Any other kind of track gives null. The panel and the editor inside it share the track's label
// set.
MarkerEditControl* TimeSigMarkerTrack::CreateMarkerEditor (MarkerTrack* track)
{
    auto* timeSigTrack = dynamic_cast<TimeSigMarkerTrack*> (track);
    if (timeSigTrack == nullptr)
        return nullptr;
    auto set = timeSigTrack->getLabelSet();
    return new MarkerEditControl (*timeSigTrack, 1, false, true, false, set, new TimeSigEditor (set, *timeSigTrack));
}
