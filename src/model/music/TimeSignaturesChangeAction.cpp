/*
 * Writes the new signature into its marker, refits the bars from the old start to the next marker
 * in the chosen mode, then stores the signature again and notifies. The markers are captured in
 * the constructor, so the action must be built before they are edited. markerIndex starts at -1,
 * and until it is set perform skips the first write. The keepBeats mode does its own arithmetic in
 * regroupBeats, while the others hand the range to the bars model.
 */
#include "music/TimeSignaturesChangeAction.h"

#include "core/Identifiers.h"
#include "music/BarLineSearch.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <cmath>

namespace
{
    constexpr double timeTolerance = 1e-5;

    using BarLineSearch::barLineAtOrBefore;
    // The first later entry with another bar number, or the last entry.
    constexpr auto nextOtherBar = BarLineSearch::nextBarLine;
}

TimeSignaturesChangeAction::TimeSignaturesChangeAction (BeatsDataModel* bm, TimeSignatureDataModel* ts, int m,
                                                        const TimeSignature& oldTs, const TimeSignature& newTs,
                                                        double tempo, int bars, BeatTimingsPtr saved)
    : barsModel (bm), timeSignatures (ts), mode (m), savedBars (std::move (saved)),
      oldTimeSignature (oldTs), newTimeSignature (newTs), fixedBpm (tempo), numBars (bars)
{
    if (timeSignatures != nullptr)
        markersSnapshot = MarkerListSnapshot (timeSignatures->getTree());
}

bool TimeSignaturesChangeAction::perform()
{
    if (barsModel == nullptr || timeSignatures == nullptr)
        return false;
    const auto current = barsModel->bars();
    // Refused before anything is written; returning false keeps juce::UndoManager from recording
    // the action.
    if (current == nullptr || current->size() < 3)
        return false;

    auto& tree = timeSignatures->getTree();
    if (markerIndex >= 0 && markerIndex < tree.getNumChildren())
    {
        auto marker = tree.getChild (markerIndex);
        TimeSignatureDataModel::writeMarker (marker, newTimeSignature);
    }
    // writeMarker changes the tree behind the model's back, so its parsed list has to go.
    timeSignatures->invalidateCache();

    const double t = oldTimeSignature.startTime;
    const int index = timeSignatures->getIndexAt (t);
    const double e = index >= 0 && index + 1 < tree.getNumChildren()
                         ? (double) tree.getChild (index + 1).getProperty (IDs::startTime, 0.0)
                         : barsModel->getAudioLength();
    // Keeps the range from running backwards when the audio length is smaller than the start, for
    // example still 0.
    const double v = std::max (t, e);

    switch (mode)
    {
        case keepBars:
        {
            const auto& list = *current;
            const auto nearest = BeatsDataModel::findNearestBarLine (list.begin(), list.end(), t);
            // A line is inserted only when none lies at the start already, so a change on an
            // existing bar line adds no second one.
            if (std::abs ((double) nearest->time - t) >= timeTolerance)
                barsModel->insertBarLineAt (false, (float) t);
            barsModel->installTempo();
            break;
        }
        case keepBeats:
            regroupBeats (t, v);
            break;
        case fixedTempo:
            barsModel->setConstantBpmInRange (nullptr, false, t, v, (float) fixedBpm);
            break;
        case equalBars:
            barsModel->setEqualBarsInRange (numBars, nullptr, false, t, v);
            break;
        default:
            break;
    }

    // Goes to the marker in force at the new start, after the bars have been refitted. It stays
    // silent because the next call notifies for both.
    timeSignatures->setTimeSignature (newTimeSignature, false);
    timeSignatures->sendTimeSignaturesChanged();
    return true;
}

