// Tests of real windows under the test display in the application's look:
// skipped where there is no display; a modal window a test leaves open is
// closed before the look goes.
#pragma once

#include "look/AppLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

struct DialogTest : MessageLoopTest
{
    void SetUp() override
    {
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "needs a display";
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    }

    void TearDown() override
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        runFor (50);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    AppLookAndFeel lnf;
};
