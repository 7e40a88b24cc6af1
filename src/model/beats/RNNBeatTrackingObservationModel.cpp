/*
 * Sorts the states into beat and non-beat once, then gives the log density of either kind for an
 * activation.
 */
#include "beats/RNNBeatTrackingObservationModel.h"

#include <cmath>

RNNBeatTrackingObservationModel::RNNBeatTrackingObservationModel (const BeatStateSpace& space, double lambda)
    : densityColumns ((size_t) space.numStates, 0), observationLambda (lambda)
{
    // With lambda 16 the border is 0.0625: position 0.05 is a beat state, 0.0625 itself is not.
    const double border = 1.0 / observationLambda;
    for (int32_t s = 0; s < space.numStates; ++s)
        if (space.statePositions[(size_t) s] < border)
            densityColumns[(size_t) s] = 1;
}

double RNNBeatTrackingObservationModel::logNonBeat (float a) const noexcept
{
    return std::log ((1.0 - (double) a) / (observationLambda - 1.0));
}

double RNNBeatTrackingObservationModel::logBeat (float a) noexcept
{
    return (double) std::log (a);
}
