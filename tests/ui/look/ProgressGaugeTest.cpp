/*
 * Checks the progress gauge at three levels: its static time text, a gauge driven by hand, and
 * sites that show gauges for jobs in a pool. The hand-driven tests write a task's fields, call
 * timerCallback and read the bar value and text back. The pool tests add jobs that run on pool
 * threads and hold them open with a shared release flag. What those jobs report reaches the gauge
 * through their task, so the message loop has to run before a test can see a change.
 */
#include "core/JobWithTaskMonitoring.h"
#include "look/ProgressGaugeGuiAttachment.h"
#include "look/ProgressMonitorSite.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
    // Runs until released or cancelled, then finishes its task.
    class HeldJob : public JobWithTaskMonitoring
    {
    public:
        HeldJob (const juce::String& name, std::shared_ptr<std::atomic<bool>> r) : JobWithTaskMonitoring (name), release (std::move (r)) {}
        JobStatus runJob() override
        {
            task->setProgress (0.5);
            // Either condition ends the wait, so the job can also be stopped while its flag is
            // still false. The value 0.5 set before the loop stays readable for as long as the job
            // is held.
            while (! release->load() && ! shouldStopWork())
                juce::Thread::sleep (2);
            task->setProgress (1.0);
            return jobHasFinished;
        }
        std::shared_ptr<std::atomic<bool>> release;
    };

    // Component comes first in the base list, so it is fully built when ProgressMonitorSite
    // receives *this as the component to show gauges in. On destruction the site goes first, while
    // the component still exists.
    struct Host : juce::Component, ProgressMonitorSite
    {
        Host (std::string filter, ProgressMonitoredThreadPool* jobs)
            : ProgressMonitorSite (std::move (filter), "Loading Audio:", *this, jobs)
        {
            setSize (400, 60);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        // Null means either that no gauge is shown or that the shown one has another type.
        ProgressGaugeGuiAttachment* shownGauge() const { return dynamic_cast<ProgressGaugeGuiAttachment*> (getGauge().get()); }
    };
}

TEST (ProgressGauge, RemainingTimeTextTable)
{
    // Part seconds round up: 1 ms gives 0:01 and 1001 ms gives 0:02. The rounding carries, so
    // 3599001 ms becomes 3600 s and switches to the form with hours. Negative times read 0:00.
    const std::pair<std::int64_t, const char*> table[] = {
        { 0, "0:00" },        { 1, "0:01" },          { 999, "0:01" },       { 1000, "0:01" },
        { 1001, "0:02" },     { 61000, "1:01" },      { 3599000, "59:59" },  { 3599001, "1:00:00" },
        { 7322000, "2:02:02" }, { -5, "0:00" },        { -100000, "0:00" },   { 36000000, "10:00:00" },
    };
    for (auto [ms, text] : table)
        EXPECT_EQ (ProgressGaugeGuiAttachment::remainingTimeText (ms), text) << ms;
}

TEST (ProgressGauge, LayoutTable)
{
    struct Case { int width; bool abort; juce::Rectangle<int> label, bar, button; };
    // With a button at width 250, the inner area ends at 247, the button takes 222 to 247, and a
    // gap of 5 leaves the bar 108 to 217, which is 109 wide. Without the button the bar runs on to
    // 242. Widths stop at 0 instead of going negative, as the rows for 100 and 4 show.
    const Case table[] = {
        { 250, true, { 3, 3, 100, 19 }, { 108, 3, 109, 19 }, { 222, 3, 25, 19 } },
        { 250, false, { 3, 3, 100, 19 }, { 108, 3, 134, 19 }, {} },
        { 100, false, { 3, 3, 94, 19 }, { 102, 3, 0, 19 }, {} },
        { 4, true, { 3, 3, 0, 19 }, { 8, 3, 0, 19 }, { 3, 3, 0, 19 } },
    };
    for (const auto& c : table)
    {
        ProgressGaugeGuiAttachment gauge ("T", nullptr, c.abort);
        EXPECT_EQ (gauge.getBounds(), juce::Rectangle<int> (0, 0, 250, 25));
        // For the rows of width 250 this changes nothing, so they check the layout the gauge has
        // from construction.
        gauge.setSize (c.width, 25);
        EXPECT_EQ (gauge.titleLabel.getBounds(), c.label) << c.width;
        EXPECT_EQ (gauge.progressBar.getBounds(), c.bar) << c.width;
        if (c.abort)
        {
            EXPECT_EQ (gauge.abortButton.getBounds(), c.button) << c.width;
        }
        EXPECT_EQ (gauge.abortButton.isVisible(), c.abort);
    }
}

