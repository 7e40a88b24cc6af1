/*
 * Keeps copies of markers apart from the track and pastes them back as new markers. copyRange()
 * also records the range it was given, from which rangePasteLimit() works out where a paste should
 * end. paste() adds free markers next to the existing ones and sorts them; in a tiled track it
 * first clears the span from v to w by cutting or removing what lies there, then inserts the
 * copies and joins them to their neighbours.
 */
#include "waveform/MarkerClipboard.h"

#include "core/Identifiers.h"
#include "waveform/MarkerTiling.h"
#include "waveform/MarkerTree.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double sameTime = MarkerTiling::sameTimeTolerance;

    float startOf (const juce::ValueTree& m) { return MarkerTiling::startOf (m); }
    float endOf (const juce::ValueTree& m) { return MarkerTiling::endOf (m); }
    float lengthOf (const juce::ValueTree& m) { return (float) (double) m.getProperty (IDs::endTime, 0.0) - startOf (m); }

    juce::ValueTree copyOf (const juce::ValueTree& marker)
    {
        // A juce::ValueTree is a handle to shared data and can have only one parent, so a new node
        // is filled with the contents. Later edits of the track then leave the clipboard alone.
        juce::ValueTree copy (IDs::Marker);
        copy.copyPropertiesAndChildrenFrom (marker, nullptr);
        return copy;
    }

    // The bar of a time: the bar line at or before it (the first entry when
    // none) and the index of the following bar line, or size when none.
    struct BarOf
    {
        std::size_t bar = 0, following = 0;
    };

    BarOf barOf (const BeatTimings& list, double x)
    {
        // The list must not be empty. With beats at 0, 0.5, 1 and 1.5 and the next bar at 2, x =
        // 1.2 stops at i = 3; b goes from 2 back to beat 1 at index 0, and f ends at 4. The
        // tolerance puts a time just short of a bar line on it.
        std::size_t i = 0;
        while (i < list.size() && (double) list[i].time < x + sameTime)
            ++i;
        std::size_t b = i == 0 ? 0 : i - 1;
        while (b > 0 && list[b].beat != 1)
            --b;
        std::size_t f = b + 1;
        while (f < list.size() && list[f].bar == list[b].bar)
            ++f;
        return { b, f };
    }

    bool isOnBarLine (const BeatTimings& list, double x)
    {
        if (list.empty())
            return false;
        const auto b = barOf (list, x);
        // A time before the first entry also gets entry 0, so the distance still has to be tested.
        return std::abs ((double) list[b.bar].time - x) < sameTime;
    }

    // Bar number plus the fraction of the bar; false when the bar has no later following bar line.
    bool positionInBars (const BeatTimings& list, double x, double& position)
    {
        if (list.empty())
            return false;
        const auto b = barOf (list, x);
        if (b.following >= list.size() || ! (list[b.following].time > list[b.bar].time))
            return false;
        // In bar 3, running from 4 s to 6 s, x = 5 gives 3.5. The test above keeps the divisor
        // positive.
        position = list[b.bar].bar + (x - list[b.bar].time) / (list[b.following].time - list[b.bar].time);
        return true;
    }

    int indexIn (const std::vector<juce::ValueTree>& markers, const juce::ValueTree& m)
    {
        // Two handles compare equal when they refer to the same node, not when their contents
        // match.
        for (int i = 0; i < (int) markers.size(); ++i)
            if (markers[(size_t) i] == m)
                return i;
        return -1;
    }
}

//==============================================================================
void MarkerClipboard::clear()
{
    m_clip.removeAllChildren (nullptr);
    m_anchored = m_hasRange = false;
    m_anchorTime = m_rangeStart = m_rangeEnd = 0.0f;
}

void MarkerClipboard::copy (const std::vector<juce::ValueTree>& markers)
{
    // Also drops the anchor and range of an earlier copyRange(), which would not belong to these
    // markers.
    clear();
    for (const auto& m : markers)
        m_clip.appendChild (copyOf (m), nullptr);
}

