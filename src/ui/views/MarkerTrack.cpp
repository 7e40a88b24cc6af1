// The track itself: binding to the tree, the object list, layout, painting,
// selection, keyboard and commands, insertion, removal and tidying.
#include "views/MarkerTrack.h"

#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "document/MarkerLabelSet.h"
#include "document/TransportModel.h"
#include "music/BeatsDataModel.h"
#include "views/BarLineDrawer.h"
#include "views/BarTrack.h"
#include "views/MarkerTrackHost.h"
#include "views/TrackCursors.h"
#include "views/WaveformWorkArea.h"
#include "waveform/MarkerTiling.h"
#include "waveform/MarkerTree.h"

#include <cmath>

// Construction only binds the track to its tree, host and timeline. No marker objects are built
// until initialiseTrack() is called, so it has to follow before the track is used. The job pool is
// handed to the progress site only if a task filter or a title was given; with both empty it gets
// null.
MarkerTrack::MarkerTrack (MarkerTrackHost& host, const juce::ValueTree& markerParent, const juce::String& trackName,
                          const Timeline& timeline, MarkerFactory factory, int colourIdBase, const juce::String& markerTypeName,
                          bool contiguous, const std::string& progressTaskFilter, const juce::String& progressTitle)
    : arbo::ValueTreeObjectList<GenericMarker, juce::DummyCriticalSection> (markerParent),
      ProgressMonitorSite (progressTaskFilter, progressTitle.toStdString(), *this,
                           progressTaskFilter.empty() && progressTitle.isEmpty() ? nullptr : host.jobPool(), true),
      m_host (host),
      m_viewArea (timeline.viewArea),
      m_bars (timeline.bars),
      m_transport (timeline.transport),
      m_trackName (trackName),
      m_markerTypeName (markerTypeName),
      m_colourIdBase (colourIdBase),
      m_markerFactory (std::move (factory)),
      m_contiguous (contiguous)
{
    m_stretchCursor = TrackCursors::make (TrackCursors::Kind::stretchMarkers);
    m_shiftCursor = TrackCursors::make (TrackCursors::Kind::shiftMarkers);
    m_moveCursor = TrackCursors::make (TrackCursors::Kind::moveMarkers);
    // The coordinate methods work from these copies, not from the model, so they are filled before
    // the first callback can arrive and are then kept current by the range callbacks.
    m_visibleRange = m_viewArea.visibleRange.get();
    m_totalRange = m_viewArea.totalRange.get();
    m_viewArea.listeners.add (this);
}

MarkerTrack::~MarkerTrack()
{
    // The host hears of the deletion while the markers and selection still exist. freeObjects()
    // has to run in this body: it ends in deleteObject(), which touches members of this class, and
    // a virtual call made later from the base destructor would no longer reach it.
    m_host.markerTrackDeleted (*this);
    m_viewArea.listeners.remove (this);
    m_editDialog.reset();
    m_dragMarker = nullptr;
    freeObjects();
}

//==============================================================================
void MarkerTrack::initialiseTrack()
{
    // Time order comes before building, because positions in the object list and positions in the
    // tree are used interchangeably throughout this class.
    sortMarkersByStartTime (parent);
    rebuildObjects();
    sortMarkersByStartTime (parent);
    setWantsKeyboardFocus (true);
    if (auto* cm = m_host.commands())
        cm->registerAllCommandsForTarget (this);
}

void MarkerTrack::parentHierarchyChanged()
{
    // Runs on every change among the ancestors, so it does nothing unless the bar track found is a
    // different one. Outside a work area the bar track is null and no bar lines are drawn.
    auto* area = findParentComponentOfClass<WaveformWorkArea>();
    auto* barTrack = area != nullptr ? area->getBarTrack() : nullptr;
    if (barTrack == m_barTrack)
        return;
    // The drawer was built on the old bar track, so it goes before the pointer is replaced.
    m_barLineDrawer.reset();
    m_barTrack = barTrack;
    if (m_barTrack != nullptr)
        m_barLineDrawer = std::make_unique<BarLineDrawer> (*this, *m_barTrack, m_viewArea, m_bars);
    repaint();
}

