/*
 * Finds where a song's structure changes and which of the resulting parts resemble each other.
 * computeSegments turns the chroma into a distance matrix, then into a mutual-neighbour recurrence
 * matrix in time-lag form, and takes the peaks of change between its smoothed columns as
 * boundaries. It then correlates each segment with the whole song, groups segments whose
 * correlation curves match, and passes the group numbers to nameSegments. The steps depend on each
 * other in this order, and a stop request between them leaves labels and boundaryTimes empty.
 */
#include "harmony/TovoSegment.h"

#include "harmony/SelfDistanceMatrix.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
    // Sample standardisation of n values in place (zero spread is left to give NaN).
    void standardise (float* x, size_t n)
    {
        if (n == 0)
            return;
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i)
            sum += x[i];
        const auto mean = (float) (sum / (double) n);
        double ss = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const float d = x[i] - mean;
            ss += (double) (d * d);
        }
        // The values 1, 2, 3 have mean 2 and ss 2, so the factor is 1 and they become -1, 0, 1. A
        // single value gives 0 / 0 and also ends as NaN; later comparisons with NaN are false,
        // which the callers' tests build on.
        const double f = std::sqrt ((double) (n - 1) / ss);
        for (size_t i = 0; i < n; ++i)
            x[i] = (float) ((double) (x[i] - mean) * f);
    }

    float dot (const float* a, const float* b, size_t n)
    {
        float s = 0.0f;
        for (size_t i = 0; i < n; ++i)
            s += a[i] * b[i];
        return s;
    }
}

std::string TovoSegment::letterName (int index)
{
    // Index 25 gives "Z", 26 gives "AA", 27 gives "AB" and 52 gives "AAA": only the last letter
    // varies, and the ones before it are A.
    return std::string ((size_t) (index / 26), 'A') + (char) ('A' + index % 26);
}