void MarkerClipboard::copyRange (const juce::ValueTree& parent, bool tiled, bool anchor, float s, float e)
{
    clear();
    for (const auto& m : MarkerTiling::markersOf (parent))
    {
        const float f = startOf (m), g = endOf (m);
        if (tiled)
        {
            // A tiled marker counts once it overlaps the range, and only the shared part is
            // copied: 2 to 6 in a range of 4 to 10 becomes 4 to 6. Pieces of 0.01 s or less are
            // dropped.
            if (f < e && s < g)
            {
                auto copy = copyOf (m);
                const float a = juce::jmax (f, s), b = juce::jmin (g, e);
                copy.setProperty (IDs::startTime, (double) a, nullptr);
                copy.setProperty (IDs::endTime, (double) b, nullptr);
                if (b - a > 0.01f)
                    m_clip.appendChild (copy, nullptr);
            }
            // Relies on the markers being in time order, as does the break for free markers below.
            if (g > e)
                break;
        }
        else
        {
            // A free marker belongs to the range by its start alone and is copied whole, even if
            // it ends after e.
            if (s <= f && f < e)
                m_clip.appendChild (copyOf (m), nullptr);
            if (f > e)
                break;
        }
    }

    if (m_clip.getNumChildren() > 0)
    {
        if (anchor)
        {
            m_anchored = true;
            m_anchorTime = s;
        }
        m_hasRange = true;
        m_rangeStart = s;
        m_rangeEnd = e;
    }
}

