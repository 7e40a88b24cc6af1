/*
 * Finds beat times by trimming the ends of the activations that stay below the threshold,
 * following the state path the model finds through the rest, and taking the strongest frame of
 * each stretch the path marks as a beat. The transition model keeps a pointer to the decoder's own
 * stateSpace member.
 */
#include "beats/DbnBeatDecoder.h"

#include <cmath>

DbnBeatDecoder::DbnBeatDecoder (double minInterval, double maxInterval, double framesPerSecond,
                                double transitionLambda, double observationLambda, float thresholdToUse)
    : stateSpace (minInterval, maxInterval),
      transitionModel (std::make_shared<BeatTransitionModel> (stateSpace, transitionLambda)),
      observationModel (std::make_shared<RNNBeatTrackingObservationModel> (stateSpace, observationLambda)),
      hmm (transitionModel, observationModel),
      threshold (thresholdToUse),
      fps (framesPerSecond)
{
}

std::unique_ptr<DbnBeatDecoder> DbnBeatDecoder::makeDefault (double framesPerSecond)
{
    // Tempos run from 55 to 215 beats per minute; at 86.1328125 frames per second that is about
    // 24.04 to 93.96 frames, rounded to intervals 24 to 94.
    return std::make_unique<DbnBeatDecoder> (framesPerSecond * 60.0 / 215.0, framesPerSecond * 60.0 / 55.0,
                                             framesPerSecond);
}

void DbnBeatDecoder::decode (std::vector<float> activations, std::vector<double>& beats) const
{
    beats.clear();
    const auto total = (int) activations.size();
    if (total == 0)
        return;

    auto reaches = [this] (float a) { return a >= threshold; }; // NaN never reaches
    int first = 0;
    while (first < total && ! reaches (activations[(size_t) first]))
        ++first;
    int last = total;
    while (last > first && ! reaches (activations[(size_t) (last - 1)]))
        --last;
    if (first >= last)
        return;

    // The tail goes first because erasing the front would shift the index last.
    activations.erase (activations.begin() + last, activations.end());
    activations.erase (activations.begin(), activations.begin() + first);
    const auto path = hmm.viterbi (activations);
    const auto n = (int) path.size();
    if (n == 0)
        return;

    const auto& columns = observationModel->densityColumns;
    std::vector<int32_t> flag ((size_t) n);
    for (int t = 0; t < n; ++t)
        flag[(size_t) t] = columns[(size_t) path[(size_t) t]];

    // Holds pairs of start and exclusive end: flags 0, 1, 1, 0, 1 give 1, 3, 4, 5. The two edge
    // checks complete the pairs when the path begins or ends inside a beat.
    std::vector<int> bounds;
    if (flag[0] != 0)
        bounds.push_back (0);
    for (int t = 0; t + 1 < n; ++t)
        if (flag[(size_t) t + 1] != flag[(size_t) t])
            bounds.push_back (t + 1);
    if (flag[(size_t) n - 1] != 0)
        bounds.push_back (n);

    for (size_t b = 0; b + 1 < bounds.size(); b += 2)
    {
        // Equal activations keep the earliest frame.
        int peak = bounds[b];
        for (int t = bounds[b] + 1; t < bounds[b + 1]; ++t)
            if (activations[(size_t) t] > activations[(size_t) peak])
                peak = t;
        // Adding first restores the frames cut from the front: peak 40 after a cut of 10 is frame
        // 50, about 0.58 s.
        beats.push_back ((double) (peak + first) / fps);
    }
}