SnappingInterface& MarkerTrack::getSnapping() const noexcept { return m_bars; }

// Rebinds the track to another marker list. A null undo manager keeps the one already set. Trees
// are compared by identity, so another tree with equal content still causes a full rebuild, while
// the same tree only causes a new layout and paint.
void MarkerTrack::setMarkerParentTree (const juce::ValueTree& markerParent, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
        m_undoManager = undoManager;
    if (markerParent != parent)
    {
        // Everything that points at the old markers is let go before they are deleted. The dialog
        // and the selection come first, since clearing the selection still calls into the living
        // markers.
        closeEditDialog();
        clearSelection();
        m_dragMarker = nullptr;
        m_floatingCopy.reset();
        m_dragOrigins.clear();
        m_dragSnapshot.clear();
        m_dragSnapshotSources.clear();
        m_copySource = m_lastSwapTarget = m_dragNeighbour = nullptr;
        // The listener comes off the old tree before the objects go, so later changes to that tree
        // no longer reach this track.
        parent.removeListener (this);
        for (int i = objects.size(); --i >= 0;)
            deleteObject (objects.removeAndReturn (i));
        parent = markerParent;
        parent.addListener (this);
        rebuildObjects();
        sortMarkersByStartTime (parent);
        // A null undo manager keeps this clean-up of a newly bound tree out of the undo history.
        if (m_contiguous)
            closeGaps (nullptr);
    }
    requestMarkerLayout (true, true);
    repaint();
}

//==============================================================================
double MarkerTrack::timeToX (double t) const
{
    // Maps song time to a pixel inside the component. With 10 s to 20 s visible across 500 pixels,
    // 12 s gives 2 * 500 / 10 = 100. An empty range gives 0 instead of dividing by zero.
    const double length = m_visibleRange.getLength();
    return length <= 0.0 ? 0.0 : (t - m_visibleRange.getStart()) * getWidth() / length;
}

double MarkerTrack::xToTime (int x) const
{
    return getWidth() < 1 ? 0.0 : m_visibleRange.getLength() * x / getWidth() + m_visibleRange.getStart();
}

double MarkerTrack::timeToLayoutX (double t) const
{
    // Layout pixels count from song time 0, not from the left edge of the view: in a 10 s view 500
    // pixels wide, 12 s is at 600. Scrolling therefore leaves marker bounds valid, and paint()
    // shifts them by the view start; only a change of zoom or width makes them stale.
    const double length = m_visibleRange.getLength();
    return getWidth() < 1 || length <= 0.0 ? 0.0 : t * getWidth() / length;
}

double MarkerTrack::layoutXToTime (int x) const
{
    // Has no view start in it, so it also turns a pixel distance into a duration.
    return getWidth() < 1 ? 0.0 : m_visibleRange.getLength() * x / getWidth();
}

void MarkerTrack::requestMarkerLayout (bool positionsChanged, bool textChanged)
{
    // Requests only add up here. The work is done once by layoutMarkers(), normally from the next
    // paint, so a run of edits costs one pass. A caller that needs the result on screen must also
    // ask for a repaint.
    m_needsLayout = m_needsLayout || positionsChanged;
    m_needsTextMeasure = m_needsTextMeasure || textChanged;
}

//==============================================================================
void MarkerTrack::visibleRangeChanged (juce::Range<double>& range)
{
    // A range written straight into the tree (a song load) may zoom too.
    if (range.getLength() != m_visibleRange.getLength())
        requestMarkerLayout (true, false);
    // The new range has to be stored before the tolerance is worked out, because xToTime() reads
    // it.
    m_visibleRange = range;
    repaint();
    // The tolerance is a pixel distance expressed as time: with 10 s across 500 pixels, five
    // pixels are 0.1 s. Zooming in makes it smaller.
    m_timeTolerance = 5.0 * (xToTime (1) - xToTime (0));
}

void MarkerTrack::totalRangeChanged (juce::Range<double>& range)
{
    requestMarkerLayout (true, true);
    m_totalRange = range;
    repaint();
}

