/*
 * Finds steady sinusoids in a signal and votes on their common deviation from the semitone grid.
 * ifgram computes instantaneous frequencies and magnitudes frame by frame and passes each row to a
 * FrameTracker, which appends the frame's pitches to one list. estimate then lets the pitches
 * stronger than the median vote in a histogram and returns the centre of the fullest bin. The row
 * buffers are reused for every frame, so a sink must take what it needs before it returns.
 */
#include "harmony/PitchTracker.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <mutex>

namespace
{
    // FFTW's planner is not thread-safe; executing plans is.
    std::mutex plannerLock;

    struct FftwBuffer
    {
        explicit FftwBuffer (size_t bytes) : data (fftw_malloc (bytes)) {}
        ~FftwBuffer() { fftw_free (data); }
        // The buffer is the sole owner of its memory; a copy would free it twice.
        FftwBuffer (const FftwBuffer&) = delete;
        FftwBuffer& operator= (const FftwBuffer&) = delete;
        void* data;
    };

    // Instantaneous frequency (Hz) and magnitude of bins 0 ... B-1 of one frame.
    using FrameSink = std::function<void (const double* freq, const double* mag, int bins)>;

    // Hands every frame's row to take as it is made: the rows are not kept.
    bool ifgram (const double* x, int count, std::uint32_t sr, const EstimateTuningParams& p, const FrameSink& take)
    {
        const auto N = (std::int64_t) p.fftLength;
        // The window is half the FFT length and the hop half the window: 4096 gives 2048 and 1024.
        // The rest of the FFT is padding, which spaces the bins more finely.
        const std::int64_t W = N / 2, H = N / 4;
        std::int64_t L = 1;
        while (L < N)
            L <<= 1;
        // A padded FFT has bins sr/L apart: its bin frequencies and bin count
        // come from L, or every instantaneous frequency would be off by k*sr*(1/N - 1/L).
        const auto B = (std::int64_t) std::floor (p.fmaxUpper * (double) L / sr + 0.5);
        // Bins past the FFT's half length would be read outside its output.
        if (H < 1 || B < 1 || B > L / 2 + 1 || ! (p.fmaxUpper > 0.0))
        {
            std::cerr << "Error in ifgram: the parameters are not correct." << std::endl << "Error in function ifptrack.";
            return false;
        }
        if (L != N)
            std::cerr << "Warning in function ifgram: the fft length is not 2^{K}, pad silence at the end!";

        // Only whole windows count: 5000 samples with W = 2048 and H = 1024 give 2 + 1 = 3 frames,
        // and the tail is left out. A signal shorter than one window is a success without rows,
        // not an error.
        const std::int64_t F = count >= W ? (count - W) / H + 1 : 0;
        if (F == 0)
            return true;
        std::vector<double> freq ((size_t) B), mag ((size_t) B);

        std::vector<double> win ((size_t) W), dwin ((size_t) W), w ((size_t) B);
        double winSum = 0.0;
        for (std::int64_t k = 0; k < W; ++k)
        {
            win[(size_t) k] = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) k / (double) W);
            // The negated slope of the Hann window per second. Its transform yields how fast each
            // bin's phase moves relative to the bin's own frequency.
            dwin[(size_t) k] = -M_PI * sr * std::sin (2.0 * M_PI * (double) k / (double) W) / (double) W;
            winSum += win[(size_t) k];
        }
        // Scales magnitudes so that a sinusoid centred on a bin reads as its amplitude, whatever
        // the window length.
        const double norm = 2.0 / winSum;
        for (std::int64_t k = 0; k < B; ++k)
            w[(size_t) k] = 2.0 * M_PI * (double) k * sr / (double) L;

        FftwBuffer in1 ((size_t) L * sizeof (double)), in2 ((size_t) L * sizeof (double));
        FftwBuffer spec1 ((size_t) (L / 2 + 1) * sizeof (fftw_complex)), spec2 ((size_t) (L / 2 + 1) * sizeof (fftw_complex));
        if (in1.data == nullptr || in2.data == nullptr || spec1.data == nullptr || spec2.data == nullptr)
            return false;
        auto* b1 = static_cast<double*> (in1.data);
        auto* b2 = static_cast<double*> (in2.data);
        auto* t1 = static_cast<fftw_complex*> (spec1.data);
        auto* t2 = static_cast<fftw_complex*> (spec2.data);
        fftw_plan plan;
        {
            const std::lock_guard<std::mutex> g (plannerLock);
            // One plan serves both transforms below. FFTW allows other arrays only if they are
            // aligned like the planned ones, which is why all four buffers come from fftw_malloc.
            plan = fftw_plan_dft_r2c_1d ((int) L, b1, t1, FFTW_ESTIMATE);
        }
        if (plan == nullptr)
            return false;

        // The frame is centred in the whole FFT buffer, so the padding lies
        // outside the window rather than splitting it.
        std::vector<double> u1 ((size_t) L), u2 ((size_t) L);
        // With L = 4096 and W = 2048 the window fills places 1024 to 3071; its centre, at 2048, is
        // rotated to place 0.
        const std::int64_t offset = (L - W) / 2, shift = L / 2;
        for (std::int64_t f = 0; f < F; ++f)
        {
            const double* u = x + f * H;
            std::fill (u1.begin(), u1.end(), 0.0);
            std::fill (u2.begin(), u2.end(), 0.0);
            for (std::int64_t k = 0; k < W; ++k)
            {
                u1[(size_t) (offset + k)] = dwin[(size_t) k] * u[k];
                u2[(size_t) (offset + k)] = win[(size_t) k] * u[k];
            }
            // Rotated so the frame's centre is at time zero.
            for (std::int64_t n = 0; n < L; ++n)
            {
                b1[n] = u1[(size_t) ((n + shift) % L)];
                b2[n] = u2[(size_t) ((n + shift) % L)];
            }
            fftw_execute_dft_r2c (plan, b1, t1);
            fftw_execute_dft_r2c (plan, b2, t2);

            double* freqRow = freq.data();
            double* magRow = mag.data();
            for (std::int64_t k = 0; k < B; ++k)
            {
                const double a = t2[k][0], b = t2[k][1];
                magRow[k] = std::hypot (a, b) * norm;
                // t = t1 + i*w*t2
                const double c = t1[k][0] - w[(size_t) k] * b;
                const double d = t1[k][1] + w[(size_t) k] * a;
                // An empty bin would divide 0 by 0; adding 1 makes its frequency 0.
                const double e = (a == 0.0 && b == 0.0) ? 1.0 : 0.0;
                // This is the imaginary part of t / t2 over 2 pi: the bin's frequency plus the
                // measured deviation, in Hz.
                freqRow[k] = (a * d - b * c) / (2.0 * M_PI * (a * a + b * b + e));
            }
            take (freqRow, magRow, (int) B);
        }
        {
            // Destroying a plan touches the planner's shared state as well, so it needs the same
            // lock.
            const std::lock_guard<std::mutex> g (plannerLock);
            fftw_destroy_plan (plan);
        }
        return true;
    }

    // The pitches of one frame: runs of bins whose instantaneous frequency is
    // steady, each at its magnitude-weighted frequency.
    class FrameTracker
    {
    public:
        // Both the parameters and the list are held by reference and must outlive the tracker.
        FrameTracker (std::uint32_t sr, const EstimateTuningParams& params, std::vector<PitchTracker::Pitch>& found)
            : p (params), pitches (found)
        {
            std::int64_t L = 1;
            while (L < (std::int64_t) p.fftLength)
                L <<= 1;
            // Three quarters of the bin spacing, about 2.02 Hz at 11025 Hz and L = 4096. L must be
            // rounded up as in ifgram, or the limit would not fit its rows.
            maxDiff = 0.75 * sr / (double) L;
        }

        void operator() (const double* I, const double* A, int B)
        {
            good.resize ((size_t) B);
            kept.resize ((size_t) B);
            for (int k = 0; k < B; ++k)
            {
                // Bins around one sinusoid report nearly the same frequency, so a small difference
                // between neighbours marks a steady run. The end bins have one neighbour and use a
                // one-sided difference.
                double diff;
                if (B == 1)
                    diff = 0.0;
                else if (k == 0)
                    diff = I[1] - I[0];
                else if (k == B - 1)
                    diff = I[B - 1] - I[B - 2];
                else
                    diff = I[k + 1] - I[k - 1];
                good[(size_t) k] = std::abs (diff) < maxDiff;
            }
            // Drops a steady bin whose two neighbours are both unsteady: 0 1 0 1 1 0 keeps just
            // the pair. The end bins are exempt.
            for (int k = 0; k < B; ++k)
                kept[(size_t) k] = good[(size_t) k] && ! (k > 0 && k < B - 1 && ! good[(size_t) k - 1] && ! good[(size_t) k + 1]);

            for (int s = 0; s < B;)
            {
                if (! kept[(size_t) s])
                {
                    ++s;
                    continue;
                }
                int e = s;
                while (e + 1 < B && kept[(size_t) e + 1])
                    ++e;
                double m = 0.0, weighted = 0.0;
                for (int k = s; k <= e; ++k)
                {
                    m += A[k];
                    weighted += I[k] * A[k];
                }
                // A run without magnitude gets frequency 0, which the lower limit check then
                // discards.
                const double fr = weighted / (m > 0.0 ? m : 1.0);
                // Advanced before the checks below, since their continue would otherwise repeat
                // the same run for ever.
                s = e + 1;

                if (fr > p.fmaxUpper)
                    continue;
                // Magnitudes fade linearly towards both ends of the range. With the default limits
                // a pitch at 1200 Hz or at 150 Hz keeps half its magnitude. Each division is
                // reached only with the frequency between its two limits, so the divisor is above
                // zero.
                if (fr > p.fmaxLower)
                    m *= std::max (0.0, (p.fmaxUpper - fr) / (p.fmaxUpper - p.fmaxLower));
                if (! (fr >= p.fminLower && fr > 0.0))
                    continue;
                if (fr < p.fminUpper)
                    m *= (fr - p.fminLower) / (p.fminUpper - p.fminLower);
                pitches.push_back ({ fr, m });
            }
        }

    private:
        const EstimateTuningParams& p;
        std::vector<PitchTracker::Pitch>& pitches;
        double maxDiff = 0.0;
        std::vector<char> good, kept;
    };
}

