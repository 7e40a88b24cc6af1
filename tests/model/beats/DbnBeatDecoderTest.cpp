/*
 * Checks the beat decoder from its parts up to whole songs. A state stands for a position within a
 * beat of a given length in frames; states of one beat length form a block that is walked in
 * order, and the tempo can change only from the last state of a block to a first state. The
 * observation model scores an activation for beat and non-beat states, and the Viterbi search
 * finds the best path, from which decode takes the beat times. Most tests share one default
 * decoder, built on first use and never modified.
 */
#include "beats/DbnBeatDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace
{
    constexpr double fps = 44100.0 / 512.0;

    const DbnBeatDecoder& jobDecoder()
    {
        static const auto decoder = DbnBeatDecoder::makeDefault (fps);
        return *decoder;
    }

    // The transitions are stored by destination: those into a state lie between its own start and
    // the next one, so the table has one entry more than there are states.
    int countInto (const BeatTransitionModel& tm, int32_t state)
    {
        return tm.transitionStarts[(size_t) state + 1] - tm.transitionStarts[(size_t) state];
    }

    // A low activation with a pulse of a few frames on every beat.
    std::vector<float> pulses (const std::vector<double>& beatTimes, int frames)
    {
        std::vector<float> a ((size_t) frames, 0.02f);
        for (double t : beatTimes)
        {
            const int c = (int) std::lround (t * fps);
            // The pulse is 0.9 in the centre, about 0.55 one frame away and 0.12 two frames away.
            // Frames outside the signal are skipped, and taking the maximum keeps a neighbouring
            // pulse from being lowered.
            for (int d = -2; d <= 2; ++d)
                if (c + d >= 0 && c + d < frames)
                    a[(size_t) (c + d)] = std::max (a[(size_t) (c + d)], (float) (0.9 * std::exp (-0.5 * d * d)));
        }
        return a;
    }
}

TEST (BeatStateSpace, TheJobsTempoRange)
{
    const BeatStateSpace& s = jobDecoder().stateSpace;
    EXPECT_EQ (s.numIntervals, 71);
    // A beat of n frames has n states, so the total is 24 + 25 + ... + 94 = 71 * 59 = 4189. At
    // this frame rate the range runs from about 215 down to 55 BPM.
    EXPECT_EQ (s.numStates, 4189);
    EXPECT_EQ (s.intervals.front(), 24);
    EXPECT_EQ (s.intervals.back(), 94);
    EXPECT_EQ ((std::vector<int32_t> (s.firstStates.begin(), s.firstStates.begin() + 3)), (std::vector<int32_t> { 0, 24, 49 }));
    EXPECT_EQ (s.firstStates.back(), 4095);
    EXPECT_EQ ((std::vector<int32_t> (s.lastStates.begin(), s.lastStates.begin() + 3)), (std::vector<int32_t> { 23, 48, 74 }));
    EXPECT_EQ (s.lastStates.back(), 4188);
    for (int k = 0; k < 24; ++k)
    {
        // The comparison is exact, so the expected value has to be computed in this form; k / 24.0
        // may differ in the last bit.
        EXPECT_EQ (s.statePositions[(size_t) k], k * (1.0 / 24));
        EXPECT_EQ (s.stateIntervals[(size_t) k], 24);
    }
    for (size_t j = 0; j < s.firstStates.size(); ++j)
        EXPECT_EQ (s.statePositions[(size_t) s.firstStates[j]], 0.0);
    EXPECT_LT (*std::max_element (s.statePositions.begin(), s.statePositions.end()), 1.0);
}

TEST (BeatStateSpace, RoundingAndSmallRanges)
{
    struct Case
    {
        double lo, hi;
        std::vector<int32_t> intervals;
    };
    const Case cases[] = {
        { 23.5, 24.5, { 24, 25 } }, // halves away from zero
        { 23.6, 24.4, { 24 } },
        { 1.0, 1.0, { 1 } },
    };
    for (const auto& c : cases)
    {
        BeatStateSpace s (c.lo, c.hi);
        EXPECT_EQ (s.intervals, c.intervals);
        EXPECT_EQ (s.firstStates.front(), 0);
        EXPECT_EQ (s.lastStates.back(), s.numStates - 1);
    }
    BeatStateSpace one (1.0, 1.0);
    EXPECT_EQ (one.numStates, 1);
    EXPECT_EQ (one.statePositions, std::vector<double> { 0.0 });
    // A range whose lower end is above its upper end is refused, and so is one whose lower end
    // rounds to an interval of 0 frames.
    EXPECT_THROW (BeatStateSpace (30.0, 20.0), std::invalid_argument);
    EXPECT_THROW (BeatStateSpace (0.2, 3.0), std::invalid_argument);
}

