/*
 * Finds the best state path by splitting states by their number of predecessors. The constructor
 * sorts the states with one predecessor into runs and loose states, which need no back-pointer,
 * and lists the others as choice states. step advances all scores by one frame and can note the
 * winning source of each choice state. viterbi drives step over the frames, then walks back from
 * the best final state, stretch by stretch from the end, so the back-pointers of one stretch are
 * all it holds at a time.
 */
#include "beats/HiddenMarkovModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Reads the predecessors of state s from prevStates between transitionStarts[s] and
// transitionStarts[s + 1]. The derived lists are built once here, so the transition model must not
// change afterwards.
HiddenMarkovModel::HiddenMarkovModel (std::shared_ptr<BeatTransitionModel> transitions,
                                      std::shared_ptr<RNNBeatTrackingObservationModel> observations)
    : transitionModel (std::move (transitions)), observationModel (std::move (observations))
{
    const auto S = transitionModel->stateSpace->numStates;
    // The largest index, 32767, is also the largest int16_t.
    if (S > 32768)
        throw std::invalid_argument ("too many beat states for 16-bit back-pointers");
    initialDistribution.assign ((size_t) S, 1.0 / (double) S);

    onlySource.assign ((size_t) S, -1);
    onlySourceLog.assign ((size_t) S, 0.0);
    choiceIndex.assign ((size_t) S, -1);
    for (int32_t s = 0; s < S; ++s)
    {
        const auto first = transitionModel->transitionStarts[(size_t) s];
        const auto end = transitionModel->transitionStarts[(size_t) s + 1];
        if (end - first == 1)
        {
            onlySource[(size_t) s] = transitionModel->prevStates[(size_t) first];
            onlySourceLog[(size_t) s] = transitionModel->logProbabilities[(size_t) first];
        }
        else
        {
            choiceIndex[(size_t) s] = (int32_t) choiceStates.size();
            choiceStates.push_back (s);
        }
    }
    // Groups the single-predecessor states. With onlySource {-1, 0, 1, -1, 3} the runs are [1, 3)
    // and [4, 5), while states 0 and 3 are choice states and are skipped.
    for (int32_t s = 0; s < S;)
    {
        if (onlySource[(size_t) s] < 0)
        {
            ++s;
            continue;
        }
        int32_t end = s;
        while (end < S && end > 0 && onlySource[(size_t) end] == end - 1)
            ++end;
        if (end > s)
            chainRuns.emplace_back (s, end);
        else
            otherOnlyStates.push_back (s++);
        // After a run this jumps to its end; after a loose state s has already moved on and stays.
        s = std::max (s, end);
    }
}

namespace
{
    // cur[i] = (prev[i - 1] + density) + log[i] for a run of states, each
    // density the beat or non-beat one; minus infinity and NaN keep the
    // start value, as a failed comparison does. Built for wider vectors too
    // where the processor has them: the same sums, in the same order.
    __attribute__ ((target_clones ("avx2", "default"), optimize ("tree-vectorize")))
    void advanceChain (const double* prev, const int32_t* columns, const double* logs, double* cur, int32_t count,
                       double nonBeat, double beat)
    {
        constexpr double lowest = std::numeric_limits<double>::lowest();
        for (int32_t i = 0; i < count; ++i)
        {
            // For i = 0 this reads the score just before the run. That is inside the vector,
            // because a run starts at state 1 or later.
            const double v = (prev[i - 1] + (columns[i] != 0 ? beat : nonBeat)) + logs[i];
            cur[i] = v > lowest ? v : lowest;
        }
    }
}

