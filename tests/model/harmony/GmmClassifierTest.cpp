/*
 * Scores 12-value chroma frames against chord shape models and checks the labels, the scores and
 * their normalisation. The models describe chords on root C, and the classifier covers all twelve
 * roots, so a score row holds "N" first and then twelve values per model. Models must be set
 * before frames are classified, and each `classify` call replaces the scores of the one before.
 * The strongest check recomputes the densities from rotated frames and compares them one by one.
 */
#include "harmony/GmmClassifier.h"
#include "ChordShapeModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    using chordshapes::majorMinor;
    using chordshapes::shapeModel;

    // Every row given must hold at least 12 values; only the first 12 are read.
    FeatureMatrix frames (std::initializer_list<std::vector<float>> rows)
    {
        FeatureMatrix f ((int) rows.size(), 12);
        int r = 0;
        for (const auto& row : rows)
        {
            for (int c = 0; c < 12; ++c)
                f.at (r, c) = row[(size_t) c];
            ++r;
        }
        return f;
    }

    // Scaled to length 1, so three notes get 0.577 each. The shape models use the same scaling for
    // their means, so a C major frame lies exactly on the mean of "maj".
    std::vector<float> chord (std::initializer_list<int> pitchClasses)
    {
        std::vector<float> v (12, 0.0f);
        for (int p : pitchClasses)
            v[(size_t) p] = (float) (1.0 / std::sqrt ((double) pitchClasses.size()));
        return v;
    }

    int argmax (const std::vector<double>& row)
    {
        return (int) (std::max_element (row.begin(), row.end()) - row.begin());
    }
}

TEST (GmmClassifier, VocabularyOfTheBuiltInModelNames)
{
    // 34 names times 12 roots, plus "N", make the 409 labels. The order matters, as it sets the
    // label indices.
    const char* names[] = { "7",     "maj/3", "min/5", "dim",   "maj/5",  "min",  "min/b3", "maj",   "sus4",
                            "5",     "sus2",  "maj6",  "1",     "aug",    "maj/7", "min7",  "maj/2", "min/b7",
                            "min11", "maj7",  "maj/b7", "#9",   "maj9",   "13",    "11",    "min9",  "minmaj7",
                            "dim7",  "#11",   "9",     "hdim7", "b9",     "maj13", "min13" };
    auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
    // The shape is the same for all models because only the names count here.
    for (auto* n : names)
        list->push_back (shapeModel (n, { 0 }));
    GmmClassifier gmm ({}, "");
    gmm.setModels (list);
    const auto& labels = gmm.getLabels();
    ASSERT_EQ (labels.size(), 409u);
    // The index is 1 + 12 * model + root. "Db:m/5" is model 2 with root 1, so 1 + 24 + 1 = 26;
    // "Eb" is model 7 with root 3, so 88.
    const std::pair<int, const char*> expected[] = {
        { 0, "N" },         { 1, "C:7" },     { 12, "B:7" },   { 13, "C/3" },    { 26, "Db:m/5" }, { 61, "C:m" },
        { 85, "C" },        { 88, "Eb" },     { 133, "C:6" },  { 145, "C:1" },   { 157, "C:aug" }, { 181, "C:m7" },
        { 205, "C:m/b7" },  { 217, "C:m11" }, { 313, "C:mM7" }, { 367, "Gb:hdim7" }, { 408, "B:m13" },
    };
    for (const auto& [index, label] : expected)
    {
        EXPECT_EQ (labels[(size_t) index], label) << index;
        // The lookup by label must be the inverse of the list.
        EXPECT_EQ (gmm.getLabelIndex (label), index) << label;
    }
}

TEST (GmmClassifier, RotationFindsTheRootAndQuality)
{
    GmmClassifier gmm ({}, "");
    gmm.setModels (majorMinor());
    ASSERT_EQ (gmm.getLabels().size(), 25u);
    // G major (G B D), A minor (A C E), Eb major (Eb G Bb).
    const auto f = frames ({ chord ({ 7, 11, 2 }), chord ({ 9, 0, 4 }), chord ({ 3, 7, 10 }) });
    ASSERT_TRUE (gmm.classify (f, 0.1));
    const auto& labels = gmm.getLabels();
    EXPECT_EQ (labels[(size_t) argmax (gmm.getScores()[0])], "G");
    EXPECT_EQ (labels[(size_t) argmax (gmm.getScores()[1])], "A:m");
    EXPECT_EQ (labels[(size_t) argmax (gmm.getScores()[2])], "Eb");
    EXPECT_DOUBLE_EQ (gmm.getFramePeriod(), 0.1);
    EXPECT_TRUE (gmm.getFrameTimes().empty());

    // Given a list of times in place of a period, the classifier keeps the times and sets the
    // period to 0.
    gmm.classify (f, std::vector<double> { 0.0, 0.5, 1.0 });
    EXPECT_EQ (gmm.getFramePeriod(), 0.0);
    EXPECT_EQ (gmm.getFrameTimes().size(), 3u);
}

