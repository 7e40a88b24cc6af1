/*
 * Checks the application's log files from creation to removal, using real files in temporary
 * folders. One test makes two loggers from the same start time and reads the first file back,
 * another checks the layout of the system report, and the last gives a set of files chosen ages
 * and looks at which ones pruning leaves.
 */
#include "application/AppLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (AppLog, LogFileHeadAndNamesWithinOneSecond)
{
    const auto folder = testenv::makeTempFolder ("logs");
    // juce::Time counts months from 0, so 11 is December and the file names below hold 2026-12-16.
    const auto start = juce::Time (2026, 11, 16, 20, 5, 7);
    const auto welcome = AppLog::welcomeLine ("Tune Forge 5", "5.0.03", "Dec 16 2026");
    EXPECT_EQ (welcome, "Tune Forge 5 5.0.03  ---  Build date: Dec 16 2026");

    auto first = AppLog::createLogger (folder, "Tune Forge 5", welcome, start);
    auto second = AppLog::createLogger (folder, "Tune Forge 5", welcome, start);
    EXPECT_EQ (first->getLogFile().getFileName(), "Tune Forge 5_2026-12-16_20-05-07.txt");
    EXPECT_EQ (second->getLogFile().getFileName(), "Tune Forge 5_2026-12-16_20-05-07(2).txt");

    first->logMessage (juce::SystemStats::getOperatingSystemName());
    const auto text = first->getLogFile().loadFileAsString();
    // Splitting on \n alone leaves the \r of each line ending in place, so an empty line reads as
    // \r.
    auto lines = juce::StringArray::fromTokens (text, "\n", "");
    ASSERT_GE (lines.size(), 6);
    EXPECT_EQ (lines[0], "\r");
    EXPECT_EQ (lines[1], juce::String::repeatedString ("*", 58) + "\r");
    EXPECT_EQ (lines[2], welcome + "\r");
    EXPECT_TRUE (lines[3].startsWith ("Log started: "));
    EXPECT_EQ (lines[4], "\r");
    EXPECT_EQ (lines[5], juce::SystemStats::getOperatingSystemName() + "\r");
}

TEST (AppLog, SystemReportLinesUpAndEndsWithTheOrientation)
{
    const auto report = AppLog::systemReport();
    EXPECT_TRUE (report.startsWith ("Device type:      "));
    EXPECT_TRUE (report.contains ("\r\nCPU has SSE4.1:   "));
    EXPECT_TRUE (report.contains ("\r\nFile System roots: /"));
    EXPECT_TRUE (report.endsWith ("Orientation: Upright\r\n\r\n"));
    if (testenv::displayAvailable())
    {
        EXPECT_TRUE (report.contains ("Display 1 (main):\r\n  Total area: "));
        // First and last match at the same position means that no second display is marked as
        // main.
        EXPECT_EQ (report.indexOf (" (main)"), report.lastIndexOf (" (main)"));
    }
}

TEST (AppLog, PruningKeepsTheTenNewestOwnLogsAndNothingElse)
{
    const auto folder = testenv::makeTempFolder ("prune");
    const auto now = juce::Time::getCurrentTime();
    for (int i = 0; i < 13; ++i)
    {
        auto f = folder.getChildFile ("Tune Forge 5_log" + juce::String (i) + ".txt");
        f.replaceWithText ("x");
        // File i is i minutes old: log0 is the newest, and log10 to log12 must go.
        f.setLastModificationTime (now - juce::RelativeTime::minutes (i));
    }
    const auto foreign = folder.getChildFile ("other-app.txt");
    foreign.replaceWithText ("keep me");
    // Older than all the logs, so only its name can save it.
    foreign.setLastModificationTime (now - juce::RelativeTime::days (30));

    AppLog::pruneLogs (folder, "Tune Forge 5", 10);

    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (folder.getChildFile ("Tune Forge 5_log" + juce::String (i) + ".txt").existsAsFile(), i < 10) << i;
    EXPECT_TRUE (foreign.existsAsFile());
}
