/*
 * Tests progress tasks on their own and then the thread pool that runs jobs and reports on them.
 * Adding a job returns a shared task; the job's thread writes its progress there, and a purge
 * timer on the message loop later removes finished tasks and tells the listeners. The pool tests
 * therefore have to keep the message loop running while they wait. Scripted jobs that end in a
 * chosen way, or hold their thread until told to stop, make the order of events predictable.
 */
#include "core/JobWithTaskMonitoring.h"
#include "core/LambdaTimer.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
    // A job driven by a small script: steps of progress, then how it ends.
    class ScriptedJob : public JobWithTaskMonitoring
    {
    public:
        // waitsForStop keeps a pool thread busy for as long as a test needs it; the others end by
        // themselves after a few progress steps.
        enum class Ending { finishes, returnsEarly, throws, waitsForStop };

        // Outlives the job, which the pool deletes.
        struct Probe
        {
            std::atomic<bool> started { false }, sawStopRequest { false };
        };

        // The job only borrows the release flag, so the flag must live until the job has ended.
        // The probe is shared and can still be read after the pool has deleted the job.
        ScriptedJob (const juce::String& name, Ending e, std::atomic<bool>* release = nullptr,
                     std::shared_ptr<Probe> p = std::make_shared<Probe>())
            : JobWithTaskMonitoring (name), ending (e), releaseFlag (release), probe (std::move (p)) {}

        JobStatus runJob() override
        {
            probe->started = true;
            if (ending == Ending::waitsForStop)
            {
                // Only the pool's exit request, so the jobs are still running when it is logged.
                while (! shouldExit() && ! (releaseFlag != nullptr && releaseFlag->load()))
                    juce::Thread::sleep (2);
                // Tells the two ways out of the loop apart: true when the pool asked the job to
                // exit, false when only the release flag ended it.
                probe->sawStopRequest = shouldExit();
                task->setProgress (1.0);
                return jobHasFinished;
            }
            // The early return and the exception both leave the progress at 0.5, so a final value
            // of 1.0 must come from the framework and not from this job.
            for (double p : { 0.25, 0.5 })
                task->setProgress (p);
            if (ending == Ending::returnsEarly)
                return jobHasFinished;
            if (ending == Ending::throws)
                throw std::runtime_error ("decoder failed");
            task->setProgress (1.0);
            return jobHasFinished;
        }

        Ending ending;
        std::atomic<bool>* releaseFlag;
        std::shared_ptr<Probe> probe;
    };

    struct RecordingListener : ProgressMonitoredThreadPool::Listener
    {
        std::vector<std::string> added, finished;
        std::function<void (std::shared_ptr<ProgressMonitorTask>)> onFinished;

        void jobAdded (std::shared_ptr<ProgressMonitorTask> t) override { added.push_back (t->name); }
        void jobFinished (std::shared_ptr<ProgressMonitorTask> t) override
        {
            finished.push_back (t->name);
            if (onFinished)
                onFinished (t);
        }
    };

    struct CapturingLogger : juce::Logger
    {
        juce::StringArray lines;
        juce::CriticalSection lock;
        void logMessage (const juce::String& m) override
        {
            // Jobs on several threads may log at once and StringArray does no locking of its own.
            const juce::ScopedLock sl (lock);
            lines.add (m);
        }
    };
}

TEST (ProgressMonitorTask, SetProgressClampsAndLeavesEstimateAloneWhenNotTimed)
{
    ProgressMonitorTask t ("x");
    // The task is not running, so this made-up estimate has to survive each of the calls below.
    t.finishTimeMs = 1234;
    // Values above 1 are cut to 1 and NaN also becomes 1, but -1 is kept as it is.
    const std::pair<double, double> table[] = { { 0.3, 0.3 }, { 1.7, 1.0 }, { -1.0, -1.0 },
                                                { std::numeric_limits<double>::quiet_NaN(), 1.0 }, { 1.0, 1.0 } };
    for (auto [in, stored] : table)
    {
        t.setProgress (in);
        EXPECT_EQ (t.progress.load(), stored) << "in=" << in;
    }
    EXPECT_EQ (t.finishTimeMs.load(), 1234);
    EXPECT_EQ (t.startTimeMs.load(), -1);
}

