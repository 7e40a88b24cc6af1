// Mel-frequency cepstral coefficients of mono audio, one vector per centred
// short-time frame: periodic Hann window, power spectrum, area-normalised mel
// filterbank, decibels with an 80 dB floor below the maximum, orthonormal DCT-II.
#pragma once

#include <string>
#include <vector>

// Frame t is centred on sample t * hop; the signal is padded by fftSize / 2 on
// each side by padMode: "reflect" (edge sample not repeated), "symmetric"
// (repeated), "edge" (held), anything else zeros. Returns one vector of
// numCoefficients values per frame, 1 + (length + 2 * (fftSize / 2) - fftSize) / hop
// frames in all, or no frames for an empty signal. A signal shorter than the
// padding is mirrored again as often as needed; numCoefficients is capped at
// numMelBands. Throws std::invalid_argument for a non-positive sample rate, an
// FFT size below 2, a hop, band count or coefficient count below 1, or a
// maximum frequency below 1.
std::vector<std::vector<float>> computeMfcc (const float* samplesBegin, const float* samplesEnd,
                                             int sampleRate, int fftSize, int hop, const std::string& padMode,
                                             int numMelBands, int maxFrequency, int numCoefficients);
std::vector<std::vector<float>> computeMfcc (const double* samplesBegin, const double* samplesEnd,
                                             int sampleRate, int fftSize, int hop, const std::string& padMode,
                                             int numMelBands, int maxFrequency, int numCoefficients);

// The steps of computeMfcc that tests and other stages look at on their own.
// The mel scale, in single precision, with its break at 1000 Hz.
float hzToMel (int hz);
float melToHz (float mel);

// The signal with padding samples on each side, as computeMfcc pads it.
std::vector<float> padSignal (const float* samplesBegin, const float* samplesEnd, int padding, const std::string& padMode);

// numMelBands rows of fftSize / 2 + 1 triangular weights, each band scaled to
// unit area, spanning 0 Hz to maxFrequency on the mel scale.
std::vector<std::vector<float>> melFilterbank (int sampleRate, int fftSize, int numMelBands, int maxFrequency);
