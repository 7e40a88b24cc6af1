/*
 * Adds up how long each pitch class sounds in the chords, then lets three pairs of major and minor
 * profiles each vote for one of 24 keys. Histogram and profiles are normalised before
 * correlateKeyProfile compares them, so song length and profile scale do not sway the vote. The
 * median at the end is separate and shares no state with the key search.
 */
#include "music/KeyFromChords.h"
#include "music/ChordNames.h"
#include "core/Identifiers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{
    using Profile = std::array<float, 12>;

    // Major and minor profile of each voting pair, indexed by semitones above the tonic.
    const std::array<std::pair<Profile, Profile>, 3> keyProfilePairs { {
        { { 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0 }, { 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0 } },
        { { 5, 2, 3.5f, 2, 4.5f, 4, 2, 4.5f, 2, 3.5f, 1.5f, 4 }, { 5, 2, 3.5f, 4.5f, 2, 4, 2, 4.5f, 3.5f, 2, 1.5f, 4 } },
        { { 0.82f, 0, 0.55f, 0, 0.53f, 0.3f, 0.08f, 1, 0, 0.38f, 0, 0.47f },
          { 0.81f, 0, 0.53f, 0.54f, 0, 0.27f, 0.07f, 1, 0.27f, 0.07f, 0.1f, 0.36f } },
    } };

    // Mean 0 and sample standard deviation 1. A flat vector (no chords at
    // all) becomes all zeros rather than a division by zero.
    void normalise (Profile& v)
    {
        double sum = 0.0;
        for (auto x : v)
            sum += x;
        const auto mean = (float) (sum / 12.0);
        double squares = 0.0;
        for (auto& x : v)
        {
            x -= mean;
            squares += (double) x * (double) x;
        }
        if (squares <= 0.0)
        {
            v.fill (0.0f);
            return;
        }
        // 11 is the count of values less one, as a sample deviation needs: squares of 44 give a
        // scale of 0.5 and leave a sum of squares of 11.
        const double scale = std::sqrt (11.0 / squares);
        for (auto& x : v)
            x = (float) (x * scale);
    }

    int lowestArgMax (const Profile& scores)
    {
        int best = 0;
        // The strict comparison lets the lowest index win a tie.
        for (int i = 1; i < 12; ++i)
            if (scores[(size_t) i] > scores[(size_t) best])
                best = i;
        return best;
    }

    // Finds the k-th smallest value, counting from 1, in a[lo .. hi]. Each pass parks the pivot at
    // the end, gathers the values not above it on the left and drops it into its final place. In
    // {3, 1, 2} with k = 2, the first pivot 1 lands at rank 1, so the search goes on to the right
    // with k = 1 and returns 2.
    double selectRank (double* a, int lo, int hi, int k, int maxPasses)
    {
        double pivot = a[(lo + hi) / 2];
        for (int pass = 0; pass < maxPasses && lo <= hi; ++pass)
        {
            const int mid = (lo + hi) / 2;
            pivot = a[mid];
            std::swap (a[mid], a[hi]);
            int store = lo;
            for (int i = lo; i < hi; ++i)
                if (! (a[i] > pivot))
                    std::swap (a[i], a[store++]);
            std::swap (a[store], a[hi]);

            const int rank = store - lo + 1;
            if (rank == k)
                return pivot;
            if (rank > k)
                hi = store - 1;
            else
            {
                lo = store + 1;
                k -= rank;
            }
        }
        return pivot;
    }
}

std::array<float, 12> correlateKeyProfile (const std::array<float, 12>& profile, const std::array<float, 12>& histogram)
{
    std::array<float, 12> scores {};
    for (int t = 0; t < 12; ++t)
    {
        float d = 0.0f;
        // Lines the profile's tonic up with t: for G (7), histogram entry 7 meets profile entry 0
        // and entry 2, the fifth D, meets entry 7.
        for (int i = 0; i < 12; ++i)
            d += profile[(size_t) ((i - t + 12) % 12)] * histogram[(size_t) i];
        scores[(size_t) t] = d >= 0.001f ? std::sqrt (d) : 0.0f;
    }
    return scores;
}

int estimateKeyFromChords (const juce::ValueTree& chords)
{
    Profile histogram {};
    std::string root, quality, modifier, bass;

    for (const auto& marker : chords)
    {
        const auto start = (float) (double) marker.getProperty (IDs::startTime, 0.0);
        const auto end = (float) (double) marker.getProperty (IDs::endTime, 0.0);
        parseChordLabel (marker.getProperty (IDs::markerText).toString().toStdString(), root, quality, modifier, bass, nullptr);
        if (root == "N")
            continue;
        const int p = chordRootToPitchClass (root.c_str());
        if (p < 0)
            continue;

        // An unknown quality still counts, with the tones listed under "1".
        auto row = chordQualityTones.find (quality);
        if (row == chordQualityTones.end())
            row = chordQualityTones.find ("1");

        const float weight = end - start;
        // Shifts the quality's tones to the root, wrapping past B: for root 7, tone 4 lands on 11.
        // A chord lasting 2 s adds 2 to each of its pitch classes.
        for (int i = 0; i < 12; ++i)
            if (row->second[(size_t) i])
                histogram[(size_t) ((i + p) % 12)] += weight;
    }

    // No chord tone at all (no chords, or only "N"): there is no key to find;
    // the flat histogram would score every key 0 and vote C minor.
    if (std::all_of (histogram.begin(), histogram.end(), [] (float w) { return ! (w > 0.0f); }))
        return -1;

    normalise (histogram);

    std::array<int, 3> votes {};
    for (size_t pair = 0; pair < keyProfilePairs.size(); ++pair)
    {
        auto major = keyProfilePairs[pair].first;
        auto minor = keyProfilePairs[pair].second;
        normalise (major);
        normalise (minor);
        const auto majorScores = correlateKeyProfile (major, histogram);
        const auto minorScores = correlateKeyProfile (minor, histogram);
        const int a = lowestArgMax (majorScores);
        const int b = lowestArgMax (minorScores);
        // Major must score strictly higher; on a tie the vote goes to the minor key.
        votes[pair] = majorScores[(size_t) a] > minorScores[(size_t) b] ? a : 12 + b;
    }

    std::array<int, 24> count {};
    for (auto v : votes)
        ++count[(size_t) v];
    int best = 0;
    for (int key = 1; key < 24; ++key)
        if (count[(size_t) key] > count[(size_t) best])
            best = key;
    // Two equal votes decide. When all three differ, the first pair's vote is taken, not the
    // lowest key number.
    return count[(size_t) best] == 1 ? votes[0] : best;
}

double medianInPlace (double* values, int lastIndex, int maxPasses)
{
    if (values == nullptr || lastIndex < 0)
        return 0.0;
    if (lastIndex == 0)
        return values[0];
    maxPasses = std::max (maxPasses, 1);

    // lastIndex is one less than the count, so an even one means an odd number of values: for 4,
    // rank 3 of 5.
    if (lastIndex % 2 == 0)
        return selectRank (values, 0, lastIndex, (lastIndex + 2) / 2, maxPasses);

    // For an even count the two middle ranks are averaged: 2 and 3 of 4. The second search may
    // start from the reordered array, as a rank does not depend on order; each has its own pass
    // limit.
    const auto first = selectRank (values, 0, lastIndex, (lastIndex + 1) / 2, maxPasses);
    const auto second = selectRank (values, 0, lastIndex, (lastIndex + 1) / 2 + 1, maxPasses);
    return (first + second) * 0.5;
}
