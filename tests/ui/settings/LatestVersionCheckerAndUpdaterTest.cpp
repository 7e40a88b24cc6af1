// The update checker: version tables, the judgement of every reply, the
// request against a loopback server, and "Ignore this release".
#include "document/AppSettings.h"
#include "settings/LatestVersionCheckerAndUpdater.h"
#include "settings/UpdateDialog.h"
#include "settings/VersionServiceClient.h"
#include "support/LocalHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/TestSettingsDialogHost.h"

#include <gtest/gtest.h>

namespace
{
// Collects log lines for the tests. A logger can be called from another thread, so logMessage()
// and get() take the lock, and get() returns a copy that doesn't change while lines are added.
struct CapturingLogger : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }
    juce::StringArray get()
    {
        const juce::ScopedLock sl (lock);
        return lines;
    }
    juce::CriticalSection lock;
    juce::StringArray lines;
};

struct VersionCheck : MessageLoopTest
{
    void SetUp() override
    {
        // The stored settings may hold an ignored release from an earlier test, so the file is
        // deleted before AppSettings reads it.
        AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
        settings = std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
        host.appSettings = settings.get();
        // JUCE keeps the bare pointer and doesn't own the logger, which is why TearDown sets it to
        // null before the member is destroyed.
        juce::Logger::setCurrentLogger (&logger);
    }
    void TearDown() override
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        runFor (30);
        // The shared checker goes while the settings, the logger and the prompt are still in
        // place.
        LatestVersionCheckerAndUpdater::deleteInstance();
        juce::Logger::setCurrentLogger (nullptr);
        host.appSettings = nullptr;
        // Address and time-out are static and would carry over into the next test.
        VersionServiceClient::setServiceAddressForTests ({});
        VersionServiceClient::setConnectionTimeoutForTests (0);
    }

    // Null stands both for no window and for a window with other content.
    UpdateDialog* openDialog (LatestVersionCheckerAndUpdater& checker)
    {
        auto* window = checker.getUpdateWindow();
        return window != nullptr ? dynamic_cast<UpdateDialog*> (window->getContentComponent()) : nullptr;
    }

    TestSettingsDialogHost host;
    std::unique_ptr<AppSettings> settings;
    CapturingLogger logger;
    ScriptedPrompt prompt;
    ScopedUserPrompt scopedPrompt { prompt };
};
} // namespace

TEST (VersionStrings, ValidityAndOrder)
{
    using C = LatestVersionCheckerAndUpdater;
    // Leading zeros are allowed, and so is a number of 20 digits that fits no 64-bit integer:
    // validity is a matter of three groups of digits, not of their size.
    for (auto* valid : { "5.0.3", "0.0.0", "05.0.03", "99999999999999999999.0.0" })
        EXPECT_TRUE (C::isValidVersionString (valid)) << valid;
    for (auto* invalid : { "5.1", "5.1.0.0", "5..1", "5.1.a", "", "5.1.", " 5.1.0", "-5.1.0", "5.+1.0" })
        EXPECT_FALSE (C::isValidVersionString (invalid)) << invalid;

    // Groups are compared as numbers: 5.0.10 is newer than 5.0.3 though "1" sorts before "3" as
    // text, and 05.0.03 is equal to it. In the entry with many zeros the last group is 4, which
    // beats 3, while 99999999999 is more than a 32-bit int can hold.
    const std::pair<const char*, bool> newer[] = {
        { "5.0.10", true }, { "5.1.0", true }, { "6.0.0", true }, { "5.0.3", false }, { "05.0.03", false },
        { "4.9.99", false }, { "5.0.2", false }, { "99999999999.0.0", true }, { "5.0.00000000000000000004", true },
        { "5.1", false },
    };
    for (const auto& [candidate, expected] : newer)
        EXPECT_EQ (C::isNewerVersion ("5.0.3", candidate), expected) << candidate;
    EXPECT_FALSE (C::isNewerVersion ("bad", "9.9.9"));
}

