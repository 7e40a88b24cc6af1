// Turns a beat activation curve into beat times with a dynamic Bayesian
// network: trims quiet ends, decodes the best state path, one beat per beat region.
#pragma once

#include "beats/BeatStateSpace.h"
#include "beats/BeatTransitionModel.h"
#include "beats/HiddenMarkovModel.h"
#include "beats/RNNBeatTrackingObservationModel.h"

#include <memory>
#include <vector>

class DbnBeatDecoder
{
public:
    // Builds the state space over [minInterval, maxInterval] frames, then the
    // transition model, the observation model and the hidden Markov model.
    DbnBeatDecoder (double minInterval, double maxInterval, double framesPerSecond,
                    double transitionLambda = 100.0, double observationLambda = 16.0, float threshold = 0.05f);

    // The decoder the beat job uses: 55 to 215 BPM at the given frame rate.
    static std::unique_ptr<DbnBeatDecoder> makeDefault (double framesPerSecond);

    // Clears beats and appends the beat times in seconds, ascending. Only reads
    // the decoder, so several threads may decode at once.
    void decode (std::vector<float> activations, std::vector<double>& beats) const;

    BeatStateSpace stateSpace;
    std::shared_ptr<BeatTransitionModel> transitionModel;
    std::shared_ptr<RNNBeatTrackingObservationModel> observationModel;
    HiddenMarkovModel hmm;
    float threshold;
    double fps;
};
