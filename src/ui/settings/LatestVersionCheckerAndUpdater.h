// The update checker: asks the maker's version service on its own thread
// whether a newer release exists, and judges the reply on the message thread.
#pragma once

#include <JuceHeader.h>

class SettingsDialogHost;

class LatestVersionCheckerAndUpdater : public juce::DeletedAtShutdown,
                                       private juce::Thread
{
public:
    // The host gives the settings ("Ignore this release") and the window the
    // update question opens over.
    explicit LatestVersionCheckerAndUpdater (SettingsDialogHost& host);
    ~LatestVersionCheckerAndUpdater() override;

    // Gets or creates the one checker and starts a check unless one runs; a
    // manual request made while one runs marks that check as manual. The
    // checker is made again on the next use after a deletion, so a late
    // request finds one.
    static void startCheck (SettingsDialogHost& host, bool manual);
    static LatestVersionCheckerAndUpdater* getInstanceWithoutCreating() noexcept { return instance; }
    static void deleteInstance() { delete instance; }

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

private:
    void run() override;

    SettingsDialogHost& host;
    static inline LatestVersionCheckerAndUpdater* instance = nullptr;

    std::unique_ptr<juce::DialogWindow> m_updateWindow;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LatestVersionCheckerAndUpdater)
};
