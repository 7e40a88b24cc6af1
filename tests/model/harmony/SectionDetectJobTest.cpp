/*
 * Runs SectionDetectJob on synthesised songs whose form is known and checks the marker tree that
 * its callback delivers. formSong() builds the audio and the beat times, and the fixture's run()
 * starts the job, pumps the message loop until the callback has stored an Outcome, and hands that
 * back. A normal job goes through the pool, while a cancelled one is run directly on the test's
 * own thread.
 */
#include "harmony/SectionDetectJob.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>

namespace
{
    constexpr int rate = 11025;

    struct Song
    {
        std::shared_ptr<std::vector<double>> audio;
        std::shared_ptr<std::vector<double>> beats;
        double duration;
    };

    // A song in the form given (e.g. "IVCVCO"), beats of 0.5 s; every letter is a
    // part of eight chords of four beats (random triads, the same for each repeat),
    // struck on every beat, 20 cents flat.
    Song formSong (const std::string& form, int beatsPerPart = 32, double cents = -20.0)
    {
        std::mt19937 rng (11);
        std::uniform_int_distribution<int> root (55, 66);
        // Chords are drawn when a letter first appears and looked up again later, which makes a
        // repeated part a true repeat.
        std::map<char, std::vector<std::array<int, 3>>> parts;
        for (char c : form)
            if (parts.count (c) == 0)
                for (int i = 0; i < 8; ++i)
                {
                    const int r = root (rng);
                    // The third alternates with i: root 60 gives 60, 63, 67 (minor) for even i and
                    // 60, 64, 67 (major) for odd i.
                    parts[c].push_back ({ r, r + 3 + i % 2, r + 7 });
                }
        const double beat = 0.5;
        Song s;
        const int beatsTotal = (int) form.size() * beatsPerPart;
        s.duration = beatsTotal * beat;
        s.audio = std::make_shared<std::vector<double>> ((size_t) (s.duration * rate));
        s.beats = std::make_shared<std::vector<double>>();
        for (int b = 0; b < beatsTotal; ++b)
        {
            s.beats->push_back (b * beat);
            // With 32 beats a part, beat 38 falls in part 38 / 32 = 1 at beat 6, which plays chord
            // 6 / 4 = 1. The % 8 wraps round for parts longer than 32 beats.
            const auto& chord = parts[form[(size_t) (b / beatsPerPart)]][(size_t) ((b % beatsPerPart) / 4 % 8)];
            // A beat is 5512.5 samples, so both values are truncated: beat 1 fills 5512 up to
            // 11023 and beat 2 starts at 11025. Rounding the count up could write past the end of
            // the buffer on the last beat.
            const auto first = (size_t) (b * beat * rate), count = (size_t) (beat * rate);
            for (int note : chord)
            {
                const double f0 = 440.0 * std::exp2 ((note - 69 + cents / 100.0) / 12.0);
                for (int h = 1; h <= 4; ++h)
                    for (size_t i = 0; i < count; ++i)
                    {
                        // Time restarts at each stroke, so the decay makes every beat an audible
                        // onset.
                        const double t = (double) i / rate;
                        (*s.audio)[first + i] += 0.1 / h * std::exp (-2.0 * t) * std::sin (2 * M_PI * h * f0 * t + note);
                    }
            }
        }
        return s;
    }

    struct Outcome
    {
        juce::ValueTree tree;
        SectionDetectTask::CallbackStatus status;
    };
}