TEST (GmmClassifier, SilentFramesGoToNoChordAndTheThresholdCounts)
{
    GmmClassifier gmm ({}, "");
    gmm.setModels (majorMinor());
    // Two models times twelve roots, plus "N".
    const int C = 25;
    std::vector<float> atThreshold (12, 0.1f); // mean exactly 0.1: sounding
    std::vector<float> below (12, 0.0999f);
    const auto f = frames ({ std::vector<float> (12, 0.0f), below, atThreshold, chord ({ 0, 4, 7 }) });
    gmm.classify (f, 0.1);
    for (int t : { 0, 1 })
    {
        const auto& row = gmm.getScores()[(size_t) t];
        double sum = 0;
        for (double v : row)
            sum += v;
        EXPECT_NEAR (sum, 1.0, 1e-12);
        // A silent frame bypasses the models: "N" gets 0.99 and the other 24 classes share 0.01
        // equally, so the row still adds up to 1.
        EXPECT_NEAR (row[0], 0.99, 1e-12) << t;
        EXPECT_NEAR (row[5], 0.01 / (C - 1), 1e-12) << t;
    }
    // Sounding frames: "N" is nearly 0 when a chord fits...
    EXPECT_LT (gmm.getScores()[3][0], 1e-30);
    // ...and 1 after normalisation when nothing fits at all (every density underflows).
    const auto far = frames ({ std::vector<float> (12, 40.0f) });
    gmm.classify (far, 0.1);
    // "N" has a tiny fixed score of its own. When all chord densities are 0, it is the whole sum
    // and becomes 1.
    EXPECT_DOUBLE_EQ (gmm.getScores()[0][0], 1.0);
    EXPECT_DOUBLE_EQ (gmm.getScores()[0][1], 0.0);
    // The frame at the threshold was scored by the models (its "N" is not 0.99).
    gmm.classify (frames ({ atThreshold }), 0.1);
    EXPECT_LT (gmm.getScores()[0][0], 0.5);

    // Scored one frame at a time, every kind of frame gets the same row.
    gmm.classify (f, 0.1);
    // The same vector is passed for every frame, so scoreFrame must replace its content. The
    // comparison is exact, which holds only if both ways do the same arithmetic.
    std::vector<double> row;
    for (int t = 0; t < f.rows; ++t)
    {
        gmm.scoreFrame (f, t, row);
        EXPECT_EQ (row, gmm.getScores()[(size_t) t]) << t;
    }
}

TEST (GmmClassifier, ModelNamedNReplacesTheNoChordScore)
{
    auto list = majorMinor();
    // Equal weight on all twelve classes makes a flat shape, which the flat frame below matches
    // exactly.
    list->push_back (shapeModel ("", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 })); // read as "N"
    ASSERT_EQ (list->back()->name, "N");
    GmmClassifier gmm ({}, "");
    gmm.setModels (list);
    // Still 25 labels: this model fills the existing "N" place and gets no twelve roots of its
    // own.
    EXPECT_EQ (gmm.getLabels().size(), 25u);
    std::vector<float> flat (12, (float) (1.0 / std::sqrt (12.0)));
    gmm.classify (frames ({ flat }), 0.1);
    EXPECT_EQ (argmax (gmm.getScores()[0]), 0);
    EXPECT_GT (gmm.getScores()[0][0], 0.5);
}

TEST (GmmClassifier, RowNormalisations)
{
    // The first frame lies far from both models and the second fits C major, so one run covers the
    // underflow and the normal case.
    const auto f = frames ({ std::vector<float> (12, 40.0f), chord ({ 0, 4, 7 }) });
    // Far frame: the densities underflow to 0 beside "N"'s 1e-40.
    for (auto [type, expectedN] : std::vector<std::pair<int, double>> { { 1, 1.0 }, { 2, 1.0 / 5.0 }, { 3, 1.0 }, { 0, 1e-40 } })
    {
        // Type 1 makes the row sum to 1, type 2 gives it length 1, type 3 stretches it from 0 to
        // 1, and type 0 leaves it raw. For type 2 the far frame ends up at 1/5, the value of 25
        // equal classes in a row of length 1.
        ClassifierSettings s;
        s.normalisation = type;
        GmmClassifier gmm (s, "");
        gmm.setModels (majorMinor());
        gmm.classify (f, 0.1);
        EXPECT_NEAR (gmm.getScores()[0][0], expectedN, 1e-12 + expectedN * 1e-9) << "type " << type;
        const auto& row = gmm.getScores()[1];
        if (type == 2)
        {
            double length = 0;
            for (double v : row)
                length += v * v;
            EXPECT_NEAR (std::sqrt (length), 1.0, 1e-12);
        }
        if (type == 3)
        {
            EXPECT_DOUBLE_EQ (*std::max_element (row.begin(), row.end()), 1.0);
            EXPECT_DOUBLE_EQ (*std::min_element (row.begin(), row.end()), 0.0);
        }
    }
}

