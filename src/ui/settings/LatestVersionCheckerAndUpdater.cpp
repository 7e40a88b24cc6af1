/*
 * Asks a version service for the newest release on a background thread, then judges the reply on
 * the message thread and, if it is newer, offers the download page in a modal window. One shared
 * checker serves all requests started through startCheck. Whether the check was manual decides how
 * much the user hears: automatic checks report failures and "up to date" only to the log or not at
 * all.
 */
#include "settings/LatestVersionCheckerAndUpdater.h"

#include "document/AppSettings.h"
#include "core/DesktopOpener.h"
#include "core/LogLine.h"
#include "core/UserPrompt.h"
#include "look/DialogLaunch.h"
#include "settings/SettingsDialogHost.h"
#include "settings/UpdateDialog.h"
#include "settings/VersionServiceClient.h"

#include <nlohmann/json.hpp>

namespace
{
const juce::String productCode { "TF" };
const juce::String platformCode { "m1" };


// Keeps empty parts: "1..3" gives "1", "" and "3", which the validity test then rejects.
juce::StringArray versionParts (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version, ".", {});
    return parts;
}

// Compares digit strings by value without converting them, so parts of any
// length compare correctly.
int compareDigits (const juce::String& a, const juce::String& b)
{
    // Without leading zeros the longer string is the larger number: "10" beats "9", and "007"
    // equals "7". Zero becomes an empty string, so "0" equals "000".
    auto x = a.trimCharactersAtStart ("0");
    auto y = b.trimCharactersAtStart ("0");
    if (x.length() != y.length())
        return x.length() < y.length() ? -1 : 1;
    // With equal lengths, text order is also numeric order.
    return x.compare (y);
}
} // namespace

LatestVersionCheckerAndUpdater::LatestVersionCheckerAndUpdater (SettingsDialogHost& h)
    : juce::Thread ("VersionChecker"), host (h)
{
    // The check's thread takes weak references; the shared pointer they use is
    // made here, on the message thread, rather than lazily on two threads.
    masterReference.getSharedPointer (this);
}

LatestVersionCheckerAndUpdater::~LatestVersionCheckerAndUpdater()
{
    // The request's own time-outs end it well within this wait.
    stopThread (6000);
    // The next startCheck then creates a new checker instead of using a dangling pointer.
    if (instance == this)
        instance = nullptr;
    // Done after the thread has been stopped, since run() makes weak references, and before the
    // window goes, so that a queued reply or a late modal callback finds null.
    masterReference.clear();
    m_updateWindow.reset();
}

void LatestVersionCheckerAndUpdater::startCheck (SettingsDialogHost& host, bool manual)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (instance == nullptr)
        instance = new LatestVersionCheckerAndUpdater (host);
    auto* checker = instance;
    if (checker->isThreadRunning())
    {
        // A manual request joins the running check and makes its result visible; an automatic one
        // leaves the flag as it is.
        if (manual)
            checker->m_manualCheck = true;
        return;
    }
    // Set before the thread starts, so the reply is handled with the mode of this request.
    checker->m_manualCheck = manual;
    checker->startThread();
}

bool LatestVersionCheckerAndUpdater::isValidVersionString (const juce::String& version)
{
    const auto parts = versionParts (version);
    // Exactly three parts of digits: "2.10.0" passes, while "2.10", "2.1.0." and "v2.1.0" fail.
    if (parts.size() != 3)
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || ! part.containsOnly ("0123456789"))
            return false;
    return true;
}

bool LatestVersionCheckerAndUpdater::isNewerVersion (const juce::String& current, const juce::String& candidate)
{
    if (! isValidVersionString (current) || ! isValidVersionString (candidate))
        return false;
    const auto a = versionParts (current);
    const auto b = versionParts (candidate);
    // The first differing part decides: from "1.9.5" to "1.10.0" the second parts give 9 < 10, so
    // the candidate is newer and the last part is not looked at. Equal versions fall through to
    // false.
    for (int i = 0; i < 3; ++i)
        if (const auto order = compareDigits (a[i], b[i]); order != 0)
            return order < 0;
    return false;
}

void LatestVersionCheckerAndUpdater::run()
{
    VersionServiceClient client (productCode, platformCode, getCurrentVersionString());
    // Runs on the checker's own thread; the client gets the exit test so that a stop request can
    // be noticed during the request.
    client.run ([this] { return threadShouldExit(); });
    const auto status = client.getStatusCode();
    const auto body = client.getResponseBody();

    if (threadShouldExit())
        return;

    // The checker may be deleted before the message thread gets to the call, hence the weak
    // reference. Status and body are captured by copy because the client ends with this method.
    juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
    juce::MessageManager::callAsync ([self, status, body] {
        if (auto* checker = self.get())
            checker->processVersionReply (status, body);
    });
}

