/*
 * Sorts a recording into music, silence or noise by measuring separate stretches of it. Both judge
 * overloads go through one template, which copies a stretch to floats, hands it to measure and
 * stops at the first one that shows a tone or enough level changes. measure goes over the samples
 * twice, in short frames for level and in longer ones for tone, with the same window and
 * transform. Nothing is kept between calls.
 */
#include "dsp/AudioContent.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double silenceFloor = 1e-12; // mean square, -120 dB below full scale
    constexpr int maxStretches = 400;      // spread over a long recording

    // Rounds log2 of n, not n itself, and goes no lower than 16. At 44.1 kHz 0.023 s is 1014.3
    // samples and becomes 1024; at 8 kHz it is 184 samples, log2 7.52, and becomes 256 although
    // 128 is nearer.
    int powerOfTwoNear (double n)
    {
        return 1 << std::max (4, (int) std::lround (std::log2 (std::max (16.0, n))));
    }

    // In-place radix-2 transform (n a power of two).
    void fft (std::vector<std::complex<double>>& a)
    {
        const size_t n = a.size();
        // Puts the input in bit-reversed order. j follows i as its mirror image, with the carry
        // moving down from the top bit: for n = 8 it runs 4, 2, 6, 1 and so on. Swapping only when
        // i < j keeps a pair from being swapped back.
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (a[i], a[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1)
        {
            const double angle = -2.0 * M_PI / (double) len;
            const std::complex<double> step (std::cos (angle), std::sin (angle));
            for (size_t i = 0; i < n; i += len)
            {
                std::complex<double> w (1.0, 0.0);
                for (size_t k = 0; k < len / 2; ++k)
                {
                    const auto u = a[i + k];
                    const auto v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                    w *= step;
                }
            }
        }
    }

    double meanSquare (const float* x, size_t n)
    {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i)
            sum += (double) x[i] * (double) x[i];
        return n > 0 ? sum / (double) n : 0.0;
    }

    double standardDeviation (const std::vector<double>& v)
    {
        if (v.size() < 2)
            return 0.0;
        double mean = 0.0;
        for (double x : v)
            mean += x;
        mean /= (double) v.size();
        double sum = 0.0;
        for (double x : v)
            sum += (x - mean) * (x - mean);
        return std::sqrt (sum / (double) (v.size() - 1));
    }

    template <typename Sample>
    AudioContent::Kind judgeSamples (const Sample* samples, size_t count, double rate)
    {
        const auto stretch = (size_t) std::max (1.0, AudioContent::stretchSeconds * rate);
        if (samples == nullptr || rate < 8000.0 || (double) count < 0.1 * rate)
            return AudioContent::Kind::music;

        // Whole stretches only: a 10 s recording gives three, and its last second is not looked
        // at. A recording shorter than one stretch is measured as it is.
        const size_t stretches = std::max<size_t> (1, count / stretch);
        const size_t looked = std::min<size_t> (stretches, maxStretches);
        bool anySound = false;
        std::vector<float> buffer;
        for (size_t s = 0; s < looked; ++s)
        {
            // Beyond maxStretches the picks spread evenly: 1200 stretches, an hour, give 0, 3, 6
            // and so on up to 1197.
            const size_t index = stretches == looked ? s : s * stretches / looked;
            const size_t from = index * stretch;
            const size_t n = std::min (stretch, count - from);
            buffer.assign (samples + from, samples + from + n);
            const auto measured = AudioContent::measure (buffer.data(), n, rate);
            if (measured.silent)
                continue;
            anySound = true;
            // Two jumps still pass as noise, which leaves room for a sound that starts and ends
            // inside the stretch. A third jump, or peaks of 1.5 dB or more, settles the whole
            // recording.
            if (measured.levelJumps > AudioContent::steadyLevelJumps || measured.spectralPeaksDb >= AudioContent::flatSpectrumDb)
                return AudioContent::Kind::music;
        }
        return anySound ? AudioContent::Kind::noise : AudioContent::Kind::silence;
    }
}

AudioContent::Kind AudioContent::judge (const double* samples, std::size_t count, double sampleRate)
{
    return judgeSamples (samples, count, sampleRate);
}

AudioContent::Kind AudioContent::judge (const float* samples, std::size_t count, double sampleRate)
{
    return judgeSamples (samples, count, sampleRate);
}

