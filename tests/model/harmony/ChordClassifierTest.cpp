/*
 * Runs ChordClassifier on synthetic 12-column feature matrices and two small chord-shape model
 * sets, then checks the scores, the frame path, the labelled segments and the progress values.
 * Models go in through setModelData before classify, which takes one feature matrix per set;
 * getLabeledSegments then turns the path of the last classify into timed labels. The path search
 * is also compared with a slow reference written out here, and the remaining tests cover stops,
 * refused models, label spellings and a transition matrix read from disk.
 */
#include "harmony/ChordClassifier.h"
#include "harmony/ChordModelFile.h"
#include "ChordShapeModels.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace
{
    using chordshapes::majorMinor;

    // Both sets hold the same chord shapes, so differences between the two classifiers come from
    // their weights or features. A new list is built per call, which lets a test null one entry
    // without affecting another test.
    std::shared_ptr<ChordRecognitionModelData> twoSets()
    {
        auto data = std::make_shared<ChordRecognitionModelData>();
        data->header = ChordRecognitionParams::builtIn();
        data->header.modelSetCount = 2;
        data->modelSets = { majorMinor(), majorMinor() };
        return data;
    }

    // The raw weights 1 and 3 sum to 4, so the classifier should normalise them to 0.25 and 0.75.
    // Unequal values expose sets that are swapped or averaged evenly.
    ChordRecognitionParams twoSetHeader()
    {
        auto p = ChordRecognitionParams::builtIn();
        p.modelSetCount = 2;
        p.modelSetWeights[0] = 1.0;
        p.modelSetWeights[1] = 3.0;
        return p;
    }

    // Rows of a chord shape, with a little noise so frames differ.
    std::unique_ptr<FeatureMatrix> song (const std::vector<std::pair<std::vector<int>, int>>& parts, float period)
    {
        int rows = 0;
        for (auto& p : parts)
            rows += p.second;
        auto f = std::make_unique<FeatureMatrix> (rows, 12);
        f->framePeriod = period;
        // The fixed seed makes two calls with the same parts return identical matrices.
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> noise (0.0f, 0.05f);
        int r = 0;
        for (auto& [pcs, count] : parts)
            for (int i = 0; i < count; ++i, ++r)
            {
                for (int c = 0; c < 12; ++c)
                    f->at (r, c) = noise (rng);
                // A pitch class of -1 is skipped, leaving a row of noise below 0.05 that stands
                // for silence. A chord tone ends up between 0.57 and 0.62.
                for (int p : pcs)
                    if (p >= 0)
                        f->at (r, p) += 0.57f;
            }
        return f;
    }

    // The search written out as the plain definition, over the whole matrix.
    std::vector<int> plainViterbi (const ScoreMatrix& s, const ChordTransitionModel& tm)
    {
        // At least one row is required: T is unsigned, so T - 1 would wrap round for an empty
        // matrix.
        const auto T = (size_t) s.rows, C = (size_t) s.columns;
        std::vector<double> delta (C), next (C);
        std::vector<int> psi (T * C);
        // The smallest normal double is added so that a zero score gives a logarithm of about -708
        // instead of minus infinity.
        for (size_t c = 0; c < C; ++c)
            delta[c] = std::log (s.values[c] + 2.2250738585072014e-308) + tm.logInitial[c];
        for (size_t t = 1; t < T; ++t)
        {
            for (size_t c = 0; c < C; ++c)
            {
                size_t best = 0;
                // Row i is the class being left and column c the class being entered. The strict >
                // keeps the lowest index on a tie, which is the rule the quick search has to
                // reproduce.
                for (size_t i = 1; i < C; ++i)
                    if (delta[i] + tm.logTransitions[i * C + c] > delta[best] + tm.logTransitions[best * C + c])
                        best = i;
                psi[t * C + c] = (int) best;
                // The previous score and the transition are summed first, exactly as in the
                // comparison above. Another grouping could round differently and turn a tie into a
                // win.
                next[c] = std::log (s.values[t * C + c] + 2.2250738585072014e-308)
                          + (delta[best] + tm.logTransitions[best * C + c]);
            }
            delta.swap (next);
        }
        std::vector<int> path (T);
        size_t last = 0;
        for (size_t c = 1; c < C; ++c)
            if (delta[c] > delta[last])
                last = c;
        path[T - 1] = (int) last;
        // The test precedes the decrement, so the body runs from T - 2 down to 0 and not at all
        // for one frame. The first row of psi is therefore not read.
        for (size_t t = T - 1; t-- > 0;)
            path[t] = psi[(t + 1) * C + (size_t) path[t + 1]];
        return path;
    }
}

