// Adding markers, committing a drag as one undo step, labels, deletion and the
// results of the context menu.
#include "views/MarkerTrack.h"

#include "core/Identifiers.h"
#include "document/MarkerLabelSet.h"
#include "music/BeatsDataModel.h"
#include "music/MarkerLabFile.h"
#include "views/MarkerTrackHost.h"

namespace
{
    float endOf (const GenericMarker* m) { return juce::jmax (m->startTime.get(), m->endTime.get()); }
}

void MarkerTrack::initialiseNewMarker (juce::ValueTree& marker, float)
{
    initialiseNewMarkerWithText (marker, "A");
}

void MarkerTrack::initialiseNewMarkerWithText (juce::ValueTree& marker, const juce::String& text)
{
    // Only the colour of the first label is used; the text comes from the caller. Without a label
    // set the colour is stored as an empty string.
    juce::String name, colour;
    if (m_labelSet != nullptr)
        m_labelSet->getFirstLabel (name, colour);
    marker.setProperty (IDs::markerText, text, nullptr);
    marker.setProperty (IDs::markerColor, colour, nullptr);
}

GenericMarker* MarkerTrack::addMarker (int labelIndex, int, const juce::ValueTree* source, float time)
{
    // Asked with no marker, since none exists yet. A refusal leaves the tree and the undo history
    // untouched.
    if (! canMoveMarker (nullptr, time))
        return nullptr;

    // The tree is filled in while it is still outside the track, so these writes need no undo
    // manager.
    juce::ValueTree tree (IDs::Marker);
    initialiseNewMarker (tree, time);
    // This replaces every property set so far, including the times, which is why start and end are
    // written only further down.
    if (source != nullptr)
        tree.copyPropertiesAndChildrenFrom (*source, nullptr);

    if (m_contiguous)
    {
        const int index = indexOfMarkerAtTime (time);
        float end;
        if (index >= 0)
        {
            // The new marker takes over the rest of the one it lands in: adding at 6 s inside a
            // marker from 4 to 8 gives 6 to 8. Without a source it also takes that marker's text,
            // colour and other properties.
            auto* m = objects[index];
            if (source != nullptr)
                end = endOf (m);
            else
            {
                tree.copyPropertiesAndChildrenFrom (m->state, nullptr);
                end = (float) (double) tree.getProperty (IDs::endTime, 0.0);
            }
        }
        else if (objects.isEmpty())
        {
            // An empty tiled track gets one marker to the end of the song.
            const float length = getSongLength() > 0.0 ? (float) getSongLength() : 100.0f;
            // In a 180 s song, a marker at 60 s ends at 180, while one at 200 s lies past the end
            // and gets 100 s of its own, up to 300.
            end = length > time ? length : time + 100.0f;
        }
        else
            end = objects[0]->startTime.get();   // before the first marker: fill the gap up to it
        tree.setProperty (IDs::startTime, (double) time, nullptr);
        tree.setProperty (IDs::endTime, (double) end, nullptr);
    }
    else
    {
        // The length is 30 pixels at the current zoom: with 20 s visible across 600 pixels it is 1
        // s. A track without width gives a marker of zero length.
        const double span = getWidth() > 0 ? m_visibleRange.getLength() * 30.0 / getWidth() : 0.0;
        tree.setProperty (IDs::startTime, (double) time, nullptr);
        tree.setProperty (IDs::endTime, (double) (float) (time + span), nullptr);
    }

    // A chosen label overrides what was copied from the covered marker, but a default label name
    // changes the colour only and leaves the text. A source marker takes precedence over any
    // label.
    if (labelIndex >= 0 && source == nullptr && m_labelSet != nullptr)
    {
        juce::String name, colour;
        m_labelSet->getDisplayLabelAt (labelIndex, name, colour);
        if (! MarkerLabelSet::isDefaultLabelName (name))
            tree.setProperty (IDs::markerText, name, nullptr);
        tree.setProperty (IDs::markerColor, MarkerLabelSet::colourToText (MarkerLabelSet::colourFromText (colour)), nullptr);
    }

    // Opening a transaction here and another at the end makes the insertion and the ripple that
    // follows a single undo step.
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction ("add " + m_trackName + " marker");
    insertMarker (tree);
    rippleMarkers (m_undoManager);

    // The marker object is looked up by time because insertMarker returns none, and the indices
    // may have changed since the first lookup.
    const int index = indexOfMarkerAtTime (time);
    auto* result = index >= 0 ? objects[index] : nullptr;
    markerAdded (result, source == nullptr);
    clearSelection();
    selectMarker (result);
    m_host.commandStatusChanged();
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
    return result;
}