TEST (ProgressMonitorTask, FinishEstimateFollowsTheObservedRate)
{
    const std::int64_t t0 = 1000000;
    struct Case { double progress; std::int64_t elapsed; std::int64_t expectedFinish; };
    // The time left is the elapsed time * (1 - progress) / (progress - start), with a start of
    // 0.2. For 0.9 after 7000 ms that is 7000 * 0.1 / 0.7, just under 1000 in floating point,
    // hence 999. Where no estimate is possible the result is -1.
    const Case table[] = {
        { 0.6, 1000, t0 + 1000 + 1000 }, // 1000 * 0.4 / 0.4
        { 0.6, 749, -1 },                // too early to tell
        { 0.6, 750, t0 + 750 + 750 },
        { 0.1, 1000, -1 },               // fell back below the start
        { 0.2, 5000, -1 },               // gained nothing
        { 0.0, 5000, -1 },               // not strictly inside (0, 1)
        { 1.0, 5000, -1 },
        { 0.9, 7000, t0 + 7000 + 999 },  // 999.99… truncated
    };
    for (const auto& c : table)
    {
        ProgressMonitorTask t;
        t.state = ProgressMonitorTask::running;
        t.startTimeMs = t0;
        t.startProgress = 0.2;
        // A leftover value, so that an expected -1 proves the old estimate was cleared and not
        // merely never set.
        t.finishTimeMs = 42;
        // The time is passed in, which makes the results independent of the real clock.
        t.setProgressAt (c.progress, t0 + c.elapsed);
        EXPECT_EQ (t.finishTimeMs.load(), c.expectedFinish) << "p=" << c.progress << " elapsed=" << c.elapsed;
    }
}

TEST (ProgressMonitorTask, TimingStartsOnFirstProgressWhenNotBegunAndOnBeginTiming)
{
    ProgressMonitorTask t;
    t.state = ProgressMonitorTask::running;
    // No start time is set yet, so this call starts the clock at 777. No time has passed by then,
    // and so there is no estimate.
    t.setProgressAt (0.5, 777);
    EXPECT_EQ (t.startTimeMs.load(), 777);
    EXPECT_EQ (t.startProgress.load(), 0.0);
    EXPECT_EQ (t.finishTimeMs.load(), -1);

    ProgressMonitorTask u;
    // Progress from before the start must be dropped: beginTiming puts it back to 0 and measures
    // the rate from there.
    u.progress = 0.4;
    u.beginTiming();
    EXPECT_EQ (u.state.load(), ProgressMonitorTask::running);
    EXPECT_EQ (u.progress.load(), 0.0);
    EXPECT_EQ (u.startProgress.load(), 0.0);
    EXPECT_GE (u.startTimeMs.load(), 0);
    EXPECT_EQ (u.finishTimeMs.load(), -1);
}

TEST (ProgressMonitorTask, CancelSetsTheFlagAndCallsOnAbort)
{
    ProgressMonitorTask t;
    t.cancel(); // no onAbort: only the flag
    EXPECT_TRUE (t.cancelRequested.load());

    ProgressMonitorTask u;
    int aborts = 0;
    u.onAbort = [&] { ++aborts; };
    u.cancel();
    EXPECT_TRUE (u.cancelRequested.load());
    EXPECT_EQ (aborts, 1);
}

class JobPoolTest : public MessageLoopTest
{
protected:
    // The pool is told of the listener by address, so TearDown takes it out again before the
    // members are destroyed.
    ProgressMonitoredThreadPool pool;
    RecordingListener listener;

