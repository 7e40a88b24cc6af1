/*
 * Computes band magnitudes by filtering in the frequency domain: a block of signal is transformed
 * once, then each requested band within the scale weights its share of that spectrum with a
 * Gaussian and transforms it back at a reduced rate. The constructor fixes the band grid. The
 * render variants all end in renderBlocks, which passes finished blocks to a sink; into supplies
 * the sink that fills a caller's matrix. Buffers and plans belong to one render, so rendering
 * leaves the object unchanged, and after construction only analyse writes to it.
 */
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

    // A block's FFT length is a multiple of this, so every power-of-two
    // decimation up to it lands exactly on hop positions.
    constexpr int maxDecimation = 1024;

    bool isSmooth (int m)
    {
        for (int p : { 2, 3, 5, 7 })
            while (m % p == 0)
                m /= p;
        return m == 1;
    }

    // FFTW is fastest on lengths made of small primes, so a length is raised to the next such one:
    // 11 becomes 12, 13 becomes 14.
    int nextSmooth (int m)
    {
        m = std::max (1, m);
        while (! isSmooth (m))
            ++m;
        return m;
    }

    // Owns memory from FFTW's allocator, which gives the alignment its SIMD code wants and needs
    // fftwf_free to release it. At least one element is requested, so null can only mean failure.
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

// The plans of one render, kept by length because blocks and bands repeat lengths. A plan is found
// by size alone, so callers must keep passing buffers used alike: in place for the inverse,
// separate input and output for the forward transform.
struct ConstQAnalyser::Plans
{
    ~Plans()
    {
        // Destroying a plan touches the planner's shared state as creating one does.
        const std::lock_guard<std::mutex> g (plannerLock);
        for (auto& [size, plan] : inverse)
            fftwf_destroy_plan (plan);
        for (auto& [size, plan] : forward)
            fftwf_destroy_plan (plan);
    }

    fftwf_plan inverseOf (int size, fftwf_complex* buffer)
    {
        auto it = inverse.find (size);
        if (it != inverse.end())
            return it->second;
        const std::lock_guard<std::mutex> g (plannerLock);
        // FFTW_ESTIMATE plans without writing to the arrays. The caller has already filled the
        // buffer when it asks for a plan, and a measuring flag would overwrite it.
        auto plan = fftwf_plan_dft_1d (size, buffer, buffer, FFTW_BACKWARD, FFTW_ESTIMATE);
        if (plan == nullptr)
            throw std::runtime_error ("FFT plan failed");
        inverse[size] = plan;
        return plan;
    }

    fftwf_plan forwardOf (int size, float* in, fftwf_complex* out)
    {
        auto it = forward.find (size);
        if (it != forward.end())
            return it->second;
        const std::lock_guard<std::mutex> g (plannerLock);
        auto plan = fftwf_plan_dft_r2c_1d (size, in, out, FFTW_ESTIMATE);
        if (plan == nullptr)
            throw std::runtime_error ("FFT plan failed");
        forward[size] = plan;
        return plan;
    }

    std::map<int, fftwf_plan> inverse, forward;
};

ConstQAnalyser::ConstQAnalyser (double B, double fmin, double ref, double rate, double width)
    : bandsPerOctave (B), minFrequency (fmin), reference (ref), sampleRate (rate), widthFactor (width)
{
    // The negated comparisons refuse NaN as well as zero and negative values.
    if (! (B > 0) || ! (fmin > 0) || ! (ref > 0) || ! (rate > 0) || ! (width > 0) || fmin >= rate * 0.5)
        throw std::invalid_argument ("constant-Q scale out of range");

    // The highest centre strictly below half the sample rate.
    topIndex = (int) std::ceil (B * std::log2 (rate * 0.5 / ref)) - 1;
    // The two loops correct rounding in the logarithm. With 12 bands per octave, reference 440 Hz
    // and rate 11025 Hz, topIndex is 43: a centre near 5274 Hz, under the limit of 5512.5 Hz.
    while (ref * std::exp2 ((topIndex + 1) / B) < rate * 0.5)
        ++topIndex;
    while (ref * std::exp2 (topIndex / B) >= rate * 0.5)
        --topIndex;

    // A small tolerance keeps a centre that equals the minimum (up to rounding) in the scale.
    const double octavesDown = (std::log2 (ref * std::exp2 (topIndex / B)) - std::log2 (fmin)) * B;
    // octavesDown counts bands. In the same example with a minimum of 55 Hz it is 79, giving 80
    // bands with the last on 55 Hz; without the tolerance, a result rounded to just over 79 would
    // add one more.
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
    if (samples == nullptr || n <= 0)
        signal.clear();
    else
        signal.assign (samples, samples + n);
}