TEST (ProgressGauge, RefreshFollowsTheTaskState)
{
    auto task = std::make_shared<ProgressMonitorTask> ("Load Audio");
    ProgressGaugeGuiAttachment gauge ("Loading Audio:", task, false);

    struct Case { int state; double progress; std::int64_t finishFromNow; bool force; double bar; bool hasText; };
    // A bar value of -1 makes a JUCE progress bar show its busy animation. Text needs both the
    // running state and an estimate: the first row has an estimate but has not started, so its
    // text stays empty. The force flag beats a running task with good values.
    const Case table[] = {
        { ProgressMonitorTask::notStarted, 0.3, 5000, false, 0.3, false },
        { ProgressMonitorTask::notStarted, -1.0, -1, false, -1.0, false },     // unmeasurable: busy
        { ProgressMonitorTask::indeterminate, 0.3, 5000, false, -1.0, false },
        { ProgressMonitorTask::running, 0.4, 61000, false, 0.4, true },
        { ProgressMonitorTask::running, 0.4, -1, false, 0.4, false },          // no estimate yet
        { ProgressMonitorTask::running, 0.4, 61000, true, -1.0, false },       // forced busy
    };
    for (const auto& c : table)
    {
        task->state = c.state;
        task->progress = c.progress;
        // The table holds offsets while the task holds an absolute time, so the offset is added to
        // the task's own clock; -1 is stored as it is and means no estimate.
        task->finishTimeMs = c.finishFromNow < 0 ? -1 : ProgressMonitorTask::nowMs() + c.finishFromNow;
        gauge.forceIndeterminate = c.force;
        gauge.timerCallback();
        EXPECT_EQ (gauge.barValue, c.bar) << "state " << c.state;
        EXPECT_EQ (gauge.getBarText().isNotEmpty(), c.hasText) << "state " << c.state;
    }
    task->state = ProgressMonitorTask::running;
    task->finishTimeMs = ProgressMonitorTask::nowMs() + 61000;
    gauge.forceIndeterminate = false;
    gauge.timerCallback();
    // The clock moves on between setting and reading. Once a full second has passed, 60000 ms or
    // less remain and the text drops to 1:00.
    EXPECT_TRUE (gauge.getBarText() == "1:01" || gauge.getBarText() == "1:00") << gauge.getBarText();
    task->finishTimeMs = 0; // in the past
    gauge.timerCallback();
    EXPECT_EQ (gauge.getBarText(), "0:00");

    ProgressGaugeGuiAttachment noTask ("x", nullptr, true);
    noTask.timerCallback();
    EXPECT_EQ (noTask.barValue, 0.0);
    noTask.forceIndeterminate = true;
    noTask.timerCallback();
    EXPECT_EQ (noTask.barValue, -1.0);
    noTask.abortButton.triggerClick(); // without a task only the label changes
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return noTask.titleLabel.getText() == "Canceling..."; }, 1000));
}

TEST (ProgressGauge, AbortCancelsTheTaskAndCallsItsAbortFunction)
{
    auto task = std::make_shared<ProgressMonitorTask> ("Separate Tracks");
    int aborts = 0;
    task->onAbort = [&] { ++aborts; };
    ProgressGaugeGuiAttachment gauge ("Separating Tracks", task, true);
    EXPECT_EQ (gauge.abortButton.getButtonText(), "X");
    EXPECT_EQ (gauge.abortButton.getTooltip(), "Abort");
    EXPECT_FALSE (gauge.abortButton.getWantsKeyboardFocus());
    gauge.abortButton.triggerClick();
    // triggerClick only posts the click, so the loop must run before the abort function is called.
    // A timeout shows up in the count check below.
    testenv::runMessageLoopUntil ([&] { return aborts > 0; }, 1000);
    EXPECT_TRUE (task->cancelRequested.load());
    EXPECT_EQ (aborts, 1);
    EXPECT_EQ (gauge.titleLabel.getText(), "Canceling...");
}

class ProgressSiteTest : public MessageLoopTest
{
protected:
    // As a fixture member the pool outlives the hosts declared in a test body, so they can leave
    // it while it still exists.
    ProgressMonitoredThreadPool pool;
};

TEST_F (ProgressSiteTest, MatchingJobShowsAGaugeUntilItsTaskFinishes)
{
    Host loading ("Load Audio", &pool), everything ("", &pool), bars ("Bars 1", &pool);
    auto release = std::make_shared<std::atomic<bool>> (false);
    pool.addJob (new HeldJob ("Load Audio", release));

    // No message loop has run since addJob, so the gauge must appear during that call. The empty
    // filter matches this job too, while "Bars 1" does not.
    auto* gauge = loading.shownGauge();
    ASSERT_NE (gauge, nullptr);
    EXPECT_NE (everything.shownGauge(), nullptr);
    EXPECT_EQ (bars.shownGauge(), nullptr);
    EXPECT_EQ (gauge->getParentComponent(), &loading);
    // The last child is the frontmost one, so the gauge lies above whatever else the host
    // contains.
    EXPECT_EQ (loading.getIndexOfChildComponent (gauge), loading.getNumChildComponents() - 1);
    EXPECT_EQ (gauge->getBounds(), juce::Rectangle<int> (1, 2, 250, 25));
    EXPECT_EQ (gauge->titleLabel.getText(), "Loading Audio:");
    EXPECT_FALSE (gauge->abortButton.isVisible());

    ASSERT_TRUE (runUntil ([&] { return gauge->barValue == 0.5; }));
    release->store (true);
    ASSERT_TRUE (runUntil ([&] { return loading.getGauge() == nullptr; }));
    EXPECT_EQ (loading.getNumChildComponents(), 0);
    // There is no second wait here: the other matching site must have dropped its gauge by the
    // time the first one has.
    EXPECT_EQ (everything.getGauge(), nullptr);
}

