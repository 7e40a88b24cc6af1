// Resampling to 11025 Hz from a whole multiple of that rate (22050, 44100 Hz)
// exactly as the general resampler does it, to the bit, only several outputs
// at a time. There each output is one product of the resampler's filter with
// the input, summed in four lanes (each lane its terms in order, then the
// lanes in pairs); one output after another that is a chain of dependent
// additions, while the same sums for four outputs side by side are not.
#pragma once

#include <vector>

class WholeRatioResampler
{
public:
    // Null when the rate is no whole multiple of 11025 Hz, or when the
    // resampler here computes otherwise (checked once per rate against it).
    static const WholeRatioResampler* forRate (double sampleRate);

    // Outputs [first, end) of the song's n input samples into out[0 ...].
    // Outputs that need input past its end are left as they are, as the
    // resampler gives none for them.
    void process (const float* input, int n, int first, int end, double* out) const
    {
        process (input, 0, n, first, end, out);
    }
    // The same from part of the song: input[0] is its sample inputStart, and
    // the part holds every sample of it the outputs read.
    void process (const float* input, long long inputStart, long long n, int first, int end, double* out) const;

    // Input samples that outputs [0, end) read.
    long long inputFor (int end) const;
    // Outputs that input samples [0, n) give.
    int outputsFor (long long n) const;
    // Samples an output reads before its own.
    int reach() const { return (int) taps.size() - 1; }

private:
    WholeRatioResampler (int factor, std::vector<float> taps);
    static const WholeRatioResampler* make (int factor);
    float one (const float* input, long long inputStart, long long n, int output) const;

    int factor;
    std::vector<float> taps;
};
