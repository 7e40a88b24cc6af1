/*
 * Checks the stages that turn a frame similarity matrix into cluster labels, first alone on small
 * hand-worked inputs, then chained against stored reference arrays and a three-group matrix with a
 * known answer. In the chained runs combineRecurrenceAndPath rewrites the recurrence block in
 * place, computeLaplacianEigenvectors fills the Clustering object, smoothEigenvectors changes the
 * matrix held there, and levelEmbedding cuts and scales its rows for k-means. Raw eigenvectors
 * therefore have to be compared before smoothing overwrites them. An eigenvector's sign is
 * arbitrary, so the chained comparisons go through expectColumnsUpToSign.
 */
#include "sections/SpectralClustering.h"

#include "sections/KMeans.h"
#include "GoldenArrays.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
    using Clustering = SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf>;

    Block2d<float> toBlock (const GoldenArray& a)
    {
        Block2d<float> b (a.rows, a.columns);
        b.data = a.asFloats();
        return b;
    }

    // The map only views the block's storage, row after row; returning a matrix by value copies
    // the cells, so the result outlives b.
    RowMajorMatrixXf toMatrix (const Block2d<float>& b)
    {
        return Eigen::Map<const RowMajorMatrixXf> (b.data.data(), b.rows, b.columns);
    }

    // One-column features whose successive squared steps are the given values.
    Block2d<float> featuresWithSteps (const std::vector<float>& steps)
    {
        // n steps need n + 1 frames. Steps 4, 1 put the second frame 2 above the first and the
        // third 1 above that.
        Block2d<float> m ((int) steps.size() + 1, 1);
        for (size_t i = 0; i < steps.size(); ++i)
            m.data[i + 1] = m.data[i] + std::sqrt (steps[i]);
        return m;
    }

    // Column j of the result equals column j of the reference, or its negative.
    void expectColumnsUpToSign (const RowMajorMatrixXf& actual, const GoldenArray& expected, double tolerance, const char* what)
    {
        // These assertions end only this helper, not the calling test, but they keep the loops
        // below from reading outside a matrix of another shape.
        ASSERT_EQ (actual.rows(), expected.rows) << what;
        ASSERT_EQ (actual.cols(), expected.columns) << what;
        for (int j = 0; j < expected.columns; ++j)
        {
            // The sign comes from the dot product over the whole column, so one entry near zero
            // cannot choose it through rounding noise. Exactly 0 counts as positive.
            double dot = 0.0;
            for (int i = 0; i < expected.rows; ++i)
                dot += actual (i, j) * expected.at (i, j);
            const double sign = dot < 0.0 ? -1.0 : 1.0;
            for (int i = 0; i < expected.rows; ++i)
                ASSERT_NEAR (sign * actual (i, j), expected.at (i, j), tolerance) << what << " row " << i << " column " << j;
        }
    }
}

TEST (SpectralClustering, PathMedianAndFixedWeights)
{
    // Squared steps 1, 2, 3, 4 give the median 3; 1, 2, 3 give 2.
    for (const auto& [steps, sigma] : { std::pair { std::vector<float> { 4, 1, 3, 2 }, 3.0f },
                                        std::pair { std::vector<float> { 3, 1, 2 }, 2.0f } })
    {
        const auto m = featuresWithSteps (steps);
        Block2d<float> r (m.rows, m.rows, 0.7f);
        combineRecurrenceAndPath (r, m, 0.0f);
        for (int i = 0; i < r.rows; ++i)
        {
            for (int j = 0; j < r.rows; ++j)
            {
                // Frames i and i + 1 are joined by step min (i, j), which makes the expected
                // matrix symmetric. With steps 4, 1, 3, 2 the cell (0, 1) is exp (-4 / 3), about
                // 0.264. All other cells, the diagonal included, lose their 0.7.
                const float expected = std::abs (i - j) == 1 ? std::exp (-steps[(size_t) std::min (i, j)] / sigma) : 0.0f;
                EXPECT_NEAR (r.at (i, j), expected, 1e-3f) << i << " " << j;
            }
        }
    }

    // Weight 1 keeps the recurrence and clears the cells beside the diagonal.
    const auto m = featuresWithSteps ({ 1, 2, 3 });
    Block2d<float> r (4, 4, 0.5f);
    r.at (0, 3) = 0.25f;      // asymmetric pair: the smaller value wins
    r.at (2, 0) = std::numeric_limits<float>::quiet_NaN();   // a number wins over NaN
    combineRecurrenceAndPath (r, m, 1.0f);
    // Both cells of a pair end up equal: the 0.25 at (0, 3) also replaces the 0.5 at (3, 0), and
    // the NaN at (2, 0) gives way to the 0.5 at (0, 2).
    const float expected[4][4] = { { 0.5f, 0.0f, 0.5f, 0.25f },
                                   { 0.0f, 0.5f, 0.0f, 0.5f },
                                   { 0.5f, 0.0f, 0.5f, 0.0f },
                                   { 0.25f, 0.5f, 0.0f, 0.5f } };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (r.at (i, j), expected[i][j]) << i << " " << j;
}

