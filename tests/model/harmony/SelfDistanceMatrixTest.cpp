#include "harmony/SelfDistanceMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    Block2d<float> rows (std::initializer_list<std::initializer_list<float>> values)
    {
        Block2d<float> m ((int32_t) values.size(), (int32_t) values.begin()->size());
        int r = 0;
        for (const auto& row : values)
            std::copy (row.begin(), row.end(), m.row (r++));
        return m;
    }
}

TEST (SelfDistanceMatrix, CosineAndPlainDistances)
{
    // Rows: a, a again, orthogonal to a, opposite to a, zero.
    const auto features = rows ({ { 1, 0 }, { 2, 0 }, { 0, 3 }, { -1, 0 }, { 0, 0 } });
    Block2d<float> d;
    computeSelfDistanceMatrix (features, 1, true, d);
    ASSERT_EQ (d.rows, 5);
    ASSERT_EQ (d.columns, 5);
    EXPECT_FLOAT_EQ (d.at (0, 1), 1.0f); // same direction
    EXPECT_FLOAT_EQ (d.at (0, 2), 2.0f); // orthogonal
    EXPECT_FLOAT_EQ (d.at (0, 3), 2.0f); // opposite, clamped
    EXPECT_EQ (d.at (0, 4), 0.0f);       // a zero row is at 0 from every other
    EXPECT_EQ (d.at (4, 2), 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (d.at (i, i), 1e11f);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ (d.at (i, j), d.at (j, i));
    }

    computeSelfDistanceMatrix (features, 1, false, d);
    EXPECT_EQ (d.at (0, 1), 1.0f);
    EXPECT_EQ (d.at (0, 2), 10.0f);
    EXPECT_EQ (d.at (1, 3), 9.0f);
    EXPECT_EQ (d.at (3, 3), 1e11f);
}

TEST (SelfDistanceMatrix, WindowsAreIndexedByTheirLastRowAndEdgeRowsCopied)
{
    const auto features = rows ({ { 0 }, { 1 }, { 3 }, { 6 } });
    Block2d<float> d;
    computeSelfDistanceMatrix (features, 2, false, d);
    // Windows (0,1), (1,3), (3,6) sit at rows 1, 2, 3.
    EXPECT_EQ (d.at (1, 2), 1.0f + 4.0f);
    EXPECT_EQ (d.at (1, 3), 9.0f + 25.0f);
    EXPECT_EQ (d.at (2, 3), 4.0f + 9.0f);
    // Row 0 copies row 2 (the second computed row); column 0 mirrors row 0.
    EXPECT_EQ (d.at (0, 1), d.at (2, 1));
    EXPECT_EQ (d.at (0, 3), d.at (2, 3));
    EXPECT_EQ (d.at (3, 0), d.at (0, 3));
    EXPECT_EQ (d.at (0, 0), 1e11f);

    // Too few rows for two windows: only the filler.
    computeSelfDistanceMatrix (rows ({ { 1 }, { 2 } }), 2, false, d);
    ASSERT_EQ (d.rows, 2);
    for (float v : d.data)
        EXPECT_EQ (v, 1e11f);
}

TEST (SelfDistanceMatrix, TimeLagRotationAndBack)
{
    auto m = rows ({ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } });
    recurrenceToTimeLag (m);
    // Column 0 unchanged, column 1 up by one, column 2 up by two.
    EXPECT_EQ (m.data, (std::vector<float> { 1, 5, 9, 4, 8, 3, 7, 2, 6 }));
    timeLagToRecurrence (m);
    EXPECT_EQ (m.data, (std::vector<float> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}
