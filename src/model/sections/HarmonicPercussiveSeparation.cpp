#include "sections/HarmonicPercussiveSeparation.h"

#include "sections/MedianFilter.h"
#include "sections/SectionDumps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    constexpr int timeWindow = 2 * hpssTimeReach + 1;
    constexpr int frequencyWindow = 41;
    constexpr double harmonicMarginSquared = 64.0;
    constexpr double percussiveMarginSquared = 1.0;
    constexpr double silence = 1e-10;
    constexpr float numeratorOffset = 5e-10f;
    constexpr double denominatorOffset = (double) 1e-9f;

    // The float and double steps are fixed so results do not depend on how
    // the compiler would otherwise contract or widen them.
    float softMask (float own, float other, double otherMarginSquared)
    {
        if ((double) std::fmax (own, other) < silence)
            return 0.0f;

        const float ownSquared = own * own;
        const float otherSquared = other * other;
        const double numerator = (double) std::fma (own, own, numeratorOffset);
        const double denominator = ((double) ownSquared + denominatorOffset) + (double) otherSquared * otherMarginSquared;
        return (float) (numerator / denominator);
    }
}

float harmonicMask (float h, float p)
{
    return softMask (h, p, harmonicMarginSquared);
}

float percussiveMask (float h, float p)
{
    return softMask (p, h, percussiveMarginSquared);
}

std::shared_ptr<Block2d<float>> separateHarmonicPercussive (const Block2d<float>& spectrogram, const std::string& debugFolder)
{
    const int frames = spectrogram.rows;
    const int bands = spectrogram.columns;
    auto harmonic = std::make_shared<Block2d<float>> (frames, bands);

    // Time median of every band. Columns are gathered a block at a time so
    // each pass over the rows reads whole cache lines.
    constexpr int blockWidth = 16;
    std::vector<float> columns ((size_t) blockWidth * (size_t) std::max (frames, 0));
    for (int c0 = 0; c0 < bands; c0 += blockWidth)
    {
        const int width = std::min (blockWidth, bands - c0);
        for (int r = 0; r < frames; ++r)
            for (int j = 0; j < width; ++j)
                columns[(size_t) j * (size_t) frames + (size_t) r] = spectrogram.at (r, c0 + j);
        for (int j = 0; j < width; ++j)
        {
            float* column = columns.data() + (size_t) j * (size_t) frames;
            medianFilter (column, frames, timeWindow, column);
        }
        for (int r = 0; r < frames; ++r)
            for (int j = 0; j < width; ++j)
                harmonic->at (r, c0 + j) = columns[(size_t) j * (size_t) frames + (size_t) r];
    }

    // Frequency median of every frame, one row at a time: the percussive part
    // is only kept as a whole matrix when it goes into the dumps.
    const bool dump = ! debugFolder.empty();
    Block2d<float> percussive;
    if (dump)
        percussive = Block2d<float> (frames, bands);
    std::vector<float> row ((size_t) std::max (bands, 0));
    for (int r = 0; r < frames; ++r)
    {
        medianFilter (spectrogram.row (r), bands, frequencyWindow, row.data());
        float* h = harmonic->row (r);
        for (int c = 0; c < bands; ++c)
        {
            const float p = row[(size_t) c];
            if (dump)
                percussive.at (r, c) = percussiveMask (h[c], p);
            h[c] = harmonicMask (h[c], p);
        }
    }

    if (dump)
    {
        WriteBlock (debugFolder + "/origPower.mat", spectrogram);
        WriteBlock (debugFolder + "/harmMask.mat", *harmonic);
        WriteBlock (debugFolder + "/percMask.mat", percussive);
    }

    for (size_t i = 0; i < harmonic->data.size(); ++i)
        harmonic->data[i] *= spectrogram.data[i];

    if (dump)
    {
        for (size_t i = 0; i < percussive.data.size(); ++i)
            percussive.data[i] *= spectrogram.data[i];
        WriteBlock (debugFolder + "/harmMag.mat", *harmonic);
        WriteBlock (debugFolder + "/percMag.mat", percussive);
    }

    return harmonic;
}