TEST (SpectralClustering, IdenticalNeighboursAreFullySimilar)
{
    // Digital silence: most steps are 0, so their median is 0. Equal
    // neighbours then get similarity 1, the one real step is scaled by the
    // smallest non-zero step, and nothing becomes NaN.
    const auto m = featuresWithSteps ({ 0, 0, 0, 2, 0 });
    Block2d<float> r (6, 6, 0.0f);
    combineRecurrenceAndPath (r, m, 0.0f);
    EXPECT_FLOAT_EQ (r.at (0, 1), 1.0f);
    EXPECT_FLOAT_EQ (r.at (2, 3), 1.0f);
    // The smallest non-zero step is 2, so this cell is exp (-2 / 2), about 0.368.
    EXPECT_NEAR (r.at (3, 4), std::exp (-1.0f), 1e-6f);
    EXPECT_FLOAT_EQ (r.at (4, 5), 1.0f);

    Block2d<float> still (5, 5, 0.0f);
    combineRecurrenceAndPath (still, Block2d<float> (5, 3, 0.5f), -1.0f);
    for (float v : still.data)
        EXPECT_FALSE (std::isnan (v));

    // A single frame with no similarity at all: no path, weight 1, no NaN.
    Block2d<float> single (1, 1, 0.0f);
    combineRecurrenceAndPath (single, Block2d<float> (1, 4, 1.0f), -1.0f);
    EXPECT_EQ (single.data, std::vector<float> { 0.0f });

    Block2d<float> notSquare (3, 4);
    EXPECT_THROW (combineRecurrenceAndPath (notSquare, Block2d<float> (3, 2), -1.0f), std::invalid_argument);
}

TEST (SpectralClustering, ZeroRecurrenceWithAutomaticWeightGivesTheIdentity)
{
    const auto m = featuresWithSteps ({ 1, 2, 3, 4 });
    Block2d<float> r (5, 5, 0.0f);
    // A negative weight asks for the automatic one. With no recurrence at all it lands fully on
    // the recurrence side, so even the path cells come out as 0 despite four real steps.
    combineRecurrenceAndPath (r, m, -1.0f);
    EXPECT_EQ (r.data, std::vector<float> (25, 0.0f));

    Clustering clustering (13);
    ASSERT_TRUE (clustering.computeLaplacianEigenvectors (toMatrix (r), 13));
    // Fewer frames than asked for: all five eigenpairs, every eigenvalue 1,
    // equal ones in the solver's order.
    ASSERT_EQ (clustering.eigenvalues().size(), 5);
    ASSERT_EQ (clustering.eigenvectors().cols(), 5);
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ (clustering.eigenvalues() (j), 1.0f);
    // When all eigenvalues are equal, any orthonormal basis is valid, so the vectors are compared
    // with Eigen's own result for the identity, which is what L becomes when no frame is similar
    // to any other.
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> solver (Eigen::MatrixXf::Identity (5, 5));
    EXPECT_TRUE (clustering.eigenvectors().isApprox (RowMajorMatrixXf (solver.eigenvectors())));
}

