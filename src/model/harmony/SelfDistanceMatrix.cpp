/*
 * Measures how far apart the stretches of a feature sequence are, and shears a recurrence matrix
 * so that its diagonals become rows, or back again. The distance step fills the upper and lower
 * triangle together, so its result is symmetric; the two shear functions share one column rotation
 * and differ only in direction.
 */
#include "harmony/SelfDistanceMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

void computeSelfDistanceMatrix (const Block2d<float>& features, int window, bool cosine, Block2d<float>& out)
{
    const int n = std::max (0, features.rows), d = std::max (0, features.columns);
    window = std::max (1, window);
    out.rows = n;
    out.columns = n;
    out.data.assign ((size_t) n * (size_t) n, 1e11f);

    // Ten rows with a window of 3 give 8 windows, indexed 2 to 9. With fewer than two windows
    // there is no pair, and the 1e11 fill stands.
    const int windows = n - window + 1;
    const size_t length = (size_t) window * (size_t) d;
    if (windows < 2)
        return;

    std::vector<float> norms ((size_t) windows, 0.0f);
    if (cosine)
        for (int i = 0; i < windows; ++i)
        {
            const float* a = features.data.data() + (size_t) i * (size_t) d;
            float s = 0.0f;
            for (size_t k = 0; k < length; ++k)
                s += a[k] * a[k];
            norms[(size_t) i] = s;
        }

    const int offset = window - 1;
    for (int i = 0; i < windows; ++i)
    {
        // Rows lie one after another in data, so window i is simply the run of length floats that
        // starts at row i.
        const float* a = features.data.data() + (size_t) i * (size_t) d;
        for (int j = i + 1; j < windows; ++j)
        {
            const float* b = features.data.data() + (size_t) j * (size_t) d;
            float dist;
            if (cosine)
            {
                float dot = 0.0f;
                for (size_t k = 0; k < length; ++k)
                    dot += a[k] * b[k];
                // A zero window makes this 0 / 0, a NaN, which fails the next test and becomes 0.
                // A cosine of 0.4 gives 1.6; a negative one gives more than 2 and is cut to 2.
                dist = 2.0f - dot / std::sqrt (norms[(size_t) i] * norms[(size_t) j]);
                if (! (dist >= 0.0f))
                    dist = 0.0f;
                else if (dist > 2.0f)
                    dist = 2.0f;
            }
            else
            {
                dist = 0.0f;
                for (size_t k = 0; k < length; ++k)
                {
                    const float e = a[k] - b[k];
                    dist += e * e;
                }
            }
            out.at (offset + i, offset + j) = dist;
            out.at (offset + j, offset + i) = dist;
        }
    }

    if (window > 1 && window < n)
    {
        // Rows come first because the columns below are mirrored from them.
        for (int r = 0; r < window - 1; ++r)
            std::copy (out.row (window), out.row (window) + n, out.row (r));
        for (int c = 0; c < window - 1; ++c)
            for (int r = c; r < n; ++r)
                out.at (r, c) = out.at (c, r);
    }
}

namespace
{
    void rotateColumns (Block2d<float>& m, bool up)
    {
        const int rows = m.rows;
        if (rows <= 0)
            return;
        std::vector<float> column ((size_t) rows);
        for (int t = 0; t < m.columns; ++t)
        {
            const int shift = t % rows;
            if (shift == 0)
                continue;
            // The column is copied out first because the rotation overwrites cells it still has to
            // read. Going up in a 4 x 4 matrix, column 1 takes old rows 1, 2, 3, 0, so the main
            // diagonal lands in row 0.
            for (int r = 0; r < rows; ++r)
                column[(size_t) r] = m.at (r, t);
            for (int r = 0; r < rows; ++r)
                m.at (r, t) = up ? column[(size_t) ((r + shift) % rows)] : column[(size_t) ((r - shift + rows) % rows)];
        }
    }
}

void recurrenceToTimeLag (Block2d<float>& matrix) { rotateColumns (matrix, true); }

void timeLagToRecurrence (Block2d<float>& matrix) { rotateColumns (matrix, false); }