// Splits the old bars into single beats and makes every k-th beat a bar line. Going from 4 to 3
// beats with bars at 4, 6 and 8, the beats are 4, 4.5, 5 and so on, and the new lines fall at 4,
// 5.5 and 7.
void TimeSignaturesChangeAction::regroupBeats (double t, double v)
{
    const auto current = barsModel->bars();
    const auto& list = *current;
    const std::size_t n = list.size();
    const int m = juce::jlimit (1, 64, oldTimeSignature.numerator);
    const int k = juce::jlimit (1, 64, newTimeSignature.numerator);

    const std::size_t q = barLineAtOrBefore (list, t);
    const std::size_t r = barLineAtOrBefore (list, v);
    // An entry numbered bar 0 is a pickup and is not divided into beats; they start at the entry
    // after it.
    const std::size_t s = list[q].bar == 0 && q + 1 < n ? q + 1 : q;

    std::vector<double> beats;
    for (std::size_t i = s; i < r && i + 1 < n; ++i)
    {
        const float time = list[i].time;
        if (time >= 0.0f)
            beats.push_back (time);
        if (m >= 2)
        {
            const float next = list[i + 1].time;
            for (int j = 1; j < m; ++j)
            {
                const float p = time + (next - time) * (float) j * (1.0f / (float) m);
                if (p > 0.0f)
                    beats.push_back (p);
            }
        }
    }

    // Carry the beat on from r to the end of the range.
    const auto a = (std::size_t) juce::jlimit (0, (int) n - 1, list[r].bar);
    const auto b = nextOtherBar (list, a);
    double beatLength = 0.0;
    // b equals a when no other bar follows; the length then stays 0 and nothing is carried on.
    if (b != a)
        beatLength = ((double) list[b].time - list[a].time) / juce::jmax (1, timeSignatures->getBeatsPerBarAt (list[a].time));
    // The lower limit also rules out a zero or negative step, with which the loop would not end.
    // From 8.0 with a beat of 0.5 and v at 9.2 it adds 8.0, 8.5 and 9.0.
    if (beatLength > 0.05)
    {
        beats.push_back (list[r].time);
        for (int step = 1; (double) list[r].time + step * beatLength <= v; ++step)
            beats.push_back ((double) list[r].time + step * beatLength);
    }

    // The beat of the first bar where the change starts.
    const double barStart = list[s].time;
    const double barEnd = list[nextOtherBar (list, s)].time;
    const double oldBeatLength = (barEnd - barStart) / m;
    int first = 0;
    // For a bar from 4 to 6 with four beats, t = 5.02 gives 2.04 and so beat 2; t = 5.9 rounds to
    // 4 and is held at 3, the bar's last beat.
    if (oldBeatLength > 0.0)
        first = juce::jlimit (0, m - 1, (int) std::nearbyint ((std::max (t, barStart) - barStart) / oldBeatLength));

    std::vector<float> times;
    const bool placeholder = list[q].bar == 0;
    if (placeholder)
        times.push_back (0.0f);
    for (std::size_t i = (std::size_t) first; i < beats.size(); i += (std::size_t) k)
        times.push_back ((float) beats[i]);

    // With two lines after it, the pickup becomes as long as the first full bar: lines at 1.5 and
    // 3.5 put it at -0.5, so it may lie before time 0.
    if (placeholder && times.size() < 3)
        times.erase (times.begin());   // no pickup to size: a 0 here would land outside the range
    else if (placeholder)
        times[0] = 2.0f * times[1] - times[2];
    // A single line bounds no bar, so the end of the range closes it.
    if (times.size() == 1)
        times.push_back ((float) v);

    barsModel->replaceBarsInRange (nullptr, times.data(), times.data() + times.size(), false, t, v);
}

bool TimeSignaturesChangeAction::undo()
{
    // Only the saved list is checked: perform has already refused null models.
    if (savedBars == nullptr || savedBars->empty())
        return false;
    // Without an added bar line all markers return to their captured state; with one, only the
    // flag on this marker changes here.
    if (! newTimeSignature.addedBar)
    {
        markersSnapshot.restore();
        timeSignatures->setTimeSignature (oldTimeSignature, false);
    }
    else if (auto& tree = timeSignatures->getTree(); markerIndex >= 0 && markerIndex < tree.getNumChildren())
    {
        // The bar line this edit brought leaves with the saved list: the marker,
        // synced onto a bar line that was there before, must not take that one
        // along when the undo of its own insertion removes it.
        tree.getChild (markerIndex).setProperty (IDs::addedBar, false, nullptr);
    }
    // The saved list was an installed one: put it back as it was, not refitted.
    barsModel->replaceBarTimings (savedBars, false, nullptr, false);
    // Also drops the parsed list, which the marker changes above do not all do themselves.
    timeSignatures->sendTimeSignaturesChanged();
    return true;
}

int TimeSignaturesChangeAction::getSizeInUnits()
{
    // juce::UndoManager weighs its history by these units: 100 saved bars count as 2450, and no
    // list as 50.
    return 24 * (int) (savedBars != nullptr ? savedBars->size() : 0) + 50;
}
