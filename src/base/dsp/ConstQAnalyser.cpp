#include "dsp/ConstQAnalyser.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace
{
    // FFTW's planner is not thread-safe; running plans is.
    std::mutex plannerLock;

    // Where the Gaussian has fallen to 1e-5 of its peak, in standard deviations.
    constexpr double gaussianCut = 4.8;

    // The signal's FFT length is a multiple of this, so every power-of-two
    // decimation up to it lands exactly on hop positions.
    constexpr int maxDecimation = 1024;

    bool isSmooth (int m)
    {
        for (int p : { 2, 3, 5, 7 })
            while (m % p == 0)
                m /= p;
        return m == 1;
    }

    int nextSmooth (int m)
    {
        m = std::max (1, m);
        while (! isSmooth (m))
            ++m;
        return m;
    }

    struct FloatBuffer
    {
        explicit FloatBuffer (size_t n) : data (fftwf_alloc_real (std::max<size_t> (n, 1)))
        {
            if (data == nullptr)
                throw std::bad_alloc();
        }
        ~FloatBuffer() { fftwf_free (data); }
        float* data;
    };

    struct ComplexBuffer
    {
        explicit ComplexBuffer (size_t n) : data (fftwf_alloc_complex (std::max<size_t> (n, 1)))
        {
            if (data == nullptr)
                throw std::bad_alloc();
        }
        ~ComplexBuffer() { fftwf_free (data); }
        fftwf_complex* data;
    };
}

struct ConstQAnalyser::Plans
{
    ~Plans()
    {
        const std::lock_guard<std::mutex> g (plannerLock);
        for (auto& [size, plan] : inverse)
            fftwf_destroy_plan (plan);
    }

    fftwf_plan get (int size, fftwf_complex* buffer)
    {
        auto it = inverse.find (size);
        if (it != inverse.end())
            return it->second;
        const std::lock_guard<std::mutex> g (plannerLock);
        auto plan = fftwf_plan_dft_1d (size, buffer, buffer, FFTW_BACKWARD, FFTW_ESTIMATE);
        if (plan == nullptr)
            throw std::runtime_error ("FFT plan failed");
        inverse[size] = plan;
        return plan;
    }

    std::map<int, fftwf_plan> inverse;
};

ConstQAnalyser::ConstQAnalyser (double B, double fmin, double ref, double rate, double width)
    : bandsPerOctave (B), minFrequency (fmin), reference (ref), sampleRate (rate), widthFactor (width)
{
    if (! (B > 0) || ! (fmin > 0) || ! (ref > 0) || ! (rate > 0) || ! (width > 0) || fmin >= rate * 0.5)
        throw std::invalid_argument ("constant-Q scale out of range");

    // The highest centre strictly below half the sample rate.
    topIndex = (int) std::ceil (B * std::log2 (rate * 0.5 / ref)) - 1;
    while (ref * std::exp2 ((topIndex + 1) / B) < rate * 0.5)
        ++topIndex;
    while (ref * std::exp2 (topIndex / B) >= rate * 0.5)
        --topIndex;

    // A small tolerance keeps a centre that equals the minimum (up to rounding) in the scale.
    const double octavesDown = (std::log2 (ref * std::exp2 (topIndex / B)) - std::log2 (fmin)) * B;
    numBands = std::max (1, (int) std::ceil (octavesDown - 1e-6) + 1);
}

ConstQAnalyser::~ConstQAnalyser() = default;

double ConstQAnalyser::getBandCentre (int band) const
{
    return reference * std::exp2 ((topIndex - band) / bandsPerOctave);
}

double ConstQAnalyser::getBandWidth (int band) const
{
    return getBandCentre (band) * (std::exp2 (1.0 / bandsPerOctave) - 1.0) * widthFactor;
}