TEST (ChordClassifier, TransitionModelValues)
{
    ChordTransitionModel tm;
    tm.initialise (409, 0.96);
    EXPECT_EQ (tm.rows, 409);
    EXPECT_DOUBLE_EQ (tm.logInitial[5], std::log (1.0 / 409));
    EXPECT_DOUBLE_EQ (tm.logTransitions[0], std::log (0.96));
    // Staying has probability 0.96 and the other 408 classes share the remaining 0.04. Index 410
    // below is 1 * 409 + 1, the second diagonal cell, which catches a wrong row stride.
    EXPECT_DOUBLE_EQ (tm.logTransitions[1], std::log (0.04 / 408));
    EXPECT_DOUBLE_EQ (tm.logTransitions[410], std::log (0.96));
}

// The quick search over a matrix with one value off the diagonal must pick the
// same path as the plain definition, ties included (scores from a coarse set).
TEST (ChordClassifier, SearchMatchesThePlainDefinitionWithTies)
{
    std::mt19937 rng (3);
    for (int trial = 0; trial < 40; ++trial)
    {
        // C runs from 2 to 10 and T from 1 to 60. Trial 18, for example, has two classes, seven
        // frames and a staying probability of 0.5, so moving is equally likely and the scores and
        // the tie rule decide alone.
        const int C = 2 + trial % 9, T = 1 + (trial * 7) % 60;
        ScoreMatrix s { T, C, {} };
        // Even trials draw from three levels, 0, 0.1 and 0.2, which gives many ties and some zero
        // scores; odd trials draw from 51.
        std::uniform_int_distribution<int> level (0, trial % 2 == 0 ? 2 : 50);
        for (int i = 0; i < T * C; ++i)
            s.values.push_back (level (rng) * 0.1);
        ChordTransitionModel tm;
        tm.initialise (C, trial % 3 == 0 ? 0.5 : 0.9);
        EXPECT_EQ (ChordClassifier::viterbi (s, tm, {}), plainViterbi (s, tm)) << "trial " << trial;
    }
    // Everything equal: class 0 throughout.
    ScoreMatrix flat { 5, 4, std::vector<double> (20, 0.25) };
    ChordTransitionModel tm;
    tm.initialise (4, 0.9);
    EXPECT_EQ (ChordClassifier::viterbi (flat, tm, {}), std::vector<int> (5, 0));
}