TEST (SpectralClustering, LaplacianEdgeCases)
{
    // A frame similar to nothing keeps scale 1: a unit row in L, so the unit
    // vector on that frame is an eigenvector with eigenvalue 1.
    RowMajorMatrixXf a (4, 4);
    a << 1.0f, 0.5f, 0.0f, 0.2f,
         0.5f, 1.0f, 0.0f, 0.3f,
         0.0f, 0.0f, 0.0f, 0.0f,
         0.2f, 0.3f, 0.0f, 1.0f;
    Clustering clustering (4);
    ASSERT_TRUE (clustering.computeLaplacianEigenvectors (a, 4));
    const auto& values = clustering.eigenvalues();
    EXPECT_NEAR (values (0), 0.0f, 1e-6f);
    int isolated = -1;
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_NEAR (clustering.eigenvectors().col (j).norm(), 1.0f, 1e-6f);
        if (j > 0)
        {
            EXPECT_LE (values (j - 1), values (j));
        }
        // The isolated frame's column is found by its large entry in row 2, since its place
        // depends on how the other eigenvalues compare with 1. Without one, -1 fails the assertion
        // below before it is used as an index.
        if (std::abs (clustering.eigenvectors() (2, j)) > 0.5f)
            isolated = j;
    }
    ASSERT_GE (isolated, 0);
    EXPECT_NEAR (values (isolated), 1.0f, 1e-6f);
    EXPECT_NEAR (std::abs (clustering.eigenvectors() (2, isolated)), 1.0f, 1e-6f);

    // One frame: the eigenvector [1] (either sign) and the eigenvalue L[0][0].
    Clustering one (13);
    // The only degree is 2, so L[0][0] is 1 - 2 / 2 = 0. Thirteen eigenvectors are asked for, but
    // one exists.
    ASSERT_TRUE (one.computeLaplacianEigenvectors (RowMajorMatrixXf::Constant (1, 1, 2.0f), 13));
    ASSERT_EQ (one.eigenvectors().size(), 1);
    EXPECT_FLOAT_EQ (std::abs (one.eigenvectors() (0, 0)), 1.0f);
    EXPECT_NEAR (one.eigenvalues() (0), 0.0f, 1e-7f);
}

TEST (SpectralClustering, FailedDecompositionKeepsNothing)
{
    RowMajorMatrixXf a = RowMajorMatrixXf::Identity (6, 6);
    a (1, 4) = a (4, 1) = std::numeric_limits<float>::quiet_NaN();
    Clustering clustering (3);
    testing::internal::CaptureStdout();
    EXPECT_FALSE (clustering.computeLaplacianEigenvectors (a, 3));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Failed to decompose the Laplacian\n");
    EXPECT_EQ (clustering.eigenvectors().size(), 0);
    EXPECT_EQ (clustering.eigenvalues().size(), 0);
}

