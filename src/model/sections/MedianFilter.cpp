#include "sections/MedianFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // A strict weak order for the window in which NaN ranks last, so a NaN
    // can be found again and removed when it leaves the window.
    inline bool before (float a, float b)
    {
        return a < b || (std::isnan (b) && ! std::isnan (a));
    }

    // A sorted copy of the window slides along: each step replaces the value
    // that leaves by the one that enters and moves it to its place, which
    // gives the same ranks as a fresh selection per position.
    template <typename Less>
    void slideWindow (const std::vector<float>& padded, int n, int w, float* output, Less less)
    {
        std::vector<float> sorted (padded.begin(), padded.begin() + w);
        std::sort (sorted.begin(), sorted.end(), less);
        const size_t rank = (size_t) (w / 2);
        output[0] = sorted[rank];

        for (int i = 1; i < n; ++i)
        {
            const float leaving = padded[(size_t) i - 1];
            const float entering = padded[(size_t) i + (size_t) w - 1];
            size_t k = (size_t) (std::lower_bound (sorted.begin(), sorted.end(), leaving, less) - sorted.begin());

            if (less (entering, leaving))
            {
                while (k > 0 && less (entering, sorted[k - 1]))
                {
                    sorted[k] = sorted[k - 1];
                    --k;
                }
            }
            else
            {
                while (k + 1 < sorted.size() && less (sorted[k + 1], entering))
                {
                    sorted[k] = sorted[k + 1];
                    ++k;
                }
            }
            sorted[k] = entering;
            output[i] = sorted[rank];
        }
    }

    // Symmetric extension with the edge sample repeated: period 2n.
    inline int mirroredIndex (long long i, int n)
    {
        const long long period = 2LL * n;
        long long m = i % period;
        if (m < 0)
            m += period;
        return (int) (m < n ? m : period - 1 - m);
    }
}

void medianFilter (const float* input, int n, int window, float* output)
{
    if (n <= 0)
        return;

    const int w = std::max (window, 1);
    if (w == 1)
    {
        if (output != input)
            std::copy (input, input + n, output);
        return;
    }

    const int padLeft = w / 2;
    const int padRight = (w - 1) / 2;
    std::vector<float> padded ((size_t) padLeft + (size_t) n + (size_t) padRight);
    for (size_t j = 0; j < padded.size(); ++j)
        padded[j] = input[mirroredIndex ((long long) j - padLeft, n)];

    // Comparisons without the NaN rule are much cheaper; use them when the
    // input has no NaN.
    if (std::none_of (input, input + n, [] (float v) { return std::isnan (v); }))
        slideWindow (padded, n, w, output, [] (float a, float b) { return a < b; });
    else
        slideWindow (padded, n, w, output, before);
}
