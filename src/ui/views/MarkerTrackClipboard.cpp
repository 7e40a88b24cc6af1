// The track's own clipboard (copy, cut, overwrite and insert paste, range copy
// and bar-aligned range paste) and the ".lab" chord-label export.
#include "views/MarkerTrack.h"
#include "core/FileSync.h"

#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "music/BeatsDataModel.h"
#include "music/ChordNames.h"
#include "views/MarkerTrackHost.h"
#include "waveform/MarkerTree.h"

#include <charconv>
#include <cmath>

namespace
{
    const juce::Identifier labFilenameId ("LabFilename");
    constexpr double sameTime = MarkerTrack::sameTimeTolerance;

    float startOf (const juce::ValueTree& m) { return (float) (double) m.getProperty (IDs::startTime, 0.0); }
    float endOf (const juce::ValueTree& m) { return juce::jmax (startOf (m), (float) (double) m.getProperty (IDs::endTime, 0.0)); }
    float lengthOf (const juce::ValueTree& m) { return (float) (double) m.getProperty (IDs::endTime, 0.0) - startOf (m); }
    float startOf (const GenericMarker* m) { return m->startTime.get(); }
    float endOf (const GenericMarker* m) { return juce::jmax (m->startTime.get(), m->endTime.get()); }

    // The bar of a time: the bar line at or before it (the first entry when
    // none) and the index of the following bar line, or size when none.
    struct BarOf
    {
        std::size_t bar = 0, following = 0;
    };

    BarOf barOf (const BeatTimings& list, double x)
    {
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
        position = list[b.bar].bar + (x - list[b.bar].time) / (list[b.following].time - list[b.bar].time);
        return true;
    }

    juce::String fixed5 (float value)
    {
        char buffer[64];
        const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 5);
        return juce::String (buffer, (size_t) (r.ptr - buffer));
    }

    juce::File& lastLabFile()
    {
        static juce::File file;
        return file;
    }
}

//==============================================================================
void MarkerTrack::copySelectedMarkers()
{
    m_clipboard.removeAllChildren (nullptr);
    m_clipAnchored = m_clipHasRange = false;
    m_clipAnchorTime = m_clipRangeStart = m_clipRangeEnd = 0.0f;
    for (auto* m : getSelectedMarkers())
    {
        juce::ValueTree copy (IDs::Marker);
        copy.copyPropertiesAndChildrenFrom (m->state, nullptr);
        m_clipboard.appendChild (copy, nullptr);
    }
}

void MarkerTrack::deleteSelection()
{
    if (m_dragMarker != nullptr)
        return;
    auto selection = getSelectedMarkers();
    deleteMarkers (selection.data(), selection.data() + selection.size());
}

void MarkerTrack::copyMarkersInRange (bool anchor, float s, float e)
{
    clearSelection();
    m_clipboard.removeAllChildren (nullptr);
    m_clipAnchored = m_clipHasRange = false;
    m_clipAnchorTime = m_clipRangeStart = m_clipRangeEnd = 0.0f;

    for (auto* m : objects)
    {
        const float f = startOf (m), g = endOf (m);
        if (m_contiguous)
        {
            if (f < e && s < g)
            {
                juce::ValueTree copy (IDs::Marker);
                copy.copyPropertiesAndChildrenFrom (m->state, nullptr);
                const float a = juce::jmax (f, s), b = juce::jmin (g, e);
                copy.setProperty (IDs::startTime, (double) a, nullptr);
                copy.setProperty (IDs::endTime, (double) b, nullptr);
                if (b - a > 0.01f)
                    m_clipboard.appendChild (copy, nullptr);
            }
            if (g > e)
                break;
        }
        else
        {
            if (s <= f && f < e)
            {
                juce::ValueTree copy (IDs::Marker);
                copy.copyPropertiesAndChildrenFrom (m->state, nullptr);
                m_clipboard.appendChild (copy, nullptr);
            }
            if (f > e)
                break;
        }
    }

    if (m_clipboard.getNumChildren() > 0)
    {
        if (anchor)
        {
            m_clipAnchored = true;
            m_clipAnchorTime = s;
        }
        m_clipHasRange = true;
        m_clipRangeStart = s;
        m_clipRangeEnd = e;
    }
}

