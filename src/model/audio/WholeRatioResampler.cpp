/*
 * Learns the filter of the Speex resampler by sending unit impulses through it, then computes the
 * same outputs directly with SSE. forRate is the way in: it builds the object for a factor once,
 * under a mutex, and keeps the answer, null included, for the life of the process. Before an
 * object is handed out, make compares it with the real resampler on noise and gives null if one
 * output differs. process uses the padded one() near the start of the song and for leftovers, and
 * a loop over four outputs in between.
 */
#include "audio/WholeRatioResampler.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <xmmintrin.h>

namespace
{
    constexpr int targetRate = 11025;
    constexpr int quality = 4; // the analysis audio's
    // Makes 176400 Hz the highest rate served, and sizes the tables in forRate.
    constexpr int largestFactor = 16;

    // Everything the resampler gives for the input, fed at once.
    std::vector<float> resampleAll (int factor, const std::vector<float>& input)
    {
        // The spare places leave room beyond the rounded-down quotient. Speex sets outLen to the
        // number of samples it wrote, and the vector is cut to that.
        std::vector<float> out (input.size() / (size_t) factor + 8);
        int err = 0;
        auto* st = speex_resampler_init (1, (spx_uint32_t) (factor * targetRate), targetRate, quality, &err);
        if (st == nullptr)
            return {};
        spx_uint32_t inLen = (spx_uint32_t) input.size(), outLen = (spx_uint32_t) out.size();
        speex_resampler_process_float (st, 0, input.data(), &inLen, out.data(), &outLen);
        speex_resampler_destroy (st);
        out.resize (outLen);
        return out;
    }

    // The four lanes of a sum added up as the resampler adds them.
    float laneSum (__m128 sum)
    {
        // Lanes a, b, c, d come out as (a + c) + (b + d). Float addition rounds at each step, so
        // another order could change the last bit and fail the comparison in make.
        sum = _mm_add_ps (sum, _mm_movehl_ps (sum, sum));
        sum = _mm_add_ss (sum, _mm_shuffle_ps (sum, sum, 0x55));
        return _mm_cvtss_f32 (sum);
    }
}

WholeRatioResampler::WholeRatioResampler (int f, std::vector<float> t) : factor (f), taps (std::move (t)) {}

const WholeRatioResampler* WholeRatioResampler::forRate (double sampleRate)
{
    const double f = sampleRate / targetRate;
    // The negated range test refuses NaN as well. 44100 Hz gives factor 4; 48000 Hz gives about
    // 4.35 and is refused. Multiplying back catches a quotient that was merely rounded to a whole
    // number.
    if (! (f >= 1.0 && f <= largestFactor) || f != std::floor (f) || (double) (int) f * targetRate != sampleRate)
        return nullptr;
    static std::mutex lock;
    static std::array<std::unique_ptr<const WholeRatioResampler>, largestFactor + 1> made;
    // Kept apart from `made` so that a null answer is remembered too and the costly check is not
    // repeated. A filled slot is not replaced, so the pointers handed out stay valid.
    static std::array<bool, largestFactor + 1> tried {};
    const std::lock_guard<std::mutex> guard (lock);
    const int factor = (int) f;
    if (! tried[(size_t) factor])
    {
        tried[(size_t) factor] = true;
        made[(size_t) factor].reset (make (factor));
    }
    return made[(size_t) factor].get();
}

