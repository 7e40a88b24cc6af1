// The update checker: asks the maker's version service on its own thread
// whether a newer release exists, and judges the reply on the message thread.
#pragma once

#include <JuceHeader.h>
#include <functional>

class AppSettings;

class LatestVersionCheckerAndUpdater : public juce::DeletedAtShutdown,
                                       private juce::Thread
{
public:
    LatestVersionCheckerAndUpdater();
    ~LatestVersionCheckerAndUpdater() override;

    // Gets or creates the one checker and starts a check unless one runs; a
    // manual request made while one runs marks that check as manual.
    static void startCheck (bool manual);

    static juce::String getCurrentVersionString() { return "5.0.3"; }
    static bool isValidVersionString (const juce::String& version);
    static bool isNewerVersion (const juce::String& current, const juce::String& candidate);

    // Judges the service's reply (message thread).
    void processVersionReply (int status, const juce::String& body);
    void reportUpToDate();
    void reportCheckFailure (int status, const juce::String& body, const juce::String& message);
    // Shows the update dialog for a newer release.
    void askUserAboutNewVersion (const juce::String& newVersion, const juce::String& userMessage);

    bool isCheckRunning() const { return isThreadRunning(); }
    juce::DialogWindow* getUpdateWindow() const noexcept { return m_updateWindow.get(); }

    bool m_manualCheck = false;
    juce::String m_downloadFile;

    // Filled by the application: its settings and the window message boxes belong to.
    static inline AppSettings* appSettings = nullptr;
    static inline std::function<juce::Component*()> mainWindow;

    // Made again on the next use after a deletion, so a late request finds a checker.
    JUCE_DECLARE_SINGLETON (LatestVersionCheckerAndUpdater, false)

private:
    void run() override;

    std::unique_ptr<juce::DialogWindow> m_updateWindow;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LatestVersionCheckerAndUpdater)
};