void MarkerTrack::pasteMarkers (const juce::String& undoName, bool useAnchor, bool snapTime, bool stretch, float time,
                                float endLimit)
{
    if (m_clipboard.getNumChildren() == 0)
        return;
    const bool named = m_undoManager != nullptr && undoName.isNotEmpty();
    if (named)
        m_undoManager->setCurrentTransactionName (undoName);

    float v = time;
    int resolution = 0;
    if (snapTime && m_snapping != nullptr)
    {
        resolution = (int) m_snapping->getSnapping();
        if (resolution == (int) SnappingValue::Auto)
            resolution = m_defaultSnapResolution;
        int r = resolution;
        if (m_contiguous && r == 0)
            r = (int) SnappingValue::BarIfClose;
        if (r != 0)
            v = m_snapping->snapTime (v, (SnappingValue) r, m_timeTolerance);
    }
    const bool hasLimit = endLimit >= 0.0f;
    const float songLength = (float) getSongLength();

    // Placement: the same offset, or the same fraction of the target bars
    // when both the copied start and the paste time lie on bar lines.
    float reference = startOf (m_clipboard.getChild (0));
    if (! m_contiguous && useAnchor && m_clipAnchored)
        reference = m_clipAnchorTime;
    BeatTimingsPtr bars;
    if (auto* model = getBarsModel())
        bars = model->bars();
    const bool barAligned = bars != nullptr && isOnBarLine (*bars, reference) && isOnBarLine (*bars, v);
    const int barOffset = barAligned ? (*bars)[barOf (*bars, v).bar].bar - (*bars)[barOf (*bars, reference).bar].bar : 0;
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
        juce::ValueTree copy (IDs::Marker);
        copy.copyPropertiesAndChildrenFrom (clip, nullptr);
        copy.setProperty (IDs::startTime, (double) start, nullptr);
        copy.setProperty (IDs::endTime, (double) (start + lengthOf (clip)), nullptr);
        return copy;
    };

    std::vector<juce::ValueTree> pasted;
    GenericMarker* after = nullptr;

    if (m_contiguous)
    {
        clearSelection();
        float total = 0.0f;
        for (const auto& clip : m_clipboard)
            total += lengthOf (clip);
        float w, u;
        if (! hasLimit)
        {
            w = songLength > 0.0f ? juce::jmin (songLength, v + total) : v + total;
            u = total;
        }
        else if (stretch)
        {
            w = endLimit < v ? v : (songLength > 0.0f ? juce::jmin (songLength, endLimit) : endLimit);
            u = w - v;
        }
        else
        {
            w = juce::jmin (v + total, endLimit);
            u = endLimit - v;
        }
        const float k = u > 0.1f ? 0.1f : 0.09f;

        const int iA = indexOfMarkerAtTime (v);
        auto* A = iA >= 0 ? objects[iA] : nullptr;
        auto* B = [this, w] { const int i = indexOfMarkerAtTime (w); return i >= 0 ? objects[i] : nullptr; }();
        int i = 0;
        bool cutAtV = false;
        if (A != nullptr)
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
                    juce::ValueTree rest (IDs::Marker);
                    rest.copyPropertiesAndChildrenFrom (A->state, nullptr);
                    rest.setProperty (IDs::startTime, (double) w, nullptr);
                    rest.setProperty (IDs::endTime, (double) aEnd, nullptr);
                    parent.addChild (rest, parent.indexOf (A->state) + 1, m_undoManager);
                    B = objects[iA + 1];
                }
                i = iA + 1;
                cutAtV = true;
            }
        }

        // Cut at w; a marker at w that the replacement starts after stays as it is.
        int removeEnd = i;
        if (B != nullptr && indexOfMarker (B) >= i)
        {
            const int iB = indexOfMarker (B);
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
                B = nullptr;
            }
            else
                B->state.setProperty (IDs::startTime, (double) w, m_undoManager);
        }
        for (int j = removeEnd; --j >= i;)
            removeMarker (objects[j]);

        if (cutAtV && i > 0 && i - 1 < objects.size())
        {
            auto* before = objects[i - 1];
            const float j = v < startOf (before) ? v : startOf (before);
            if (j != v)
                before->setTimes (m_undoManager, j, v);
        }

        int childIndex = i < objects.size() ? parent.indexOf (objects[i]->state) : parent.getNumChildren();
        if (i > 0 && i - 1 < objects.size() && i >= objects.size())
            childIndex = parent.indexOf (objects[i - 1]->state) + 1;
        for (const auto& clip : m_clipboard)
        {
            float start = place (clip);
            if (hasLimit && start >= endLimit)
                break;
            // Never out of order nor on top of each other, and never past the span.
            start = juce::jmax (start, previousStart);
            if (! pasted.empty() && start - previousStart < (float) sameTime)
                continue;
            if (! pasted.empty() && start >= w)
                break;
            auto copy = makeCopy (clip, start);
            parent.addChild (copy, childIndex++, m_undoManager);
            pasted.push_back (copy);
            previousStart = start;
        }

        if (! pasted.empty())
        {
            auto& last = pasted.back();
            last.setProperty (IDs::endTime, (double) juce::jmax (w, startOf (last)), m_undoManager);
            const int lastIndex = parent.indexOf (last);
            for (int c = lastIndex + 1; c < parent.getNumChildren(); ++c)
                if (parent.getChild (c).hasType (IDs::Marker))
                {
                    auto next = parent.getChild (c);
                    next.setProperty (IDs::startTime, (double) w, m_undoManager);
                    break;
                }
            closeGaps (m_undoManager);
            for (auto& tree : pasted)
                for (auto* m : objects)
                    if (m->state == tree)
                        selectMarker (m);
        }

        requestMarkerLayout (true, true);
        m_host.commandStatusChanged();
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
    else
    {
        int childIndex = 0;
        for (int j = objects.size(); --j >= 0;)
            if ((double) startOf (objects[j]) <= (double) v + sameTime)
            {
                childIndex = parent.indexOf (objects[j]->state) + 1;
                break;
            }
        const float limit = hasLimit ? endLimit : (songLength > 0.0f ? songLength : std::numeric_limits<float>::max());
        for (const auto& clip : m_clipboard)
        {
            const float start = juce::jmax (0.0f, place (clip));
            if (start >= limit)
                break;
            auto copy = makeCopy (clip, start);
            parent.addChild (copy, childIndex++, m_undoManager);
            pasted.push_back (copy);
            previousStart = start;
        }
        // Free markers stay in time order.
        sortMarkersByStartTime (parent);
        for (auto& tree : pasted)
            for (auto* m : objects)
                if (m->state == tree)
                    selectMarker (m);
        m_host.commandStatusChanged();
    }

    if (snapTime && resolution != 0)
        tidyUpTimings (resolution, false);
    if (after != nullptr && indexOfMarker (after) >= 0)
        deselectMarker (after);
    if (named)
        m_undoManager->beginNewTransaction();
}