std::vector<std::string> TovoSegment::nameSegments (const std::vector<int>& label)
{
    const size_t S = label.size();
    std::vector<std::pair<int, int>> counts; // (label, count) in order of first appearance
    for (int l : label)
    {
        auto it = std::find_if (counts.begin(), counts.end(), [l] (const auto& c) { return c.first == l; });
        if (it == counts.end())
            counts.emplace_back (l, 1);
        else
            ++it->second;
    }
    // The stable sort lets the label heard first win a tie. Labels 0 1 2 1 2 3 sort to 1, 2, 0, 3
    // and are named Intro, Verse, Chorus, Verse, Chorus, Outro.
    std::stable_sort (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    auto inTopTwo = [&] (int l) {
        return (counts.size() > 0 && counts[0].first == l) || (counts.size() > 1 && counts[1].first == l);
    };
    auto countOf = [&] (int l) {
        return std::find_if (counts.begin(), counts.end(), [l] (const auto& c) { return c.first == l; })->second;
    };

    std::map<int, std::string> nameOf;
    std::vector<std::string> used;
    auto isUsed = [&] (const char* n) { return std::find (used.begin(), used.end(), n) != used.end(); };
    int letters = 0;
    std::vector<std::string> names;
    for (size_t k = 0; k < S; ++k)
    {
        const int l = label[k];
        if (auto it = nameOf.find (l); it != nameOf.end())
        {
            names.push_back (it->second);
            continue;
        }
        std::string name;
        // Of the two most frequent labels, the one that appears first becomes the Verse, even if
        // the other is more frequent. Intro, Outro and Break are only for labels that occur once,
        // so a song that opens with a repeated part has no Intro.
        if (countOf (l) > 1)
        {
            if (! isUsed ("Verse") && inTopTwo (l))
                name = "Verse";
            else if (isUsed ("Verse") && ! isUsed ("Chorus") && inTopTwo (l))
                name = "Chorus";
            else
                name = letterName (letters++);
        }
        else if (k == 0)
            name = "Intro";
        else if (k == S - 1)
            name = "Outro";
        else if (! isUsed ("Break") && isUsed ("Chorus") && isUsed ("Verse"))
            name = "Break";
        else
            name = letterName (letters++);
        nameOf[l] = name;
        used.push_back (name);
        names.push_back (name);
    }
    return names;
}

void TovoSegment::computeSegments (const FeatureMatrix& chroma, std::function<bool (int)> callback, double songDuration)
{
    duration = songDuration;
    const auto progress = callback;
    // Clearing first means that an early return cannot leave results of a previous song behind.
    boundaries.clear();
    boundaryTimes.clear();
    labels.clear();
    const int n = chroma.rows, d = chroma.columns;
    // With the default settings 15 beats are the fewest that pass. The embedWindow test makes sure
    // that at least two windows exist to compare.
    if ((float) n <= peakWindow || n < embedWindow + 1 || embedWindow < 1)
        return;

    Block2d<float> D;
    computeSelfDistanceMatrix (chroma, embedWindow, false, D);
    if (progress (10))
        return;

    // Recurrence: each row's k nearest (ties included), kept only where mutual.
    const int k = std::min (n, std::max (1, (int) (neighbourFraction * (float) n)));
    Block2d<float> R (n, n);
    std::vector<float> sorted ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        // nth_element puts the k-th smallest distance at index k - 1 without a full sort. With n =
        // 410 and the default fraction, k is 16; with n = 20 the product is 0.8 and k is raised to
        // 1. The 1e11 on the diagonal keeps a beat from using up one of its own places.
        std::copy (D.row (i), D.row (i) + n, sorted.begin());
        std::nth_element (sorted.begin(), sorted.begin() + (k - 1), sorted.end());
        const float threshold = sorted[(size_t) (k - 1)];
        for (int j = 0; j < n; ++j)
            R.at (i, j) = D.at (i, j) <= threshold ? 1.0f : 0.0f;
        R.at (i, i) = 0.0f;
    }
    D = {};
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (R.at (i, j) != R.at (j, i))
                R.at (i, j) = R.at (j, i) = 0.0f;

    // A repeat at a constant distance in time is a diagonal here; after the rotation it is a
    // horizontal run in the row of its lag, which can be smoothed along time.
    recurrenceToTimeLag (R);
    if (progress (20))
        return;

    // Structure features: every lag smoothed across time by a Gaussian.
    const int taps = std::min (n, (int) std::round (3.0f * lagSmoothing + 1.0f));
    if (taps >= 2)
    {
        // The kernel needs an odd length to have a centre: 82 taps give c = 41 and K = 83. The
        // weights run out to three standard deviations on both sides and are scaled to sum 1, so a
        // constant row keeps its value.
        const int K = taps | 1, c = taps / 2;
        std::vector<float> g ((size_t) K);
        g[(size_t) c] = 1.0f;
        for (int j = 1; j <= c; ++j)
        {
            const double x = 3.0 * j / c;
            g[(size_t) (c + j)] = g[(size_t) (c - j)] = (float) std::exp (-0.5 * x * x);
        }
        double sum = 0.0;
        for (float v : g)
            sum += v;
        for (auto& v : g)
            v = (float) (v * (1.0 / sum));

        // The row is mirrored at both ends so that the kernel has values to cover there: with c =
        // 2, a b c d becomes b a a b c d d c. Working from this copy also allows the result to go
        // straight back into the row.
        std::vector<float> ext ((size_t) (n + 2 * c));
        for (int l = 0; l < n; ++l)
        {
            float* row = R.row (l);
            for (int i = 0; i < c; ++i)
            {
                ext[(size_t) i] = row[c - 1 - i];
                ext[(size_t) (n + c + i)] = row[n - 1 - i];
            }
            std::copy (row, row + n, ext.begin() + c);
            for (int t = 0; t < n; ++t)
                row[t] = dot (ext.data() + t, g.data(), (size_t) K);
        }
    }
    if (progress (30))
        return;

    // Novelty between successive columns, scaled to 0 … 1.
    std::vector<float> nc ((size_t) n, 0.0f);
    for (int l = 0; l < n; ++l)
    {
        const float* row = R.row (l);
        for (int t = 0; t + 1 < n; ++t)
            nc[(size_t) t] += (row[t] - row[t + 1]) * (row[t] - row[t + 1]);
    }
    R = {};
    const float lo = *std::min_element (nc.begin(), nc.end()), hi = *std::max_element (nc.begin(), nc.end());
    // The last entry has no successor and stays 0, so lo is 0. If nothing changes in the whole
    // song, hi is 0 too and the values become NaN; no peak test then holds, and the song stays one
    // section.
    for (auto& v : nc)
        v = (v - lo) * (1.0f / (hi - lo));

    boundaries.push_back (0);
    if (n >= 3)
    {
        // With peakWindow 14, w is 28 and h is 14: a peak must be the highest from 14 beats before
        // it to 13 after it. The earlier of two equal peaks wins, so accepted boundaries lie at
        // least 14 beats apart.
        const int w = (int) (2.0f * peakWindow), h = w / 2;
        for (int t = 1; t <= n - 2; ++t)
        {
            if (! (nc[(size_t) t - 1] < nc[(size_t) t] && nc[(size_t) t] > nc[(size_t) t + 1]))
                continue;
            const int first = std::max (t - h, 0), last = std::min (n - 1, t + w - h);
            int best = first;
            for (int i = first + 1; i < last; ++i)
                if (nc[(size_t) i] > nc[(size_t) best])
                    best = i;
            if (best == t)
                boundaries.push_back (t);
        }
    }
    if (boundaries.back() < n - 1)
        boundaries.push_back (n - 1);
    if (progress (40))
        return;

    // Each segment's profile: its standardised chroma correlated with every stretch of the song.
    const size_t S = boundaries.size() - 1;
    std::vector<std::vector<float>> profiles (S);
    std::vector<float> block, other;
    for (size_t s = 0; s < S; ++s)
    {
        const int len = boundaries[s + 1] - boundaries[s];
        const size_t size = (size_t) len * (size_t) d;
        if (len <= 0)
            continue;
        block.assign (chroma.row (boundaries[s]), chroma.row (boundaries[s]) + size);
        standardise (block.data(), size);
        // The offsets run over n - len positions, so a segment of 20 beats in a song of 100 gets a
        // curve of 80 values. Longer segments therefore have shorter curves.
        for (int o = 0; o < n - len; ++o)
        {
            other.assign (chroma.row (o), chroma.row (o) + size);
            standardise (other.data(), size);
            profiles[s].push_back (dot (block.data(), other.data(), size));
        }
        standardise (profiles[s].data(), profiles[s].size());
    }
    if (progress (70))
        return;

    Block2d<float> sim ((int) S, (int) S);
    for (size_t i = 0; i < S; ++i)
    {
        for (size_t j = 0; j < S; ++j)
        {
            const bool jShorter = profiles[j].size() <= profiles[i].size();
            const auto& shorter = jShorter ? profiles[j] : profiles[i];
            const auto& longer = jShorter ? profiles[i] : profiles[j];
            // The shorter curve slides along the longer one and the best match counts. A negative
            // or NaN product never replaces the starting 0.
            float best = 0.0f;
            if (! shorter.empty())
                for (size_t shift = 0; shift <= longer.size() - shorter.size(); ++shift)
                    if (const float v = dot (shorter.data(), longer.data() + shift, shorter.size()); v > best)
                        best = v;
            sim.at ((int) i, (int) j) = best;
        }
        // Each row is scaled by itself, so sim is no longer symmetric, and scores may be compared
        // only within one row.
        standardise (sim.row ((int) i), S);
    }
    if (progress (80))
        return;

    std::vector<int> cluster (S, -1);
    for (size_t i = 0; i < S; ++i)
    {
        // Segment j joins i when it scores more than half of what i scores against itself. With a
        // single segment the row is NaN, nothing passes, and the label stays -1, which
        // nameSegments turns into "Intro".
        const float threshold = 0.5f * sim.at ((int) i, (int) i);
        int current = (int) i;
        for (size_t j = 0; j < S; ++j)
        {
            if (! (sim.at ((int) i, (int) j) > threshold))
                continue;
            if (cluster[j] == -1)
                cluster[j] = current;
            else
                current = cluster[j];
        }
        // Segment i met a member of an older cluster, so the two are joined. If 0 has claimed 3,
        // and 1 then claims 1 and 2 before it reaches 3, current turns to 0 and segments 1 and 2
        // are relabelled from 1 to 0.
        if (current != (int) i)
            for (size_t j = i; j < S; ++j)
                if (cluster[j] == (int) i)
                    cluster[j] = current;
    }
    if (progress (90))
        return;

    labels = nameSegments (cluster);
    // A window is indexed by its last row, so it stands for the rows (m - 1) / 2
    // earlier, and the novelty at t compares t with t + 1: the new part starts
    // 1 - (m - 1) / 2 rows after a peak (on the peak for the usual m = 3).
    const int shift = 1 - (embedWindow - 1) / 2;
    // The first and last boundary stay put. The clamp holds the shifted ones in rising order,
    // measured against the neighbour already moved: with embedWindow 5 the shift is -1 and a peak
    // at 40 becomes 39.
    for (size_t b = 1; b + 1 < boundaries.size(); ++b)
        boundaries[b] = std::clamp (boundaries[b] + shift, boundaries[b - 1] + 1, boundaries.back() - 1);
    for (int b : boundaries)
        boundaryTimes.push_back ((size_t) b < chroma.frameTimes.size() ? (float) chroma.frameTimes[(size_t) b]
                                                                       : (float) b * chroma.framePeriod);
    // The last section ends with the song rather than at its last beat.
    boundaryTimes.back() = (float) duration;
}
