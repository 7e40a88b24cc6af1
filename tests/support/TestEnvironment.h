// Per-process sandbox for tests: temporary HOME and XDG folders, and the
// locations of committed test data and built tools.
#pragma once

#include <JuceHeader.h>

namespace testenv
{
    // Creates a fresh temporary HOME with XDG_CONFIG_HOME, XDG_CACHE_HOME and
    // XDG_DATA_HOME inside it and points the environment at them.
    void setUpSandbox();
    void tearDownSandbox();

    juce::File sandboxRoot();
    juce::File homeDir();
    juce::File configHome();
    juce::File cacheHome();
    juce::File dataHome();

    // tests/data in the source tree.
    juce::File dataDir();
    // Built tools (tools/ folder of the build tree).
    juce::File toolsDir();
    // Where the tests' pictures go: snapshots/ in the build tree, so each
    // build folder keeps its own (TF_SNAPSHOT_DIR names another).
    juce::File snapshotDir();

    // A fresh empty folder inside the sandbox; removed with the sandbox.
    juce::File makeTempFolder (const juce::String& prefix = "tmp");

    // True when the test script started a JACK dummy server for this run.
    bool jackAvailable();
    // True when a display (Xvfb) is there for components on the desktop.
    bool displayAvailable();
}