void LatestVersionCheckerAndUpdater::processVersionReply (int status, const juce::String& body)
{
    // Must come before the empty-body test, since a 204 reply carries no body and would otherwise
    // count as a failure.
    if (status == 204)
        return reportUpToDate();
    if (status == 0)
        return reportCheckFailure (status, body, "No response from the server.");
    if (status != 200 && status != 303)
        return reportCheckFailure (status, body, "Unexpected server response.");
    if (body.isEmpty())
        return reportCheckFailure (status, body, "The server returned an empty response.");

    // Declared outside the try block because the fields are read after it. Parsing throws on
    // malformed text, and the handlers turn that into a reported failure.
    nlohmann::json reply;
    try
    {
        reply = nlohmann::json::parse (body.toStdString());
    }
    catch (const nlohmann::json::exception& e)
    {
        return reportCheckFailure (status, body, "Invalid JSON response: " + juce::String (e.what()));
    }
    catch (...)
    {
        return reportCheckFailure (status, body, "Invalid JSON response.");
    }

    if (! reply.is_object())
        return reportCheckFailure (status, body, "The response is not a JSON object.");
    // The contains test comes first because indexing a missing key would insert a null entry into
    // the object.
    if (! reply.contains ("version") || ! reply["version"].is_string())
        return reportCheckFailure (status, body, "The response does not contain a valid version field.");

    const auto versionText = reply["version"].get<std::string>();
    const auto version = juce::String::fromUTF8 (versionText.data(), (int) versionText.size());
    if (! isValidVersionString (version))
        return reportCheckFailure (status, body, "The response contains an invalid version number.");

    // Kept for reference only: the program never fetches or runs this file.
    m_downloadFile.clear();
    if (reply.contains ("download_file") && reply["download_file"].is_string())
    {
        const auto file = reply["download_file"].get<std::string>();
        m_downloadFile = juce::String::fromUTF8 (file.data(), (int) file.size());
    }

    juce::String userMessage;
    // The message is optional: a missing or null field leaves it empty, and a wrong type is only
    // logged, so the version is still offered.
    if (reply.contains ("user_message"))
    {
        const auto& value = reply["user_message"];
        if (value.is_string())
        {
            const auto text = value.get<std::string>();
            userMessage = juce::String::fromUTF8 (text.data(), (int) text.size());
        }
        else if (! value.is_null())
        {
            logLine ("App update response contains a non-string user_message field.");
        }
    }

    const auto current = getCurrentVersionString();
    if (! isValidVersionString (current))
        return reportCheckFailure (status, body, "The application contains an invalid current version number.");
    // An equal or older version on the server counts as up to date.
    if (! isNewerVersion (current, version))
        return reportUpToDate();
    // A manual check skips the ignore setting below, so the user can still reach a version ignored
    // earlier.
    if (m_manualCheck)
        return askUserAboutNewVersion (version, userMessage);

    // Matches the exact text: ignoring "2.1.0" silences that release, but "2.1.1" is offered
    // again. Without settings nothing is ignored.
    if (auto* settings = host.settings(); settings != nullptr && version == settings->m_ignoreThisReleaseVersion)
    {
        logLine ("Ignoring app update version " + version);
        return reportUpToDate();
    }
    askUserAboutNewVersion (version, userMessage);
}

void LatestVersionCheckerAndUpdater::reportUpToDate()
{
    if (m_manualCheck)
        UserPrompt::get().showMessageAsync ("App Update", "You have the latest version!", UserPrompt::Icon::info);
}

void LatestVersionCheckerAndUpdater::reportCheckFailure (int status, const juce::String& body,
                                                         const juce::String& message)
{
    auto line = "App update check failed (HTTP " + juce::String (status) + "): " + message;
    // At most 512 characters of the body are logged, with line breaks turned into spaces so that
    // the entry stays on one line.
    if (body.isNotEmpty())
        line << " | body: " << body.substring (0, 512).replace ("\r", " ").replace ("\n", " ");
    logLine (line);

    // The user sees only a general text; the exact reason is in the log.
    if (m_manualCheck)
        UserPrompt::get().showMessageAsync ("App Update", "Unable to check for updates right now.\nPlease try again later.",
                                            UserPrompt::Icon::warning);
}

void LatestVersionCheckerAndUpdater::askUserAboutNewVersion (const juce::String& newVersion,
                                                             const juce::String& userMessage)
{
    if (newVersion.isEmpty())
        return;

    auto* dialog = new UpdateDialog (host.settings(), newVersion, userMessage);
    // Centred over the main window below, once it has its size.
    DialogLaunch options ("Download " + UpdateDialog::applicationName + " version " + newVersion + "?", dialog, nullptr);
    options.dialogBackgroundColour = juce::Colours::lightgrey;
    options.useNativeTitleBar = true;

    // Read before the window is created, while the dialog still has its own size.
    const auto contentSize = dialog->getBounds();
    auto* window = options.create();
    // The window sizes itself for its own title bar before it switches to the
    // platform's, which would stretch the dialog; give the content its size back.
    window->setContentComponentSize (contentSize.getWidth(), contentSize.getHeight());
    window->centreAroundComponent (host.dialogParent(), window->getWidth(), window->getHeight());
    // Both the checker and the modal manager may delete the window; whichever
    // comes first wins, the other finds it gone.
    window->enterModalState (true, nullptr, true);
    m_updateWindow.reset (window);

    juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
    // Attached after enterModalState because the modal manager accepts callbacks only for a
    // component that is already modal. The callback can outlive the checker, so it tests the weak
    // reference first.
    juce::ModalComponentManager::getInstance()->attachCallback (window, juce::ModalCallbackFunction::create ([self] (int result) {
        auto* checker = self.get();
        if (checker == nullptr)
            return;
        // Only result 1 opens the page. If that fails, the user gets the address as text, without
        // its scheme, to type into a browser.
        if (result == 1 && ! DesktopOpener::open (UpdateDialog::downloadPageAddress(), true))
            UserPrompt::get().showMessageAsync ("App Update",
                                                "Unable to open the download page.\nPlease visit "
                                                    + UpdateDialog::downloadPageAddress().fromFirstOccurrenceOf ("://", false, false)
                                                    + " in your browser.",
                                                UserPrompt::Icon::warning);
        checker->m_updateWindow.reset();
    }));
}