    void SetUp() override { pool.addListener (&listener); }
    void TearDown() override { pool.removeListener (&listener); }

    // Both conditions are needed: a task stays listed until it is purged on the message loop,
    // while the thread pool drops the job itself at a moment of its own.
    bool runUntilIdle() { return runUntil ([this] { return pool.getTasks().empty() && pool.getThreadPool().getNumJobs() == 0; }); }
};

TEST_F (JobPoolTest, EveryWayAJobEndsFinishesItsTaskAndStopsTheTimer)
{
    using E = ScriptedJob::Ending;
    const std::pair<const char*, E> jobs[] = { { "Load Audio", E::finishes },
                                               { "Bars 1", E::returnsEarly },
                                               { "Chords", E::throws } };
    std::vector<std::shared_ptr<ProgressMonitorTask>> tasks;
    // The pool takes over the raw pointer and deletes the job; the test keeps only the task, which
    // is shared.
    for (auto [name, ending] : jobs)
        tasks.push_back (pool.addJob (new ScriptedJob (name, ending)));

    EXPECT_TRUE (pool.isPurgeTimerRunning());
    // Checked before the message loop has run again, so listeners hear of an added job within
    // addJob itself.
    EXPECT_EQ (listener.added, (std::vector<std::string> { "Load Audio", "Bars 1", "Chords" }));
    ASSERT_TRUE (runUntilIdle());

    // Had the early return or the exception left a task at 0.5, it would never count as finished
    // and the pool would never become idle.
    for (auto& t : tasks)
        EXPECT_EQ (t->progress.load(), 1.0) << t->name;
    // The jobs run on several threads and may finish in any order, so the names are sorted before
    // they are compared.
    std::sort (listener.finished.begin(), listener.finished.end());
    EXPECT_EQ (listener.finished, (std::vector<std::string> { "Bars 1", "Chords", "Load Audio" }));
    EXPECT_FALSE (pool.isPurgeTimerRunning());

    // The timer stopped with the empty list; a new job has to start it again, or its task would
    // never be purged.
    pool.addJob (new ScriptedJob ("again", E::finishes));
    EXPECT_TRUE (pool.isPurgeTimerRunning());
    ASSERT_TRUE (runUntilIdle());
}