AudioContent::Stretch AudioContent::measure (const float* x, std::size_t n, double rate)
{
    Stretch result;
    if (x == nullptr || n == 0 || rate <= 0.0)
        return result;

    // Spectrum between 100 Hz and 4.5 kHz (or less at low rates).
    auto band = [rate] (size_t frame) {
        // At 44.1 kHz a 1024-sample frame uses bins 3 to 104. Below 11.25 kHz the upper limit is
        // 0.4 of the rate, so 3200 Hz at 8 kHz.
        const auto lo = (size_t) std::ceil (100.0 * (double) frame / rate);
        const auto hi = (size_t) std::floor (std::min (4500.0, 0.4 * rate) * (double) frame / rate);
        return std::pair<size_t, size_t> { lo, hi };
    };
    // Windowed power spectrum of x[0, frame) into bins[lo..hi] of power.
    auto spectrum = [] (const float* from, size_t frame, std::vector<std::complex<double>>& bins) {
        bins.resize (frame);
        for (size_t i = 0; i < frame; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) frame);
            bins[i] = { (double) from[i] * window, 0.0 };
        }
        fft (bins);
    };
    std::vector<std::complex<double>> bins;

    // Level: short frames (about 23 ms), so a beat's hits stand apart, each
    // the mean of its spectrum's decibels, which stays steady for noise of
    // any colour where the plain energy of a short frame wanders.
    const auto levelFrame = (size_t) powerOfTwoNear (0.023 * rate);
    const auto [levelLo, levelHi] = band (levelFrame);
    std::vector<double> levels;
    double loudest = -1e9;
    for (size_t at = 0; at + levelFrame <= n; at += levelFrame)
    {
        // A frame at or below the floor skips the transform and keeps this marker; if no frame
        // gets past it, the result stays silent.
        double level = -1e9;
        if (meanSquare (x + at, levelFrame) > silenceFloor && levelHi > levelLo)
        {
            spectrum (x + at, levelFrame, bins);
            double sum = 0.0;
            for (size_t k = levelLo; k <= levelHi; ++k)
                sum += 10.0 * std::log10 (std::norm (bins[k]) + 1e-30);
            level = sum / (double) (levelHi - levelLo + 1);
        }
        levels.push_back (level);
        loudest = std::max (loudest, level);
    }
    if (levels.empty() || loudest <= -1e9)
        return result;
    result.silent = false;

    // Silent frames count as far below the loudest, so sound against
    // silence (a click track) is a change in level.
    for (auto& l : levels)
        l = std::max (l, loudest - 60.0);
    // After the clamp, frames 70 and 90 dB under the loudest both stand at -60, so a change that
    // faint is no jump.
    for (size_t i = 1; i < levels.size(); ++i)
        if (std::abs (levels[i] - levels[i - 1]) > levelJumpDb)
            ++result.levelJumps;

    // Tone: the stretch's average power spectrum (about 93 ms frames)
    // against its own smooth envelope. A tone
    // stands far out of it; noise, white or coloured, stays close.
    const auto frame = (size_t) powerOfTwoNear (0.093 * rate);
    const auto [lo, hi] = band (frame);
    // With too few bins for an envelope, spectralPeaksDb stays 0 and the level jumps already
    // counted are kept.
    if (hi <= lo + 8)
        return result;
    // Power is averaged over the frames before the logarithm, because a single frame of white
    // noise scatters by about 5.6 dB from bin to bin. A 3 s stretch at 44.1 kHz holds 32 frames of
    // 4096, which brings that below 1 dB and so under flatSpectrumDb.
    std::vector<double> power (hi - lo + 1, 0.0);
    int frames = 0;
    for (size_t at = 0; at + frame <= n; at += frame)
    {
        spectrum (x + at, frame, bins);
        for (size_t k = lo; k <= hi; ++k)
            power[k - lo] += std::norm (bins[k]);
        ++frames;
    }
    if (frames == 0)
        return result;
    std::vector<double> logPower (power.size());
    for (size_t k = 0; k < power.size(); ++k)
        logPower[k] = 10.0 * std::log10 (power[k] / frames + 1e-30);
    // The envelope is the mean of up to 25 bins, 12 either side and the bin itself, fewer at the
    // ends. One bin 50 dB above a flat spectrum lifts its own envelope by 2 dB and keeps a
    // residual of 48.
    const int reach = 12;
    std::vector<double> residual;
    for (size_t k = 0; k < logPower.size(); ++k)
    {
        const size_t a = k >= (size_t) reach ? k - reach : 0;
        const size_t b = std::min (logPower.size() - 1, k + reach);
        double envelope = 0.0;
        for (size_t j = a; j <= b; ++j)
            envelope += logPower[j];
        envelope /= (double) (b - a + 1);
        residual.push_back (logPower[k] - envelope);
    }
    result.spectralPeaksDb = standardDeviation (residual);
    return result;
}
