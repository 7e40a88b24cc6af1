/*
 * Fills a magnitude matrix, stored row after row, with one row per band and one column per hop.
 * The constructor fixes its size from the announced length, and each compute clears and refills
 * it. The row offset set by compute is what getRowFrequency reads, so row frequencies follow the
 * latest shift.
 */
#include "harmony/GaborConstQSpectrogram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

GaborConstQSpectrogram::GaborConstQSpectrogram (int B, double fmin, double ref, int hop, int64_t length)
    : analyser (B, fmin, ref, analysisRate), minFrequency (fmin)
{
    if (hop < 1)
        throw std::invalid_argument ("constant-Q hop size must be positive");
    if (length > std::numeric_limits<int>::max())
        throw std::length_error ("signal too long for the constant-Q analysis");
    // A hop of 600 becomes 2^9 = 512, and a length of 1300 then gives 1300 >> 9 = 2 frames.
    hopLog2 = (int32_t) std::floor (std::log2 ((double) hop));
    hopSize = 1 << hopLog2;
    numBins = analyser.getNumBands();
    numFrames = (int32_t) (std::max<int64_t> (0, length) >> hopLog2);
    magnitudes.assign ((size_t) numBins * (size_t) numFrames, 0.0f);
}

double GaborConstQSpectrogram::getRowFrequency (int row) const
{
    return analyser.getBandCentre (row + rowToBand);
}

void GaborConstQSpectrogram::compute (const std::vector<double>& signal, float shiftSemitones)
{
    const double rowsPerSemitone = getBinsPerOctave() / 12.0;
    const int rows = (int) std::round (rowsPerSemitone * std::abs ((double) shiftSemitones)); // halves away from zero
    rowToBand = shiftSemitones > 0 ? rows : (shiftSemitones < 0 ? -rows : 0);

    std::fill (magnitudes.begin(), magnitudes.end(), 0.0f);
    if (numFrames == 0 || numBins == 0)
        return;
    const int n = (int) std::min<size_t> (signal.size(), (size_t) std::numeric_limits<int>::max());
    // With 36 bands per octave, a shift of -2 semitones moves band 0 to row 6; rows 0 to 5 have no
    // band and keep their zeros.
    if (rowToBand >= 0)
        analyser.render (signal.data(), n, hopSize, numFrames, rowToBand, numBins, magnitudes.data(), numFrames);
    else if (rows < numBins)
        analyser.render (signal.data(), n, hopSize, numFrames, 0, numBins - rows,
                         magnitudes.data() + (size_t) rows * (size_t) numFrames, numFrames);
}