// Sets each current score to the best of previous score + density + log transition. The two
// vectors must be different buffers of one entry per state, since chain states read their
// neighbour's old score. backPointers may be null for scores alone; otherwise it needs one entry
// per choice state.
void HiddenMarkovModel::step (float a, const std::vector<double>& previous, std::vector<double>& current,
                              int16_t* backPointers) const
{
    const auto& tm = *transitionModel;
    const auto* columns = observationModel->densityColumns.data();
    // Index 0 is non-beat and 1 is beat, as in densityColumns. An activation of 0 makes the beat
    // density minus infinity and 1 does so for the other; the scores are then held at the lowest
    // finite double.
    const double densities[2] = { observationModel->logNonBeat (a), RNNBeatTrackingObservationModel::logBeat (a) };
    constexpr double lowest = std::numeric_limits<double>::lowest();
    const auto* only = onlySource.data();
    const auto* onlyLog = onlySourceLog.data();
    const auto* prev = previous.data();
    auto* cur = current.data();
    const auto* starts = tm.transitionStarts.data();
    const auto* sources = tm.prevStates.data();
    const auto* logs = tm.logProbabilities.data();
    for (const auto& [first, end] : chainRuns)
        advanceChain (prev + first, columns + first, onlyLog + first, cur + first, end - first, densities[0], densities[1]);
    for (const int32_t s : otherOnlyStates)
    {
        // Minus infinity and NaN keep the start value, as a failed comparison does.
        const double v = (prev[only[s]] + densities[columns[s]]) + onlyLog[s];
        cur[s] = v > lowest ? v : lowest;
    }
    const auto C = (int32_t) choiceStates.size();
    for (int32_t choice = 0; choice < C; ++choice)
    {
        const int32_t s = choiceStates[(size_t) choice];
        const double d = densities[columns[s]];
        double best = lowest;
        // A state no candidate improves on (only NaN activations do that) still
        // points at a valid state.
        int32_t bestSource = sources[starts[s]];
        for (int32_t k = starts[s]; k < starts[s + 1]; ++k)
        {
            const double v = (prev[sources[k]] + d) + logs[k];
            // Among equal candidates the first listed predecessor wins, so both passes over a
            // stretch make the same choices.
            if (v > best)
            {
                best = v;
                bestSource = sources[k];
            }
        }
        cur[s] = best;
        if (backPointers != nullptr)
            backPointers[choice] = (int16_t) bestSource;
    }
}

std::vector<int32_t> HiddenMarkovModel::viterbi (const float* activations, int N) const
{
    std::vector<int32_t> path;
    if (N <= 0)
        return path;
    const auto S = (size_t) transitionModel->stateSpace->numStates;
    path.resize ((size_t) N);

    std::vector<double> previous (S), current (S);
    for (size_t s = 0; s < S; ++s)
        previous[s] = std::log (initialDistribution[s]);

    // At least 1, so that a model without choice states does not divide by zero below.
    const auto C = std::max<size_t> (choiceStates.size(), 1);
    // Frames whose back-pointers fit the limit: 64 MiB with 100 choice states is 67108864 / 200 =
    // 335544 frames. Even a tiny limit leaves one frame per stretch.
    const auto stretch = (int) std::clamp<size_t> (maxBackPointerBytes / (C * sizeof (int16_t)), 1, (size_t) N);
    // Rounds up: 1000 frames in stretches of 400 make 3, starting at frames 0, 400 and 800.
    const int numStretches = (N + stretch - 1) / stretch;

    // Scores before the first frame of every stretch; one pass without
    // back-pointers finds them when there is more than one stretch.
    std::vector<std::vector<double>> checkpoints;
    checkpoints.push_back (previous);
    if (numStretches > 1)
    {
        for (int t = 0; t < N; ++t)
        {
            if (t > 0 && t % stretch == 0)
                checkpoints.push_back (previous);
            step (activations[t], previous, current, nullptr);
            std::swap (previous, current);
        }
    }

    std::vector<int16_t> backPointers ((size_t) stretch * C);
    int32_t state = -1;
    // Going backwards, each stretch hands its predecessor the state to end in, so the final state
    // is chosen once, in the last stretch.
    for (int k = numStretches - 1; k >= 0; --k)
    {
        const int first = k * stretch;
        const int end = std::min (N, first + stretch);
        previous = checkpoints[(size_t) k];
        for (int t = first; t < end; ++t)
        {
            step (activations[t], previous, current, backPointers.data() + (size_t) (t - first) * C);
            std::swap (previous, current);
        }
        if (state < 0)
        {
            // The best final score; the lowest state among equals.
            state = 0;
            for (size_t s = 1; s < S; ++s)
                if (previous[s] > previous[(size_t) state])
                    state = (int32_t) s;
        }
        for (int t = end - 1; t >= first; --t)
        {
            path[(size_t) t] = state;
            const auto p = onlySource[(size_t) state];
            // choiceIndex is valid here, as a state without a single source was given a place in
            // choiceStates. After the loop state belongs to frame first - 1, where the next
            // stretch to be traced ends.
            state = p >= 0 ? p : backPointers[(size_t) (t - first) * C + (size_t) choiceIndex[(size_t) state]];
        }
    }
    return path;
}
