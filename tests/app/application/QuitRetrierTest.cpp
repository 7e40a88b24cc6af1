/*
 * Hands the process-wide quit retrier a busy check and a retry callback, runs a real message loop
 * for fixed spans and counts the retries. The waiting state belongs to no test object, so it
 * passes from one test to the next unless cancelled.
 */
#include "application/QuitRetrier.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

class QuitRetrierTest : public MessageLoopTest
{
protected:
    // The first test ends with a retrier whose work never finishes; left waiting, it would make
    // the next start return false.
    void TearDown() override { QuitRetrier::cancel(); }
};

TEST_F (QuitRetrierTest, OneRetrierWaitsForTheWorkThenRetriesOnce)
{
    bool busy = true;
    int retries = 0, secondRetries = 0;

    ASSERT_TRUE (QuitRetrier::start ([&] { return busy; }, [&] { ++retries; }));
    // A second quit request while one waits starts nothing.
    EXPECT_FALSE (QuitRetrier::start ([] { return false; }, [&] { ++secondRetries; }));

    runFor (1200);
    EXPECT_EQ (retries, 0) << "no retry while the work runs";
    EXPECT_TRUE (QuitRetrier::isWaiting());

    busy = false;
    EXPECT_TRUE (runUntil ([&] { return retries > 0; }, 3000));
    runFor (700);
    EXPECT_EQ (retries, 1);
    EXPECT_EQ (secondRetries, 0);
    EXPECT_FALSE (QuitRetrier::isWaiting());

    // Once it has run, the next request may wait again.
    EXPECT_TRUE (QuitRetrier::start ([] { return true; }, [] {}));
}

TEST_F (QuitRetrierTest, ACancelledRetrierNeverRuns)
{
    int retries = 0;
    ASSERT_TRUE (QuitRetrier::start ([] { return false; }, [&] { ++retries; }));
    QuitRetrier::cancel();
    EXPECT_FALSE (QuitRetrier::isWaiting());
    runFor (800);
    EXPECT_EQ (retries, 0);
}