TEST_F (VersionCheck, EveryFailingReplyIsLoggedAndOnlyAManualCheckWarns)
{
    struct Case
    {
        int status;
        juce::String body, message;
    };
    // Status 0 means that no answer came. A 303 is judged by its body like a 200, while a 302
    // fails by its status alone. A version that is missing or not text gets one message, text in
    // the wrong form gets another.
    const Case cases[] = {
        { 0, "", "No response from the server." },
        { 404, "nope", "Unexpected server response." },
        { 500, "", "Unexpected server response." },
        { 302, "", "Unexpected server response." },
        { 200, "", "The server returned an empty response." },
        { 303, "", "The server returned an empty response." },
        { 200, "[1,2]", "The response is not a JSON object." },
        { 200, "{}", "The response does not contain a valid version field." },
        { 200, R"({"version":5})", "The response does not contain a valid version field." },
        { 200, R"({"version":"5.1"})", "The response contains an invalid version number." },
        { 200, R"({"version":"5.1.0.0"})", "The response contains an invalid version number." },
        { 200, R"({"version":"5..1"})", "The response contains an invalid version number." },
        { 200, R"({"version":"5.1.a"})", "The response contains an invalid version number." },
        { 200, R"({"version":""})", "The response contains an invalid version number." },
    };
    for (bool manual : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.status) + " " + c.body + (manual ? " manual" : " automatic"));
            LatestVersionCheckerAndUpdater checker { host };
            checker.m_manualCheck = manual;
            logger.lines.clear();
            prompt.asked.clear();
            // The reply is handed over directly, so no server or thread is involved and the
            // outcome is there when the call returns.
            checker.processVersionReply (c.status, c.body);

            // For a 404 with the body "nope" the line reads: App update check failed (HTTP 404):
            // Unexpected server response. | body: nope. Without a body the last part is left out.
            auto expected = "App update check failed (HTTP " + juce::String (c.status) + "): " + c.message;
            if (c.body.isNotEmpty())
                expected << " | body: " << c.body;
            EXPECT_EQ (logger.get(), juce::StringArray (expected));
            ASSERT_EQ (prompt.asked.size(), manual ? 1u : 0u);
            if (manual)
            {
                EXPECT_EQ (prompt.asked[0].title, "App Update");
                EXPECT_EQ (prompt.asked[0].message, "Unable to check for updates right now.\nPlease try again later.");
            }
            EXPECT_EQ (checker.getUpdateWindow(), nullptr);
        }

    // Not JSON: the parser's own message follows.
    LatestVersionCheckerAndUpdater checker { host };
    logger.lines.clear();
    checker.processVersionReply (200, "not json");
    ASSERT_EQ (logger.get().size(), 1);
    // The parser's own words in the middle are not pinned down, so only the start and the end are
    // compared.
    EXPECT_TRUE (logger.get()[0].startsWith ("App update check failed (HTTP 200): Invalid JSON response: ")) << logger.get()[0];
    EXPECT_TRUE (logger.get()[0].endsWith (" | body: not json"));
}

TEST_F (VersionCheck, TheLoggedBodyIsCutTo512CharactersOnOneLine)
{
    juce::String body;
    // Each round adds 5 characters: an accented letter, "ab" and a line break of two. The accented
    // letter takes two bytes in UTF-8, so a cut counted in bytes would fall earlier than one
    // counted in characters.
    for (int i = 0; i < 100; ++i)
        body << juce::String::charToString ((juce::juce_wchar) (0x00e0 + i % 20)) << "ab\r\n";
    ASSERT_EQ (body.length(), 500);
    // 600 characters, past the limit of 512. The cut falls inside a round: 102 rounds are 510
    // characters and 2 more follow.
    body = body + body.substring (0, 100);
    LatestVersionCheckerAndUpdater checker { host };
    checker.processVersionReply (500, body);
    const auto line = logger.get()[0];
    const auto logged = line.fromFirstOccurrenceOf (" | body: ", false, false);
    // Each \r and each \n becomes one space, so a full line break leaves two and the length stays
    // 512.
    EXPECT_EQ (logged, body.substring (0, 512).replace ("\r", " ").replace ("\n", " "));
    EXPECT_FALSE (line.containsAnyOf ("\r\n"));
}

