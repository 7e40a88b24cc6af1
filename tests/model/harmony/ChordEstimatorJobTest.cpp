/*
 * Runs chord recognition from audio samples to labelled markers, both through the thread pool and
 * by direct calls. A job analyses the samples, and its callback delivers a status and a "Chords"
 * tree through the message loop, so the tests run that loop until the status arrives before they
 * read anything. The static analyse call returns its result directly and is used for stops,
 * unreadable models, silence and empty audio. A separate test checks the structure of the built-in
 * model data.
 */
#include "harmony/ChordEstimatorJob.h"
#include "harmony/ChordModelFile.h"
#include "audio/AudioDataModel.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <cstring>
#include <numeric>
#include <optional>

namespace
{
    // Returns a null pointer if the clip cannot be opened, which the tests assert on before use.
    // The result owns its own vector of doubles, so the local float buffer may go away.
    std::shared_ptr<std::vector<double>> loadClip (const char* name)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (
            formats.createReaderFor (testenv::dataDir().getChildFile ("corpus").getChildFile (name)));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        // The two flags select the left channel alone, to match the one-channel buffer.
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
        return AudioDataModel::makeMonoAudio11k (buffer.getReadPointer (0), buffer.getNumSamples(), reader->sampleRate);
    }

    // Intervals are half open, so a time on a boundary belongs to the later marker. A time in no
    // marker gives an empty string, on which substr (0, n) is still valid and the comparison
    // simply fails.
    std::string labelAt (const juce::ValueTree& chords, double t)
    {
        for (const auto& m : chords)
            if ((double) m.getProperty ("startTime") <= t && t < (double) m.getProperty ("endTime"))
                return m.getProperty ("markerText").toString().toStdString();
        return {};
    }
}

TEST (ChordEstimatorJob, BuiltInModelFileHasTheExpectedStructure)
{
    const char* const names[34] = { "7",     "maj/3", "min/5", "dim",   "maj/5",  "min",  "min/b3", "maj",   "sus4",
                                     "5",     "sus2",  "maj6",  "1",     "aug",    "maj/7", "min7",  "maj/2", "min/b7",
                                     "min11", "maj7",  "maj/b7", "#9",   "maj9",   "13",    "11",    "min9",  "minmaj7",
                                     "dim7",  "#11",   "9",     "hdim7", "b9",     "maj13", "min13" };
    memstream in (ChordEstimatorJob::builtInModels(), ChordEstimatorJob::builtInModelsSize());
    ChordRecognitionModelData data;
    std::vector<GmmModelList> sets;
    ASSERT_TRUE (ReadChordModels (in, data, sets));
    EXPECT_EQ (in.peek(), std::char_traits<char>::eof()); // nothing after the last set
    // The length is passed because the twelfth byte is a zero, which a plain C string comparison
    // would not cover.
    EXPECT_EQ (std::string (ChordEstimatorJob::builtInModels(), 12), std::string ("ChordModels\0", 12));
    const auto builtIn = ChordRecognitionParams::builtIn();
    // The comparison is bytewise over the whole struct, so a change to one default in builtIn()
    // without a matching change in the model data fails here.
    EXPECT_EQ (std::memcmp (&data.header, &builtIn, sizeof (builtIn)), 0);
    ASSERT_EQ (sets.size(), 5u);
    for (const auto& set : sets)
    {
        ASSERT_NE (set, nullptr);
        ASSERT_EQ (set->size(), 34u);
        for (size_t i = 0; i < 34; ++i)
        {
            const auto& m = *(*set)[i];
            EXPECT_EQ (m.name, names[i]);
            EXPECT_GE (m.componentCount, 1);
            EXPECT_LE (m.componentCount, GaussianMixtureDiagonal::maxComponents);
            // The weights carry the chord's prior: 1 for the commonest chords, less for rare ones.
            const double prior = std::accumulate (m.weights.begin(), m.weights.end(), 0.0);
            EXPECT_GT (prior, 0.0) << m.name;
            EXPECT_LE (prior, 1.0 + 1e-9) << m.name;
            if (m.name == "maj" || m.name == "min")
            {
                EXPECT_NEAR (prior, 1.0, 1e-9);
            }
            for (const auto& c : m.components)
                EXPECT_EQ (c.dimension, 12);
        }
        GmmClassifier gmm ({}, "");
        gmm.setModels (set);
        // 34 models on 12 roots make 408 labels, and "N" makes one more.
        EXPECT_EQ (gmm.getLabels().size(), 409u);
    }
}

// GoogleTest builds a new fixture for each test, so no jobs are shared between tests through the
// pool.
class ChordEstimatorJobTest : public MessageLoopTest
{
protected:
    ProgressMonitoredThreadPool pool;
};