//==============================================================================
std::vector<juce::ValueTree> MarkerClipboard::paste (juce::ValueTree& parent, const Paste& how, juce::UndoManager* undo) const
{
    std::vector<juce::ValueTree> pasted;
    if (isEmpty())
        return pasted;

    const float v = how.time;
    const float endLimit = how.endLimit;
    // A negative endLimit means no limit; a song length of 0 or less is ignored below.
    const bool hasLimit = endLimit >= 0.0f;
    const float songLength = (float) how.songLength;

    // Placement: the same offset, or the same fraction of the target bars
    // when both the copied start and the paste time lie on bar lines.
    float reference = startOf (m_clip.getChild (0));
    // The anchor keeps the gap before the first marker: copied from 4 with that marker at 4.5, an
    // unaligned paste at 10 puts it at 10.5, and without the anchor at 10.
    if (! how.tiled && how.useAnchor && m_anchored)
        reference = m_anchorTime;
    const auto* bars = how.bars;
    const bool barAligned = bars != nullptr && isOnBarLine (*bars, reference) && isOnBarLine (*bars, v);
    const int barOffset = barAligned ? (*bars)[barOf (*bars, v).bar].bar - (*bars)[barOf (*bars, reference).bar].bar : 0;
    // place() reads this by reference as its fallback, so both paste loops must update it after
    // each marker.
    float previousStart = v;
    const auto place = [&] (const juce::ValueTree& clip)
    {
        const float x = startOf (clip);
        if (! barAligned)
            return v - reference + x;
        const auto& list = *bars;
        std::size_t p = 0;
        bool found = false;
        for (std::size_t i = 0; i < list.size() && (double) list[i].time <= x + sameTime; ++i)
        {
            p = i;
            found = true;
        }
        if (! found || p + 1 >= list.size() || std::abs (list[p + 1].time - list[p].time) < sameTime)
            return previousStart;
        const auto q = (std::size_t) juce::jlimit (0, (int) list.size() - 1, list[p].bar + barOffset);
        if (q + 1 >= list.size())
            return previousStart;
        return list[q].time + (x - list[p].time) * (list[q + 1].time - list[q].time) / (list[p + 1].time - list[p].time);
    };
    const auto makeCopy = [] (const juce::ValueTree& clip, float start)
    {
        auto copy = copyOf (clip);
        // The copy keeps its length in seconds. It is not in the track yet, so these changes need
        // no undo step of their own.
        copy.setProperty (IDs::startTime, (double) start, nullptr);
        copy.setProperty (IDs::endTime, (double) (start + lengthOf (clip)), nullptr);
        return copy;
    };

    if (! how.tiled)
    {
        const auto markers = MarkerTiling::markersOf (parent);
        int childIndex = 0;
        // Finds the last marker starting at or before v; the copies go in behind it, or first when
        // there is none.
        for (int j = (int) markers.size(); --j >= 0;)
            if ((double) startOf (markers[(size_t) j]) <= (double) v + sameTime)
            {
                childIndex = parent.indexOf (markers[(size_t) j]) + 1;
                break;
            }
        const float limit = hasLimit ? endLimit : (songLength > 0.0f ? songLength : std::numeric_limits<float>::max());
        for (const auto& clip : m_clip)
        {
            const float start = juce::jmax (0.0f, place (clip));
            if (start >= limit)
                break;
            auto copy = makeCopy (clip, start);
            parent.addChild (copy, childIndex++, undo);
            pasted.push_back (copy);
            previousStart = start;
        }
        // Free markers stay in time order.
        sortMarkersByStartTime (parent);
        return pasted;
    }

    float total = 0.0f;
    for (const auto& clip : m_clip)
        total += lengthOf (clip);
    // w is the end of the replaced span. For v = 10, clips of 6 s in total and a limit of 30, w is
    // 16, or 30 with stretch, where the last copy fills the remainder. Without a limit, a song of
    // 14 s gives 14.
    float w, u;
    if (! hasLimit)
    {
        w = songLength > 0.0f ? juce::jmin (songLength, v + total) : v + total;
        u = total;
    }
    else if (how.stretch)
    {
        w = endLimit < v ? v : (songLength > 0.0f ? juce::jmin (songLength, endLimit) : endLimit);
        u = w - v;
    }
    else
    {
        w = juce::jmin (v + total, endLimit);
        u = endLimit - v;
    }
    // An edge of the span within k of a marker's edge counts as that edge, so no sliver is cut off
    // there.
    const float k = u > 0.1f ? 0.1f : 0.09f;

    auto markers = MarkerTiling::markersOf (parent);
    const int iA = MarkerTiling::indexAtTime (parent, v, true);
    const int iW = MarkerTiling::indexAtTime (parent, w, true);
    const auto A = iA >= 0 ? markers[(size_t) iA] : juce::ValueTree();
    auto B = iW >= 0 ? markers[(size_t) iW] : juce::ValueTree();
    // i is the first marker to replace, and cutAtV says that marker i - 1 must end at v.
    int i = 0;
    bool cutAtV = false;
    if (A.isValid())
    {
        const float aStart = startOf (A), aEnd = endOf (A);
        if (std::abs (v - aStart) <= k)
        {
            i = iA;
            cutAtV = true;
        }
        else if (std::abs (v - aEnd) <= k)
        {
            i = iA + 1;
            cutAtV = A != B;
        }
        else
        {
            if (A == B && aEnd - w > k)
            {
                // The paste lies inside A: the rest of A comes back after it.
                auto rest = copyOf (A);
                // With A from 0 to 20 and a paste from 5 to 11, this copy takes 11 to 20, and A is
                // cut to 0 to 5 further down. The list is read again afterwards because B must be
                // the new marker.
                rest.setProperty (IDs::startTime, (double) w, nullptr);
                rest.setProperty (IDs::endTime, (double) aEnd, nullptr);
                parent.addChild (rest, parent.indexOf (A) + 1, undo);
                markers = MarkerTiling::markersOf (parent);
                B = markers[(size_t) iA + 1];
            }
            i = iA + 1;
            cutAtV = true;
        }
    }

    // Cut at w; a marker at w that the replacement starts after stays as it is.
    int removeEnd = i;
    if (const int iB = B.isValid() ? indexIn (markers, B) : -1; iB >= i)
    {
        // removeEnd is exclusive, so B stays unless the covered case moves it on. A B from 10 to
        // 18 with w = 14 reaches the last branch and keeps 14 to 18.
        removeEnd = iB;
        if (std::abs (startOf (B) - w) <= k)
        {
        }
        else if (endOf (B) <= w + k)
        {
            // B ends at w, or before it when the track ends before the
            // song does: it is covered, so it goes rather than turn inside out.
            if (std::abs (endOf (B) - w) <= k)
                w = endOf (B);
            removeEnd = iB + 1;
        }
        else
            B.setProperty (IDs::startTime, (double) w, undo);
    }
    for (int j = removeEnd; --j >= i;)
        MarkerTiling::remove (parent, markers[(size_t) j], true, undo);

    // The old list still names the removed markers; in the new one, entry i is the first marker
    // after the span.
    markers = MarkerTiling::markersOf (parent);
    const int count = (int) markers.size();
    if (cutAtV && i > 0 && i - 1 < count)
    {
        auto before = markers[(size_t) i - 1];
        const float j = v < startOf (before) ? v : startOf (before);
        // The two are equal when the marker starts at v or later; ending it at v would leave it no
        // length, so it is not touched.
        if (j != v)
            MarkerTiling::setTimes (before, undo, j, v);
    }

    // i counts markers, while addChild() needs a position among all children of the parent.
    int childIndex = i < count ? parent.indexOf (markers[(size_t) i]) : parent.getNumChildren();
    if (i > 0 && i - 1 < count && i >= count)
        childIndex = parent.indexOf (markers[(size_t) i - 1]) + 1;
    for (const auto& clip : m_clip)
    {
        float start = place (clip);
        if (hasLimit && start >= endLimit)
            break;
        // Never out of order nor on top of each other, and never past the span.
        start = juce::jmax (start, previousStart);
        // The first copy passes both tests whatever its start; later ones that fall on the
        // previous start are left out.
        if (! pasted.empty() && start - previousStart < (float) sameTime)
            continue;
        if (! pasted.empty() && start >= w)
            break;
        auto copy = makeCopy (clip, start);
        parent.addChild (copy, childIndex++, undo);
        pasted.push_back (copy);
        previousStart = start;
    }

    if (! pasted.empty())
    {
        auto& last = pasted.back();
        // The last copy ends exactly at w, whether that lengthens or shortens it, but never before
        // its own start.
        last.setProperty (IDs::endTime, (double) juce::jmax (w, startOf (last)), undo);
        const int lastIndex = parent.indexOf (last);
        // Moves the next marker's start to w so that the two meet, stepping over children of other
        // types.
        for (int c = lastIndex + 1; c < parent.getNumChildren(); ++c)
            if (parent.getChild (c).hasType (IDs::Marker))
            {
                auto next = parent.getChild (c);
                next.setProperty (IDs::startTime, (double) w, undo);
                break;
            }
        MarkerTiling::closeGaps (parent, undo);
    }
    return pasted;
}

