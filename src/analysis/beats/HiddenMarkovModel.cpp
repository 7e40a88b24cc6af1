/*
 * Finds the most likely sequence of beat states for a row of activations with the Viterbi
 * algorithm, keeping the memory for back-pointers bounded. The constructor separates states with a
 * single source, whose way back is fixed, from the choice states, which alone need back-pointers.
 * step() moves all scores on by one frame. viterbi() saves the scores at the start of each stretch
 * of frames, then replays the stretches from last to first and follows the back-pointers through
 * each.
 */
#include "analysis/beats/HiddenMarkovModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

HiddenMarkovModel::HiddenMarkovModel (std::shared_ptr<BeatTransitionModel> transitions,
                                      std::shared_ptr<RNNBeatTrackingObservationModel> observations)
    : transitionModel (std::move (transitions)), observationModel (std::move (observations))
{
    const auto S = transitionModel->stateSpace->numStates;
    // 32768 states have 32767 as their highest index, the largest value an int16_t holds.
    if (S > 32768)
        throw std::invalid_argument ("too many beat states for 16-bit back-pointers");
    initialDistribution.assign ((size_t) S, 1.0 / (double) S);

    onlySource.assign ((size_t) S, -1);
    onlySourceLog.assign ((size_t) S, 0.0);
    choiceIndex.assign ((size_t) S, -1);
    for (int32_t s = 0; s < S; ++s)
    {
        // The sources of state s lie from transitionStarts[s] up to, not including,
        // transitionStarts[s + 1]: starts of 0, 1, 4 give state 0 one source and state 1 three.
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
}

void HiddenMarkovModel::step (float a, const std::vector<double>& previous, std::vector<double>& current,
                              int16_t* backPointers) const
{
    const auto& tm = *transitionModel;
    const auto* columns = observationModel->densityColumns.data();
    // Worked out once per frame; the state's column picks 0 for non-beat or 1 for beat.
    const double densities[2] = { observationModel->logNonBeat (a), RNNBeatTrackingObservationModel::logBeat (a) };
    constexpr double lowest = std::numeric_limits<double>::lowest();
    const auto S = (int32_t) current.size();
    const auto* only = onlySource.data();
    const auto* onlyLog = onlySourceLog.data();
    const auto* prev = previous.data();
    auto* cur = current.data();
    const auto* starts = tm.transitionStarts.data();
    const auto* sources = tm.prevStates.data();
    const auto* logs = tm.logProbabilities.data();
    int32_t choice = 0;
    for (int32_t s = 0; s < S; ++s)
    {
        const double d = densities[columns[s]];
        const int32_t p = only[s];
        if (p >= 0)
        {
            // Minus infinity and NaN keep the start value, as a failed comparison does.
            const double v = (prev[p] + d) + onlyLog[s];
            cur[s] = v > lowest ? v : lowest;
            continue;
        }
        double best = lowest;
        // A state no candidate improves on (only NaN activations do that) still
        // points at a valid state.
        int32_t bestSource = sources[starts[s]];
        for (int32_t k = starts[s]; k < starts[s + 1]; ++k)
        {
            const double v = (prev[sources[k]] + d) + logs[k];
            // Strictly greater, so the first source wins a tie.
            if (v > best)
            {
                best = v;
                bestSource = sources[k];
            }
        }
        cur[s] = best;
        if (backPointers != nullptr)
            backPointers[choice] = (int16_t) bestSource;
        // Counts in the constructor's ascending order, so choice equals choiceIndex[s]; it
        // advances without back-pointers too.
        ++choice;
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
    // Frames whose back-pointers fit the limit. With 100 choice states a frame takes 200 bytes, so
    // a limit of 1,000,000 would allow 5000 frames, and 12,000 frames would make 3 stretches.
    const auto stretch = (int) std::clamp<size_t> (maxBackPointerBytes / (C * sizeof (int16_t)), 1, (size_t) N);
    const int numStretches = (N + stretch - 1) / stretch;

    // Scores before the first frame of every stretch; one pass without
    // back-pointers finds them when there is more than one stretch.
    std::vector<std::vector<double>> checkpoints;
    checkpoints.push_back (previous);
    if (numStretches > 1)
    {
        for (int t = 0; t < N; ++t)
        {
            // Saved before the step, so checkpoint k holds the scores that frame k * stretch
            // starts from.
            if (t > 0 && t % stretch == 0)
                checkpoints.push_back (previous);
            step (activations[t], previous, current, nullptr);
            std::swap (previous, current);
        }
    }

    std::vector<int16_t> backPointers ((size_t) stretch * C);
    int32_t state = -1;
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
        // True only for the last stretch, which is handled first; earlier ones go on from the
        // state carried over the boundary.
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
            // At the stretch's first frame this gives the state for the last frame of the stretch
            // before.
            state = p >= 0 ? p : backPointers[(size_t) (t - first) * C + (size_t) choiceIndex[(size_t) state]];
        }
    }
    return path;
}
