/*
 * Works out and stores the start and end times of a parent's markers, and finds, adds and removes
 * markers. Nothing is cached between calls: operations on a parent start from a fresh list made by
 * markersOf, and times of markers already there are changed through setTimes, which puts the two
 * ends in order and skips values already stored. On a tiled track child order is taken to be time
 * order and is not sorted here; a free track is sorted when a marker is inserted.
 */
#include "waveform/MarkerTiling.h"

#include "core/Identifiers.h"
#include "waveform/MarkerTree.h"

#include <cmath>

// The elements are handles that share the parent's nodes, so setting a property through one
// changes the marker in the tree. Positions count markers only and differ from child indices once
// the parent has other children.
std::vector<juce::ValueTree> MarkerTiling::markersOf (const juce::ValueTree& parent)
{
    std::vector<juce::ValueTree> out;
    out.reserve ((size_t) parent.getNumChildren());
    for (const auto& child : parent)
        if (child.hasType (IDs::Marker))
            out.push_back (child);
    return out;
}

float MarkerTiling::startOf (const juce::ValueTree& m)
{
    return (float) m.getProperty (IDs::startTime, 0.0f);
}

float MarkerTiling::endOf (const juce::ValueTree& m)
{
    return juce::jmax (startOf (m), (float) m.getProperty (IDs::endTime, 0.0f));
}

bool MarkerTiling::setTimes (juce::ValueTree& marker, juce::UndoManager* undo, float a, float b)
{
    const float start = juce::jmin (a, b), end = juce::jmax (a, b);
    // The end is read raw, not through endOf, so a stored end that lies before the start counts as
    // a difference and is rewritten.
    const float oldStart = startOf (marker), oldEnd = (float) marker.getProperty (IDs::endTime, 0.0f);
    if (start == oldStart && end == oldEnd)
        return false;
    if (! marker.hasProperty (IDs::startTime) || oldStart != start)
        marker.setProperty (IDs::startTime, (double) start, undo);
    if (! marker.hasProperty (IDs::endTime) || oldEnd != end)
        marker.setProperty (IDs::endTime, (double) end, undo);
    return true;
}

int MarkerTiling::indexAtTime (const juce::ValueTree& parent, double t, bool tiled)
{
    const auto markers = markersOf (parent);
    int answer = -1;
    for (int i = 0; i < (int) markers.size(); ++i)
    {
        const double s = startOf (markers[(size_t) i]);
        if (std::abs (s - t) < sameTimeTolerance)
            return i;
        if (tiled)
        {
            // Relies on ascending starts. With starts 0, 4 and 8 and t = 5, the loop stops at 8
            // and returns 1; if the first start is already later than t, the result is -1.
            if (s > t)
                return i - 1;
            answer = i;
        }
        else if (s <= t && (answer < 0 || s > startOf (markers[(size_t) answer])))
            answer = i;
    }
    return answer;
}

void MarkerTiling::insert (juce::ValueTree& parent, juce::ValueTree& newMarker, bool tiled, double minLength, juce::UndoManager* undo)
{
    const float t = (float) (double) newMarker.getProperty (IDs::startTime, 0.0);
    if (! tiled)
        sortMarkersByStartTime (parent);
    int childIndex = 0;
    const auto markers = markersOf (parent);
    if (! markers.empty())
    {
        const int i = indexAtTime (parent, t, tiled);
        // The marker index is turned into a child index, since other children may sit in between.
        // With no marker at or before t the new one goes to the front.
        childIndex = i >= 0 ? parent.indexOf (markers[(size_t) i]) + 1 : 0;

        if (tiled && i >= 0)
        {
            auto m = markers[(size_t) i];
            // Both times are read before setTimes cuts m, because the new marker inherits the old
            // end: m [2, 6] split at 4 becomes [2, 4] and the new one [4, 6].
            const float mStart = startOf (m), mEnd = endOf (m);
            if (std::abs (t - mStart) >= sameTimeTolerance)
            {
                setTimes (m, undo, juce::jmin (mStart, t), t);
                newMarker.setProperty (IDs::endTime, (double) mEnd, undo);
            }
            else
            {
                const float ownEnd = (float) (double) newMarker.getProperty (IDs::endTime, 0.0);
                // With m [4, 8], a new marker [4, 5] and minLength 0.1, s is min (7.9, 5) = 5, so
                // m becomes [5, 8]. A new end of 9 would be cut to 7.9.
                const float s = (float) juce::jmin ((double) mEnd - minLength, (double) juce::jmax (t, ownEnd));
                newMarker.setProperty (IDs::endTime, (double) s, nullptr);
                setTimes (m, undo, s, mEnd);
                // The new marker takes the front of m, so it goes before it.
                childIndex = parent.indexOf (m);
            }
        }
    }
    parent.addChild (newMarker, childIndex, undo);
}