void MarkerTrack::applyLabel (const juce::String& name, const juce::String& colour, juce::ValueTree& marker)
{
    // A default label name recolours the marker and keeps its text. No transaction is opened here,
    // so a caller can label several markers in one undo step.
    if (! MarkerLabelSet::isDefaultLabelName (name))
        marker.setProperty (IDs::markerText, name, m_undoManager);
    marker.setProperty (IDs::markerColor, colour, m_undoManager);
}

void MarkerTrack::deleteMarkers (GenericMarker* const* first, GenericMarker* const* last)
{
    if (m_undoManager != nullptr)
        m_undoManager->setCurrentTransactionName ("Delete marker(s)");
    // Copies: removing a marker deletes its object and changes the selection.
    std::vector<GenericMarker*> markers (first, last);
    for (auto* m : markers)
    {
        // Removing one marker may have taken others along. The lookup compares pointers without
        // dereferencing them, so it comes before any use of m.
        if (indexOfMarker (m) < 0)
            continue;
        // The marker is deselected, and dropped as the current one, before its object can be
        // deleted. One that canDeleteMarker refuses therefore stays on the track, but unselected.
        m->selected = false;
        m->markerChanged();
        if (m_currentMarker == m)
            setCurrentMarker (nullptr);
        if (canDeleteMarker (m))
            removeMarker (m);
    }
    getSelectedMarkers();
    m_host.commandStatusChanged();
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
}

//==============================================================================
void MarkerTrack::commitDragAsOneStep()
{
    // The final state: every child's order and times.
    std::vector<DragOrigin> finalState;
    // The entries refer to the live nodes, but the times are copied as values, so they survive the
    // rollback below. A missing property is kept as a void var.
    for (const auto& child : parent)
        finalState.push_back ({ child, child.getProperty (IDs::startTime), child.getProperty (IDs::endTime) });

    const auto write = [] (juce::ValueTree& tree, const juce::Identifier& id, const juce::var& value, juce::UndoManager* um)
    {
        // Void stands for a property that was absent, so it is removed rather than written as an
        // empty value. Values that already match are skipped and leave nothing in the undo
        // history.
        if (value.isVoid())
        {
            if (tree.hasProperty (id))
                tree.removeProperty (id, um);
        }
        else if (! tree.hasProperty (id) || tree.getProperty (id) != value)
            tree.setProperty (id, value, um);
    };

    // Put everything back as it was at the press, unrecorded.
    for (int i = 0; i < (int) m_dragOrigins.size(); ++i)
    {
        auto& o = m_dragOrigins[(size_t) i];
        const int now = parent.indexOf (o.tree);
        if (now < 0)
            continue;
        // For a marker dragged from 4 to 6 s, the time goes back to 4 here unrecorded and is set
        // to 6 again below with the undo manager, so one undo leads to 4 and not to some point
        // along the drag.
        write (o.tree, IDs::startTime, o.start, nullptr);
        write (o.tree, IDs::endTime, o.end, nullptr);
    }
    for (int i = 0; i < (int) m_dragOrigins.size(); ++i)
    {
        // Working upwards from index 0 means the places below i are already settled. If A B C has
        // become B C A, moving A from 2 to 0 restores the order and the other two need no move.
        // The clamp keeps the target valid when there are now fewer children than at the press.
        const int now = parent.indexOf (m_dragOrigins[(size_t) i].tree);
        const int wanted = juce::jmin (i, parent.getNumChildren() - 1);
        if (now >= 0 && now != wanted)
            parent.moveChild (now, wanted, nullptr);
    }

    // Then record the final state once.
    for (int i = 0; i < (int) finalState.size(); ++i)
    {
        auto& f = finalState[(size_t) i];
        const int now = parent.indexOf (f.tree);
        if (now < 0)
            continue;
        // The order is rebuilt upwards again, this time recorded, from the state at the press.
        if (now != i && i < parent.getNumChildren())
            parent.moveChild (now, i, m_undoManager);
        write (f.tree, IDs::startTime, f.start, m_undoManager);
        write (f.tree, IDs::endTime, f.end, m_undoManager);
    }
}

