// Keeps the harmonic part of a constant-Q magnitude spectrogram: median
// filters along time and along frequency give harmonic and percussive
// estimates, and soft masks of power 2 weigh each cell between them.
#pragma once

#include "dsp/Block2d.h"

#include <memory>
#include <string>

// Frames the time median reads either side of its own (its window is twice
// that and one): a stretch of the spectrogram that holds them gives a frame
// the same result as the whole.
inline constexpr int hpssTimeReach = 4;

// spectrogram: one row per frame, one column per band, non-negative. Returns
// the spectrogram times the harmonic mask, of the same shape; the input is
// not changed. With a debug folder set, writes "/origPower.mat",
// "/harmMask.mat", "/percMask.mat", "/harmMag.mat" and "/percMag.mat" there.
std::shared_ptr<Block2d<float>> separateHarmonicPercussive (const Block2d<float>& spectrogram, const std::string& debugFolder);

// The two soft masks of one cell from its time-filtered (h) and
// frequency-filtered (p) values. The harmonic mask holds the percussive
// estimate to a margin of 8; both are 0 where neither estimate reaches 1e-10.
float harmonicMask (float h, float p);
float percussiveMask (float h, float p);
