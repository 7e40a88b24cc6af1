/*
 * Snaps chord starts to beats, scores each candidate meter by how unevenly the chord changes
 * spread over its beats, and writes the winner into the song's models. The estimate function takes
 * both models from the store, lets choose do the arithmetic, then stores the signature before the
 * bar lines. Without chords the histograms stay zero, so the first positive meter wins with phase
 * 0.
 */
#include "beats/BarsFromChordChanges.h"

#include "core/BeatTimings.h"
#include "core/DataModelStore.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <algorithm>
#include <cmath>

std::vector<int> BarsFromChordChanges::chordBeatIndices (const std::vector<double>& beats, const juce::ValueTree& chords)
{
    std::vector<int> indices;
    const int n = (int) beats.size();
    for (const auto& chord : chords)
    {
        const double t = (double) chord.getProperty ("startTime", 0.0);
        if (n == 0)
        {
            indices.push_back (-1);
            continue;
        }
        if (t < beats[0])
        {
            indices.push_back (0);
            continue;
        }
        // The last beat stands when no earlier one lies at or after t.
        int j = n - 1;
        for (int i = 0; i < n - 1; ++i)
            if (beats[(size_t) i] >= t)
            {
                j = i;
                break;
            }
        // The nearer neighbour wins and a tie goes to the earlier beat: with beats at 1.0 and 2.0,
        // a chord at 1.5 gets the beat at 1.0.
        if (j > 0 && t - beats[(size_t) j - 1] <= beats[(size_t) j] - t)
            --j;
        indices.push_back (j);
    }
    return indices;
}

BarsFromChordChanges BarsFromChordChanges::choose (const std::vector<double>& beats, const std::vector<int>& meters,
                                                   const juce::ValueTree* chords)
{
    BarsFromChordChanges result;
    std::vector<int> indices;
    if (chords != nullptr && chords->isValid())
        indices = chordBeatIndices (beats, *chords);

    float bestScore = 0.0f;
    std::vector<float> bestHistogram;
    bool first = true;
    for (int m : meters)
    {
        if (m <= 0)
            continue;
        std::vector<float> h ((size_t) m, 0.0f);
        for (size_t i = 0; i + 1 < indices.size(); ++i)
        {
            const int c = indices[i], next = indices[i + 1];
            // Chords that fall on no beat (no beats at all) say nothing about the bars.
            if (c <= 0 || next < 0)
                continue;
            // A chord votes for its place in the bar with its length in beats, capped at two bars
            // to limit the weight of one long chord. The last chord has no successor and casts no
            // vote.
            h[(size_t) (c % m)] += (float) std::min (next - c, 2 * m);
        }
        float sum = 0.0f;
        for (float v : h)
            sum += v;
        const float mean = sum / (float) m;
        float score = 0.0f;
        for (float v : h)
            score += (v - mean) * (v - mean);
        // This is the sample variance of the votes. Changes at beats 1, 5, 9 and 13 give meter 4
        // the votes 0, 12, 0, 0 and a score of 36, while meter 3 gets 4, 4, 4 and scores 0.
        score = m > 1 ? score / (float) (m - 1) : 0.0f;
        // Only a strictly higher score replaces the winner, so list order settles ties.
        if (first || score > bestScore)
        {
            first = false;
            bestScore = score;
            result.meter = m;
            bestHistogram = h;
        }
    }
    result.phase = 0;
    for (int k = 1; k < (int) bestHistogram.size(); ++k)
        if (bestHistogram[(size_t) k] > bestHistogram[(size_t) result.phase])
            result.phase = k;
    // The step can't be zero: meter is 4 by default and otherwise a positive candidate.
    for (int b = result.phase; b < (int) beats.size(); b += result.meter)
        result.barBeats.push_back (b);
    return result;
}

void estimateBarsFromChordChanges (const std::vector<double>& beats, const std::vector<int>& meters,
                                   const juce::ValueTree* chords, const DataModelStore& store,
                                   juce::UndoManager* undoManager)
{
    auto& barsModel = store.Get<BeatsDataModel> ("Bars");
    auto& signatures = store.Get<TimeSignatureDataModel> ("TimeSignatures");
    const auto bars = BarsFromChordChanges::choose (beats, meters, chords);

    auto ts = signatures.getTimeSignatureAt (0.0);
    ts.numerator = bars.meter;
    // A song without a signature marker would otherwise lose the meter.
    if (signatures.getTree().getNumChildren() == 0)
    {
        signatures.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker (ts), nullptr);
        signatures.invalidateCache();
    }
    signatures.setTimeSignature (ts, true);

    auto list = std::make_shared<BeatTimings>();
    const float rate = barsModel.getSampleRate();
    int number = 1;
    for (int b : bars.barBeats)
    {
        BarBeat entry;
        entry.time = (float) beats[(size_t) b];
        entry.bar = number++;
        entry.beat = 1;
        entry.samplePos = (int) std::nearbyint (rate * entry.time);
        list->push_back (entry);
    }
    barsModel.setBarTimings (list, false, undoManager, true);
}