class SectionDetectJobTest : public MessageLoopTest
{
protected:
    // The default tuning, about 434.95 Hz, matches the 20 cents flat that formSong() uses by
    // default. The job also gets it as an offset in semitones, here -0.2; a tuning of 0 turns that
    // offset into minus infinity.
    std::optional<Outcome> run (const Song& song, bool cancelled = false, double tuning = 440.0 * std::exp2 (-0.2 / 12))
    {
        std::optional<Outcome> outcome;
        auto job = std::make_unique<SectionDetectJob> ("", song.audio, song.beats, song.duration, tuning,
                                                       (float) (12.0 * std::log2 (tuning / 440.0)),
                                                       [&] (juce::ValueTree& t, SectionDetectTask::CallbackStatus s) {
                                                           outcome = Outcome { t, s };
                                                       });
        // Read before the job is handed over, since job is null after release().
        EXPECT_EQ (job->getJobName(), "Section 1");
        std::shared_ptr<ProgressMonitorTask> task;
        if (cancelled)
        {
            // The flag is set before runJob() starts, so the result does not depend on thread
            // timing.
            task = std::make_shared<ProgressMonitorTask> ("Section 1");
            task->cancelRequested = true;
            job->setTaskProgressMonitor (task);
            job->runJob();
        }
        else
            task = pool.addJob (job.release());
        runUntil ([&] { return outcome.has_value(); }, 60000);
        // EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a
        // value; callers check the optional themselves.
        EXPECT_TRUE (task != nullptr && task->isFinished());
        return outcome;
    }

    ProgressMonitoredThreadPool pool;
};

TEST_F (SectionDetectJobTest, FindsAndNamesTheRepeatsOfASong)
{
    const auto song = formSong ("IVCVCBCO");
    const auto outcome = run (song);
    ASSERT_TRUE (outcome.has_value());
    EXPECT_EQ (outcome->status, SectionDetectTask::Result);
    const auto& tree = outcome->tree;
    EXPECT_EQ (tree.getType().toString(), "SectionTimings");
    // The job never sees the form's letters, so these names have to come from the pattern of
    // repeats in the sound.
    const char* names[] = { "Intro", "Verse", "Chorus", "Verse", "Chorus", "Break", "Chorus", "Outro" };
    ASSERT_EQ (tree.getNumChildren(), 8) << tree.toXmlString();
    for (int j = 0; j < 8; ++j)
    {
        SCOPED_TRACE (j);
        const auto m = tree.getChild (j);
        EXPECT_EQ (m.getType().toString(), "Marker");
        EXPECT_EQ (m["markerText"].toString(), names[j]);
        // Within four beats: the smoothing across time is about fourteen beats wide.
        EXPECT_NEAR ((double) m["startTime"], j * 16.0, 2.0);
        EXPECT_NEAR ((double) m["endTime"], (j + 1) * 16.0, 2.0);
        EXPECT_FALSE (m.hasProperty ("markerColor"));
    }
    // The outer edges are compared exactly, without the tolerance used above: the markers must
    // cover the song from 0 to 128 s.
    EXPECT_EQ ((double) tree.getChild (0)["startTime"], 0.0);
    EXPECT_EQ ((double) tree.getChild (7)["endTime"], song.duration);
}

TEST_F (SectionDetectJobTest, ShortSongAndCancelGiveNoMarkers)
{
    const auto shortSong = formSong ("A", 14);
    auto outcome = run (shortSong);
    ASSERT_TRUE (outcome.has_value());
    // Too few beats still count as a normal result, merely one without markers.
    EXPECT_EQ (outcome->status, SectionDetectTask::Result);
    EXPECT_EQ (outcome->tree.getNumChildren(), 0);

    outcome = run (formSong ("AB"), true);
    ASSERT_TRUE (outcome.has_value());
    EXPECT_EQ (outcome->status, SectionDetectTask::Aborted);
    EXPECT_EQ (outcome->tree.getNumChildren(), 0);

    // No audio at all, and a failed tuning estimate: still an answer, no crash.
    Song empty { std::make_shared<std::vector<double>>(), std::make_shared<std::vector<double>>(), 0.0 };
    // The tuning of 0 stands for the failed estimate. The status is left open here; what matters
    // is that the callback comes.
    outcome = run (empty, false, 0.0);
    ASSERT_TRUE (outcome.has_value());
    EXPECT_EQ (outcome->tree.getNumChildren(), 0);
}
