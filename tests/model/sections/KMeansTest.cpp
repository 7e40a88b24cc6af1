/*
 * Checks which cluster number each row gets, not just which rows end up together. Reference labels
 * are compared one by one, so the choice of starting centroids, the numbering and the handling of
 * ties all have to match. The other tests pin those rules on small inputs built by blobs, and then
 * cover too many clusters, too few rows and no rows.
 */
#include "sections/KMeans.h"

#include "GoldenArrays.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace
{
    RowMajorMatrixXf toMatrix (const GoldenArray& a)
    {
        RowMajorMatrixXf m (a.rows, a.columns);
        for (int r = 0; r < a.rows; ++r)
            for (int c = 0; c < a.columns; ++c)
                m (r, c) = (float) a.at (r, c);
        return m;
    }

    // Three separated groups of two-dimensional points, in the order given.
    RowMajorMatrixXf blobs (const std::vector<int>& groupOfRow)
    {
        // The fixed seed gives the same points on each call. The centres are at least 7 apart and
        // the noise has a deviation of 0.1, so the groups do not mix. Group numbers must be 0 to
        // 2, as they index centres.
        std::mt19937 rng (9);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        const float centres[3][2] = { { 0, 0 }, { 5, 5 }, { -5, 5 } };
        RowMajorMatrixXf m ((Eigen::Index) groupOfRow.size(), 2);
        for (size_t i = 0; i < groupOfRow.size(); ++i)
            for (int c = 0; c < 2; ++c)
                m ((Eigen::Index) i, c) = centres[groupOfRow[i]][c] + noise (rng);
        return m;
    }
}

TEST (KMeans, MatchesReferenceImplementation)
{
    const auto golden = loadGoldenArrays ("kmeans.txt");
    for (const char* name : { "large", "small", "overlapping", "emptied" })
    {
        const std::string prefix (name);
        const auto rows = toMatrix (golden.at (prefix + "_rows"));
        const int k = (int) golden.at (prefix + "_k").values[0];
        const auto& expected = golden.at (prefix + "_labels");
        const auto labels = kmeansCluster (rows, k);
        // Labels are stored as a single row, so columns is their count. A wrong size must stop the
        // test before the loop indexes by it.
        ASSERT_EQ ((int) labels.size(), expected.columns) << name;
        for (int i = 0; i < expected.columns; ++i)
            EXPECT_EQ (labels[(size_t) i], (int) expected.values[(size_t) i]) << name << " row " << i;

        // A fresh engine on every call: the same input gives the same labels.
        EXPECT_EQ (kmeansCluster (rows, k), labels) << name;
    }
}

TEST (KMeans, FirstCentroidIsRow64OrTheLastRow)
{
    // Cluster 0 is the cluster of the first centroid.
    std::vector<int> many (100, 0);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = (int) (i % 3);
    const auto manyLabels = kmeansCluster (blobs (many), 3);
    // Row 64 belongs to group 64 % 3 = 1, so that group becomes cluster 0: labels need not equal
    // the group numbers.
    EXPECT_EQ (manyLabels[64], 0);
    EXPECT_EQ (std::set<int> (manyLabels.begin(), manyLabels.end()).size(), 3u);

    std::vector<int> few (30);
    for (size_t i = 0; i < few.size(); ++i)
        few[i] = (int) (i / 10);
    const auto fewLabels = kmeansCluster (blobs (few), 3);
    // With 30 rows there is no row 64, so row 29 of group 2 gives the first centroid.
    EXPECT_EQ (fewLabels.back(), 0);
    // few[i] * 10 is the first row of the same group: row 17 is in group 1 and is compared with
    // row 10.
    for (size_t i = 0; i < few.size(); ++i)
        EXPECT_EQ (fewLabels[i], fewLabels[(size_t) few[i] * 10]) << "row " << i;
}

TEST (KMeans, IdenticalRowsAndSurplusClusters)
{
    // All rows equal: every further centroid is row 0 again, so every row
    // stays in cluster 0.
    const RowMajorMatrixXf same = RowMajorMatrixXf::Constant (20, 3, 0.4f);
    EXPECT_EQ (kmeansCluster (same, 4), std::vector<int> (20, 0));

    // Two distinct rows and five clusters: the three duplicate centroids lose
    // every tie to lower numbers and never appear.
    RowMajorMatrixXf two (12, 2);
    for (int i = 0; i < 12; ++i)
        two.row (i) << (i % 2 == 0 ? 1.0f : -1.0f), 0.5f;
    const auto labels = kmeansCluster (two, 5);
    const std::set<int> used (labels.begin(), labels.end());
    EXPECT_EQ (used, (std::set<int> { 0, 1 }));
    // Equal rows lie two apart, so the labels must repeat with period 2.
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ (labels[(size_t) i], labels[(size_t) i - 2]);
}

TEST (KMeans, DegenerateInputs)
{
    EXPECT_EQ (kmeansCluster (blobs ({ 0, 1, 2, 1 }), 1), std::vector<int> (4, 0));
    // Zero clusters act like one.
    EXPECT_EQ (kmeansCluster (blobs ({ 0, 1, 2, 1 }), 0), std::vector<int> (4, 0));
    EXPECT_TRUE (kmeansCluster (RowMajorMatrixXf (0, 3), 4).empty());
    // More clusters than rows is allowed.
    EXPECT_EQ (kmeansCluster (blobs ({ 2 }), 3), std::vector<int> { 0 });
}