TEST (BeatTransitionModel, TheJobsTransitions)
{
    const auto& tm = *jobDecoder().transitionModel;
    const auto& s = jobDecoder().stateSpace;
    EXPECT_EQ (tm.numTransitions(), 6655);
    EXPECT_EQ (tm.transitionStarts[4189], 6655);
    int sameTempo = 0;
    for (int32_t st = 0; st < s.numStates; ++st)
        if (std::find (s.firstStates.begin(), s.firstStates.end(), st) == s.firstStates.end())
            sameTempo += countInto (tm, st);
    // All states except the 71 first ones have a single way in: 4189 - 71 = 4118. The other
    // transitions join blocks.
    EXPECT_EQ (sameTempo, 4118);
    EXPECT_EQ (tm.numTransitions() - sameTempo, 2537);

    // Within a block the path can only step forward, with probability 1 and so log probability 0.
    for (int32_t st = 1; st <= 23; ++st)
    {
        ASSERT_EQ (countInto (tm, st), 1);
        const auto k = (size_t) tm.transitionStarts[(size_t) st];
        EXPECT_EQ (tm.prevStates[k], st - 1);
        EXPECT_EQ (tm.probabilities[k], 1.0);
        EXPECT_EQ (tm.logProbabilities[k], 0.0);
    }

    // Out of the last state of a block: where to, and how likely a steady tempo is.
    auto outOf = [&] (int32_t source) {
        std::vector<std::pair<int32_t, double>> out;
        for (int32_t st = 0; st < s.numStates; ++st)
            for (auto k = tm.transitionStarts[(size_t) st]; k < tm.transitionStarts[(size_t) st + 1]; ++k)
                if (tm.prevStates[(size_t) k] == source)
                    out.push_back ({ s.stateIntervals[(size_t) st], tm.probabilities[(size_t) k] });
        return out;
    };
    const auto from24 = outOf (s.lastStates.front());
    // The weights are exp (-100 * |to / from - 1|). From 24 to 32 this is exp (-33.3), which is
    // kept, and to 33 it is exp (-37.5), which is dropped, so nine targets remain.
    ASSERT_EQ (from24.size(), 9u);
    EXPECT_EQ (from24.front().first, 24);
    EXPECT_EQ (from24.back().first, 32);
    EXPECT_NEAR (from24.front().second, 0.98449614640099, 1e-13);
    const auto from94 = outOf (s.lastStates.back());
    ASSERT_EQ (from94.size(), 34u);
    // 61 to 94 are 34 targets, with the steady tempo last. For long beats one frame is a smaller
    // relative change, so staying is less dominant than at 24.
    EXPECT_EQ (from94.front().first, 61);
    EXPECT_NEAR (from94.back().second, 0.65486850416944, 1e-13);
    double sum = 0;
    for (auto& [i, p] : from94)
        sum += p;
    EXPECT_NEAR (sum, 1.0, 1e-12);

    // The change is measured relative to the source, so the counts differ: interval 24 is reached
    // from 24 to 37, interval 94 from 70 to 94.
    EXPECT_EQ (countInto (tm, s.firstStates.front()), 14);
    EXPECT_EQ (countInto (tm, s.firstStates.back()), 25);
    for (auto f : s.firstStates)
        EXPECT_LE (countInto (tm, f), 50);
}

TEST (BeatTransitionModel, TempoChangeProbabilities)
{
    // Before normalisation 86 → 55 (2.2141e-16) is dropped and 25 → 34 (2.3195e-16) kept.
    const auto p = BeatTransitionModel::tempoChangeProbabilities ({ 86, 25 }, { 55, 34 }, 100.0);
    // Rows are sources and columns targets. No target of 86 is near enough here, so its whole row
    // is dropped and must give 0, not the NaN of a division by a zero sum.
    EXPECT_EQ (p[0][0], 0.0);
    EXPECT_GT (p[1][1], 0.0);

    // Lambda 0 is a case of its own: the exponential would give each change the weight 1, but what
    // is wanted is no change at all.
    const auto identity = BeatTransitionModel::tempoChangeProbabilities ({ 24, 25, 26 }, { 24, 25, 26 }, 0.0);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ (identity[i][j], i == j ? 1.0 : 0.0);

    // With lambda 0 every block's last state leads only to its own first state.
    BeatStateSpace s (24, 30);
    BeatTransitionModel tm (s, 0.0);
    for (size_t j = 0; j < s.firstStates.size(); ++j)
    {
        ASSERT_EQ (countInto (tm, s.firstStates[j]), 1);
        EXPECT_EQ (tm.prevStates[(size_t) tm.transitionStarts[(size_t) s.firstStates[j]]], s.lastStates[j]);
    }
}