TEST (SpectralClustering, LevelEmbeddingRows)
{
    RowMajorMatrixXf e (4, 3);
    e << 3, 4, 1,
         0, 0, 5,
         -2, 0, 0,
         1, 1, 1;
    const auto two = levelEmbedding (e, 2);
    EXPECT_EQ (two.clusterCount, 2);
    // Only the first two columns count: 3, 4 has length 5 and becomes 0.6, 0.8, while the second
    // row is zero there despite the 5 in its third column.
    RowMajorMatrixXf expected (4, 2);
    expected << 0.6f, 0.8f,
                0, 0,          // all-zero rows stay zero
                -1, 0,
                std::sqrt (0.5f), std::sqrt (0.5f);
    EXPECT_TRUE (two.points.isApprox (expected, 1e-6f));

    const auto wide = levelEmbedding (e, 13);    // more clusters than eigenvectors
    EXPECT_EQ (wide.clusterCount, 3);
    EXPECT_EQ (wide.points.cols(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (wide.points.row (i).norm(), 1.0f, 1e-6f);

    const auto single = levelEmbedding (e, 1);
    EXPECT_EQ (single.points, (RowMajorMatrixXf (4, 1) << 1, 0, -1, 1).finished());
}

TEST (SpectralClustering, MatchesNumpyReference)
{
    struct Case
    {
        const char* file;
        float weight;
        int eigenvectors, smoothing, level;
    };
    for (const auto& c : { Case { "laplacian_auto.txt", -1.0f, 13, 5, 4 }, Case { "laplacian_fixed.txt", 0.3f, 8, 7, 3 } })
    {
        auto golden = loadGoldenArrays (c.file);
        auto a = toBlock (golden["recurrence"]);
        // The tolerances grow from 1e-5 on the combined cells to 1e-3 on the embedding, since each
        // stage starts from rounded results and dividing by a short row's length enlarges their
        // error.
        combineRecurrenceAndPath (a, toBlock (golden["features"]), c.weight);
        for (size_t i = 0; i < a.data.size(); ++i)
            ASSERT_NEAR (a.data[i], golden["combined"].values[i], 1e-5) << c.file << " cell " << i;

        Clustering clustering (c.eigenvectors);
        ASSERT_TRUE (clustering.computeLaplacianEigenvectors (toMatrix (a), c.eigenvectors));
        ASSERT_EQ (clustering.eigenvalues().size(), c.eigenvectors);
        for (int j = 0; j < c.eigenvectors; ++j)
            EXPECT_NEAR (clustering.eigenvalues() (j), golden["eigenvalues"].values[(size_t) j], 2e-5) << c.file << " " << j;
        expectColumnsUpToSign (clustering.eigenvectors(), golden["eigenvectors"], 2e-4, c.file);

        // Sign flips pass through the median (odd window) and the row scaling unchanged.
        smoothEigenvectors (clustering.eigenvectors(), c.smoothing);
        expectColumnsUpToSign (clustering.eigenvectors(), golden["smoothed"], 2e-4, c.file);
        const auto level = levelEmbedding (clustering.eigenvectors(), c.level);
        EXPECT_EQ (level.clusterCount, c.level);
        expectColumnsUpToSign (level.points, golden["embedding"], 1e-3, c.file);
    }
}

TEST (SpectralClustering, BlockDiagonalAffinityIsSplitExactly)
{
    // Three groups of frames, fully similar inside and weakly across: the
    // three smallest eigenvectors are constant on each group, as the 3 x 3
    // problem on the group sizes predicts, and k-means recovers the groups.
    const int sizes[3] = { 20, 31, 25 };
    const int n = 76;
    const float across = 0.01f;
    std::vector<int> group;
    for (int g = 0; g < 3; ++g)
        group.insert (group.end(), (size_t) sizes[g], g);

    RowMajorMatrixXf a (n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a (i, j) = group[(size_t) i] == group[(size_t) j] ? 1.0f : across;

    Eigen::Matrix3d reduced;
    for (int b = 0; b < 3; ++b)
    {
        for (int c = 0; c < 3; ++c)
        {
            // A frame's degree is its group's size plus 0.01 for each frame outside: 20 + 0.01 *
            // 56 = 20.56 for the first group. Its diagonal cell below is then 1 - 20 / 20.56,
            // about 0.027.
            const double degreeB = sizes[b] + across * (n - sizes[b]);
            const double degreeC = sizes[c] + across * (n - sizes[c]);
            const double weight = b == c ? 1.0 : across;
            reduced (b, c) = (b == c ? 1.0 : 0.0) - weight * std::sqrt (sizes[b] * sizes[c] / (degreeB * degreeC));
        }
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> small (reduced);
    // Each frame gets its group's entry divided by the square root of the group size, so the
    // squares over a group add up to the entry's square and the long column keeps length 1.
    GoldenArray expected { n, 3, std::vector<double> ((size_t) n * 3) };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j)
            expected.values[(size_t) i * 3 + (size_t) j] = small.eigenvectors() (group[(size_t) i], j) / std::sqrt ((double) sizes[group[(size_t) i]]);

    Clustering clustering (13);
    ASSERT_TRUE (clustering.computeLaplacianEigenvectors (a, 13));
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR (clustering.eigenvalues() (j), small.eigenvalues() (j), 1e-5);
    // The remaining eigenvectors sum to zero within each group, so the similarity matrix maps them
    // to 0 and their eigenvalue is 1.
    EXPECT_NEAR (clustering.eigenvalues() (3), 1.0f, 1e-5f);
    expectColumnsUpToSign (clustering.eigenvectors().leftCols (3), expected, 1e-5, "block diagonal");

    // A 13-frame median keeps the steps between groups: next to a border, 7 of the 13 values still
    // come from the frame's own group, and the smallest group has 20 frames.
    smoothEigenvectors (clustering.eigenvectors(), 13);
    expectColumnsUpToSign (clustering.eigenvectors().leftCols (3), expected, 1e-5, "smoothed");

    const auto level = levelEmbedding (clustering.eigenvectors(), 3);
    const auto labels = kmeansCluster (level.points, level.clusterCount);
    ASSERT_EQ (labels.size(), (size_t) n);
    std::set<int> seen;
    int first = 0;
    for (int g = 0; g < 3; ++g)
    {
        // Label numbers are arbitrary, so each group is compared with its own first frame; the set
        // then shows that no two groups share a label.
        for (int i = first; i < first + sizes[g]; ++i)
            EXPECT_EQ (labels[(size_t) i], labels[(size_t) first]) << "frame " << i << " left group " << g;
        seen.insert (labels[(size_t) first]);
        first += sizes[g];
    }
    EXPECT_EQ (seen.size(), 3u);
}
