// The beat decoder's hidden Markov model: the most likely state path of an
// activation curve (Viterbi in the log domain) in bounded memory.
#pragma once

#include "beats/BeatTransitionModel.h"
#include "beats/RNNBeatTrackingObservationModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class HiddenMarkovModel
{
public:
    // Uniform initial distribution. Throws std::invalid_argument for more than
    // 32768 states (the back-pointers are 16-bit).
    HiddenMarkovModel (std::shared_ptr<BeatTransitionModel> transitions,
                       std::shared_ptr<RNNBeatTrackingObservationModel> observations);

    // One state per activation; empty for no activations.
    std::vector<int32_t> viterbi (const float* activations, int numFrames) const;
    std::vector<int32_t> viterbi (const std::vector<float>& activations) const
    {
        return viterbi (activations.data(), (int) activations.size());
    }

    std::shared_ptr<BeatTransitionModel> transitionModel;
    std::shared_ptr<RNNBeatTrackingObservationModel> observationModel;
    std::vector<double> initialDistribution;

    // Back-pointers are kept only for states with more than one predecessor (the
    // first state of each beat). A song too long for this many bytes of them is
    // decoded in stretches: scores are kept at each stretch's start and each
    // stretch is decoded again, which gives the same path in bounded memory.
    size_t maxBackPointerBytes = size_t { 64 } << 20;

private:
    void step (float activation, const std::vector<double>& previous, std::vector<double>& current,
               int16_t* backPointers) const;

    // The one predecessor of each state that has one (−1 otherwise) and its log probability.
    std::vector<int32_t> onlySource;
    std::vector<double> onlySourceLog;
    // The states that choose among several predecessors, and each state's place in that list.
    std::vector<int32_t> choiceStates;
    std::vector<int32_t> choiceIndex;
    // Runs [first, end) of states whose one predecessor is the state before
    // (most of them: a beat advances a state a frame), and the other states
    // with one predecessor.
    std::vector<std::pair<int32_t, int32_t>> chainRuns;
    std::vector<int32_t> otherOnlyStates;
};
