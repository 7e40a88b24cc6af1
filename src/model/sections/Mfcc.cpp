/*
 * Computes mel-frequency cepstral coefficients, one row per hop. Each frame is windowed,
 * transformed, reduced to a power per mel band and stored; once all frames are in, the bands are
 * turned into decibels, limited to a range below the loudest value, and projected onto cosines.
 * The limit depends on the peak of the whole signal, so the band matrix must be complete before
 * the later steps start. The public overloads for float and double samples share one template.
 */
#include "sections/Mfcc.h"

#include <Eigen/Core>
#include <unsupported/Eigen/FFT>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>

namespace
{
    using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    constexpr float twoPi = 6.2831855f;
    constexpr float pi = 3.14159274f;

    // Index into a signal of length n for a position outside it; the mirror
    // repeats with its period, so inputs shorter than the padding still work.
    long long reflectIndex (long long i, long long n)
    {
        // A single sample has no mirror partner, and its period of 0 would make the modulo below
        // divide by zero.
        if (n == 1)
            return 0;
        // The edge sample is not repeated, hence a period of 2(n - 1). For n = 4, position -1 maps
        // to 5 and then to 1, and position 4 maps to 2.
        const long long period = 2 * (n - 1);
        long long m = i % period;
        if (m < 0)
            m += period;
        return m < n ? m : period - m;
    }

    long long symmetricIndex (long long i, long long n)
    {
        // Here the edge sample is repeated, hence a period of 2n. For n = 4, position -1 maps to 7
        // and then to 0, and position 4 maps to 3.
        const long long period = 2 * n;
        long long m = i % period;
        if (m < 0)
            m += period;
        return m < n ? m : period - 1 - m;
    }
}

// Linear below 1000 Hz and logarithmic from there on; the two pieces meet at about 15 mel. 500 Hz
// gives 7.5 mel.
float hzToMel (int hz)
{
    if (hz < 1000)
        return (float) hz * 0.015f;
    return 15.000001f + std::log ((float) hz * 0.001f) * 14.545079f;
}

// Inverse of hzToMel, switching formula at the mel value of 1000 Hz, so 7.5 mel gives 500 Hz
// again. The constants of the two functions belong together and must change together.
float melToHz (float mel)
{
    if (mel > 15.000001f)
        return 1000.0f * std::exp (0.068751775f * mel - 1.0312767f);
    return mel * 66.666664f;
}

// Samples 1 2 3 with a padding of 2 become 3 2 1 2 3 2 1 for "reflect", 2 1 1 2 3 3 2 for
// "symmetric" and 1 1 1 2 3 3 3 for "edge". Other modes pad with zeros, as does an empty signal,
// which has nothing to mirror.
std::vector<float> padSignal (const float* samplesBegin, const float* samplesEnd, int padding, const std::string& padMode)
{
    const long long n = samplesEnd - samplesBegin;
    const long long p = std::max (padding, 0);
    std::vector<float> padded ((size_t) (n + 2 * p), 0.0f);
    std::copy (samplesBegin, samplesEnd, padded.begin() + p);
    if (n == 0)
        return padded;

    for (long long j = 0; j < p; ++j)
    {
        const long long left = j - p;       // position before the first sample
        const long long right = n + j;      // position after the last sample
        float l = 0.0f, r = 0.0f;
        if (padMode == "reflect")
        {
            l = samplesBegin[reflectIndex (left, n)];
            r = samplesBegin[reflectIndex (right, n)];
        }
        else if (padMode == "symmetric")
        {
            l = samplesBegin[symmetricIndex (left, n)];
            r = samplesBegin[symmetricIndex (right, n)];
        }
        else if (padMode == "edge")
        {
            l = samplesBegin[0];
            r = samplesBegin[n - 1];
        }
        padded[(size_t) j] = l;
        padded[(size_t) (p + n + j)] = r;
    }
    return padded;
}