void ConstQAnalyser::analyse (const float* samples, int n)
{
    numSamples = std::max (0, n);
    spectrum.clear();
    fftLength = 0;
    if (numSamples == 0)
        return;

    // Zero padding as long as the widest band's kernel, so no band wraps the
    // end of the song onto its start.
    const double lowestSigmaT = 1.0 / (2.0 * M_PI * getBandWidth (numBands - 1));
    const double pad = std::ceil (gaussianCut * lowestSigmaT * sampleRate) + maxDecimation;
    const double wanted = std::ceil (((double) numSamples + pad) / maxDecimation);
    if (wanted * maxDecimation > 2.0e9)
        throw std::length_error ("signal too long for the constant-Q analysis");
    fftLength = nextSmooth ((int) wanted) * maxDecimation;

    FloatBuffer in ((size_t) fftLength);
    ComplexBuffer out ((size_t) fftLength / 2 + 1);
    fftwf_plan plan;
    {
        const std::lock_guard<std::mutex> g (plannerLock);
        plan = fftwf_plan_dft_r2c_1d (fftLength, in.data, out.data, FFTW_ESTIMATE);
    }
    if (plan == nullptr)
        throw std::runtime_error ("FFT plan failed");
    std::memcpy (in.data, samples, sizeof (float) * (size_t) numSamples);
    std::fill (in.data + numSamples, in.data + fftLength, 0.0f);
    fftwf_execute (plan);
    {
        const std::lock_guard<std::mutex> g (plannerLock);
        fftwf_destroy_plan (plan);
    }
    spectrum.resize ((size_t) fftLength / 2 + 1);
    for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] = { out.data[k][0], out.data[k][1] };
}

bool ConstQAnalyser::render (int hop, int numFrames, int firstBand, int count, float* out, int rowStride,
                             const std::function<bool (int)>& progress) const
{
    if (hop <= 0 || numFrames <= 0 || count <= 0)
        return true;

    // Frames past the analysed signal see only the zero padding.
    const int framesInSignal = fftLength > 0 ? std::min (numFrames, (fftLength - 1) / hop + 1) : 0;
    int hopDecimation = 1;
    while (hopDecimation < maxDecimation && hop % (hopDecimation * 2) == 0)
        hopDecimation *= 2;

    const double binHz = fftLength > 0 ? sampleRate / fftLength : 0.0;
    // The spectrum bins a band covers, and the decimation its signal allows: it is
    // band-limited to span bins, so it can be sampled every d samples (M = L / d
    // points) without aliasing; folding its spectrum modulo M and inverting gives
    // it exactly at multiples of d.
    struct BandPlan
    {
        int lo = 0, hi = -1, d = 1;
    };
    auto planFor = [&] (int band) {
        BandPlan p;
        if (band < 0 || band >= numBands || framesInSignal <= 0)
            return p;
        const double fc = getBandCentre (band);
        const double sigma = getBandWidth (band);
        p.lo = std::max (1, (int) std::ceil ((fc - gaussianCut * sigma) / binHz));
        p.hi = std::min (fftLength / 2, (int) std::floor ((fc + gaussianCut * sigma) / binHz));
        p.d = hopDecimation;
        while (p.d > 1 && fftLength / p.d < p.hi - p.lo + 1)
            p.d /= 2;
        return p;
    };
    int largest = 0;
    for (int r = 0; r < count; ++r)
        if (const auto p = planFor (firstBand + r); p.hi >= p.lo)
            largest = std::max (largest, fftLength / p.d);

    Plans plans;
    std::unique_ptr<ComplexBuffer> buffer;
    if (largest > 0)
        buffer = std::make_unique<ComplexBuffer> ((size_t) largest);

    for (int r = 0; r < count; ++r)
    {
        float* row = out + (size_t) r * (size_t) rowStride;
        std::fill (row, row + numFrames, 0.0f);
        const int band = firstBand + r;
        const auto plan = planFor (band);
        {
            const int lo = plan.lo, hi = plan.hi;
            if (hi >= lo)
            {
                const double fc = getBandCentre (band);
                const double sigma = getBandWidth (band);
                const int d = plan.d;
                const int M = fftLength / d;
                auto* z = buffer->data;
                std::memset (z, 0, sizeof (fftwf_complex) * (size_t) M);
                // Factor 2 for the analytic signal: a unit sine renders as 1.
                const double scale = 2.0 / fftLength;
                for (int k = lo; k <= hi; ++k)
                {
                    const double x = (k * binHz - fc) / sigma;
                    const auto g = (float) (scale * std::exp (-0.5 * x * x));
                    const int j = k % M;
                    z[j][0] += spectrum[(size_t) k].real() * g;
                    z[j][1] += spectrum[(size_t) k].imag() * g;
                }
                fftwf_execute_dft (plans.get (M, z), z, z);
                const int step = hop / d;
                for (int t = 0; t < framesInSignal; ++t)
                {
                    const auto& c = z[(size_t) t * (size_t) step];
                    row[t] = std::sqrt (c[0] * c[0] + c[1] * c[1]);
                }
            }
        }
        if (progress && progress ((int) ((r + 1) * 100LL / count)))
            return false;
    }
    return true;
}