void MarkerTrack::visibleLengthChanged (double)
{
    requestMarkerLayout (true, true);
}

void MarkerTrack::resized()
{
    m_timeTolerance = xToTime (3) - xToTime (0);
    layoutMarkers (true, true);
}

//==============================================================================
bool MarkerTrack::isSuitableType (const juce::ValueTree& tree) const
{
    return tree.hasType (IDs::Marker);
}

GenericMarker* MarkerTrack::createNewObject (const juce::ValueTree& tree)
{
    // Ownership passes from the factory's smart pointer to the object list, and deleteObject()
    // frees the marker later. Without a factory no object is made.
    return m_markerFactory != nullptr ? m_markerFactory (tree, this).release() : nullptr;
}

void MarkerTrack::deleteObject (GenericMarker* marker)
{
    // Each raw pointer that may still refer to the marker is cleared before it is freed. A new
    // member that points at a marker needs the same treatment here.
    if (marker == m_currentMarker)
        m_currentMarker = nullptr;
    if (marker == m_copySource)
        m_copySource = nullptr;
    if (marker == m_lastSwapTarget)
        m_lastSwapTarget = nullptr;
    if (marker == m_dragNeighbour)
        m_dragNeighbour = nullptr;
    if (marker == m_dragMarker)
        m_dragMarker = nullptr;
    m_selectedMarkers.erase (std::remove (m_selectedMarkers.begin(), m_selectedMarkers.end(), marker), m_selectedMarkers.end());
    delete marker;
}

void MarkerTrack::newObjectAdded (GenericMarker* marker)
{
    // A marker brought back by undo or redo becomes selected, in addition to those already
    // selected. After an ordinary insertion the selection is left as it is.
    if (m_undoManager != nullptr && m_undoManager->isPerformingUndoRedo())
        selectMarker (marker);
    requestMarkerLayout (true, true);
    m_host.commandStatusChanged();
    repaint();
}

void MarkerTrack::objectRemoved (GenericMarker* marker)
{
    deselectMarker (marker);
    requestMarkerLayout (true, true);
    repaint();
}

void MarkerTrack::objectOrderChanged() {}

void MarkerTrack::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only start times rewritten by undo or redo are handled here, and only on direct children of
    // this track's tree.
    if (property != IDs::startTime || tree.getParent() != parent || m_undoManager == nullptr
        || ! m_undoManager->isPerformingUndoRedo())
        return;
    const float v = (float) (double) tree.getProperty (IDs::startTime, 0.0);
    const int index = indexOfMarkerAtTime (v);
    // The undo manager is busy replaying, so the hook is given none. The callback does not carry
    // the earlier start time, hence the -1.
    if (index >= 0)
        markerMoved (objects[index]->state, nullptr, -1.0f, v);
}

//==============================================================================
int MarkerTrack::indexOfMarkerAtTime (double t) const
{
    // The result is a child position in the tree, which callers use directly on the object list.
    // That holds only while both have the same order and length. A negative result means no marker
    // was found.
    return MarkerTiling::indexAtTime (parent, t, m_contiguous);
}

void MarkerTrack::layoutMarkers (bool positionsChanged, bool textChanged)
{
    if (! positionsChanged && ! textChanged)
        return;
    const auto area = getLocalBounds();
    for (auto* m : objects)
        m->updateBounds (area, positionsChanged, textChanged);
    if (m_contiguous)
    {
        // The rules alone: this runs inside paint, and closeGaps() would ask for another layout and paint.
        MarkerTiling::closeGaps (parent, nullptr);
        // During a drag the marker may be one that is not in the object list, so the loop above
        // has not reached it.
        if (m_dragMarker != nullptr && ! objects.contains (m_dragMarker))
            m_dragMarker->updateBounds (area, positionsChanged, textChanged);
    }
    else
        sortMarkersByStartTime (parent);
    // Both flags drop at the very end, so requests raised by the tree changes above do not lead to
    // another pass.
    m_needsLayout = m_needsTextMeasure = false;
}