void MarkerTrack::pasteMarkersAt (const juce::String& undoName, float f, float b)
{
    float limit = b;
    bool stretch = false;
    if (m_contiguous && m_clipHasRange)
    {
        const double d = m_clipRangeStart, e = m_clipRangeEnd;
        double g = f + (e - d);
        BeatTimingsPtr bars;
        if (auto* model = getBarsModel())
            bars = model->bars();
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
        limit = g < f ? f : (b < 0.0f ? (float) g : juce::jmin (b, (float) g));
        stretch = true;
    }
    pasteMarkers (undoName, true, false, stretch, f, limit);
}

//==============================================================================
juce::String MarkerTrack::toLabChordLabel (const juce::String& label)
{
    if (label == "N")
        return label;
    std::string root, quality, modifier, bass;
    parseChordLabel (label.toStdString(), root, quality, modifier, bass, nullptr);
    std::string q = quality;
    if (q == "m")
        q = "min";
    else if (q.rfind ("mm", 0) == 0)
        q = "minmaj" + q.substr (2);
    else if (q.size() >= 2 && q[0] == 'm' && ! std::isalpha ((unsigned char) q[1]))
        q = "min" + q.substr (1);
    else if (q == "6")
        q = "maj6";
    std::string out = root;
    if (! q.empty())
        out += ":" + q;
    if (! bass.empty() && bass != "1")
        out += "/" + bass;
    return juce::String::fromUTF8 (out.c_str());
}

juce::String MarkerTrack::makeLabText (const juce::ValueTree& markerParent, bool chordLabels)
{
    juce::String text;
    for (const auto& m : markerParent)
    {
        if (! m.hasType (IDs::Marker))
            continue;
        const float start = (float) (double) m.getProperty (IDs::startTime, 0.0);
        const float end = (float) (double) m.getProperty (IDs::endTime, 0.0);
        if (! (start < end))
            continue;
        auto label = m.getProperty (IDs::markerText).toString();
        if (chordLabels)
            label = toLabChordLabel (label);
        // One marker, one line: breaks and tabs in a label become spaces.
        label = label.replaceCharacters ("\r\n\t", "   ");
        text << fixed5 (start) << ' ' << fixed5 (end) << ' ' << label << '\n';
    }
    return text;
}

bool MarkerTrack::saveToLabFile (std::string path, const juce::ValueTree& markerParent, bool chordLabels)
{
    auto& prompt = UserPrompt::get();
    juce::File file;
    if (path.empty())
    {
        auto start = markerParent.getProperty (labFilenameId).toString();
        const auto startFile = start.isNotEmpty() && juce::File::isAbsolutePath (start) ? juce::File (start) : lastLabFile();
        file = prompt.chooseFileToSave ("Save to lab file", startFile, "*.lab");
        if (file == juce::File())
            return false;
        if (file.getFileExtension().isEmpty())
        {
            file = file.withFileExtension (".lab");
            if (file.exists()
                && ! prompt.askOkCancel ("File already exists",
                                         "There's already a file called: " + file.getFullPathName()
                                             + "\n\nAre you sure you want to overwrite it?",
                                         "Overwrite", "Cancel", UserPrompt::Icon::warning))
                return false;
        }
    }
    else
        file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));

    lastLabFile() = file;

    const auto text = makeLabText (markerParent, chordLabels);
    juce::TemporaryFile temp (file);
    bool ok = false;
    {
        juce::FileOutputStream out (temp.getFile());
        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            ok = out.writeText (text, false, false, "\n");
            out.flush();
            ok = ok && out.getStatus().wasOk();
        }
    }
    ok = ok && FileSync::replaceTargetWithTemporary (temp);
    if (! ok)
        prompt.showMessage ("Save to lab file", "Could not write the file:\n" + file.getFullPathName(), UserPrompt::Icon::warning);
    return ok;
}