// Builds one triangle per band over the FFT bins. The corner frequencies are evenly spaced in mel,
// and neighbouring triangles overlap: each one peaks where the next begins.
std::vector<std::vector<float>> melFilterbank (int sampleRate, int fftSize, int numMelBands, int maxFrequency)
{
    const int bins = fftSize / 2 + 1;
    const float binWidth = (float) sampleRate / (float) fftSize;

    const float melMax = hzToMel (maxFrequency);
    std::vector<float> hz ((size_t) numMelBands + 2);
    for (int i = 0; i < numMelBands + 1; ++i)
        hz[(size_t) i] = melToHz ((float) i * melMax / (float) (numMelBands + 1));
    // The last corner is taken from melMax directly, so it does not pick up rounding from the
    // multiply and divide in the loop.
    hz[(size_t) numMelBands + 1] = melToHz (melMax);

    std::vector<std::vector<float>> weights ((size_t) numMelBands, std::vector<float> ((size_t) bins, 0.0f));
    for (int i = 0; i < numMelBands; ++i)
    {
        const float lo = hz[(size_t) i], centre = hz[(size_t) i + 1], hi = hz[(size_t) i + 2];
        const float rise = 1.0f / (centre - lo);
        const float fall = 1.0f / (hi - centre);
        // Scales each triangle to unit area in Hz, so wide high bands do not outweigh narrow low
        // ones.
        const float area = 2.0f / (hi - lo);
        for (int k = 0; k < bins; ++k)
        {
            const float f = (float) k * binWidth;
            const float lower = (f - lo) * rise;
            const float upper = (hi - f) * fall;
            // The smaller of the two slopes forms the triangle, and it is negative outside it.
            // With corners 100, 200 and 300 Hz, a bin at 150 Hz gets min(0.5, 1.5) * 0.01 = 0.005.
            weights[(size_t) i][(size_t) k] = std::fmax (0.0f, std::fmin (lower, upper)) * area;
        }
    }
    return weights;
}

namespace
{
    enum class Pad
    {
        reflect,
        symmetric,
        edge,
        zeros
    };

    // Resolves the mode once, so that no strings are compared per sample. Unknown names mean
    // zeros, as in padSignal.
    Pad padOf (const std::string& mode)
    {
        return mode == "reflect" ? Pad::reflect : mode == "symmetric" ? Pad::symmetric : mode == "edge" ? Pad::edge : Pad::zeros;
    }

    // Sample i of the signal padded on each side as padSignal pads it.
    template <typename Sample>
    float paddedSample (const Sample* x, long long n, long long i, Pad pad)
    {
        // Positions inside the signal need no mapping. The cases below need n to be at least 1,
        // which mfccOf ensures by returning early for an empty signal.
        if (i >= 0 && i < n)
            return (float) x[i];
        switch (pad)
        {
            case Pad::reflect: return (float) x[reflectIndex (i, n)];
            case Pad::symmetric: return (float) x[symmetricIndex (i, n)];
            case Pad::edge: return (float) x[i < 0 ? 0 : n - 1];
            case Pad::zeros: break;
        }
        return 0.0f;
    }