TEST (ChordClassifier, ClassifiesASongIntoLabelledSegments)
{
    ClassifierSettings settings;
    ChordClassifier classifier (settings, "", twoSetHeader());
    ASSERT_TRUE (classifier.setModelData (twoSets()));
    EXPECT_EQ (classifier.getGmmClassifiers().size(), 2u);

    std::vector<std::unique_ptr<FeatureMatrix>> features;
    // C major, A minor, silence, F major.
    const std::vector<std::pair<std::vector<int>, int>> parts { { { 0, 4, 7 }, 10 }, { { 9, 0, 4 }, 8 }, { { -1 }, 5 },
                                                                { { 5, 9, 0 }, 12 } };
    features.push_back (song (parts, 0.1f));
    features.push_back (song (parts, 0.1f));
    std::vector<int> reported;
    classifier.classify (features, "song", [&] (int p) {
        reported.push_back (p);
        return false;
    });
    EXPECT_NEAR (classifier.getSetWeights()[0], 0.25, 1e-12);
    EXPECT_NEAR (classifier.getSetWeights()[1], 0.75, 1e-12);
    // With two sets, scoring reports 40 + 30 * 1 / 2 = 55 and 40 + 30 * 2 / 2 = 70.
    EXPECT_EQ (reported, (std::vector<int> { 55, 70, 70, 95, 97 }));

    std::vector<ChordClassifier::LabeledSegment> segments;
    classifier.getLabeledSegments (segments);
    ASSERT_EQ (segments.size(), 4u);
    // Ten rows of 0.1 s end C at 1.0 and eight more end A:m at 1.8. The last segment ends at the
    // time of the last frame, row 34, hence 3.4 and not 3.5.
    const std::vector<std::tuple<double, double, std::string>> expected {
        { 0.0, 1.0, "C" }, { 1.0, 1.8, "A:m" }, { 1.8, 2.3, "N" }, { 2.3, 3.4, "F" } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (segments[i].startTime, std::get<0> (expected[i]), 1e-6) << i;
        EXPECT_NEAR (segments[i].endTime, std::get<1> (expected[i]), 1e-6) << i;
        EXPECT_EQ (segments[i].label, std::get<2> (expected[i])) << i;
    }

    // The combined score is the weighted geometric mean of the sets' scores
    // (which the sets do not keep: a frame's are scored again here).
    std::vector<double> a, b;
    classifier.getGmmClassifiers()[0]->scoreFrame (*features[0], 3, a);
    classifier.getGmmClassifiers()[1]->scoreFrame (*features[1], 3, b);
    const auto& combined = classifier.getCombinedScores();
    // Each frame has 25 scores, so 3 * 25 + 1 is class 1 of frame 3, the frame scored again above.
    EXPECT_NEAR (combined.values[3 * 25 + 1], std::pow (a[1], 0.25) * std::pow (b[1], 0.75), 1e-15);
    EXPECT_TRUE (classifier.getGmmClassifiers()[0]->getScores().empty());
}

TEST (ChordClassifier, ShortPathsAndFrameTimes)
{
    ChordClassifier classifier ({}, "", twoSetHeader());
    ASSERT_TRUE (classifier.setModelData (twoSets()));
    std::vector<std::unique_ptr<FeatureMatrix>> one;
    one.push_back (song ({ { { 2, 6, 9 }, 1 } }, 0.1f));
    one.push_back (song ({ { { 2, 6, 9 }, 1 } }, 0.1f));
    classifier.classify (one, "x", {});
    ASSERT_EQ (classifier.getFramePath().size(), 1u);
    EXPECT_EQ (classifier.getGmmClassifiers()[0]->getLabels()[(size_t) classifier.getFramePath()[0]], "D");
    std::vector<ChordClassifier::LabeledSegment> segments;
    classifier.getLabeledSegments (segments);
    EXPECT_TRUE (segments.empty()); // a last run of one frame is not a segment

    // Beat-synchronous rows: times come from the second set's frame times.
    std::vector<std::unique_ptr<FeatureMatrix>> timed;
    for (int j = 0; j < 2; ++j)
    {
        timed.push_back (song ({ { { 2, 6, 9 }, 2 } }, 0.0f));
        // The period is 0, so times worked out from row numbers could not give the 0.5 and 1.25
        // expected below.
        timed.back()->frameTimes = { 0.5, 1.25 };
    }
    std::vector<int> reported;
    classifier.classify (timed, "x", [&] (int p) {
        reported.push_back (p);
        return false;
    });
    EXPECT_EQ (reported.front(), 50); // 40 + 30 * 1 / 3
    classifier.getLabeledSegments (segments);
    ASSERT_EQ (segments.size(), 1u);
    EXPECT_DOUBLE_EQ (segments[0].startTime, 0.5);
    EXPECT_DOUBLE_EQ (segments[0].endTime, 1.25);
}