ConstQAnalyser::BlockSink ConstQAnalyser::into (float* out, int rowStride, int count)
{
    // Captures the bare pointer, so out has to stay valid until the render ends. A block's rows
    // are packed to its own frame count and land firstFrame places into the wider rows of out.
    return [out, rowStride, count] (int firstFrame, int frames, const float* rows) {
        for (int r = 0; r < count; ++r)
            std::copy_n (rows + (size_t) r * (size_t) frames, frames, out + (size_t) r * (size_t) rowStride + firstFrame);
        return true;
    };
}

bool ConstQAnalyser::render (int hop, int numFrames, int firstBand, int count, float* out, int rowStride,
                             const std::function<bool (int)>& progress) const
{
    return render (signal.data(), (int) signal.size(), hop, numFrames, firstBand, count, out, rowStride, progress);
}

bool ConstQAnalyser::render (const float* samples, int n, int hop, int numFrames, int firstBand, int count, float* out,
                             int rowStride, const std::function<bool (int)>& progress) const
{
    return renderBlocks (samples, n, hop, numFrames, firstBand, count, into (out, rowStride, count), progress);
}

bool ConstQAnalyser::render (const double* samples, int n, int hop, int numFrames, int firstBand, int count, float* out,
                             int rowStride, const std::function<bool (int)>& progress) const
{
    return renderBlocks (samples, n, hop, numFrames, firstBand, count, into (out, rowStride, count), progress);
}

bool ConstQAnalyser::renderInBlocks (const float* samples, int n, int hop, int numFrames, int firstBand, int count,
                                     const BlockSink& take, const std::function<bool (int)>& progress) const
{
    return renderBlocks (samples, n, hop, numFrames, firstBand, count, take, progress);
}

bool ConstQAnalyser::renderInBlocks (const double* samples, int n, int hop, int numFrames, int firstBand, int count,
                                     const BlockSink& take, const std::function<bool (int)>& progress) const
{
    return renderBlocks (samples, n, hop, numFrames, firstBand, count, take, progress);
}