void MarkerTrack::layoutMarker (GenericMarker* marker)
{
    // Updates one marker at once and leaves the pending flags alone, so a full pass that was
    // already requested still happens.
    if (marker != nullptr)
        marker->updateBounds (getLocalBounds(), true, true);
}

void MarkerTrack::paint (juce::Graphics& g)
{
    const auto background = getLookAndFeel().findColour (m_colourIdBase);
    g.fillAll (background);

    if (objects.isEmpty())
    {
        g.setColour (background.contrasting (1.0f).withAlpha ((juce::uint8) 0x33));
        g.drawFittedText ("No markers", getLocalBounds(), juce::Justification::centred, 1);
    }
    else
    {
        m_markerFont = getMarkerFont ((int) (0.9 * getHeight()));
        g.setFont (m_markerFont);
        if (m_needsLayout || m_needsTextMeasure)
            layoutMarkers (m_needsLayout, m_needsTextMeasure || ! m_needsLayout);

        const double length = m_visibleRange.getLength();
        const bool degenerate = getWidth() < 1 || length <= 0.0;
        // Marker bounds count from song time 0, so the visible window is expressed in the same
        // pixels. For 10 s to 20 s across 500 pixels the offset is 500 and markers between 499 and
        // 1001 are painted, one pixel of slack on each side.
        const float xOffset = degenerate ? 0.0f : (float) (m_visibleRange.getStart() * getWidth() / length);
        const float right = degenerate ? 1.0f : (float) (m_visibleRange.getEnd() * getWidth() / length + 1.0);
        const float left = xOffset - 1.0f;

        g.addTransform (juce::AffineTransform::translation (-xOffset, 0.0f));
        for (auto* m : objects)
        {
            // The current marker is painted after the others so that its neighbours cannot cover
            // it; on a contiguous track the dragged one goes on top of that.
            if (m == m_currentMarker)
                continue;
            // Stopping here relies on the list being in time order: every later marker starts
            // further right. Markers off the left side can only be skipped one by one.
            if (m->bounds.getX() > right)
                break;
            if (m->bounds.getRight() < left)
                continue;
            m->paintBackground (g, getWidth(), m_colourIdBase, xOffset);
        }
        if (m_currentMarker != nullptr)
            m_currentMarker->paintBackground (g, getWidth(), m_colourIdBase, xOffset);
        if (m_contiguous && m_dragMarker != nullptr)
            m_dragMarker->paintBackground (g, getWidth(), m_colourIdBase, xOffset);
        // The shift is undone because the bar lines are drawn in the component's own coordinates.
        g.addTransform (juce::AffineTransform::translation (xOffset, 0.0f));
    }

    if (m_barLineDrawer != nullptr)
        m_barLineDrawer->drawBarLines (g);
}

//==============================================================================
bool MarkerTrack::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::backspaceKey && code != juce::KeyPress::deleteKey)
        return false;
    const auto mods = key.getModifiers();
    // Delete or backspace with a modifier is left for others to handle. Without one the key is
    // consumed even during a drag, when nothing is deleted.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (m_dragMarker == nullptr)
    {
        // This is a copy, although the method returns a reference: deleting markers also erases
        // them from the member list, which would change under the loop.
        auto selection = getSelectedMarkers();
        deleteMarkers (selection.data(), selection.data() + selection.size());
    }
    return true;
}

juce::ApplicationCommandTarget* MarkerTrack::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MarkerTrack::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ juce::StandardApplicationCommandIDs::cut, juce::StandardApplicationCommandIDs::copy,
                         juce::StandardApplicationCommandIDs::paste, juce::StandardApplicationCommandIDs::del,
                         juce::StandardApplicationCommandIDs::selectAll });
}