float MarkerClipboard::rangePasteLimit (const BeatTimings* bars, bool tiled, float f, float b, bool& stretch) const
{
    stretch = false;
    // Without a tiled track and a copied range, the caller's limit goes back unchanged and nothing
    // is stretched.
    if (! tiled || ! m_hasRange)
        return b;
    const double d = m_rangeStart, e = m_rangeEnd;
    // A range copied from 4 to 10 and pasted at 20 ends at 26. This value stands when any of the
    // three times has no position in bars.
    double g = f + (e - d);
    double pd, pe, pf;
    if (bars != nullptr && positionInBars (*bars, d, pd) && positionInBars (*bars, e, pe) && positionInBars (*bars, f, pf))
    {
        const auto& list = *bars;
        const double p = pf + pe - pd;
        const double K = std::floor (p);
        if (K >= 0.0 && K + 1.0 < (double) list.size())
        {
            const auto k = (std::size_t) K;
            std::size_t later = k + 1;
            while (later < list.size() && list[later].bar == list[k].bar)
                ++later;
            if (later < list.size() && list[later].time > list[k].time)
                g = list[k].time + (p - K) * (list[later].time - list[k].time);
        }
    }
    stretch = true;
    // With g = 26, a limit of 23 gives 23, and a negative limit, meaning none, gives 26.
    return g < f ? f : (b < 0.0f ? (float) g : juce::jmin (b, (float) g));
}
