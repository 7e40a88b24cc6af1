// The update checker: asks the maker's version service on its own thread
// whether a newer release exists, and reports on the message thread.
// Stand-in: makes no network request; a manual check reports that the
// version check is not available.
#pragma once

#include <JuceHeader.h>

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

    bool isCheckRunning() const { return isThreadRunning(); }

    bool m_manualCheck = false;
    juce::String m_downloadFile;

    JUCE_DECLARE_SINGLETON (LatestVersionCheckerAndUpdater, true)

private:
    void run() override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LatestVersionCheckerAndUpdater)
};