TEST (ChordClassifier, StopsLeaveNoPathAndEmptyInputIsRefused)
{
    for (int stopAt : { 55, 70, 75 })
    {
        ChordClassifier classifier ({}, "", twoSetHeader());
        ASSERT_TRUE (classifier.setModelData (twoSets()));
        std::vector<std::unique_ptr<FeatureMatrix>> features;
        features.push_back (song ({ { { 0, 4, 7 }, 450 } }, 0.1f));
        features.push_back (song ({ { { 0, 4, 7 }, 450 } }, 0.1f));
        // The stop takes effect at the first report at or above stopAt. The value itself need not
        // occur: the 35-row song above goes from 70 straight to 95.
        classifier.classify (features, "x", [&] (int p) { return p >= stopAt; });
        EXPECT_TRUE (classifier.getFramePath().empty()) << stopAt;
        std::vector<ChordClassifier::LabeledSegment> segments;
        classifier.getLabeledSegments (segments);
        EXPECT_TRUE (segments.empty()) << stopAt;
    }
    ChordClassifier classifier ({}, "", twoSetHeader());
    ASSERT_TRUE (classifier.setModelData (twoSets()));
    EXPECT_THROW (classifier.classify (std::vector<std::unique_ptr<FeatureMatrix>>(), "x", {}), std::out_of_range);

    // No sets, or a set that failed to read: no classifier.
    auto broken = twoSets();
    broken->modelSets[1] = nullptr;
    EXPECT_FALSE (classifier.setModelData (broken));
    // Good data had been accepted just before, so a refused replacement also drops what was there.
    EXPECT_FALSE (classifier.hasModelData());
    EXPECT_FALSE (classifier.setModelData (std::make_shared<ChordRecognitionModelData>()));
}

TEST (ChordClassifier, LabSpellings)
{
    // A bare m becomes min, 6 becomes maj6 and mM7 becomes minmaj7, while maj7, hdim7 and the bass
    // after a slash stay as they are. A leading m alone must not trigger the change.
    const std::pair<const char*, const char*> cases[] = {
        { "N", "N" },           { "C", "C" },           { "C:m", "C:min" },   { "A:m7", "A:min7" },
        { "Eb:m/b3", "Eb:min/b3" }, { "C:6", "C:maj6" }, { "F/3", "F/3" },    { "Bb:maj7", "Bb:maj7" },
        { "G:hdim7", "G:hdim7" }, { "D:mM7", "D:minmaj7" }, { "E:m11", "E:min11" },
    };
    for (const auto& [label, lab] : cases)
        EXPECT_EQ (ChordClassifier::labSpelling (label), lab) << label;
}

TEST (ChordClassifier, DeveloperModelFilesAndTransitionMatrix)
{
    juce::TemporaryFile models (".bin"), matrix (".blok");
    {
        // The inner scope closes the stream, so the bytes are on disk before loadModels opens the
        // file.
        std::ofstream out (models.getFile().getFullPathName().toStdString(), std::ios::binary);
        ASSERT_TRUE (WriteChordModels (out, twoSetHeader(), { majorMinor(), majorMinor() }));
    }
    ClassifierSettings settings;
    settings.transitionMatrixPath = matrix.getFile().getFullPathName().toStdString();
    ChordClassifier classifier (settings, models.getFile().getFullPathName().toStdString(), twoSetHeader());
    ASSERT_TRUE (classifier.setModelData (twoSets()));

    // A 25 x 25 matrix of doubles is taken as it is.
    ScoreMatrix m { 25, 25, std::vector<double> (625, 1.0 / 25) };
    writeBlokFile (settings.transitionMatrixPath, m);
    EXPECT_TRUE (classifier.loadModels());
    EXPECT_EQ (classifier.getGmmClassifiers().size(), 2u);

    // The wrong shape is refused; floats are a caller error.
    writeBlokFile (settings.transitionMatrixPath, ScoreMatrix { 3, 3, std::vector<double> (9, 0.1) });
    testing::internal::CaptureStdout();
    EXPECT_FALSE (classifier.loadModels());
    EXPECT_NE (testing::internal::GetCapturedStdout().find ("is not 25 x 25"), std::string::npos);
    {
        std::ofstream out (settings.transitionMatrixPath, std::ios::binary | std::ios::trunc);
        // The literal is split because a hex escape swallows the hex digits after it: unsplit,
        // \x002 would be one character. The length is given because the text contains a zero byte.
        out.write ("blok\x01\x00" "2", 7);
    }
    EXPECT_THROW (classifier.loadModels(), std::runtime_error);
}