const WholeRatioResampler* WholeRatioResampler::make (int factor)
{
    int err = 0;
    auto* st = speex_resampler_init (1, (spx_uint32_t) (factor * targetRate), targetRate, quality, &err);
    if (st == nullptr)
        return nullptr;
    // Speex reports half the filter length as its input latency.
    const int length = 2 * speex_resampler_get_input_latency (st);
    speex_resampler_destroy (st);
    // The loops over the taps take four at a time and have no remainder loop.
    if (length <= 0 || length % 4 != 0)
        return nullptr;

    // Output j reads input factor * j - (length - 1) … factor * j, tap i
    // the i-th of them: a unit impulse at input q shows the taps
    // q + length - 1 - factor * j, all of them over q = 0 … factor - 1.
    std::vector<float> taps ((size_t) length, 0.0f);
    for (int q = 0; q < factor; ++q)
    {
        // Long enough for the impulse to pass through the whole filter.
        std::vector<float> impulse ((size_t) (length + 2 * factor), 0.0f);
        impulse[(size_t) q] = 1.0f;
        const auto response = resampleAll (factor, impulse);
        for (int j = 0; j < (int) response.size(); ++j)
        {
            // With factor 4 and 64 taps, the impulse at q = 1 would be tap 64 for output 0, which
            // has not reached it yet; output 1 shows tap 60 and output 2 tap 56.
            const int tap = q + length - 1 - factor * j;
            if (tap >= 0 && tap < length)
                taps[(size_t) tap] = response[(size_t) j];
        }
    }
    std::unique_ptr<WholeRatioResampler> r (new WholeRatioResampler (factor, std::move (taps)));

    // The resampler may be built to add up otherwise: then it is used itself.
    std::vector<float> probe ((size_t) (4 * length + 997));
    // A fixed seed gives the same noise on each run, with values from -0.5 up to but not including
    // 0.5.
    unsigned int seed = 12345;
    for (auto& v : probe)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) ((double) (seed >> 8) / (double) (1u << 24) - 0.5);
    }
    const auto expected = resampleAll (factor, probe);
    std::vector<double> got (expected.size(), 0.0);
    r->process (probe.data(), (int) probe.size(), 0, (int) got.size(), got.data());
    // 0.0 and -0.0 compare as equal, so the sign is checked separately to hold the match to the
    // bit.
    if (expected.empty() || ! std::equal (expected.begin(), expected.end(), got.begin(), [] (float e, double g) {
            return (double) e == g && std::signbit (e) == std::signbit (g);
        }))
        return nullptr;
    return r.release();
}

// With factor 4, outputs 0 to 2 read up to input 8, so end = 3 needs 9 samples.
long long WholeRatioResampler::inputFor (int end) const
{
    return end <= 0 ? 0 : (long long) factor * (end - 1) + 1;
}

// The counterpart of inputFor: with factor 4, 9 samples give 3 outputs and 8 give 2.
int WholeRatioResampler::outputsFor (long long n) const
{
    // The resampler gives output j once it has input factor * j.
    return n > 0 ? (int) ((n - 1) / factor + 1) : 0;
}

// Copies the inputs into a zeroed window, so that places outside the song count as silence, like
// the empty history of a fresh resampler. It adds in the same order as the fast loop in process,
// which makes the two interchangeable.
float WholeRatioResampler::one (const float* input, long long inputStart, long long n, int output) const
{
    const int length = (int) taps.size();
    std::vector<float> window ((size_t) length, 0.0f);
    const long long start = (long long) factor * output - (length - 1);
    for (int i = 0; i < length; ++i)
        if (start + i >= 0 && start + i < n)
            window[(size_t) i] = input[start + i - inputStart];
    __m128 sum = _mm_setzero_ps();
    for (int i = 0; i < length; i += 4)
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (taps.data() + i), _mm_loadu_ps (window.data() + i)));
    return laneSum (sum);
}

void WholeRatioResampler::process (const float* input, long long inputStart, long long n, int first, int end, double* out) const
{
    const int length = (int) taps.size();
    end = std::min (end, outputsFor (n));
    // From here on an output's inputs all lie in the song.
    const int inside = (length - 1 + factor - 1) / factor;
    // These outputs reach back before sample 0 and need the padding. With factor 4 and 64 taps
    // `inside` is 16: output 15 starts at input -3, output 16 at input 1.
    int j = first;
    for (; j < end && j < inside; ++j)
        out[j - first] = one (input, inputStart, n, j);
    const float* t = taps.data();
    for (; j + 4 <= end; j += 4)
    {
        // First input of output j, counted from the start of the part passed in. The addresses
        // need not be aligned, hence the unaligned loads.
        const float* x = input + ((long long) factor * j - (length - 1) - inputStart);
        const float* x1 = x + factor;
        const float* x2 = x1 + factor;
        const float* x3 = x2 + factor;
        __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
        for (int i = 0; i < length; i += 4)
        {
            const __m128 tap = _mm_loadu_ps (t + i);
            s0 = _mm_add_ps (s0, _mm_mul_ps (tap, _mm_loadu_ps (x + i)));
            s1 = _mm_add_ps (s1, _mm_mul_ps (tap, _mm_loadu_ps (x1 + i)));
            s2 = _mm_add_ps (s2, _mm_mul_ps (tap, _mm_loadu_ps (x2 + i)));
            s3 = _mm_add_ps (s3, _mm_mul_ps (tap, _mm_loadu_ps (x3 + i)));
        }
        out[j - first] = laneSum (s0);
        out[j - first + 1] = laneSum (s1);
        out[j - first + 2] = laneSum (s2);
        out[j - first + 3] = laneSum (s3);
    }
    // At most three outputs are left here.
    for (; j < end; ++j)
        out[j - first] = one (input, inputStart, n, j);
}
