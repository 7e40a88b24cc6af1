// main() of every test program: a sandboxed HOME and a live JUCE message
// manager on the main thread.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdio>

namespace
{
    XErrorHandler defaultXErrorHandler = nullptr;

    // A test process makes and destroys windows many times, and the framework
    // hands X errors back to the default handler (which ends the process)
    // between its window systems. A window already gone is no fault of a test.
    int tolerateGoneWindows (Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow || error->error_code == BadDrawable)
        {
            std::fprintf (stderr, "X error %d on a window already gone, ignored\n", (int) error->error_code);
            return 0;
        }
        return defaultXErrorHandler != nullptr ? defaultXErrorHandler (display, error) : 0;
    }
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testenv::setUpSandbox();
    // Installed first, so the framework restores this one, not the default.
    defaultXErrorHandler = XSetErrorHandler (tolerateGoneWindows);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    testenv::tearDownSandbox();
    return result;
}