template <typename Sample>
bool ConstQAnalyser::renderBlocks (const Sample* samples, int n, int hop, int numFrames, int firstBand, int count,
                                   const BlockSink& take, const std::function<bool (int)>& progress) const
{
    if (hop <= 0 || numFrames <= 0 || count <= 0)
        return true;
    const bool silent = samples == nullptr || n <= 0;

    // The largest power of two, up to maxDecimation, that divides hop: 256 for 256, 4 for 220, 1
    // for 441.
    int hopDecimation = 1;
    while (hopDecimation < maxDecimation && hop % (hopDecimation * 2) == 0)
        hopDecimation *= 2;

    // Each block renders frames [t0, t0 + F) from the samples of the frames
    // reach before t0 to reach after its last, zeros beyond the signal: as
    // far as the widest band's kernel reaches, so no block's edge shows. The
    // reach is the whole scale's, so a band renders alike in any subset.
    const double lowestSigmaT = 1.0 / (2.0 * M_PI * getBandWidth (numBands - 1));
    // Counted in frames, rounded up. In the example scale with width factor 0.5 and hop 256, the
    // 55 Hz band has a deviation of 0.0973 s, so 5151 + 1024 samples make 25 frames.
    const int reach = (int) std::ceil ((std::ceil (gaussianCut * lowestSigmaT * sampleRate) + maxDecimation) / hop);
    auto lengthFor = [&] (int frames) {
        const double wanted = std::ceil ((double) (frames + 2 * reach) * hop / maxDecimation);
        // 2.0e9 is 1953125 * 1024, and 1953125 (5^9) is itself smooth, so rounding up cannot carry
        // an accepted length past the range of int.
        if (wanted * maxDecimation > 2.0e9)
            throw std::length_error ("signal too long for the constant-Q analysis");
        return nextSmooth ((int) wanted) * maxDecimation;
    };
    // Frames past the signal and its reach see only zeros: no transform.
    const int lastFrame = silent ? 0 : (int) std::min<long long> (numFrames, (long long) n / hop + reach + 1);
    // Both margins come out of the block's budget: 2^20 / 256 - 50 leaves 4046 frames. If a single
    // frame with its reach needs more than blockSamples, blocks take that length instead.
    const int framesPerBlock = std::max (1, std::max (blockSamples, lengthFor (1)) / hop - 2 * reach);
    const int blocks = (numFrames + framesPerBlock - 1) / framesPerBlock;
    // Only the last block can have fewer frames, so buffers of this length serve all of them.
    const int longest = lengthFor (std::min (framesPerBlock, numFrames));

    FloatBuffer in ((size_t) longest);
    ComplexBuffer spectrum ((size_t) longest / 2 + 1);
    ComplexBuffer band ((size_t) longest);
    std::vector<float> rows ((size_t) count * (size_t) std::min (framesPerBlock, numFrames));
    Plans plans;
    const long long steps = (long long) blocks * count;
    long long step = 0;

    for (int b = 0; b < blocks; ++b)
    {
        const int t0 = b * framesPerBlock;
        const int frames = std::min (framesPerBlock, numFrames - t0);
        // Bands outside the scale, or without a bin of their own, write nothing below and must not
        // show the previous block's values.
        std::fill (rows.begin(), rows.end(), 0.0f);
        if (t0 >= lastFrame)
        {
            step += count;
            if (! take (t0, frames, rows.data()))
                return false;
            if (progress && progress ((int) (step * 100 / steps)))
                return false;
            continue;
        }
        const int L = lengthFor (frames);
        // Puts frame t0 at sample reach * hop of the block, so the first block starts before the
        // signal and reads zeros there. The margins also absorb the circular wrap of the
        // transform.
        const long long s0 = (long long) (t0 - reach) * hop;
        for (int i = 0; i < L; ++i)
        {
            const long long at = s0 + i;
            in.data[i] = at >= 0 && at < n ? (float) samples[at] : 0.0f;
        }
        fftwf_execute_dft_r2c (plans.forwardOf (L, in.data, spectrum.data), in.data, spectrum.data);

        const double binHz = sampleRate / L;
        for (int r = 0; r < count; ++r, ++step)
        {
            const int k = firstBand + r;
            if (k >= 0 && k < numBands)
            {
                // The band's bins, and the decimation its signal allows: it is
                // band-limited to them, so it can be sampled every d samples
                // (M = L / d points) without aliasing; folding its spectrum
                // modulo M and inverting gives it exactly at multiples of d.
                const double fc = getBandCentre (k);
                const double sigma = getBandWidth (k);
                const int lo = std::max (1, (int) std::ceil ((fc - gaussianCut * sigma) / binHz));
                const int hi = std::min (L / 2, (int) std::floor ((fc + gaussianCut * sigma) / binHz));
                if (hi >= lo)
                {
                    // Starts from the coarsest step and halves it until M points hold the band's
                    // bins with no two on one point. With L = 2^20 in the example, the 440 Hz band
                    // covers about 11,945 bins; 4096 and 8192 points are too few, so d falls from
                    // 256 to 64 and M is 16384.
                    int d = hopDecimation;
                    while (d > 1 && L / d < hi - lo + 1)
                        d /= 2;
                    const int M = L / d;
                    auto* z = band.data;
                    std::memset (z, 0, sizeof (fftwf_complex) * (size_t) M);
                    // Factor 2 for the analytic signal: a unit sine renders as 1.
                    const double scale = 2.0 / L;
                    for (int j = lo; j <= hi; ++j)
                    {
                        const double x = (j * binHz - fc) / sigma;
                        const auto g = (float) (scale * std::exp (-0.5 * x * x));
                        // At multiples of d samples, bin j has the same phase as bin j % M, so
                        // plain wrapping needs no correction afterwards. FFTW's inverse does not
                        // normalise, hence the division by L in scale.
                        const int m = j % M;
                        z[m][0] += spectrum.data[j][0] * g;
                        z[m][1] += spectrum.data[j][1] * g;
                    }
                    fftwf_execute_dft (plans.inverseOf (M, z), z, z);
                    const int stride = hop / d;
                    float* row = rows.data() + (size_t) r * (size_t) frames;
                    for (int t = 0; t < frames; ++t)
                    {
                        // Skips the margin before the block's first frame. stride is whole because
                        // d divides hop, and the index stays below M because L spans at least
                        // frames + 2 * reach hops.
                        const auto& c = z[(size_t) (t + reach) * (size_t) stride];
                        row[t] = std::sqrt (c[0] * c[0] + c[1] * c[1]);
                    }
                }
            }
            // Stopping here drops the block even after its last band, as take only gets finished
            // blocks.
            if (progress && progress ((int) ((step + 1) * 100 / steps)))
                return false;
        }
        if (! take (t0, frames, rows.data()))
            return false;
    }
    return true;
}
