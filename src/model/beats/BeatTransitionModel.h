// Which beat state may follow which from one frame to the next, with the log
// probabilities, grouped by destination state (a sparse matrix).
#pragma once

#include "beats/BeatStateSpace.h"

#include <tuple>
#include <vector>

class BeatTransitionModel
{
public:
    // The state space must outlive the model.
    explicit BeatTransitionModel (const BeatStateSpace& stateSpace, double lambda = 100.0);

    // p[i][j] of moving from interval from[i] to interval to[j]; rows sum to 1.
    static std::vector<std::vector<double>> tempoChangeProbabilities (const std::vector<int32_t>& from,
                                                                      const std::vector<int32_t>& to,
                                                                      double lambda);

    // (sources, starts, probabilities) grouped by destination; transitions into
    // one destination keep their input order.
    static std::tuple<std::vector<int32_t>, std::vector<int32_t>, std::vector<double>>
        buildSparseTransitions (const std::vector<int32_t>& destinations, const std::vector<int32_t>& sources,
                                const std::vector<double>& probabilities);

    int32_t numTransitions() const noexcept { return (int32_t) prevStates.size(); }

    std::vector<int32_t> transitionStarts;
    std::vector<int32_t> prevStates;
    std::vector<double> probabilities;
    std::vector<double> logProbabilities;
    const BeatStateSpace* stateSpace;
    double transitionLambda;
};
