/*
 * Runs the bar detection job on made-up audio and checks what it reports. A test passes samples to
 * start(), which queues the job on the pool; its callback stores an Outcome, and the test runs the
 * message loop until that is there. The detector behind the jobs is one shared instance, so its
 * model data and load count carry over from test to test. That is why TearDown() clears the data
 * and why loads are counted as a difference.
 */
#include "beats/BarDetectorJob.h"
#include "beats/BeatDetector.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace
{
    // A drum pattern at the given tempo over a quiet tone: kick on beats 1 and 3,
    // snare on 2 and 4, a soft hi-hat between the beats; 11025 Hz.
    std::shared_ptr<std::vector<double>> drumLoop (double bpm, double seconds, double firstBeat)
    {
        const int n = (int) (seconds * 11025);
        auto x = std::make_shared<std::vector<double>> ((size_t) n, 0.0);
        // The fixed seed makes equal arguments give equal samples, which the comparison of two
        // jobs below relies on.
        std::mt19937 rng (9);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        const double period = 60.0 / bpm;
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 11025.0;
            double v = 0.03 * std::sin (2 * M_PI * 330 * t);
            if (t >= firstBeat)
            {
                // Beats count from 0, so even numbers are beats 1 and 3 of the bar. At 120 bpm
                // with the first beat at 1.0, t = 1.6 is beat 1, 0.1 s after it began, and gets
                // the snare.
                const auto beat = (int) std::floor ((t - firstBeat) / period);
                const double sinceBeat = t - firstBeat - beat * period;
                if (beat % 2 == 0)
                    v += 0.8 * std::exp (-sinceBeat * 20) * std::sin (2 * M_PI * (60 + 200 * std::exp (-sinceBeat * 40)) * sinceBeat)
                       + 0.2 * std::exp (-sinceBeat * 200) * noise (rng);
                else
                    v += 0.4 * std::exp (-sinceBeat * 30) * noise (rng);
                // Half a period is added so that the time restarts midway between beats: with a
                // period of 0.5, it is 0 at 0.25 after a beat. On the beat itself it is 0.25,
                // where the hi-hat has long died away.
                const double sinceOff = std::fmod (t - firstBeat + period / 2, period);
                v += 0.05 * std::exp (-sinceOff * 150) * noise (rng);
            }
            (*x)[(size_t) i] = v;
        }
        return x;
    }

    // Kept in an optional, so that a callback not yet made differs from one that reported no
    // beats.
    struct Outcome
    {
        juce::ValueTree tree;
        std::shared_ptr<std::vector<double>> beats;
        BarDetectorTask::CallbackStatus status;
    };
}

class BarDetectorJobTest : public MessageLoopTest
{
protected:
    // Keeps the unusable model data that one test sets from reaching the next test.
    void TearDown() override { BeatDetector::instance().setModelData ({}); }

    // name goes both ways: an empty one is filled in by the job, a given one stays. The callback
    // writes to outcome by reference, so a test has to wait for it before the variable goes out of
    // scope. A second callback for the same job fails the ASSERT.
    std::shared_ptr<ProgressMonitorTask> start (std::shared_ptr<std::vector<double>> audio, std::string& name,
                                                std::optional<Outcome>& outcome)
    {
        return BarDetectorJob::startJob (pool, std::move (audio), name, [&outcome] (juce::ValueTree t, std::shared_ptr<std::vector<double>> b,
                                                                               float, BarDetectorTask::CallbackStatus s) {
            ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            ASSERT_FALSE (outcome.has_value());
            outcome = Outcome { t, b, s };
        });
    }

    ProgressMonitoredThreadPool pool;
};