TEST_F (ChordEstimatorJobTest, RecognisesTheChordsOfAClip)
{
    auto audio = loadClip ("pop_c_120.wav");
    ASSERT_NE (audio, nullptr);
    std::optional<ChordEstimatorTask::CallbackStatus> status;
    juce::ValueTree chords;
    std::string name;
    // The callback writes to these locals by reference. It sets chords before status, so once
    // status has a value the tree is there too.
    auto task = ChordEstimatorJob::startJob (pool, audio, std::make_shared<std::vector<double>> (std::vector<double> { 0.25, 0.75 }),
                                             name, [&] (const juce::ValueTree& t, ChordEstimatorTask::CallbackStatus s) {
                                                 chords = t;
                                                 status = s;
                                             }, 0.0f, 0.0f);
    EXPECT_EQ (name, "Chord 1");
    ASSERT_TRUE (runUntil ([&] { return status.has_value(); }, 30000));
    EXPECT_EQ (*status, ChordEstimatorTask::Completed);
    // The pool marks the task finished when it drops the job, which may come
    // just after the posted result.
    EXPECT_TRUE (runUntil ([&] { return task->isFinished(); }, 5000));
    ASSERT_TRUE (chords.hasType ("Chords"));
    ASSERT_GT (chords.getNumChildren(), 0);
    double previousEnd = 0;
    for (const auto& m : chords)
    {
        EXPECT_TRUE (m.hasType ("Marker"));
        ASSERT_EQ (m.getNumProperties(), 3);
        EXPECT_EQ (m.getPropertyName (0).toString(), "startTime");
        EXPECT_EQ (m.getPropertyName (1).toString(), "markerText");
        EXPECT_EQ (m.getPropertyName (2).toString(), "endTime");
        // Markers must be in time order and may not overlap; the small tolerance absorbs rounding
        // where one ends and the next starts.
        EXPECT_GE ((double) m.getProperty ("startTime"), previousEnd - 1e-9);
        previousEnd = m.getProperty ("endTime");
    }
    // The clip is C major from 0.25 s to 2.25 s, then A minor.
    EXPECT_EQ (labelAt (chords, 1.3).substr (0, 1), "C");
    EXPECT_EQ (labelAt (chords, 3.2).substr (0, 3), "A:m");
}

TEST_F (ChordEstimatorJobTest, CancelledOrWithoutPoolGivesNoChords)
{
    auto audio = loadClip ("pop_c_120.wav");
    ASSERT_NE (audio, nullptr);
    std::optional<ChordEstimatorTask::CallbackStatus> status;
    juce::ValueTree chords;
    auto job = std::make_unique<ChordEstimatorJob> ("Chord 1", audio, std::make_shared<std::vector<double>>(),
                                                    [&] (const juce::ValueTree& t, ChordEstimatorTask::CallbackStatus s) {
                                                        chords = t;
                                                        status = s;
                                                    }, 440.0f, 0.0f);
    auto task = std::make_shared<ProgressMonitorTask> ("Chord 1");
    // The request is made before runJob, which is called on this thread, so the job finds it set
    // from the start and the outcome does not depend on timing.
    task->cancelRequested = true;
    job->setTaskProgressMonitor (task);
    job->runJob();
    ASSERT_TRUE (runUntil ([&] { return status.has_value(); }));
    EXPECT_EQ (*status, ChordEstimatorTask::Aborted);
    // An aborted job still delivers a tree of the usual type, merely without children, so a
    // receiver need not handle an invalid tree.
    EXPECT_TRUE (chords.hasType ("Chords"));
    EXPECT_EQ (chords.getNumChildren(), 0);

    // A stop while the classifier searches leaves no segments either.
    for (int stopAt : { 10, 50, 75, 95 })
    {
        // No pool or message loop is involved here: the call returns when the analysis has ended.
        // The callback answers true from the first progress value at or above stopAt.
        auto result = ChordEstimatorJob::analyse (*audio, {}, 440.0f, 0.0f, [&] (int p) { return p >= stopAt; });
        EXPECT_EQ (result.status, ChordEstimatorTask::Aborted) << stopAt;
        EXPECT_TRUE (result.segments.empty()) << stopAt;
    }
}

TEST_F (ChordEstimatorJobTest, UnreadableModelsAndSilence)
{
    const std::vector<double> silence (11025 * 3, 0.0);
    // These 11 characters are one byte short of the 12-byte magic, which ends in a zero.
    const std::string garbage = "ChordModels";
    testing::internal::CaptureStdout();
    auto result = ChordEstimatorJob::analyse (silence, {}, 440.0f, 0.0f, {}, &garbage);
    EXPECT_NE (testing::internal::GetCapturedStdout().find ("ERROR: "), std::string::npos);
    // Models that cannot be read count as Aborted, not Failed, with the reason on standard output.
    EXPECT_EQ (result.status, ChordEstimatorTask::Aborted);
    EXPECT_TRUE (result.segments.empty());

    // Silence: the tuning has no estimate (440 Hz) and the whole song is "N".
    result = ChordEstimatorJob::analyse (silence, {}, 0.0f, 0.0f);
    EXPECT_EQ (result.status, ChordEstimatorTask::Completed);
    EXPECT_EQ (result.tuningFrequency, 440.0f);
    ASSERT_EQ (result.segments.size(), 1u);
    EXPECT_EQ (result.segments[0].label, "N");
    EXPECT_EQ (result.segments[0].startTime, 0.0);
    // The input lasts 3 s, but a final segment ends at the time of its last frame and not at the
    // end of the audio, so a lower bound is checked.
    EXPECT_GT (result.segments[0].endTime, 2.5);

    // Nothing at all: no segments, no failure.
    result = ChordEstimatorJob::analyse ({}, {}, 440.0f, 0.0f);
    // Either of the other outcomes is accepted; the error text is printed if this fails.
    EXPECT_NE (result.status, ChordEstimatorTask::Failed) << result.error;
    EXPECT_TRUE (result.segments.empty());
}