void MarkerTrack::endMarkerDrag (const juce::MouseEvent&)
{
    // A release without a dragged marker has nothing to commit and leaves the undo history alone.
    if (m_dragMarker == nullptr)
        return;
    if (m_undoManager != nullptr)
        m_undoManager->setCurrentTransactionName ("Move Marker");
    // The hook runs before the commit, so changes it makes to the times or order of the markers
    // become part of the state recorded as one step.
    markerDragEnded (m_dragMarker);

    commitDragAsOneStep();

    // Holds the marker whose new place is checked after the commit. It stays null when a floating
    // copy was dragged, which skips that check.
    GenericMarker* toTest = nullptr;
    if (m_blockDrag)
    {
        for (auto* m : getSelectedMarkers())
            m->highlightState = 0;
        if (m_dragZone == MarkerHitZone::boundary && (m_currentMarker != nullptr || ! m_selectedMarkers.empty()))
            setCurrentMarker (nullptr);
        toTest = m_dragMarker;
    }
    else if (m_copySource != nullptr)
    {
        // The floating copy owns the object m_dragMarker points to, so m_dragMarker must not be
        // dereferenced from here on; only the source marker's highlight is reset.
        m_floatingCopy.reset();
        m_copySource->highlightState = 0;
        m_copySource = nullptr;
    }
    else
    {
        if (m_contiguous && m_dragNeighbour != nullptr)
            setCurrentMarker (nullptr);
        m_dragMarker->highlightState = 0;
        toTest = m_dragMarker;
    }
    // Cleared before the move check, so isDragging() is already false for canMoveMarker and the
    // layout and status updates that follow.
    m_dragMarker = nullptr;
    m_floatingCopy.reset();

    // A refused move takes back this gesture only: an empty gesture recorded
    // nothing, and must not undo the edit before it.
    if (toTest != nullptr && indexOfMarker (toTest) >= 0 && ! canMoveMarker (toTest, toTest->startTime.get()))
    {
        // The commit has already been recorded at this point, so undoing the open transaction is
        // enough to refuse it. Without an undo manager the times come from m_dragOrigins.
        if (m_undoManager != nullptr)
            m_undoManager->undoCurrentTransactionOnly();
        else
            for (auto& o : m_dragOrigins)
                if (parent.indexOf (o.tree) >= 0)
                {
                    o.tree.setProperty (IDs::startTime, o.start, nullptr);
                    o.tree.setProperty (IDs::endTime, o.end, nullptr);
                }
    }
    // Closes the gesture's transaction, so the next edit is not merged into the move.
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();

    // Kept until now because the refusal above may still read the original times from it.
    m_dragOrigins.clear();
    m_dragMarkerIndex = -1;
    requestMarkerLayout (true, false);
    repaint();
    m_host.commandStatusChanged();
}

