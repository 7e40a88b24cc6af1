// A JACK dummy server of the test's own, which the test can stop and start
// again under the same name (an audio server going away and coming back).
// The machine allows only a few servers at once, so starting retries until
// one starts; it is stopped when the object goes.
#pragma once

#include <JuceHeader.h>

#include <sys/types.h>

class JackServer
{
public:
    // name: the server name clients select with JACK_DEFAULT_SERVER; it runs
    // at sampleRate in blocks of 512 samples.
    explicit JackServer (juce::String name, int sampleRate = 48000);
    ~JackServer();

    const juce::String& getName() const noexcept { return name; }

    // Starts the server and waits until clients can reach it, retrying while
    // the machine's limit is taken; false when it did not start in time.
    bool start (int timeoutMs = 600000);
    // Stops it as a quitting server does (SIGTERM), or as a crashing one
    // (SIGKILL), and waits for it to end.
    void stop (bool abruptly = false);
    bool isRunning() const noexcept { return pid > 0; }

    // Points this process's JACK clients at the server; the old value comes
    // back when the object goes.
    void becomeDefault();

private:
    bool startOnce();
    bool reachable() const;

    juce::String name;
    int sampleRate;
    pid_t pid = -1;
    bool changedDefault = false;
    bool hadDefault = false;
    juce::String oldDefault;
};