TEST_F (VersionCheck, UpToDateRepliesSpeakOnlyWhenAsked)
{
    for (auto* body : { "", R"({"version":"5.0.3"})", R"({"version":"05.0.03"})", R"({"version":"4.9.99"})" })
        for (bool manual : { false, true })
        {
            SCOPED_TRACE (body);
            LatestVersionCheckerAndUpdater checker { host };
            checker.m_manualCheck = manual;
            prompt.asked.clear();
            logger.lines.clear();
            // A 204 has no body and means up to date, unlike an empty 200, which counts as a
            // failure. A version equal to 5.0.3 or older gives the same result as the 204.
            checker.processVersionReply (juce::String (body).isEmpty() ? 204 : 200, body);
            ASSERT_EQ (prompt.asked.size(), manual ? 1u : 0u);
            if (manual)
            {
                EXPECT_EQ (prompt.asked[0].message, "You have the latest version!");
            }
            EXPECT_TRUE (logger.get().isEmpty());
            EXPECT_EQ (checker.getUpdateWindow(), nullptr);
        }
}

TEST_F (VersionCheck, ANewerReleaseOpensTheDialogAndKeepsTheFileNameOnly)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "needs a display";
    LatestVersionCheckerAndUpdater checker { host };
    // The wrong type of user_message costs only a log line; the version is still taken and the
    // dialog opens without a message.
    checker.processVersionReply (200, R"({"version":"5.0.10","download_file":"x.zip","user_message":7})");
    EXPECT_EQ (logger.get(), juce::StringArray ("App update response contains a non-string user_message field."));
    EXPECT_EQ (checker.m_downloadFile, "x.zip");
    auto* dialog = openDialog (checker);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (checker.getUpdateWindow()->getName(), "Download Tune Forge 5 version 5.0.10?");
    EXPECT_FALSE (dialog->showsServerMessage);

    // A second reply replaces the window; a non-text file name is dropped.
    checker.processVersionReply (303, R"({"version":"5.1.0","download_file":5,"user_message":"  Hi \n"})");
    dialog = openDialog (checker);
    ASSERT_NE (dialog, nullptr);
    // "x.zip" from the first reply must not survive when the new reply has no usable name.
    EXPECT_EQ (checker.m_downloadFile, "");
    EXPECT_TRUE (dialog->showsServerMessage);
    // The white space around "Hi" in the reply is trimmed.
    EXPECT_EQ (dialog->serverMessageLabel.getText(), "Hi");
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (VersionCheck, AnIgnoredReleaseIsSkippedByAutomaticChecksOnly)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "needs a display";
    const auto reply = R"({"version":"5.2.0"})";
    {
        LatestVersionCheckerAndUpdater checker { host };
        checker.processVersionReply (200, reply);
        auto* dialog = openDialog (checker);
        ASSERT_NE (dialog, nullptr);
        dialog->ignoreReleaseButton.triggerClick();
        runUntil ([&checker] { return checker.getUpdateWindow() == nullptr; });
        EXPECT_EQ (checker.getUpdateWindow(), nullptr);
    }
    // The ignored version has to be in the running settings and in the properties file: the first
    // serves the next check, the second the next start.
    EXPECT_EQ (settings->m_ignoreThisReleaseVersion, "5.2.0");
    EXPECT_EQ (settings->getPropertiesFile()->getValue (SettingsKeys::IgnoreThisReleaseVersion), "5.2.0");
    // It is kept across a restart.
    settings.reset();
    settings = std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
    // host holds a bare pointer, which must follow the new object.
    host.appSettings = settings.get();
    EXPECT_EQ (settings->m_ignoreThisReleaseVersion, "5.2.0");

    LatestVersionCheckerAndUpdater automatic { host };
    logger.lines.clear();
    automatic.processVersionReply (200, reply);
    EXPECT_EQ (logger.get(), juce::StringArray ("Ignoring app update version 5.2.0"));
    EXPECT_EQ (automatic.getUpdateWindow(), nullptr);
    EXPECT_TRUE (prompt.asked.empty());

    LatestVersionCheckerAndUpdater manual { host };
    manual.m_manualCheck = true;
    manual.processVersionReply (200, reply);
    EXPECT_NE (openDialog (manual), nullptr);

    // A later release is offered again.
    LatestVersionCheckerAndUpdater later { host };
    // 5.2.1 is not the ignored 5.2.0, so even an automatic check offers it.
    later.processVersionReply (200, R"({"version":"5.2.1"})");
    EXPECT_NE (openDialog (later), nullptr);
}

