/*
 * Checks TuningEstimatorJob from start to callback: a detuned chord must yield its reference
 * frequency and offset, and input without a usable pitch must fall back to 440 Hz. The fixture's
 * run() wraps one job, either through the pool or directly on the test's thread when it is to be
 * cancelled, and waits on the message loop until the callback has filled an Outcome.
 */
#include "harmony/TuningEstimatorJob.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"

#include <cmath>
#include <optional>

namespace
{
    struct Outcome
    {
        double frequency, offset;
        TuningEstimator::CallbackStatus status;
    };

    // A C major triad held for the whole length with four partials a note. The highest partial, 4
    // * 392 Hz = 1568 Hz before detuning, stays well under half the sample rate.
    std::shared_ptr<std::vector<double>> chordTones (double cents, double seconds)
    {
        auto x = std::make_shared<std::vector<double>> ((size_t) (seconds * 11025));
        for (size_t i = 0; i < x->size(); ++i)
        {
            const double t = (double) i / 11025;
            double v = 0;
            for (int note : { 60, 64, 67 })
            {
                const double f0 = 440.0 * std::pow (2.0, (note - 69 + cents / 100.0) / 12.0);
                for (int h = 1; h <= 4; ++h)
                    v += 0.2 / h * std::sin (2 * M_PI * h * f0 * t + note + h);
            }
            (*x)[i] = v;
        }
        return x;
    }
}

class TuningEstimatorJobTest : public MessageLoopTest
{
protected:
    // On the pool, or, to cancel it deterministically, on this thread.
    std::optional<Outcome> run (std::shared_ptr<std::vector<double>> audio, bool cancelled = false)
    {
        std::optional<Outcome> outcome;
        // Moving audio empties just this function's own pointer; the caller's copy still holds the
        // buffer.
        auto job = std::make_unique<TuningEstimatorJob> (std::move (audio), 11025,
                                                         [&] (double f, double o, TuningEstimator::CallbackStatus s) {
                                                             outcome = Outcome { f, o, s };
                                                         });
        EXPECT_EQ (job->getJobName(), "Estimate Tuning");
        std::shared_ptr<ProgressMonitorTask> task;
        if (cancelled)
        {
            task = std::make_shared<ProgressMonitorTask> ("Estimate Tuning");
            // Set before the job runs, so that it sees the request from its first step.
            task->cancelRequested = true;
            job->setTaskProgressMonitor (task);
            job->runJob();
        }
        else
            task = pool.addJob (job.release());
        // The callback writes to the local outcome, so the wait has to come before the return.
        runUntil ([&] { return outcome.has_value(); }, 20000);
        EXPECT_TRUE (task != nullptr && task->isFinished());
        return outcome;
    }

    ProgressMonitoredThreadPool pool;
};

TEST_F (TuningEstimatorJobTest, DeliversTheReferenceOfADetunedSong)
{
    const auto outcome = run (chordTones (-35.0, 4.0));
    ASSERT_TRUE (outcome.has_value());
    EXPECT_EQ (outcome->status, TuningEstimator::Completed);
    EXPECT_NEAR (outcome->offset, -0.35, 0.011);
    // Converts the frequency back into cents: 431.19 Hz against 440 Hz gives -35. The tolerance of
    // 1.1 cents equals the 0.011 semitones allowed for the offset, so both values must agree.
    EXPECT_NEAR (1200.0 * std::log2 (outcome->frequency / 440.0), -35.0, 1.1);
}

TEST_F (TuningEstimatorJobTest, InputWithoutEstimateKeepsTheStandardPitch)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<std::vector<double>> audio;
    };
    const Case cases[] {
        { "empty", std::make_shared<std::vector<double>>() },
        { "shorter than one window", std::make_shared<std::vector<double>> (2000, 0.1) },
        { "silence", std::make_shared<std::vector<double>> (11025 * 3, 0.0) },
        { "no buffer", nullptr },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto outcome = run (c.audio);
        ASSERT_TRUE (outcome.has_value());
        EXPECT_EQ (outcome->status, TuningEstimator::NoEstimate);
        // Callers get a usable reference even without an estimate, so only the status tells this
        // apart from a song that is exactly in tune.
        EXPECT_EQ (outcome->frequency, 440.0);
        EXPECT_EQ (outcome->offset, 0.0);
    }
}

TEST_F (TuningEstimatorJobTest, CancelledJobStillDeliversItsValues)
{
    const auto outcome = run (chordTones (20.0, 3.0), true);
    ASSERT_TRUE (outcome.has_value());
    EXPECT_EQ (outcome->status, TuningEstimator::Aborted);
    // Cancelling changes the status but does not discard the measurement: 20 cents sharp still
    // arrives as about 0.2 semitones.
    EXPECT_NEAR (outcome->offset, 0.2, 0.011);
}
