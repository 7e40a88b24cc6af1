// The track's side of its clipboard (copy, cut, overwrite and insert paste,
// range copy and bar-aligned range paste): the selection, snapping and undo
// steps around the headless MarkerClipboard.
#include "views/MarkerTrack.h"

#include "music/BeatsDataModel.h"
#include "views/MarkerTrackHost.h"

namespace
{
    // A stored end before the start counts as the start, so start 4 with end 0 gives 4.
    float endOf (const GenericMarker* m) { return juce::jmax (m->startTime.get(), m->endTime.get()); }
}

//==============================================================================
void MarkerTrack::copySelectedMarkers()
{
    std::vector<juce::ValueTree> trees;
    for (auto* m : getSelectedMarkers())
        trees.push_back (m->state);
    m_clipboard.copy (trees);
}

void MarkerTrack::deleteSelection()
{
    // A drag holds raw pointers to markers, so nothing is deleted until it has ended.
    if (m_dragMarker != nullptr)
        return;
    auto selection = getSelectedMarkers();
    deleteMarkers (selection.data(), selection.data() + selection.size());
}

void MarkerTrack::copyMarkersInRange (bool anchor, float s, float e)
{
    // The range is copied from the marker tree, not from the selection, which is dropped.
    clearSelection();
    m_clipboard.copyRange (parent, m_contiguous, anchor, s, e);
}

void MarkerTrack::pasteMarkers (const juce::String& undoName, bool useAnchor, bool snapTime, bool stretch, float time,
                                float endLimit)
{
    if (m_clipboard.isEmpty())
        return;
    // Only a named paste names the undo transaction and closes it at the end; otherwise the edits
    // stay in whatever transaction the caller has open.
    const bool named = m_undoManager != nullptr && undoName.isNotEmpty();
    if (named)
        m_undoManager->setCurrentTransactionName (undoName);

    MarkerClipboard::Paste how;
    how.time = time;
    int resolution = 0;
    if (snapTime)
    {
        resolution = (int) m_bars.getSnapping();
        if (resolution == (int) SnappingValue::Auto)
            resolution = m_defaultSnapResolution;
        // The paste time and the later tidy-up use separate values: on a tiled track with snapping
        // 0, r becomes BarIfClose so the time can still snap, while resolution stays 0 and no
        // tidy-up runs.
        int r = resolution;
        if (m_contiguous && r == 0)
            r = (int) SnappingValue::BarIfClose;
        if (r != 0)
            how.time = m_bars.snapTime (how.time, (SnappingValue) r, m_timeTolerance);
    }
    how.endLimit = endLimit;
    how.useAnchor = useAnchor;
    how.stretch = stretch;
    how.tiled = m_contiguous;
    how.songLength = getSongLength();
    // how.bars is a raw pointer taken from this handle, so the handle has to stay in scope until
    // the paste is done.
    const BeatTimingsPtr bars = m_bars.bars();
    how.bars = bars.get();

    // A marker being dragged that the paste removes is no longer dragged.
    const auto dragTree = m_dragMarker != nullptr && objects.contains (m_dragMarker) ? m_dragMarker->state : juce::ValueTree();
    if (m_contiguous)
        clearSelection();
    const auto pasted = m_clipboard.paste (parent, how, m_undoManager);
    // The test uses the tree taken before the paste, because the marker object may have been
    // deleted together with its tree.
    if (dragTree.isValid() && dragTree.getParent() != parent)
        m_dragMarker = nullptr;

    // Comparing ValueTrees tests for the same node, not equal content, so an older marker with
    // identical text and times is not selected.
    for (auto& tree : pasted)
        for (auto* m : objects)
            if (m->state == tree)
                selectMarker (m);
    markersMoved();
    m_host.commandStatusChanged();

    // On a tiled track the marker after the paste is selected through the tidy-up, then let go.
    GenericMarker* after = nullptr;
    if (m_contiguous)
    {
        auto& selection = getSelectedMarkers();
        if (! selection.empty())
        {
            const int index = indexOfMarkerAtTime (endOf (selection.back()));
            if (index >= 0 && ! objects[index]->selected)
            {
                after = objects[index];
                selectMarker (after);
            }
        }
    }

    // The tidy-up opens no transaction of its own, so that it belongs to the same undo step as the
    // paste.
    if (snapTime && resolution != 0)
        tidyUpTimings (resolution, false);
    if (after != nullptr && indexOfMarker (after) >= 0)
        deselectMarker (after);
    if (named)
        m_undoManager->beginNewTransaction();
}

void MarkerTrack::pasteMarkersAt (const juce::String& undoName, float f, float b)
{
    const BeatTimingsPtr bars = m_bars.bars();
    bool stretch = false;
    const float limit = m_clipboard.rangePasteLimit (bars.get(), m_contiguous, f, b, stretch);
    // The anchor is used and snapping is off, so f is taken exactly as given and no tidy-up
    // follows.
    pasteMarkers (undoName, true, false, stretch, f, limit);
}
