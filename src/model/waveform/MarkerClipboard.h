// A marker track's clipboard, without a view: copies of markers (a selection,
// or the span of a time range), and pasting them into a marker parent at a
// time, by the tiling rules of the track. Where the copied start and the
// paste time both lie on bar lines, markers land at the same place in the
// target bars instead of the same offset in seconds.
#pragma once

#include "core/BeatTimings.h"

#include <JuceHeader.h>
#include <vector>

class MarkerClipboard
{
public:
    struct Paste
    {
        float time = 0.0f;       // where the first copy goes (already snapped)
        float endLimit = -1.0f;  // nothing is pasted at or past it; negative for no limit
        bool useAnchor = false;  // a free track pastes relative to the range's anchor
        bool stretch = false;    // a tiled track fills up to endLimit
        bool tiled = false;
        double songLength = 0.0; // 0 when unknown
        const BeatTimings* bars = nullptr;
    };

    // The selected markers, in order.
    void copy (const std::vector<juce::ValueTree>& markers);
    // The markers of a parent within [start, end): on a tiled track clipped
    // to the range (slivers of 10 ms or less dropped), on a free track those
    // starting in it. The range is kept for a range paste, its start as the
    // anchor when asked.
    void copyRange (const juce::ValueTree& parent, bool tiled, bool anchor, float start, float end);
    void clear();

    bool isEmpty() const { return m_clip.getNumChildren() == 0; }
    const juce::ValueTree& getTree() const noexcept { return m_clip; }

    // Puts copies of the clipboard into the parent and returns them. A tiled
    // track cuts a gap for them (from the time to its end, or to endLimit when
    // stretched), removing what they cover and shortening what they overlap;
    // a free track inserts them and keeps time order.
    std::vector<juce::ValueTree> paste (juce::ValueTree& parent, const Paste& how, juce::UndoManager* undo) const;

    // For a paste at `time` of a copied range: where the paste ends, the same
    // length in bars as the range where bars are known (in seconds
    // otherwise), never past endLimit when that is not negative. stretch
    // tells whether the paste fills that span (a tiled track with a range).
    float rangePasteLimit (const BeatTimings* bars, bool tiled, float time, float endLimit, bool& stretch) const;

private:
    juce::ValueTree m_clip { "MARKER_SELECTION" };
    bool m_anchored = false;
    float m_anchorTime = 0.0f;
    bool m_hasRange = false;
    float m_rangeStart = 0.0f, m_rangeEnd = 0.0f;
};