    // The frames are read from the signal as they are needed, padded on the
    // fly, and each frame's power goes straight onto the mel bands: neither
    // a padded copy of the song nor its whole power spectrogram is held.
    template <typename Sample>
    std::vector<std::vector<float>> mfccOf (const Sample* samplesBegin, const Sample* samplesEnd, int sampleRate, int fftSize,
                                            int hop, const std::string& padMode, int numMelBands, int maxFrequency,
                                            int numCoefficients)
    {
        if (sampleRate <= 0 || fftSize < 2 || hop < 1 || numMelBands < 1 || numCoefficients < 1 || maxFrequency < 1)
            throw std::invalid_argument ("computeMfcc: invalid analysis parameters");

        const long long length = samplesEnd - samplesBegin;
        if (length <= 0)
            return {};

        // There are no more independent cosine coefficients than bands, so the rows may be shorter
        // than asked for.
        const int coefficients = std::min (numCoefficients, numMelBands);
        const int n = fftSize;
        const int bins = n / 2 + 1;
        const int padding = n / 2;
        const Pad pad = padOf (padMode);
        // Counts the frames that fit into the signal padded by half a frame on each side. 1000
        // samples with an FFT size of 400 and a hop of 160 give 1 + 1000 / 160 = 7 frames.
        const long long frames = 1 + (length + 2LL * padding - n) / hop;

        std::vector<float> window ((size_t) n);
        // Periodic Hann window: the division is by n rather than n - 1, so the last value is not
        // zero.
        for (int i = 0; i < n; ++i)
            window[(size_t) i] = 0.5f - 0.5f * std::cos (twoPi * (float) i / (float) n);

        const auto bank = melFilterbank (sampleRate, n, numMelBands, maxFrequency);
        RowMatrix weights (numMelBands, bins);
        for (int i = 0; i < numMelBands; ++i)
            for (int k = 0; k < bins; ++k)
                weights (i, k) = bank[(size_t) i][(size_t) k];

        RowMatrix decibels ((Eigen::Index) frames, numMelBands);
        {
            Eigen::FFT<float> fft;
            // The input is real, so only the first n / 2 + 1 bins are produced, which matches the
            // width of the filterbank.
            fft.SetFlag (Eigen::FFT<float>::HalfSpectrum);
            std::vector<float> frame ((size_t) n);
            std::vector<std::complex<float>> spectrum;
            Eigen::RowVectorXf power (bins);
            for (long long t = 0; t < frames; ++t)
            {
                // Centres frame t on sample t * hop, so the first frame begins half a frame before
                // the signal.
                const long long first = t * hop - padding;
                // Frames that lie wholly inside the signal skip the padding logic for each sample.
                if (first >= 0 && first + n <= length)
                    for (int i = 0; i < n; ++i)
                        frame[(size_t) i] = (float) samplesBegin[first + i] * window[(size_t) i];
                else
                    for (int i = 0; i < n; ++i)
                        frame[(size_t) i] = paddedSample (samplesBegin, length, first + i, pad) * window[(size_t) i];
                fft.fwd (spectrum, frame);
                for (int k = 0; k < bins; ++k)
                {
                    const float magnitude = std::hypot (spectrum[(size_t) k].real(), spectrum[(size_t) k].imag());
                    power (k) = magnitude * magnitude;
                }
                decibels.row ((Eigen::Index) t).noalias() = power * weights.transpose();
            }
        }

        float peak = -std::numeric_limits<float>::infinity();
        for (Eigen::Index i = 0; i < decibels.size(); ++i)
        {
            float& d = decibels.data()[i];
            // The lower bound keeps log10 away from zero: a silent band becomes -100 dB instead of
            // minus infinity.
            d = 10.0f * std::log10 (std::fmax (d, 1e-10f));
            peak = std::fmax (peak, d);
        }
        // Limits the range to 80 dB below the loudest band value of all frames, so the same
        // passage can give different coefficients in a louder recording. A peak of -10 dB puts the
        // floor at -90 dB.
        const float floor = peak - 80.0f;
        for (Eigen::Index i = 0; i < decibels.size(); ++i)
            decibels.data()[i] = std::fmax (decibels.data()[i], floor);

        // Only the returned coefficients are computed; each is one dot product
        // over the bands, so its value does not depend on how many are asked for.
        RowMatrix cosines (coefficients, numMelBands);
        const float inverseBands = 1.0f / (float) numMelBands;
        for (int j = 0; j < coefficients; ++j)
            for (int m = 0; m < numMelBands; ++m)
                cosines (j, m) = 2.0f * std::cos ((float) j * pi * ((float) m + 0.5f) * inverseBands);

        std::vector<std::vector<float>> result ((size_t) frames, std::vector<float> ((size_t) coefficients));
        for (int j = 0; j < coefficients; ++j)
        {
            // Together with the factor 2 in the cosines this makes the transform orthonormal: row
            // 0 is weighted by sqrt(1 / numMelBands), the others by sqrt(2 / numMelBands).
            const float scale = std::sqrt ((j == 0 ? 0.25f : 0.5f) / (float) numMelBands);
            for (long long t = 0; t < frames; ++t)
                result[(size_t) t][(size_t) j] = scale * decibels.row ((Eigen::Index) t).dot (cosines.row (j));
        }
        return result;
    }
}

std::vector<std::vector<float>> computeMfcc (const float* samplesBegin, const float* samplesEnd, int sampleRate, int fftSize,
                                             int hop, const std::string& padMode, int numMelBands, int maxFrequency,
                                             int numCoefficients)
{
    return mfccOf (samplesBegin, samplesEnd, sampleRate, fftSize, hop, padMode, numMelBands, maxFrequency, numCoefficients);
}

// Samples are narrowed to float one at a time as the frames read them, so no converted copy of the
// signal is made.
std::vector<std::vector<float>> computeMfcc (const double* samplesBegin, const double* samplesEnd, int sampleRate, int fftSize,
                                             int hop, const std::string& padMode, int numMelBands, int maxFrequency,
                                             int numCoefficients)
{
    return mfccOf (samplesBegin, samplesEnd, sampleRate, fftSize, hop, padMode, numMelBands, maxFrequency, numCoefficients);
}
