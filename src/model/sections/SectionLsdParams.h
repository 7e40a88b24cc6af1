// The settings of the Laplacian section segmentation, filled by the callers
// of the section job; the defaults are the values the application uses.
#pragma once

#include <cstdint>

struct SectionLsdParams
{
    int32_t lagFilterSize = 7;    // median along time on each time-lag row
    int32_t neighbourWidth = 1;   // half-width of the band kept out of the nearest neighbours
    int32_t eigenSmoothSize = 13; // median along time on each eigenvector
    int32_t distanceWindow = 1;   // beat vectors compared as one in the self-distances
    int32_t numMelBands = 128;
    int32_t numMfcc = 13;
    bool cosineDistance = true;     // otherwise squared Euclidean
    float recurrenceWeight = -1.0f; // negative: balanced against the path term automatically
    bool meanSyncConstQ = false;    // beat aggregation of the constant-Q features: mean, else median
    int32_t unused1 = 5;
    bool fuseLevels = true;       // levels by fusion and alignment, else one unfused level per clustering row
    int32_t sizeDivisor = 1;      // when not 1, the three filter sizes are divided by it and made odd
    int32_t numNeighbours = -1;   // -1: 2 ceil(sqrt(n - 2w + 1)), -2: ceil(2 log2 n) + 1
    int32_t unused2 = 10;
    int32_t unused3 = 30;
};