TEST_F (ProgressSiteTest, GaugeStaysAfterAbortUntilTheJobEnds)
{
    Host host ("Separate", &pool);
    auto release = std::make_shared<std::atomic<bool>> (false);
    // A job that ignores cancellation until released, as a slow separation would.
    struct Stubborn : JobWithTaskMonitoring
    {
        std::shared_ptr<std::atomic<bool>> release;
        Stubborn (std::shared_ptr<std::atomic<bool>> r) : JobWithTaskMonitoring ("Separate Tracks"), release (std::move (r)) {}
        JobStatus runJob() override
        {
            // The release flag is the one way out of this loop; shouldStopWork is left out on
            // purpose of the condition, so a cancel request alone cannot end the job.
            while (! release->load())
                juce::Thread::sleep (2);
            task->setProgress (1.0);
            return jobHasFinished;
        }
    };
    auto task = pool.addJob (new Stubborn (release));
    auto* gauge = host.shownGauge();
    ASSERT_NE (gauge, nullptr);
    gauge->abortButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return task->cancelRequested.load(); }));
    runFor (150);
    // Comparing pointers shows that the same gauge is still there, not a new one made after the
    // cancel.
    EXPECT_EQ (host.getGauge().get(), gauge);
    release->store (true);
    ASSERT_TRUE (runUntil ([&] { return host.getGauge() == nullptr; }));
}

TEST_F (ProgressSiteTest, SiteWithoutPoolAndSiteDestroyedBeforeThePool)
{
    Host lonely ("", nullptr);
    auto task = std::make_shared<ProgressMonitorTask> ("anything");
    // Without a pool nothing announces tasks to this site, so the test makes the call itself.
    lonely.jobAdded (task);
    ASSERT_NE (lonely.getGauge(), nullptr);
    lonely.removeGauge (nullptr);
    EXPECT_EQ (lonely.getGauge(), nullptr);
    lonely.removeGauge (nullptr); // nothing shown: nothing happens

    auto release = std::make_shared<std::atomic<bool>> (false);
    {
        // The inner scope destroys the site while its job is still held, so the job's end is
        // reported after the site has gone.
        Host shortLived ("", &pool);
        pool.addJob (new HeldJob ("a", release));
        EXPECT_NE (shortLived.getGauge(), nullptr);
    }
    release->store (true);
    ASSERT_TRUE (runUntil ([&] { return pool.getTasks().empty(); })); // no call reaches the destroyed site
}

TEST_F (ProgressSiteTest, GaugeRendersWithThemeColoursOverItsHost)
{
    juce::LookAndFeel_V4 lnf;
    lnf.setColour (ProgressGaugeGuiAttachment::surfaceColourId, juce::Colour (0xffff0000));
    lnf.setColour (ProgressGaugeGuiAttachment::controlPrimaryColourId, juce::Colour (0xff0000ff));

    Host host ("Load Audio", &pool);
    // Child components inherit the look and feel of their parent, which is how these two colours
    // reach the gauge.
    host.setLookAndFeel (&lnf);
    auto release = std::make_shared<std::atomic<bool>> (false);
    auto task = pool.addJob (new HeldJob ("Load Audio", release));
    auto* gauge = host.shownGauge();
    ASSERT_NE (gauge, nullptr);
    ASSERT_TRUE (runUntil ([&] { return gauge->barValue == 0.5; }));

    runFor (120); // the bar picks up its value on its own timer
    const auto image = host.createComponentSnapshot (host.getLocalBounds());
    ASSERT_TRUE (image.isValid());
    const auto pngFile = testenv::makeTempFolder ("gauge").getChildFile ("gauge.png");
    ASSERT_TRUE (testenv::writePng (image, pngFile));
    EXPECT_GT (pngFile.getSize(), 0);

    const auto surface = image.getPixelAt (1 + 2, 2 + 12); // between the outline and the title
    EXPECT_GT (surface.getRed(), 200);
    EXPECT_LT (surface.getGreen(), 40);
    const auto outline = image.getPixelAt (1 + 125, 2); // top edge
    // The limit is low so that an outline blended with the red surface still passes.
    EXPECT_GT (outline.getBlue(), 60);
    EXPECT_EQ (image.getPixelAt (300, 40), juce::Colours::black); // host outside the gauge

    release->store (true);
    ASSERT_TRUE (runUntil ([&] { return host.getGauge() == nullptr; }));
    // The look and feel must not be destroyed while a component uses it. Being declared before the
    // host, it also outlives it on an early return.
    host.setLookAndFeel (nullptr);
}