TEST_F (VersionCheck, TheRequestRunsOnItsThreadAndAManualRequestJoinsARunningCheck)
{
    // Written here and read by the server's handler, hence atomic. It is declared before server,
    // so the handler's reference stays valid as long as the server lives.
    std::atomic<bool> release { false };
    LocalHttpServer server ([&release] (const LocalHttpServer::Request&) {
        // Holds the reply back so that the check is still running at the second startCheck().
        // After 200 waits of 10 ms, about 2 seconds, it answers anyway, so a failed assertion
        // can't leave the server waiting for good.
        for (int i = 0; i < 200 && ! release; ++i)
            juce::Thread::sleep (10);
        return LocalHttpServer::reply (200, R"({"version":"5.0.3"})");
    });
    ASSERT_TRUE (VersionServiceClient::setServiceAddressForTests (server.getBaseAddress()));
    // Other hosts are refused, also one whose name merely begins like the loopback address. The
    // address set before stays in force, as the request below reaches server.
    EXPECT_FALSE (VersionServiceClient::setServiceAddressForTests ("http://example.test"));
    EXPECT_FALSE (VersionServiceClient::setServiceAddressForTests ("https://127.0.0.1.example.test"));

    LatestVersionCheckerAndUpdater::startCheck (host, false);
    auto* checker = LatestVersionCheckerAndUpdater::getInstanceWithoutCreating();
    ASSERT_NE (checker, nullptr);
    EXPECT_TRUE (checker->isCheckRunning());
    // The manual call finds the running check and makes it a manual one instead of sending a
    // second request, which the count of 1 below proves. Without the flag the up-to-date message
    // would not appear.
    LatestVersionCheckerAndUpdater::startCheck (host, true);
    EXPECT_TRUE (checker->m_manualCheck);
    release = true;

    ASSERT_TRUE (runUntil ([this] { return ! prompt.asked.empty(); }));
    EXPECT_EQ (prompt.asked[0].message, "You have the latest version!");
    ASSERT_EQ (server.getRequestCount(), 1);
    const auto line = server.getRequests()[0].requestLine;
    EXPECT_TRUE (line.startsWith ("GET /api/app-version?product=TF&platform=m1&version=5.0.3 ")) << line;
}

TEST_F (VersionCheck, NoServerAndAStalledServerEndAsNoResponse)
{
    ASSERT_TRUE (VersionServiceClient::setServiceAddressForTests (
        "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort())));
    // run() is called on the test's own thread, so the status can be read as soon as it returns.
    VersionServiceClient refused ("TF", "m1", "5.0.3");
    refused.run();
    EXPECT_EQ (refused.getStatusCode(), 0);

    // The server sleeps for 4000 ms against a time-out of 1000 ms, so the client gives up long
    // before the 200 comes.
    VersionServiceClient::setConnectionTimeoutForTests (1000);
    LocalHttpServer stalled ([] (const LocalHttpServer::Request&) {
        juce::Thread::sleep (4000);
        return LocalHttpServer::reply (200, R"({"version":"9.0.0"})");
    });
    ASSERT_TRUE (VersionServiceClient::setServiceAddressForTests (stalled.getBaseAddress()));
    VersionServiceClient client ("TF", "m1", "5.0.3");
    client.run();
    EXPECT_EQ (client.getStatusCode(), 0);
    EXPECT_TRUE (client.getResponseBody().isEmpty());

    // Shut-down while a check hangs: the checker goes without posting a reply.
    LatestVersionCheckerAndUpdater::startCheck (host, true);
    LatestVersionCheckerAndUpdater::deleteInstance();
    // Gives a reply that was posted after all the time to arrive. The check was a manual one, so a
    // failure reported after the deletion would leave an entry in prompt.asked.
    runFor (100);
    EXPECT_TRUE (prompt.asked.empty());
}
