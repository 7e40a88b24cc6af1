// Divides a song into sections from its beat-synchronous chroma (structure features:
// embedding, mutual nearest neighbours, time-lag novelty) and names them.
#pragma once

#include "harmony/FeatureMatrix.h"

#include <functional>
#include <string>
#include <vector>

class TovoSegment
{
public:
    virtual ~TovoSegment() = default;

    int32_t embedWindow = 3;          // frames stacked into one window
    float neighbourFraction = 0.04f;  // of the frame count: k of the nearest-neighbour recurrence
    float lagSmoothing = 27.0f;       // width of the Gaussian across time on the time-lag matrix
    float peakWindow = 14.0f;         // minimum frame count; half width of the novelty peak window
    float unusedParameter = 0.0f;

    std::vector<int> boundaries;        // frame indices, first 0, last n − 1
    std::vector<float> boundaryTimes;   // seconds, one per boundary (a full run only)
    std::vector<std::string> labels;    // one per segment (a full run only)
    double duration = 0.0;

    // Reports 10, 20, 30, 40, 70, 80 and 90; true stops the run (what the finished
    // steps produced stays). Rows of chroma are beats; frameTimes their times.
    void computeSegments (const FeatureMatrix& chroma, std::function<bool (int)> progress, double songDuration);

    // The name rule on a list of cluster labels, one per segment ("Intro", "Verse", "A", …).
    static std::vector<std::string> nameSegments (const std::vector<int>& clusterLabels);
    // Letter name number i: "A" … "Z", "AA" … "AZ", "AAA" …
    static std::string letterName (int index);
};