void MarkerTrack::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const auto key = [&info] (char c) { info.addDefaultKeypress (c, juce::ModifierKeys::commandModifier); };
    // Delete, cut and copy become available by the current marker, not by the number of selected
    // ones. The time signature track offers delete but no clipboard commands.
    const bool noCurrent = m_currentMarker == nullptr;
    switch (id)
    {
        case juce::StandardApplicationCommandIDs::del:
            info.setInfo ("Delete", {}, "Editing", 0);
            key ('d');
            info.setActive (! noCurrent);
            break;
        case juce::StandardApplicationCommandIDs::cut:
            info.setInfo ("Cut", {}, "Editing", 0);
            key ('x');
            info.setActive (! isTimeSignatureTrack() && ! noCurrent);
            break;
        case juce::StandardApplicationCommandIDs::copy:
            info.setInfo ("Copy", {}, "Editing", 0);
            key ('c');
            info.setActive (! isTimeSignatureTrack() && ! noCurrent);
            break;
        case juce::StandardApplicationCommandIDs::paste:
            info.setInfo ("Paste", {}, "Editing", 0);
            key ('v');
            info.setActive (! isTimeSignatureTrack() && ! m_clipboard.isEmpty());
            break;
        case juce::StandardApplicationCommandIDs::selectAll:
            info.setInfo ("Select All", {}, "Editing", 0);
            key ('a');
            info.setActive (! objects.isEmpty());
            break;
        default:
            break;
    }
}

bool MarkerTrack::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case juce::StandardApplicationCommandIDs::del:
            // The call to getSelectedMarkers() also refreshes the member list that is copied
            // below. The command counts as handled even if nothing was deleted, so it is not
            // passed on.
            if (m_dragMarker == nullptr && ! getSelectedMarkers().empty())
            {
                auto selection = m_selectedMarkers;
                deleteMarkers (selection.data(), selection.data() + selection.size());
            }
            return true;
        case juce::StandardApplicationCommandIDs::cut:
            // The copy has to be taken first, while the selected markers still exist.
            copySelectedMarkers();
            deleteSelection();
            return true;
        case juce::StandardApplicationCommandIDs::copy:
            copySelectedMarkers();
            return true;
        case juce::StandardApplicationCommandIDs::paste:
            // The pixel is turned into a time only now, so after scrolling or zooming the same
            // mouse position pastes at a different time.
            pasteMarkers ("Paste marker(s)", false, true, false, (float) xToTime (m_mouseDownPos.x), -1.0f);
            return true;
        case juce::StandardApplicationCommandIDs::selectAll:
            // The flags are set directly, so the current marker stays what it was and an open
            // dialog is not refreshed for each marker.
            for (auto* m : objects)
            {
                m->selected = true;
                m->markerChanged();
            }
            return true;
        default:
            return false;
    }
}

//==============================================================================
void MarkerTrack::insertMarker (juce::ValueTree& newMarker)
{
    MarkerTiling::insert (parent, newMarker, m_contiguous, m_timeTolerance, m_undoManager);
    markersMoved();
    m_host.commandStatusChanged();
}

void MarkerTrack::removeMarker (GenericMarker* marker)
{
    // A null marker, or one already removed, has no index and is ignored.
    if (indexOfMarker (marker) < 0)
        return;
    if (marker == m_dragMarker)
        m_dragMarker = nullptr;
    // Taking the child out of the tree makes the object list delete its marker, so the pointer
    // must not be used after this.
    MarkerTiling::remove (parent, marker->state, m_contiguous, m_undoManager);
    markersMoved();
    m_host.commandStatusChanged();
}

void MarkerTrack::deleteAllMarkers()
{
    clearSelection();
    // Runs backwards because each removal shortens the list. Markers that canDeleteMarker()
    // refuses stay.
    for (int i = objects.size(); --i >= 0;)
        if (auto* m = objects[i]; canDeleteMarker (m))
            removeMarker (m);
    // A contiguous track is not left without markers, so one is added again, outside the undo
    // history.
    if (m_contiguous)
        addMarker (-1, -1, nullptr, 0.0f);
    requestMarkerLayout (true, true);
}

GenericMarker* MarkerTrack::createMarkerFromPrototype (const GenericMarker& prototype)
{
    // The caller owns the result. Only the GenericMarker part is copied, so a prototype of a
    // derived type comes back as a plain GenericMarker.
    return new GenericMarker (prototype);
}

void MarkerTrack::rippleMarkers (juce::UndoManager* um)
{
    if (! m_contiguous || objects.isEmpty())
        return;
    MarkerTiling::ripple (parent, um);
    markersMoved();
}