TEST_F (JobPoolTest, PoolSendsChangeMessagesWhenTheListGrowsOrShrinks)
{
    struct Counter : juce::ChangeListener
    {
        int n = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter;
    pool.addChangeListener (&counter);
    pool.addJob (new ScriptedJob ("a", ScriptedJob::Ending::finishes));
    ASSERT_TRUE (runUntilIdle());
    // Change messages are delivered asynchronously, so the loop gets a little longer for a late or
    // surplus one to arrive.
    runFor (50);
    EXPECT_EQ (counter.n, 2); // one for the add, one for the removal
    pool.removeChangeListener (&counter);
}

TEST_F (JobPoolTest, ListenerMayAddAJobWhileBeingToldOfAFinishedOne)
{
    int chained = 0;
    listener.onFinished = [&] (std::shared_ptr<ProgressMonitorTask> t)
    {
        // The job is added from inside the pool's own notification, so the pool must cope with its
        // task list growing at that point. The counter only rises for the job named first, which
        // keeps the chain from going on.
        if (t->name == "first" && chained++ == 0)
            pool.addJob (new ScriptedJob ("second", ScriptedJob::Ending::finishes));
    };
    pool.addJob (new ScriptedJob ("first", ScriptedJob::Ending::finishes));
    pool.addJob (new ScriptedJob ("other", ScriptedJob::Ending::finishes));
    ASSERT_TRUE (runUntil ([&] { return listener.finished.size() == 3; }));
    ASSERT_TRUE (runUntilIdle());
    EXPECT_EQ (chained, 1);
}

TEST_F (JobPoolTest, ListenerThatRemovesItselfIsNotCalledAgain)
{
    struct OneShot : ProgressMonitoredThreadPool::Listener
    {
        ProgressMonitoredThreadPool* p = nullptr;
        int calls = 0;
        // Removes itself while the pool is going through its listeners, which must not upset that
        // pass.
        void jobAdded (std::shared_ptr<ProgressMonitorTask>) override { ++calls; p->removeListener (this); }
        void jobFinished (std::shared_ptr<ProgressMonitorTask>) override { ++calls; }
    } oneShot;
    oneShot.p = &pool;
    pool.addListener (&oneShot);
    // If the second registration counted, one removal would leave the other in place and calls
    // would go past 1.
    pool.addListener (&oneShot); // held once
    pool.addJob (new ScriptedJob ("a", ScriptedJob::Ending::finishes));
    pool.addJob (new ScriptedJob ("b", ScriptedJob::Ending::finishes));
    ASSERT_TRUE (runUntilIdle());
    EXPECT_EQ (oneShot.calls, 1);
}

TEST_F (JobPoolTest, StopAllJobsSparesTheKeptJobCancelsTheRestAndFinishesQueuedTasks)
{
    CapturingLogger logger;
    // The logger is a local object, so it is unset again right after the call under test, before
    // any ASSERT could leave the function.
    juce::Logger::setCurrentLogger (&logger);

    // Lets the test end the kept job by hand, since the pool must not ask that one to exit.
    std::atomic<bool> releaseKept { false };
    using E = ScriptedJob::Ending;
    auto kept = std::make_shared<ScriptedJob::Probe>(), running1 = std::make_shared<ScriptedJob::Probe>(),
         running2 = std::make_shared<ScriptedJob::Probe>();
    auto keptTask = pool.addJob (new ScriptedJob ("Saving Stems", E::waitsForStop, &releaseKept, kept));
    auto task1 = pool.addJob (new ScriptedJob ("Bars 1", E::waitsForStop, nullptr, running1));
    auto task2 = pool.addJob (new ScriptedJob ("Separate Tracks", E::waitsForStop, nullptr, running2));
    int aborts = 0;
    task2->onAbort = [&] { ++aborts; };
    // The three threads are busy: these two wait in the queue.
    auto queued1 = pool.addJob (new ScriptedJob ("Chords", E::finishes));
    auto queued2 = pool.addJob (new ScriptedJob ("Sections", E::finishes));
    // Waiting for all three to start ensures that no thread is free and the last two jobs are
    // still queued when the stop comes.
    ASSERT_TRUE (runUntil ([&] { return kept->started && running1->started && running2->started; }));

    pool.StopAllJobs ("Saving Stems");
    juce::Logger::setCurrentLogger (nullptr);

    EXPECT_FALSE (keptTask->cancelRequested.load());
    for (auto& t : { task1, task2, queued1, queued2 })
        EXPECT_TRUE (t->cancelRequested.load()) << t->name;
    // Counts one abort for one stop, so the task is not cancelled twice.
    EXPECT_EQ (aborts, 1);
    EXPECT_EQ (queued1->progress.load(), 1.0); // removed from the queue: finished, not left hanging
    EXPECT_EQ (queued2->progress.load(), 1.0);
    // Checked without running the loop again: the call returns only after the other jobs have left
    // the pool.
    EXPECT_EQ (pool.getThreadPool().getNumJobs(), 1);
    EXPECT_EQ (pool.getThreadPool().getNamesOfAllJobs (false).joinIntoString ("|"), "Saving Stems");

    ASSERT_GE (logger.lines.size(), 5);
    EXPECT_EQ (logger.lines[0], "v--ProgressMonitoredThreadPool.StopAllJobs: num=5");
    // The lines between the first and the last name only the three running jobs, though num=5
    // counts the queued ones too. They are sorted so that the test does not depend on their order.
    juce::StringArray running (logger.lines.begin() + 1, 3);
    running.sort (false);
    EXPECT_EQ (running.joinIntoString ("|"), "Job: Bars 1|Job: Saving Stems|Job: Separate Tracks");
    EXPECT_EQ (logger.lines[4], "^--ProgressMonitoredThreadPool.StopAllJobs: num=1");

    // The kept job has to end before the flag it points to goes out of scope.
    releaseKept = true;
    ASSERT_TRUE (runUntilIdle());
    EXPECT_TRUE (running1->sawStopRequest.load());
    EXPECT_FALSE (kept->sawStopRequest.load());
}

TEST_F (JobPoolTest, StopAllJobsWithEmptyNameSkipsTasksAlreadyAtOne)
{
    // Never set to true here, so both jobs can end only through the pool's exit request.
    std::atomic<bool> release { false };
    auto a = pool.addJob (new ScriptedJob ("a", ScriptedJob::Ending::waitsForStop, &release));
    auto b = pool.addJob (new ScriptedJob ("b", ScriptedJob::Ending::waitsForStop, &release));
    ASSERT_TRUE (runUntil ([&] { return pool.getThreadPool().getNamesOfAllJobs (true).size() == 2; }));

    int abortsA = 0, abortsB = 0;
    a->onAbort = [&] { ++abortsA; };
    b->onAbort = [&] { ++abortsB; };
    // Set by hand while the job is still running, to imitate the moment between a job's end and
    // the purge of its task.
    a->progress = 1.0;   // finished but not yet purged
    b->progress = 0.999; // still working
    pool.StopAllJobs ({});
    EXPECT_FALSE (a->cancelRequested.load());
    EXPECT_EQ (abortsA, 0);
    EXPECT_TRUE (b->cancelRequested.load());
    EXPECT_EQ (abortsB, 1);
    // The first job got no cancel call, but its thread was still asked to exit, so neither job
    // remains.
    EXPECT_EQ (pool.getThreadPool().getNumJobs(), 0);
    ASSERT_TRUE (runUntilIdle());
}

TEST (AllButJobSelector, SelectsEveryJobButTheKeptName)
{
    ScriptedJob stems ("Saving Stems", ScriptedJob::Ending::finishes);
    // The kept name is the beginning of this one; only a match of the full name spares a job.
    ScriptedJob other ("Saving Stems 2", ScriptedJob::Ending::finishes);
    // The literal is split because the f and e that follow would otherwise be read as part of the
    // hexadecimal escape.
    ScriptedJob unicode (juce::String::fromUTF8 ("K\xc3\xa4" "fer"), ScriptedJob::Ending::finishes);
    ProgressMonitoredThreadPool::AllButJobSelector keepStems ("Saving Stems");
    EXPECT_FALSE (keepStems.isJobSuitable (&stems));
    EXPECT_TRUE (keepStems.isJobSuitable (&other));
    ProgressMonitoredThreadPool::AllButJobSelector keepUnicode ("K\xc3\xa4" "fer");
    EXPECT_FALSE (keepUnicode.isJobSuitable (&unicode));
    // An empty name keeps nothing, which is how all jobs are stopped.
    ProgressMonitoredThreadPool::AllButJobSelector keepNone ("");
    EXPECT_TRUE (keepNone.isJobSuitable (&stems));
}

TEST_F (JobPoolTest, LambdaTimerCallsItsFunctionUntilStopped)
{
    int calls = 0;
    LambdaTimer timer ([&] { ++calls; });
    timer.startTimer (5);
    ASSERT_TRUE (runUntil ([&] { return calls >= 3; }));
    timer.stopTimer();
    const int atStop = calls;
    // Six times the timer's interval, long enough for a timer that had not really stopped to show
    // itself.
    runFor (30);
    EXPECT_EQ (calls, atStop);

    LambdaTimer empty;
    empty.timerCallback(); // no function: nothing happens
}
