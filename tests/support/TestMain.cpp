// main() of every test program: a sandboxed HOME and a live JUCE message
// manager on the main thread.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testenv::setUpSandbox();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    testenv::tearDownSandbox();
    return result;
}