TEST_F (BarDetectorJobTest, FindsTheBeatsOfADrumLoop)
{
    std::optional<Outcome> outcome;
    std::string name;
    auto task = start (drumLoop (120, 20, 1.0), name, outcome);
    EXPECT_EQ (name, "Bars 1");
    ASSERT_NE (task, nullptr);
    EXPECT_EQ (task->name, "Bars 1");
    ASSERT_TRUE (runUntil ([&] { return outcome.has_value(); }, 30000));
    EXPECT_EQ (outcome->status, BarDetectorTask::Completed);
    EXPECT_TRUE (task->isFinished());
    EXPECT_TRUE (outcome->tree.hasType ("BeatTimings"));
    EXPECT_EQ ((int) outcome->tree.getProperty ("beatsPerBar"), 4);

    const auto& beats = *outcome->beats;
    int hits = 0;
    // The targets run from 1.0 to 19.0, which makes 37, so the limit of 36 below allows one miss.
    // The break counts a target once even if two beats lie near it.
    for (double t = 1.0; t < 19.5; t += 0.5)
        for (double b : beats)
            if (std::abs (b - t) <= 0.03)
            {
                ++hits;
                break;
            }
    EXPECT_GE (hits, 36);
    // No beat doubled among the drums. Before them the tone alone starts on
    // the grid (two beats ahead), where a beat or two is no fault.
    EXPECT_LE (std::count_if (beats.begin(), beats.end(), [] (double b) { return b >= 0.9; }), 39);
}

TEST_F (BarDetectorJobTest, NamesCancelFailureAndSharedSession)
{
    // A given name is kept; two jobs at once build the session once.
    auto& detector = BeatDetector::instance();
    // Released before the jobs start, so that a load is needed and the count must rise by exactly
    // one.
    detector.release();
    const int loads = detector.getLoadCount();
    std::optional<Outcome> first, second;
    std::string name1 = "Bars 7", name2;
    // Both jobs are started before the loop runs, so neither result has been delivered when the
    // second one asks for the session.
    start (drumLoop (100, 8, 0.5), name1, first);
    start (drumLoop (100, 8, 0.5), name2, second);
    EXPECT_EQ (name1, "Bars 7");
    ASSERT_TRUE (runUntil ([&] { return first.has_value() && second.has_value(); }, 30000));
    EXPECT_EQ (detector.getLoadCount(), loads + 1);
    EXPECT_EQ (*first->beats, *second->beats);
    EXPECT_FALSE (first->beats->empty());

    // A cancelled job reports Aborted and no beats.
    std::optional<Outcome> cancelled;
    std::string name3;
    // The job must still be unfinished when cancel() comes, or it would report Completed; 60
    // seconds of audio give it far more work than the 8 used elsewhere.
    auto task = start (drumLoop (100, 60, 0.5), name3, cancelled);
    task->cancel();
    ASSERT_TRUE (runUntil ([&] { return cancelled.has_value(); }, 30000));
    EXPECT_EQ (cancelled->status, BarDetectorTask::Aborted);
    // The list is there, though empty, after a cancel or a failure too: the checks here
    // dereference it without a null test.
    EXPECT_TRUE (cancelled->beats->empty());

    // A network that cannot run is a failure, not an empty success.
    detector.setModelData ({ 'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l' });
    // The bad data stays set until TearDown(), so a case that needs a working network has to come
    // before this one.
    std::optional<Outcome> failed;
    std::string name4;
    start (drumLoop (100, 8, 0.5), name4, failed);
    ASSERT_TRUE (runUntil ([&] { return failed.has_value(); }, 30000));
    EXPECT_EQ (failed->status, BarDetectorTask::Failed);
    EXPECT_TRUE (failed->beats->empty());
}

TEST_F (BarDetectorJobTest, SilenceAndTinyInputGiveNoBeats)
{
    // No samples, fewer than a hundredth of a second, and five seconds of silence. All three count
    // as a completed run with an empty list, in contrast to the failure above.
    for (size_t n : { size_t { 0 }, size_t { 100 }, size_t { 11025 * 5 } })
    {
        std::optional<Outcome> outcome;
        std::string name;
        start (std::make_shared<std::vector<double>> (n, 0.0), name, outcome);
        ASSERT_TRUE (runUntil ([&] { return outcome.has_value(); }, 30000));
        EXPECT_EQ (outcome->status, BarDetectorTask::Completed);
        EXPECT_TRUE (outcome->beats->empty());
    }
}