void MarkerTiling::remove (juce::ValueTree& parent, const juce::ValueTree& marker, bool tiled, juce::UndoManager* undo)
{
    const auto markers = markersOf (parent);
    int index = -1;
    for (int i = 0; i < (int) markers.size(); ++i)
        if (markers[(size_t) i] == marker)
            index = i;
    // A marker that is not a child of this parent changes nothing.
    if (index < 0)
        return;
    if (tiled)
    {
        const float s = startOf (marker), e = endOf (marker);
        if (index > 0)
        {
            auto p = markers[(size_t) index - 1];
            setTimes (p, undo, juce::jmin (e, startOf (p)), e);
        }
        else if (index + 1 < (int) markers.size())
        {
            auto n = markers[(size_t) index + 1];
            setTimes (n, undo, s, juce::jmax (startOf (n), (float) n.getProperty (IDs::endTime, 0.0f), s));
        }
    }
    parent.removeChild (marker, undo);
}

void MarkerTiling::ripple (juce::ValueTree& parent, juce::UndoManager* undo)
{
    auto markers = markersOf (parent);
    if (markers.empty())
        return;
    // The first marker stays put and its end is the anchor. [0, 3], [5, 6], [6, 10] become [0, 3],
    // [3, 4], [4, 8]; each length is taken before its marker is moved.
    float a = (float) markers[0].getProperty (IDs::endTime, 0.0f);
    for (size_t i = 1; i < markers.size(); ++i)
    {
        auto& m = markers[i];
        const float length = juce::jmax (0.0f, (float) m.getProperty (IDs::endTime, 0.0f) - startOf (m));
        setTimes (m, undo, a, a + length);
        a = (float) m.getProperty (IDs::endTime, 0.0f);
    }
}

void MarkerTiling::closeGaps (juce::ValueTree& parent, juce::UndoManager* undo)
{
    auto markers = markersOf (parent);
    for (size_t i = 0; i + 1 < markers.size(); ++i)
    {
        // The last marker has no successor and keeps its end. Should the next one start before
        // this one does, this start is pulled back to it, leaving no length.
        const float x = startOf (markers[i + 1]);
        setTimes (markers[i], undo, juce::jmin (x, startOf (markers[i])), x);
    }
}

float MarkerTiling::moveBoundary (juce::ValueTree* left, juce::ValueTree* right, float t, double minLength, double songLength,
                                  juce::UndoManager* undo)
{
    if (left == nullptr)
        return t;
    const float tol = (float) minLength;
    if (right == nullptr)
    {
        const float end = juce::jmax (t, (float) songLength);
        setTimes (*left, undo, juce::jmin (end, startOf (*left)), end);
        return t;
    }
    const float ls = startOf (*left), re = endOf (*right);
    // The upper limit is held at ls or above because jlimit needs its limits in order.
    float b = juce::jlimit (ls, juce::jmax (ls, re), t);
    if (b < ls + tol)
        b = ls + tol;
    else
        b = juce::jmin (b, re - tol);
    // Decides when the span is too short for two minimum lengths: the last adjustment to b favours
    // the side that was shorter before the move.
    if (endOf (*left) - ls < re - startOf (*right))
        b = juce::jmax (b, ls + tol);
    else
        b = juce::jmin (b, re - tol);
    const float leftStart = juce::jmin (b, ls);
    setTimes (*left, undo, leftStart, juce::jmax (b, leftStart + tol));
    const float rightEnd = juce::jmax (re, b);
    setTimes (*right, undo, juce::jmin (b, rightEnd - tol), rightEnd);
    return b;
}
