// A chroma sequence: a matrix of one row per frame (or per beat interval) with its
// timing; usable wherever a Block2d<float> is read.
#pragma once

#include "dsp/Block2d.h"

#include <vector>

struct FeatureMatrix : Block2d<float>
{
    using Block2d<float>::Block2d;

    float framePeriod = 0.0f;        // seconds per row; 0 for beat-synchronous rows
    std::vector<double> frameTimes;  // start of each beat-synchronous row in seconds; empty otherwise
};
