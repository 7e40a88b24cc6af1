/*
 * Groups rows by Euclidean distance: seeding picks k rows as centroids, then each pass labels the
 * rows by nearest centroid, moves the centroids that own rows to the mean of those rows, and
 * checks whether the summed distance and the centroids have stopped changing. The fixed engine
 * seed and the tie rules make the result repeatable.
 */
#include "sections/KMeans.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
    constexpr int maxIterations = 100;
    constexpr double tolerance = 1e-10;
    constexpr double largestFloat = 3.4028234663852886e38;

    // Distance-weighted seeding: the first centroid is row 64 (or the last
    // row), each further one a row drawn with probability proportional to its
    // distance from the nearest centroid so far, from a fixed-seed engine.
    RowMajorMatrixXf chooseCentroids (const RowMajorMatrixXf& rows, int k)
    {
        const Eigen::Index n = rows.rows();
        RowMajorMatrixXf centroids (k, rows.cols());
        centroids.row (0) = rows.row (std::min<Eigen::Index> (64, n - 1));

        std::minstd_rand engine (42);
        std::vector<float> cumulative ((size_t) n);
        for (int chosen = 1; chosen < k; ++chosen)
        {
            for (Eigen::Index i = 0; i < n; ++i)
            {
                double nearest = largestFloat;
                for (int c = 0; c < chosen; ++c)
                {
                    const float distance = std::sqrt ((rows.row (i) - centroids.row (c)).squaredNorm());
                    nearest = std::min (nearest, (double) distance);
                }
                const float previous = i == 0 ? 0.0f : cumulative[(size_t) i - 1];
                cumulative[(size_t) i] = i == 0 ? (float) nearest : (float) ((double) previous + (double) (float) nearest);
            }

            const auto draw = engine();
            // The engine yields 1 to 2^31 - 2, so subtracting 1 lets the fraction start at 0.
            // Rounding to float can bring it up to 1, which makes the target the whole sum.
            const float fraction = (float) ((double) (draw - 1) * 0x1p-31);
            const float target = fraction * cumulative.back();
            // A row's chance is the width it adds to the running sum. Distances 0, 2, 1 give sums
            // 0, 2, 3; a fraction of 0.5 makes the target 1.5 and picks row 1. When all distances
            // are 0 the target is 0 and row 0 is picked again.
            auto pick = std::lower_bound (cumulative.begin(), cumulative.end(), target) - cumulative.begin();
            pick = std::min<std::ptrdiff_t> (pick, (std::ptrdiff_t) n - 1);
            centroids.row (chosen) = rows.row (pick);
        }
        return centroids;
    }
}

std::vector<int> kmeansCluster (const RowMajorMatrixXf& rows, int k)
{
    const Eigen::Index n = rows.rows();
    if (n == 0)
        return {};
    k = std::max (k, 1);

    RowMajorMatrixXf centroids = chooseCentroids (rows, k);
    std::vector<int> labels ((size_t) n, 0);
    std::vector<float> nearestSquared ((size_t) n, 0.0f);
    std::vector<int> counts ((size_t) k);
    double previousInertia = 0.0;

    for (int iteration = 0; iteration < maxIterations; ++iteration)
    {
        const RowMajorMatrixXf previousCentroids = centroids;

        for (Eigen::Index i = 0; i < n; ++i)
        {
            int best = 0;
            float bestDistance = (rows.row (i) - centroids.row (0)).squaredNorm();
            for (int c = 1; c < k; ++c)
            {
                const float distance = (rows.row (i) - centroids.row (c)).squaredNorm();
                // Strict, so a tie goes to the lower cluster number. Of two equal centroids, as
                // when k exceeds the number of distinct rows, the later one gets no rows.
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    best = c;
                }
            }
            labels[(size_t) i] = best;
            nearestSquared[(size_t) i] = bestDistance;
        }

        std::fill (counts.begin(), counts.end(), 0);
        for (int label : labels)
            ++counts[(size_t) label];

        // A cluster without rows keeps its centroid; it may win rows back later.
        for (int c = 0; c < k; ++c)
        {
            if (counts[(size_t) c] == 0)
                continue;
            Eigen::RowVectorXf sum = Eigen::RowVectorXf::Zero (rows.cols());
            for (Eigen::Index i = 0; i < n; ++i)
                if (labels[(size_t) i] == c)
                    sum += rows.row (i);
            centroids.row (c) = sum * (1.0f / (float) counts[(size_t) c]);
        }

        float inertia = 0.0f;
        for (float d : nearestSquared)
            inertia += d;
        // maxCoeff needs at least one coefficient, so rows without columns count as not having
        // moved.
        const float shift = centroids.size() == 0 ? 0.0f : (centroids - previousCentroids).cwiseAbs().maxCoeff();

        // At least three passes run. The inertia was measured against the centroids before this
        // pass moved them, hence the separate test on the shift.
        const bool settled = iteration >= 2
                             && std::abs ((double) inertia - previousInertia) < tolerance
                             && (double) shift < tolerance;
        previousInertia = inertia;
        if (settled)
            break;
    }
    return labels;
}