//==============================================================================
void MarkerTrack::handleContextMenuResult (int itemId)
{
    // New and pasted markers go where the mouse was pressed, not where the pointer is when the
    // menu closes.
    const float t = (float) xToTime (m_mouseDownPos.x);
    const int count = objects.size();

    // The id carries the label's index as an offset: 103 adds a marker with label 3. The ranges
    // are tested before the switch, which handles only single ids.
    if (itemId >= addLabelBase && itemId < addLabelBase + 100)
    {
        addMarker (itemId - addLabelBase, -1, nullptr, t);
        return;
    }
    if (itemId >= replaceLabelBase && itemId < replaceLabelBase + 100)
    {
        if (m_undoManager != nullptr)
            m_undoManager->beginNewTransaction ("Replace text");
        juce::String name, colour;
        if (m_labelSet != nullptr)
            m_labelSet->getDisplayLabelAt (itemId - replaceLabelBase, name, colour);
        // The loop runs over a copy of the selection, because applyLabel is a virtual hook and its
        // property changes may affect the selection while it runs. All the changes share one
        // transaction.
        for (auto* m : std::vector<GenericMarker*> (getSelectedMarkers()))
            applyLabel (name, colour, m->state);
        if (m_undoManager != nullptr)
            m_undoManager->beginNewTransaction();
        return;
    }
    if (itemId >= insertCopyBase && itemId < insertCopyBase + 1000)
    {
        const int i = itemId - insertCopyBase;
        // The id holds a marker index, so 1004 means marker 4; it is checked against the present
        // count in case there are fewer markers than the id assumes.
        if (i < count)
        {
            // Holding the tree by value keeps the node alive while addMarker changes the object
            // list.
            const auto source = objects[i]->state;
            addMarker (-1, -1, &source, t);
        }
        return;
    }
    if (itemId >= replaceFromMarkerBase && itemId < replaceFromMarkerBase + 1000)
    {
        const int i = itemId - replaceFromMarkerBase;
        if (i >= count)
            return;
        // Text and colour are read before the loop, since the source marker may itself be
        // selected. They are written directly instead of through applyLabel, so a default label
        // name is copied like any other text.
        const auto text = objects[i]->markerText.get();
        const auto colour = MarkerLabelSet::colourToText (objects[i]->markerColor.get());
        if (m_undoManager != nullptr)
            m_undoManager->beginNewTransaction ("Replace text");
        for (auto* m : std::vector<GenericMarker*> (getSelectedMarkers()))
        {
            m->state.setProperty (IDs::markerText, text, m_undoManager);
            m->state.setProperty (IDs::markerColor, colour, m_undoManager);
        }
        if (m_undoManager != nullptr)
            m_undoManager->beginNewTransaction();
        return;
    }

    switch (itemId)
    {
        case addPlainMarkerId:
            addMarker (-1, -1, nullptr, t);
            break;
        case deleteId:
        // The standard command ids share their cases with the menu's own ids, so either gives the
        // same result.
        case juce::StandardApplicationCommandIDs::del:
            if (m_dragMarker == nullptr)
            {
                // A copy of the selection, because deleting markers changes the vector that
                // getSelectedMarkers returns by reference.
                auto selection = getSelectedMarkers();
                deleteMarkers (selection.data(), selection.data() + selection.size());
            }
            break;
        case editPropertiesId:
            editMarkerInDialog (getSelectedMarkers(), 0);
            break;
        case deleteAllId:
            deleteAllMarkers();
            break;
        case copyId:
        case juce::StandardApplicationCommandIDs::copy:
            // Copy, cut and paste do nothing on a time signature track.
            if (! isTimeSignatureTrack())
                copySelectedMarkers();
            break;
        case pasteId:
        case juce::StandardApplicationCommandIDs::paste:
            // This paste snaps the press time and may tidy up afterwards, unlike pasteMarkersAt,
            // which takes its time as given.
            if (! isTimeSignatureTrack())
                pasteMarkers ("Paste marker(s)", false, true, false, t, -1.0f);
            break;
        case juce::StandardApplicationCommandIDs::cut:
            if (! isTimeSignatureTrack())
            {
                // The copy has to come first, as the deletion empties the selection it reads from.
                copySelectedMarkers();
                deleteSelection();
            }
            break;
        case tidyId:
        {
            // Automatic snapping gives way to the track's own snap type, which is 6 unless
            // setOwnSnapType has changed it.
            int r = (int) m_bars.getSnapping();
            if (r == (int) SnappingValue::Auto)
                r = m_defaultSnapResolution;
            if (r == (int) SnappingValue::FromSetting)
                r = (int) m_bars.getSnapping();
            // Here the tidy-up is an edit of its own, so it is asked to use its own transaction,
            // unlike the one inside a paste.
            tidyUpTimings (r, true);
            break;
        }
        case saveLabId:
            // Saves from the track's whole marker tree, whatever is selected; the flag is true for
            // chord tracks only.
            MarkerLabFile::save ({}, parent, m_kind == Kind::chord);
            break;
        case zoomToFitSectionId:
        case zoomToFitNotesId:
            // Both zoom commands share this call, and the id passed along tells the host which one
            // was chosen.
            m_host.zoomToFit (itemId, t);
            break;
        default:
            break;
    }
}
