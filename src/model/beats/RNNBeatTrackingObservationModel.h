// How well each beat state explains a frame's beat activation: the first
// 1/lambda of every beat expects a high activation, the rest a low one.
#pragma once

#include "beats/BeatStateSpace.h"

#include <cstdint>
#include <vector>

class RNNBeatTrackingObservationModel
{
public:
    RNNBeatTrackingObservationModel (const BeatStateSpace& stateSpace, double observationLambda);

    // ln((1 − a) / (lambda − 1)) in double precision.
    double logNonBeat (float activation) const noexcept;
    // ln(a) in single precision, widened.
    static double logBeat (float activation) noexcept;

    std::vector<int32_t> densityColumns; // 1 for a beat state
    double observationLambda;
};
