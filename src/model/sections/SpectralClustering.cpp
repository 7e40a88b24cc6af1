/*
 * Turns a recurrence matrix and per-beat features into points that can be clustered at several
 * levels. The data passes through in a fixed order: combineRecurrenceAndPath overwrites the
 * recurrence with the mixed affinity, computeLaplacianEigenvectors decomposes its Laplacian,
 * smoothEigenvectors filters the result in place, and levelEmbedding copies out the leading
 * columns for one level. Row normalisation comes last because both the smoothing and the choice of
 * columns change a row's length. The class holds only the eigenpairs; the other steps are free
 * functions working on what they are passed.
 */
#include "sections/SpectralClustering.h"

#include "sections/MedianFilter.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace
{
    // The median squared step between neighbouring feature rows sets the
    // scale of the path affinity. Where more than half the steps are zero
    // (digital silence) the smallest non-zero step stands in for it, so equal
    // neighbours get similarity 1 instead of 0 times infinity; when every
    // step is zero every similarity is 1.
    float pathScale (const std::vector<float>& steps)
    {
        // nth_element reorders its input, and the caller still needs the steps in time order, so a
        // copy is sorted.
        std::vector<float> sorted (steps);
        // For an even count this is the upper median: steps 1, 2, 3, 4 give 3. The vector must not
        // be empty, which the caller ensures by needing two rows.
        const auto middle = sorted.begin() + (std::ptrdiff_t) (sorted.size() / 2);
        std::nth_element (sorted.begin(), middle, sorted.end());
        const float sigma = *middle;
        if (sigma > 0.0f)
            return sigma;

        // Zero doubles as "none found yet", which works because only positive finite steps are
        // accepted.
        float smallest = 0.0f;
        for (float d : steps)
            if (d > 0.0f && std::isfinite (d) && (smallest == 0.0f || d < smallest))
                smallest = d;
        return smallest > 0.0f ? smallest : 1.0f;
    }
}

template <typename MatrixType, typename VectorType>
bool SpectralClustering<MatrixType, VectorType>::computeLaplacianEigenvectors (const MatrixType& affinity, int k)
{
    // This is the count asked for; with fewer than k rows, fewer eigenpairs are kept.
    numEigenvectors = k;
    const Eigen::Index n = affinity.rows();

    Eigen::VectorXf scale (n);
    for (Eigen::Index i = 0; i < n; ++i)
    {
        // A row without any affinity would otherwise divide by zero. With scale 1 it becomes an
        // identity row, whose eigenvalue is 1.
        const float degree = affinity.row (i).sum();
        scale (i) = (double) degree < 1e-10 ? 1.0f : 1.0f / std::sqrt (degree);
    }

    // Two beats joined only to each other by 0.5 have degree 0.5, so their off-diagonal cells
    // become -1 and the eigenvalues 0 and 2.
    MatrixType laplacian (n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j)
            laplacian (i, j) = (i == j ? 1.0f : 0.0f) - scale (i) * affinity (i, j) * scale (j);

    if (! computeSmallestEigenpairs (laplacian, values, vectors, k))
    {
        std::cout << "Failed to decompose the Laplacian" << std::endl;
        return false;
    }
    return true;
}

// Matches the extern template in the header; another pair of types needs its own instantiation
// here to link.
template class SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf>;

