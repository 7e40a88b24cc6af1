/*
 * Runs a version check as a short thread that posts one callback to the message thread, where the
 * result is logged and, for a manual check, shown to the user.
 */
#include "settings/LatestVersionCheckerAndUpdater.h"

#include "document/core/UserPrompt.h"

JUCE_IMPLEMENT_SINGLETON (LatestVersionCheckerAndUpdater)

LatestVersionCheckerAndUpdater::LatestVersionCheckerAndUpdater()
    : juce::Thread ("VersionChecker")
{
}

LatestVersionCheckerAndUpdater::~LatestVersionCheckerAndUpdater()
{
    // The thread must have ended before the object it runs on goes away; it gets up to two
    // seconds.
    stopThread (2000);
    clearSingletonInstance();
}

void LatestVersionCheckerAndUpdater::startCheck (bool manual)
{
    auto* checker = getInstance();
    if (checker->isThreadRunning())
    {
        if (manual)
            checker->m_manualCheck = true;
        return;
    }
    checker->m_manualCheck = manual;
    checker->startThread();
}

void LatestVersionCheckerAndUpdater::run()
{
    // No request goes out until the version service client exists.
    juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
    juce::MessageManager::callAsync ([self]
    {
        // The checker may be deleted between posting and delivery; the weak reference is null
        // then.
        if (self == nullptr)
            return;
        juce::Logger::writeToLog ("Version check: not available in this build.");
        if (self->m_manualCheck)
            UserPrompt::get().showMessage ("App Update", "Checking for a new version is not available yet.",
                                           UserPrompt::Icon::info);
    });
}
