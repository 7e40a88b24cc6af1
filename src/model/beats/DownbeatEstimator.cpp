/*
 * Tries seven bar layouts over the beat list, four phases of 4 beats and three phases of 3, and
 * returns the best. Two cues are measured per beat, the rise of the low bands and the change of
 * spectrum since the beat before; both are standardised so that neither wins by scale alone, then
 * summed. A layout's score is the mean cue on its supposed downbeats minus the mean on its other
 * beats. Input that is too short or too small returns the default Bars.
 */
#include "beats/DownbeatEstimator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
    // Features below this index lie under about 110 Hz: kick drum and bass.
    constexpr int lowFeatures = 24;

    // Rescales v in place to mean 0 and deviation 1, so {1, 3} becomes {-1, 1}. A constant list
    // becomes zeros instead of dividing by zero.
    void standardise (std::vector<double>& v)
    {
        if (v.empty())
            return;
        const double mean = std::accumulate (v.begin(), v.end(), 0.0) / (double) v.size();
        double var = 0.0;
        for (auto x : v)
            var += (x - mean) * (x - mean);
        const double sd = std::sqrt (var / (double) v.size());
        for (auto& x : v)
            x = sd > 1e-12 ? (x - mean) / sd : 0.0;
    }
}

DownbeatEstimator::Bars DownbeatEstimator::estimate (const std::vector<float>& features, int numFrames, int F,
                                                     double fps, const std::vector<double>& beats)
{
    Bars result;
    const int n = (int) beats.size();
    if (n < 6 || numFrames <= 2 || F <= lowFeatures || (int) features.size() < numFrames * F)
        return result;

    auto at = [&] (int t, int f) { return (double) features[(size_t) t * (size_t) F + (size_t) f]; };
    auto frameOf = [&] (double seconds) { return std::clamp ((int) std::lround (seconds * fps), 0, numFrames - 1); };

    // Low-band onset strength around each beat: downbeats carry the kick and the bass notes.
    std::vector<double> low ((size_t) n, 0.0);
    for (int i = 0; i < n; ++i)
    {
        const int c = frameOf (beats[(size_t) i]);
        double best = 0.0;
        // The flux looks two frames back, so t starts at 2. Taking the largest rise within 3
        // frames tolerates a beat time that is slightly off.
        for (int t = std::max (2, c - 3); t <= std::min (numFrames - 1, c + 3); ++t)
        {
            double flux = 0.0;
            for (int f = 0; f < lowFeatures; ++f)
                flux += std::max (0.0, at (t, f) - at (t - 2, f));
            best = std::max (best, flux);
        }
        low[(size_t) i] = best;
    }

    // Harmonic change at each beat: chords tend to change on bar lines.
    std::vector<std::vector<double>> spectra ((size_t) n, std::vector<double> ((size_t) F, 0.0));
    for (int i = 0; i < n; ++i)
    {
        const int a = frameOf (beats[(size_t) i]);
        // The last beat has no successor and gets up to 40 frames. Two beats that round to one
        // frame still get that frame, through a + 1 below.
        const int b = i + 1 < n ? frameOf (beats[(size_t) i + 1]) : std::min (numFrames, a + 40);
        auto& s = spectra[(size_t) i];
        for (int t = a; t < std::max (a + 1, b); ++t)
            for (int f = 0; f < F; ++f)
                s[(size_t) f] += at (std::min (t, numFrames - 1), f);
        double norm = 0.0;
        for (auto x : s)
            norm += x * x;
        // At unit length the dot product below is a cosine, so loudness drops out and the shape of
        // the spectrum decides.
        norm = std::sqrt (norm);
        if (norm > 0.0)
            for (auto& x : s)
                x /= norm;
    }
    std::vector<double> change ((size_t) n, 0.0);
    for (int i = 1; i < n; ++i)
    {
        double dot = 0.0;
        for (int f = 0; f < F; ++f)
            dot += spectra[(size_t) i][(size_t) f] * spectra[(size_t) i - 1][(size_t) f];
        change[(size_t) i] = 1.0 - dot;
    }
    change[0] = change.size() > 1 ? change[1] : 0.0;

    standardise (low);
    standardise (change);

    double bestScore = -1e300;
    for (int m : { 4, 3 })
        for (int phase = 0; phase < m; ++phase)
        {
            double on = 0.0, off = 0.0;
            int nOn = 0, nOff = 0;
            for (int i = 0; i < n; ++i)
            {
                const double v = low[(size_t) i] + change[(size_t) i];
                // With phase 3 and m 4, beat 0 gives -3, which is not 0, so the first downbeat is
                // beat 3 and the next beat 7.
                if ((i - phase) % m == 0)
                {
                    on += v;
                    ++nOn;
                }
                else
                {
                    off += v;
                    ++nOff;
                }
            }
            if (nOn == 0 || nOff == 0)
                continue;
            const double score = on / nOn - off / nOff;
            // On a tie the earlier layout stays: 4 beats before 3, and the lower phase first.
            if (score > bestScore)
            {
                bestScore = score;
                result.beatsPerBar = m;
                result.firstDownbeat = phase;
            }
        }
    return result;
}