// The scoring of all twelve roots at once must give the densities of the
// rotated frames, class by class.
TEST (GmmClassifier, ScoresAreTheDensitiesOfTheRotatedFrames)
{
    // A fixed seed keeps the models and frames the same on every run with the same library.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
    for (const char* name : { "maj", "min7", "maj/3" })
    {
        auto m = std::make_unique<GaussianMixtureDiagonal>();
        m->name = name;
        for (int k = 0; k < 5; ++k)
        {
            GaussianComponent c;
            c.dimension = 12;
            for (int d = 0; d < 12; ++d)
            {
                c.mean.push_back (unit (rng) * 0.6);
                // The variance lies between 0.02 and 0.12, so it is never zero, and wide enough to
                // keep the densities of these frames away from underflow.
                c.variance.push_back (0.02 + unit (rng) * 0.1);
            }
            m->components.push_back (c);
            // Five components of weight 0.2 add up to 1.
            m->weights.push_back (0.2);
        }
        m->finalise();
        list->push_back (std::move (m));
    }
    ClassifierSettings raw;
    // Without this the rows would be rescaled and could not be compared with plain densities.
    raw.normalisation = 0;
    GmmClassifier gmm (raw, "");
    gmm.setModels (list);
    FeatureMatrix f (20, 12);
    for (auto& v : f.data)
        v = (float) (unit (rng) * 0.6);
    gmm.classify (f, 0.1);
    for (int t = 0; t < 20; ++t)
        for (size_t m = 0; m < 3; ++m)
            for (int r = 0; r < 12; ++r)
            {
                double rotated[12];
                // Moves root r to position 0, where the models have their root: for r = 7 the
                // value of G is read as that of C.
                for (int k = 0; k < 12; ++k)
                    rotated[k] = f.at (t, (k + r) % 12);
                const double expected = (*list)[m]->likelihood (rotated);
                // Skips "N" and then twelve classes per model: "min7" on G is 1 + 12 + 7 = 20.
                const double got = gmm.getScores()[(size_t) t][1 + m * 12 + (size_t) r];
                // The tolerance is relative, as densities span many orders of magnitude; the tiny
                // constant keeps it above 0 when the density is 0.
                EXPECT_NEAR (got, expected, 1e-9 * expected + 1e-300) << t << " " << m << " " << r;
            }

    // The table exponential agrees with exp; nothing below -708.4.
    for (double x = -708.0; x < 5.0; x += 0.37)
        EXPECT_NEAR (GaussianMixtureDiagonal::tableExp (x) / std::exp (x), 1.0, 1e-10) << x;
    // exp(-708.4) is about the smallest normal double. Below that the result is exactly 0, and NaN
    // gives 0 as well, so it cannot spread through a score row.
    EXPECT_EQ (GaussianMixtureDiagonal::tableExp (-708.5), 0.0);
    EXPECT_EQ (GaussianMixtureDiagonal::tableExp (-1e9), 0.0);
    EXPECT_EQ (GaussianMixtureDiagonal::tableExp (std::nan ("")), 0.0);
}

TEST (GmmClassifier, FailedTextLoadLeavesAnEmptyVocabularyThatStillScores)
{
    GmmClassifier gmm ({}, "");
    // The test keeps its own pointer to the list to see what the failed load does to it.
    auto list = majorMinor();
    gmm.setModels (list);
    testing::internal::CaptureStdout();
    EXPECT_FALSE (gmm.loadModels ("/nonexistent/set.gmmtext"));
    EXPECT_NE (testing::internal::GetCapturedStdout().find ("ERROR: Model file not file: /nonexistent/set.gmmtext"), std::string::npos);
    EXPECT_TRUE (list->empty()); // the shared list lost its models
    // Only "N" is left, so the frame below gets a row with a single score.
    EXPECT_EQ (gmm.getLabels().size(), 1u);
    gmm.classify (frames ({ chord ({ 0, 4, 7 }) }), 0.1);
    ASSERT_EQ (gmm.getScores().size(), 1u);
    EXPECT_EQ (gmm.getScores()[0].size(), 1u);
}