bool PitchTracker::trackPitches (const double* samples, int count, std::uint32_t sampleRate,
                                 const EstimateTuningParams& params, std::vector<Pitch>& pitches)
{
    // Cleared before the checks, so a refused call leaves no pitches from an earlier one.
    pitches.clear();
    if (samples == nullptr || count <= 0)
    {
        std::cerr << "Error in ifptrack: the signal size is 0." << std::endl;
        return false;
    }
    if (params.fftLength < 1 || sampleRate < 1)
    {
        std::cerr << "Error in ifptrack: the parameters are not correct." << std::endl;
        return false;
    }
    FrameTracker track (sampleRate, params, pitches);
    return ifgram (samples, count, sampleRate, params, [&track] (const double* freq, const double* mag, int bins) {
        track (freq, mag, bins);
    });
}

PitchTracker::Estimate PitchTracker::estimate (const double* samples, int count, std::uint32_t sampleRate,
                                               const EstimateTuningParams& params)
{
    Estimate result;
    std::vector<Pitch> pitches;
    if (! trackPitches (samples, count, sampleRate, params, pitches))
    {
        std::cerr << "Error in estimate_tuning finding pitches." << std::endl;
        result.rejected = true;
        result.offset = rejected;
        return result;
    }
    result.pitchesTracked = (int) pitches.size();
    // No pitches is not a refusal: the offset stays 0 and hasEstimate tells it from a measured 0.
    if (pitches.empty())
    {
        std::cerr << "Estimate tuning didn't find any pitches!" << std::endl;
        return result;
    }

    std::vector<double> mags;
    mags.reserve (pitches.size());
    for (auto& p : pitches)
        mags.push_back (p.magnitude);
    const size_t mid = mags.size() / 2;
    // A partial sort is enough. For an even count the lower middle value is the largest one before
    // mid: 1, 2, 3, 10 give (3 + 2) / 2 = 2.5.
    std::nth_element (mags.begin(), mags.begin() + (std::ptrdiff_t) mid, mags.end());
    double median = mags[mid];
    if (mags.size() % 2 == 0)
        median = (median + *std::max_element (mags.begin(), mags.begin() + (std::ptrdiff_t) mid)) / 2.0;

    auto edge = [] (int j) { return -0.505 + 0.01 * j; };
    // Counter 0 lies below the first edge, counters 1 to 100 are steps of 0.01 semitone, and
    // counter 101 takes what lies above the last edge at 0.495.
    std::vector<int> counts (102, 0);
    for (auto& p : pitches)
    {
        if (! (p.magnitude > median))
            continue;
        // 27.5 Hz is four octaves below 440 Hz, so grid notes fall on whole numbers. 442 Hz gives
        // 48.079, a deviation of 0.079, and votes in counter 59, whose centre is 0.08.
        const double x = 12.0 * std::log2 (p.frequency / 27.5);
        const double d = x - std::floor (x + 0.5);
        int bin = 101;
        if (d < edge (0))
            bin = 0;
        else
            for (int j = 0; j < 100; ++j)
                if (d >= edge (j) && d <= edge (j + 1))
                {
                    bin = j + 1;
                    break;
                }
        ++counts[(size_t) bin];
        ++result.pitchesCounted;
    }
    // Nothing voted (one pitch, or all equally strong): no estimate rather than the
    // lowest bin's -0.501, which would read as a song half a semitone flat.
    if (result.pitchesCounted == 0)
    {
        std::cerr << "Estimate tuning didn't find any pitches!" << std::endl;
        return result;
    }
    // max_element returns the first maximum, so a tie goes to the lower offset.
    const auto winner = (int) (std::max_element (counts.begin(), counts.end()) - counts.begin());
    if (winner == 0)
        result.offset = -0.501;
    else if (winner == 101)
        result.offset = 0.501;
    else
        result.offset = (edge (winner - 1) + edge (winner)) / 2.0;
    return result;
}

double PitchTracker::estimateTuning (const double* samples, int count, std::uint32_t sampleRate,
                                     const EstimateTuningParams& params)
{
    return estimate (samples, count, sampleRate, params).offset;
}

double PitchTracker::referenceFrequency (double offset)
{
    // An offset of 0.08 gives about 442.04 Hz. The rejected marker is not an offset and would come
    // out as 0 Hz, so callers need to test for it first.
    return 440.0 * std::exp2 (offset * (1.0 / 12.0));
}
