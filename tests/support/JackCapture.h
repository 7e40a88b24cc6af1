// Records what the application under test plays into the test run's JACK
// server: a client whose inputs are connected to the first two outputs of
// the application's client. Other test programs may play into the same
// server, so the application's client is told apart as the one of this
// process that comes back while the application closes and opens its device.
#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

struct _jack_client;
struct _jack_port;

class JackCapture
{
public:
    // Room for this many samples per channel; nothing is recorded until start().
    explicit JackCapture (int capacity);
    ~JackCapture();

    // Runs reopenDevice (which closes the application's audio device and
    // opens it again) and connects to the outputs of the client that did the
    // same meanwhile. True once connected.
    bool connect (const std::function<void()>& reopenDevice);
    // Why the client could not be opened or connected; empty while all is well.
    const juce::String& getError() const { return error; }
    // Starts a recording afresh (what was recorded before is dropped).
    void start()
    {
        written.store (0);
        cycles.store (0);
        xruns.store (0);
        recording.store (true);
    }
    void stop() { recording.store (false); }

    double getSampleRate() const { return sampleRate; }
    int getNumRecorded() const { return written.load(); }
    // The server cycles the capture was called for while recording, and the
    // xruns the server reported meanwhile (some client, or the server
    // itself, was late: on a machine that busy a gap is not the tested
    // client's alone).
    int getNumCycles() const { return cycles.load(); }
    int getNumXruns() const { return xruns.load(); }
    // Where in the recording each xrun was reported.
    std::vector<int> getXrunPositions() const;
    // The two channels recorded so far.
    juce::AudioBuffer<float> recorded() const;

private:
    static int processCallback (unsigned int numFrames, void* self);
    static void registrationCallback (const char* name, int registered, void* self);
    static int xrunCallback (void* self);

    _jack_client* client = nullptr;
    _jack_port* inputs[2] = {};
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> recording { false };
    std::atomic<int> written { 0 };
    std::atomic<int> cycles { 0 };
    std::atomic<int> xruns { 0 };
    std::array<std::atomic<int>, 256> xrunAt {};
    double sampleRate = 0.0;
    std::mutex eventLock;
    std::vector<std::pair<juce::String, bool>> events;  // client name, registered (false: gone)
    juce::String error;
};