void combineRecurrenceAndPath (Block2d<float>& recurrence, const Block2d<float>& features, float recurrenceWeight)
{
    const int n = recurrence.rows;
    if (recurrence.columns != n || features.rows != n)
        throw std::invalid_argument ("combineRecurrenceAndPath: the recurrence must be square with one row per feature row");

    std::vector<float> path;
    if (n >= 2)
    {
        std::vector<float> steps ((size_t) n - 1, 0.0f);
        for (int i = 0; i + 1 < n; ++i)
        {
            const float* a = features.row (i);
            const float* b = features.row (i + 1);
            float sum = 0.0f;
            for (int j = 0; j < features.columns; ++j)
                sum += (a[j] - b[j]) * (a[j] - b[j]);
            steps[(size_t) i] = sum;
        }

        // Steps 1, 2, 4 give sigma 2 and similarities of about 0.61, 0.37 and 0.14.
        const float inverseSigma = 1.0f / pathScale (steps);
        path.resize (steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            path[i] = std::exp (-(steps[i] * inverseSigma));
    }

    float mu = recurrenceWeight;
    if (recurrenceWeight < 0.0f)
    {
        // Uses the unscaled degrees, so it must run before the recurrence is multiplied. If every
        // row had recurrence degree 3 and path degree 1, mu would be 4 / 16 = 0.25, and both terms
        // would then contribute 0.75.
        double numerator = 0.0, denominator = 0.0;
        for (int i = 0; i < n; ++i)
        {
            double recurrenceDegree = 0.0;
            for (int j = 0; j < n; ++j)
                recurrenceDegree += recurrence.at (i, j);
            double pathDegree = 0.0;
            if (i >= 1)
                pathDegree += path[(size_t) i - 1];
            if (i + 1 < n)
                pathDegree += path[(size_t) i];
            const double total = recurrenceDegree + pathDegree;
            numerator += pathDegree * total;
            denominator += total * total;
        }
        // With no similarity at all the weight does not matter (every cell
        // is 0); 1 keeps it a number.
        mu = denominator > 0.0 ? (float) (numerator / denominator) : 1.0f;
    }

    for (float& v : recurrence.data)
        v *= mu;

    for (int i = 0; i + 1 < n; ++i)
    {
        // Assigned, not added: the path term replaces the scaled recurrence in the cells beside
        // the diagonal.
        const float value = (1.0f - mu) * path[(size_t) i];
        recurrence.at (i, i + 1) = value;
        recurrence.at (i + 1, i) = value;
    }

    // A one-sided link does not survive: 0.3 against 0 becomes 0 in both cells.
    for (int i = 1; i < n; ++i)
    {
        for (int j = 0; j < i; ++j)
        {
            float& a = recurrence.at (i, j);
            float& b = recurrence.at (j, i);
            if (a != b)
                a = b = std::fmin (a, b);
        }
    }
}

bool computeSmallestEigenpairs (const RowMajorMatrixXf& laplacian, Eigen::VectorXf& eigenvalues, RowMajorMatrixXf& eigenvectors, int k)
{
    const Eigen::Index n = laplacian.rows();

    // The row-major storage read as column-major is the transpose, which for
    // a symmetric matrix is the same matrix; the solver reads one triangle.
    const Eigen::Map<const Eigen::MatrixXf> columnMajor (laplacian.data(), n, n);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> solver (columnMajor, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success)
        return false;

    const auto& allValues = solver.eigenvalues();
    std::vector<Eigen::Index> order ((size_t) n);
    std::iota (order.begin(), order.end(), Eigen::Index (0));
    std::stable_sort (order.begin(), order.end(),
                      [&] (Eigen::Index a, Eigen::Index b) { return allValues (a) < allValues (b); });

    // A negative k keeps nothing, and a k above n keeps all n.
    const Eigen::Index kept = std::clamp<Eigen::Index> (k, 0, n);
    eigenvalues.resize (kept);
    eigenvectors.resize (n, kept);
    for (Eigen::Index j = 0; j < kept; ++j)
    {
        eigenvalues (j) = allValues (order[(size_t) j]);
        eigenvectors.col (j) = solver.eigenvectors().col (order[(size_t) j]);
    }
    return true;
}

void smoothEigenvectors (RowMajorMatrixXf& eigenvectors, int window)
{
    const Eigen::Index n = eigenvectors.rows();
    // Columns are not contiguous in row-major storage, so each is copied out for the filter and
    // back.
    std::vector<float> column ((size_t) n);
    for (Eigen::Index j = 0; j < eigenvectors.cols(); ++j)
    {
        for (Eigen::Index i = 0; i < n; ++i)
            column[(size_t) i] = eigenvectors (i, j);
        medianFilter (column.data(), (int) n, window, column.data());
        for (Eigen::Index i = 0; i < n; ++i)
            eigenvectors (i, j) = column[(size_t) i];
    }
}

LevelEmbedding levelEmbedding (const RowMajorMatrixXf& eigenvectors, int clusters)
{
    LevelEmbedding level;
    level.clusterCount = std::clamp (clusters, 0, (int) eigenvectors.cols());
    // A copy, so normalising one level leaves the eigenvectors intact for the next.
    level.points = eigenvectors.leftCols (level.clusterCount);
    normalizeRows (level.points);
    return level;
}

void normalizeRows (RowMajorMatrixXf& points)
{
    for (Eigen::Index i = 0; i < points.rows(); ++i)
    {
        const float sumOfSquares = points.row (i).squaredNorm();
        if (sumOfSquares == 0.0f)
            continue;
        // With one column, dividing by the absolute value gives exactly 1 or -1, without rounding
        // from the square and root.
        const float norm = points.cols() == 1 ? std::abs (points (i, 0)) : std::sqrt (sumOfSquares);
        points.row (i) /= norm;
    }
}