TEST (BeatTransitionModel, SparseLayoutGroupsByDestination)
{
    // The arguments are destinations, sources and probabilities. State 0 gets the second and fifth
    // entries, from sources 2 and 1: within a group the input order stays and sources are not
    // sorted.
    const auto [sources, starts, probs] = BeatTransitionModel::buildSparseTransitions ({ 2, 0, 1, 2, 0 }, { 1, 2, 0, 2, 1 },
                                                                                     { 0.1, 0.2, 0.3, 0.4, 0.5 });
    EXPECT_EQ (starts, (std::vector<int32_t> { 0, 2, 3, 5 }));
    EXPECT_EQ (sources, (std::vector<int32_t> { 2, 1, 0, 1, 2 }));
    EXPECT_EQ (probs, (std::vector<double> { 0.2, 0.5, 0.3, 0.1, 0.4 }));
}

TEST (RNNBeatTrackingObservationModel, BeatStatesAndLogDensities)
{
    const auto& om = *jobDecoder().observationModel;
    const auto& s = jobDecoder().stateSpace;
    int beats = 0;
    // The column is 1 for a beat state and 0 for others, so the sum counts the beat states.
    for (auto c : om.densityColumns)
        beats += c;
    EXPECT_EQ (beats, 294);
    auto beatStatesOf = [&] (int interval) {
        const auto j = (size_t) (interval - s.intervals.front());
        int n = 0;
        for (auto st = s.firstStates[j]; st <= s.lastStates[j]; ++st)
            n += om.densityColumns[(size_t) st];
        return n;
    };
    // Beat states are those with a position below 1/16: for 24 frames 0 and 1/24, as 2/24 is
    // already above it.
    EXPECT_EQ (beatStatesOf (24), 2);
    EXPECT_EQ (beatStatesOf (32), 2); // 2/32 = 0.0625 is not below the border
    EXPECT_EQ (beatStatesOf (94), 6);

    // The non-beat density is (1 - a) / 15, here log (0.5 / 15).
    EXPECT_DOUBLE_EQ (om.logNonBeat (0.5f), -3.4011973816621555);
    // The logarithm is taken in single precision and then widened; a double-precision logarithm
    // could fail this exact comparison.
    EXPECT_EQ (RNNBeatTrackingObservationModel::logBeat (0.5f), (double) std::log (0.5f));
    EXPECT_EQ (RNNBeatTrackingObservationModel::logBeat (0.0f), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (om.logNonBeat (1.0f), -std::numeric_limits<double>::infinity());
}

TEST (DbnBeatDecoder, PulseTrainsDecodeToWithinOneFrame)
{
    for (double bpm : { 60.0, 120.0, 180.0 })
    {
        SCOPED_TRACE (bpm);
        std::vector<double> truth;
        // At 180 BPM a beat lasts 28.7 frames, which no single interval matches, so the decoder
        // has to mix neighbouring lengths to stay within a frame.
        for (double t = 1.0; t < 29.0; t += 60.0 / bpm)
            truth.push_back (t);
        std::vector<double> beats;
        jobDecoder().decode (pulses (truth, (int) (30 * fps)), beats);
        ASSERT_EQ (beats.size(), truth.size());
        for (size_t i = 0; i < truth.size(); ++i)
            EXPECT_NEAR (beats[i], truth[i], 1.0 / fps + 1e-9);
    }
}

TEST (DbnBeatDecoder, TempoChangesAndNoise)
{
    // A ramp from 90 to 150 BPM with noise and a missing beat.
    std::vector<double> truth;
    double t = 0.5, bpm = 90;
    while (t < 40)
    {
        truth.push_back (t);
        t += 60.0 / bpm;
        // The tempo rises by 0.75 BPM with each beat.
        bpm += 60.0 / 80;
    }
    auto a = pulses (truth, (int) (41 * fps));
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (0.0f, 0.1f);
    for (auto& v : a)
        v = std::min (0.99f, v + noise (rng));
    // Rounded as in pulses, so exactly the five frames of that pulse are overwritten.
    const int dropped = (int) std::lround (truth[20] * fps);
    for (int d = -2; d <= 2; ++d)
        a[(size_t) (dropped + d)] = 0.03f;

    std::vector<double> beats;
    jobDecoder().decode (a, beats);
    int hits = 0;
    for (double b : beats)
        for (double tr : truth)
            if (std::abs (b - tr) <= 0.07)
            {
                ++hits;
                // A decoded beat counts as one hit at most, so hits cannot exceed the number of
                // decoded beats.
                break;
            }
    EXPECT_GE (hits, (int) truth.size() - 2);
    EXPECT_LE (beats.size(), truth.size() + 2);
}

TEST (DbnBeatDecoder, TrimmingAndEdgeCases)
{
    const auto& decoder = jobDecoder();
    // The old entry must be gone afterwards: decode replaces the contents and does not append.
    std::vector<double> beats { 1.0 };
    decoder.decode ({}, beats);
    EXPECT_TRUE (beats.empty());

    // Just too weak throughout, so trimming leaves nothing to decode.
    decoder.decode (std::vector<float> (500, 0.049f), beats);
    EXPECT_TRUE (beats.empty());

    // A single frame above the threshold: one state, a beat state for a strong activation.
    std::vector<float> one (500, 0.0f);
    one[250] = 0.9f;
    decoder.decode (one, beats);
    ASSERT_EQ (beats.size(), 1u);
    EXPECT_DOUBLE_EQ (beats[0], 250 / fps);

    // Activity that starts at frame 100: every beat includes that offset.
    std::vector<double> truth;
    for (double t = 100 / fps; t < 20; t += 0.5)
        truth.push_back (t);
    auto a = pulses (truth, (int) (21 * fps));
    // The first pulse is centred on frame 100 but starts at 98; clearing up to 99 makes the
    // activity begin exactly at 100.
    std::fill (a.begin(), a.begin() + 100, 0.0f);
    decoder.decode (a, beats);
    ASSERT_FALSE (beats.empty());
    EXPECT_DOUBLE_EQ (beats[0], 100 / fps);
    EXPECT_TRUE (std::is_sorted (beats.begin(), beats.end()));
    // No time may appear twice, which the sorted check alone would let through.
    EXPECT_EQ (std::adjacent_find (beats.begin(), beats.end()), beats.end());

    // Two equal maxima in one beat region: the earlier frame is the beat.
    std::vector<float> tie (300, 0.02f);
    tie[100] = tie[101] = 0.9f;
    tie[150] = tie[151] = 0.9f;
    tie[200] = tie[201] = 0.9f;
    decoder.decode (tie, beats);
    ASSERT_EQ (beats.size(), 3u);
    EXPECT_DOUBLE_EQ (beats[0], 100 / fps);
    EXPECT_DOUBLE_EQ (beats[1], 150 / fps);

    // NaN activations still decode to valid states.
    auto nan = a;
    for (size_t i = 300; i < 340; ++i)
        nan[i] = std::numeric_limits<float>::quiet_NaN();
    // Calls the search directly, without the trimming that decode does first.
    const auto path = decoder.hmm.viterbi (nan);
    for (auto st : path)
        ASSERT_TRUE (st >= 0 && st < decoder.stateSpace.numStates);
}

TEST (HiddenMarkovModel, LongSongsDecodeInBoundedStretchesWithTheSameResult)
{
    std::vector<double> truth;
    for (double t = 0.3; t < 60; t += 0.47)
        truth.push_back (t);
    auto a = pulses (truth, (int) (61 * fps));
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (0.0f, 0.3f);
    for (auto& v : a)
        v = std::min (0.99f, v + noise (rng));

    const auto& decoder = jobDecoder();
    const auto whole = decoder.hmm.viterbi (a);
    HiddenMarkovModel bounded (decoder.transitionModel, decoder.observationModel);
    // About 1000 frames of back-pointers (one per beat interval) at a time: five stretches and a bit.
    bounded.maxBackPointerBytes = (size_t) decoder.stateSpace.numIntervals * 2 * 1000;
    EXPECT_EQ (bounded.viterbi (a), whole);
    // One byte is less than a single frame needs, so this tests the smallest stretches; the result
    // must still be identical. Only 700 frames are decoded here.
    bounded.maxBackPointerBytes = 1;
    EXPECT_EQ (bounded.viterbi (a.data(), 700), decoder.hmm.viterbi (a.data(), 700));
}