void MarkerTrack::closeGaps (juce::UndoManager* um)
{
    if (! m_contiguous)
        return;
    MarkerTiling::closeGaps (parent, um);
    markersMoved();
}

void MarkerTrack::markersMoved()
{
    requestMarkerLayout (true, true);
    repaint();
}

// Moves marker starts onto the grid, for the selected markers or for all of them if none is
// selected. Pass false for ownTransaction when the caller has already opened a transaction that
// this should belong to.
void MarkerTrack::tidyUpTimings (int resolution, bool ownTransaction)
{
    if (objects.isEmpty())
        return;
    int r = resolution;
    if (r == (int) SnappingValue::FromSetting)
        r = (int) m_bars.getSnapping();
    // Resolutions below 2 are replaced. A mode of 0, for one, means no snapping in
    // snapWithTrackMode(), which would leave nothing to tidy.
    if (r < 2)
        r = 3;
    if (ownTransaction && m_undoManager != nullptr)
        m_undoManager->beginNewTransaction ("Tidy up timings");

    if (getSelectedMarkers().empty())
    {
        for (auto* m : objects)
            m->selected = true;
        // Called for its side effect: it refills the member list from the flags just set, and the
        // counts below read that list.
        getSelectedMarkers();
    }
    const bool all = (int) m_selectedMarkers.size() == objects.size();
    const bool fewSelected = m_selectedMarkers.size() <= 1;

    const double spacing = minimumSpacing();
    if (all)
        m_bars.snapMarkersToGrid (parent, (SnappingValue) r, m_undoManager, spacing);
    else
    {
        // Each start goes onto the grid but stays after the marker before it
        // and before an unselected one after it: a tidy moves markers, it
        // never stacks two on one time.
        auto chosen = m_selectedMarkers;
        // Going from left to right means the marker before has already reached its final place
        // when the next one is measured against it.
        std::sort (chosen.begin(), chosen.end(), [this] (GenericMarker* a, GenericMarker* b) { return indexOfMarker (a) < indexOfMarker (b); });
        for (auto* m : chosen)
        {
            const int index = indexOfMarker (m);
            if (! m->draggable || index < 0)
                continue;
            const float s = m->startTime.get();
            // A marker at the very start of the song stays there.
            if (s == 0.0f)
                continue;
            double v = m_bars.snapTime (s, (SnappingValue) r, 0.0);
            // With a spacing of 0.1, a marker at 4.2 that snaps to 4.0 behind another at 4.0 is
            // pushed to 4.1.
            if (index > 0)
                v = juce::jmax (v, (double) objects[index - 1]->startTime.get() + spacing);
            // A selected marker after this one needs no check, as its own turn will push it clear.
            // An unselected one does not move: if it sits at 4.15, the 4.1 from above drops to
            // 4.05, which is too close to 4.0, and the marker keeps its old time.
            if (index + 1 < objects.size() && ! objects[index + 1]->selected)
            {
                const double next = objects[index + 1]->startTime.get();
                if (v > next - spacing)
                    v = next - spacing;
                if (index > 0 && v < (double) objects[index - 1]->startTime.get() + spacing)
                    continue;   // no room on the grid between its neighbours: it stays
            }
            // Rounding to float first stores the same value that the marker's float start time can
            // hold.
            m->state.setProperty (IDs::startTime, (double) (float) v, m_undoManager);
        }
    }

    // Runs before the closing transaction, so one undo step takes back the moves and the closed
    // gaps together.
    if (m_contiguous)
        closeGaps (m_undoManager);
    requestMarkerLayout (true, true);
    // Selecting everything may have been this method's own doing, so it is cleared again. A
    // partial selection of two or more markers is kept.
    if (all || fewSelected)
        clearSelection();
    if (ownTransaction && m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
    repaint();
}

//==============================================================================
void MarkerTrack::setCurrentMarker (GenericMarker* marker) { m_currentMarker = marker; }

// Adds to the selection and makes this marker the current one. For a single selection call
// clearSelection() first, as selectMarkerAtTime() does. An open dialog is refreshed with the new
// set, but none is opened here.
void MarkerTrack::selectMarker (GenericMarker* marker)
{
    if (marker == nullptr)
        return;
    setCurrentMarker (marker);
    marker->selected = true;
    marker->markerChanged();
    if (m_editDialog != nullptr)
        editMarkerInDialog (getSelectedMarkers(), 0);
}

void MarkerTrack::deselectMarker (GenericMarker* marker)
{
    if (marker == nullptr)
        return;
    // No other selected marker takes over as the current one, so there can be a selection without
    // a current marker.
    if (m_currentMarker == marker)
        setCurrentMarker (nullptr);
    marker->selected = false;
    marker->markerChanged();
    closeEditDialogIfEmpty();
}

void MarkerTrack::closeEditDialogIfEmpty()
{
    if (m_editDialog == nullptr)
        return;
    auto& selection = getSelectedMarkers();
    if (selection.empty())
        closeEditDialog();
    else
        editMarkerInDialog (selection, 0);
}

void MarkerTrack::clearSelection()
{
    // Skips notifying every marker when there is nothing to clear. The flags are checked too,
    // because the member list is only as fresh as the last getSelectedMarkers() call and
    // select-all sets flags without filling it.
    if (m_currentMarker == nullptr && m_selectedMarkers.empty())
    {
        bool any = false;
        for (auto* m : objects)
            any = any || m->selected;
        if (! any)
            return;
    }
    setCurrentMarker (nullptr);
    m_selectedMarkers.clear();
    for (auto* m : objects)
    {
        m->selected = false;
        m->markerChanged();
    }
}

void MarkerTrack::toggleMarkerSelection (GenericMarker* marker)
{
    if (marker != nullptr && marker->selected)
        deselectMarker (marker);
    else
        selectMarker (marker);
}

std::vector<GenericMarker*>& MarkerTrack::getSelectedMarkers()
{
    // The flags on the markers are the truth and this list is rebuilt from them on each call, in
    // track order. The returned reference is to the member itself, so copy it before doing
    // anything that selects or deletes.
    m_selectedMarkers.clear();
    for (auto* m : objects)
        if (m->selected)
            m_selectedMarkers.push_back (m);
    return m_selectedMarkers;
}

void MarkerTrack::selectMarkerAtTime (double t)
{
    if (! isEnabled())
        return;
    const int index = indexOfMarkerAtTime (t);
    // If no marker covers the time, the existing selection stays and is the one shown in the
    // dialog.
    if (index >= 0)
    {
        clearSelection();
        selectMarker (objects[index]);
    }
    if (! getSelectedMarkers().empty())
        editMarkerInDialog (m_selectedMarkers, 0);
}

GenericMarker* MarkerTrack::getNeighbourMarker (GenericMarker* marker, bool previous) const
{
    const int index = indexOfMarker (marker);
    if (index < 0)
        return nullptr;
    // Before the first and past the last marker the array's index operator returns null, so no
    // range check is needed.
    return objects[previous ? index - 1 : index + 1];
}

void MarkerTrack::addLabelSetItemsToMenu (MarkerLabelSet* labelSet, int firstId, juce::PopupMenu& menu) const
{
    if (labelSet == nullptr)
        return;
    const auto names = labelSet->getLabelNames (false);
    // Blank names are left out but still use up their id, so the chosen id minus firstId is the
    // index into the names: from 200, the names A, blank, B get 200 and 202. The limit keeps ids
    // below firstId + 100.
    for (int i = 0; i < (int) names.size() && i < 100; ++i)
        if (names[(size_t) i].isNotEmpty())
            menu.addItem (firstId + i, names[(size_t) i]);
}

//==============================================================================
bool MarkerTrack::customiseEditControl (MarkerEditControl*) { return false; }

MarkerEditControl* MarkerTrack::CreateMarkerEditor (MarkerTrack* track)
{
    return track != nullptr ? m_host.makeEditControl (*track) : nullptr;
}

MarkerEditControl* MarkerTrack::editMarkerInDialog (std::vector<GenericMarker*>& markers, int mode)
{
    // Returns a control only when a dialog is newly opened. Null therefore also covers the case
    // where an open dialog was brought forward and refreshed.
    if (m_editDialog != nullptr)
    {
        m_editDialog->toFront (true);
        m_host.refreshEditDialog (*m_editDialog, markers, mode);
        return nullptr;
    }
    if (! m_host.showsEditDialogs())
        return nullptr;
    auto* control = CreateMarkerEditor (this);
    if (control == nullptr)
        return nullptr;
    customiseEditControl (control);
    m_editDialog = m_host.openEditDialog (*this, control, markers, mode);
    return control;
}

void MarkerTrack::closeEditDialog()
{
    if (m_editDialog == nullptr)
        return;
    // The host needs the dialog alive to finish it, so it is destroyed only afterwards.
    m_host.finishEditDialog (*m_editDialog);
    m_editDialog.reset();
}

void MarkerTrack::scrollToMarker (GenericMarker* marker)
{
    if (marker == nullptr)
        return;
    // The view is not moved during playback or while a mouse button is held in it.
    if (m_transport.playState.get() == PlayState::playing || m_viewArea.mouseDownCount != 0)
        return;
    const auto visible = m_viewArea.visibleRange.get();
    const double t = marker->startTime.get();
    // The last tenth of the view counts as out of sight: with 10 s to 20 s visible, a marker at
    // 19.5 s still scrolls.
    if (t >= visible.getStart() && t <= visible.getStart() + 0.9 * visible.getLength())
        return;
    // The zone start is a fraction of the view. At 0.1, that marker gives a start of 18.5 s; if
    // the song ends at 25 s, the view would run past it, so the start becomes 15 s.
    double start = t - m_viewArea.jumpScrollZone.get().getStart() * visible.getLength();
    const double totalEnd = m_viewArea.totalRange.get().getEnd();
    if (start + visible.getLength() > totalEnd)
        start = totalEnd - visible.getLength();
    m_viewArea.SetVisibleStart (start);
}

void MarkerTrack::showGauge (std::shared_ptr<GuiAttachment> shown)
{
    ProgressMonitorSite::showGauge (std::move (shown));
    // Being disabled also makes selectMarkerAtTime() return at once.
    setEnabled (false);
}

void MarkerTrack::removeGauge (std::shared_ptr<GuiAttachment> shown)
{
    ProgressMonitorSite::removeGauge (std::move (shown));
}

//==============================================================================
bool MarkerTrack::canMoveMarker (GenericMarker*, double) { return true; }
void MarkerTrack::prepareMarkerTree (juce::ValueTree&) {}
void MarkerTrack::beginMarkerDrag (GenericMarker*, float, float) {}
void MarkerTrack::markerDragEnded (GenericMarker*) {}
void MarkerTrack::markerAdded (GenericMarker*, bool) {}
// In this class only deleteAllMarkers() asks this. removeMarker() does not, so a caller that must
// respect it has to check first.
bool MarkerTrack::canDeleteMarker (GenericMarker*) { return true; }
void MarkerTrack::markerMoved (const juce::ValueTree&, juce::UndoManager*, float, float) {}

int MarkerTrack::getTrackSnapMode() const
{
    const int mode = (int) m_bars.getSnapping();
    // Auto is replaced by the track's own default resolution; any other setting is passed through.
    return mode == (int) SnappingValue::Auto ? m_defaultSnapResolution : mode;
}

float MarkerTrack::snapWithTrackMode (double time) const
{
    const int mode = getTrackSnapMode();
    if (mode == 0)
        return (float) time;
    // The tolerance is in seconds but stems from a pixel distance, so it depends on the zoom.
    return m_bars.snapTime (time, (SnappingValue) mode, m_timeTolerance);
}

bool MarkerTrack::isMainSectionTrack() const
{
    if (m_kind != Kind::section)
        return false;
    // Two tracks can be of the section kind, and the main one is whichever the host does not name
    // as the sub-section track. If the host returns null for that, a section track counts as the
    // main one.
    return m_host.siblingTrack (MarkerTrackHost::Sibling::subSection) != this;
}
