#include "support/TestEnvironment.h"

#include <unistd.h>

#include <cstdlib>

namespace
{
    juce::File g_root;

    void setEnv (const char* name, const juce::File& value)
    {
        value.createDirectory();
        ::setenv (name, value.getFullPathName().toRawUTF8(), 1);
    }

    juce::File fromEnv (const char* name, const juce::File& fallback)
    {
        if (const char* v = std::getenv (name); v != nullptr && *v != 0)
            return juce::File (juce::String::fromUTF8 (v));
        return fallback;
    }
}

namespace testenv
{
    void setUpSandbox()
    {
        auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
        // Test programs of several build trees run at once: a name made of
        // the process id and a random part cannot be taken by another one
        // between choosing it and creating it.
        do
            g_root = base.getChildFile ("tf-test-" + juce::String ((int) getpid()) + "-"
                                        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        while (g_root.exists());
        g_root.createDirectory();
        setEnv ("HOME", homeDir());
        setEnv ("XDG_CONFIG_HOME", configHome());
        setEnv ("XDG_CACHE_HOME", cacheHome());
        setEnv ("XDG_DATA_HOME", dataHome());
    }

    void tearDownSandbox()
    {
        if (g_root.isDirectory() && std::getenv ("TF_KEEP_TEST_HOME") == nullptr)
            g_root.deleteRecursively();
    }

    juce::File sandboxRoot() { return g_root; }
    juce::File homeDir()     { return g_root.getChildFile ("home"); }
    juce::File configHome()  { return homeDir().getChildFile (".config"); }
    juce::File cacheHome()   { return homeDir().getChildFile (".cache"); }
    juce::File dataHome()    { return homeDir().getChildFile (".local/share"); }

    // Outside ctest (a test program run by hand) the folders are those of
    // the tree the program was built from.
    juce::File dataDir()
    {
        return fromEnv ("TF_TEST_DATA_DIR", juce::File (TF_BUILT_TEST_DATA_DIR));
    }

    juce::File toolsDir()
    {
        return fromEnv ("TF_TOOLS_DIR", juce::File (TF_BUILT_TOOLS_DIR));
    }

    juce::File snapshotDir()
    {
        return fromEnv ("TF_SNAPSHOT_DIR", juce::File (TF_BUILT_SNAPSHOT_DIR));
    }

    juce::File makeTempFolder (const juce::String& prefix)
    {
        auto f = g_root.getChildFile ("tmp").getNonexistentChildFile (prefix, "", false);
        f.createDirectory();
        return f;
    }

    bool jackAvailable()
    {
        const char* v = std::getenv ("TF_JACK_RUNNING");
        return v != nullptr && juce::String (v) == "1";
    }

    bool displayAvailable()
    {
        const char* v = std::getenv ("DISPLAY");
        return v != nullptr && *v != 0;
    }
}
