#include "support/JackCapture.h"

#include <jack/jack.h>
#include <cerrno>
#include <unistd.h>

JackCapture::JackCapture (int capacity) : buffer (2, capacity)
{
    buffer.clear();
    // A server busy with other test programs can let a request time out:
    // opening is tried a few times before the capture gives up.
    for (int attempt = 0; attempt < 3 && client == nullptr; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (500);
        jack_status_t status {};
        client = jack_client_open ("tf-capture", JackNoStartServer, &status);
        if (client == nullptr)
        {
            error = "the capture's client did not open (JACK status 0x" + juce::String::toHexString ((int) status) + ")";
            continue;
        }
        inputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        inputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        sampleRate = (double) jack_get_sample_rate (client);
        jack_set_process_callback (client, processCallback, this);
        jack_set_client_registration_callback (client, registrationCallback, this);
        jack_set_xrun_callback (client, xrunCallback, this);
        if (inputs[0] == nullptr || inputs[1] == nullptr || jack_activate (client) != 0)
        {
            error = "the capture's client did not activate";
            jack_client_close (client);
            client = nullptr;
        }
    }
    if (client != nullptr)
        error.clear();
}

JackCapture::~JackCapture()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

int JackCapture::xrunCallback (void* self)
{
    auto& c = *static_cast<JackCapture*> (self);
    if (c.recording.load())
    {
        const int n = c.xruns.fetch_add (1);
        if (n < (int) c.xrunAt.size())
            c.xrunAt[(size_t) n].store (c.written.load());
    }
    return 0;
}

void JackCapture::registrationCallback (const char* name, int registered, void* self)
{
    auto& c = *static_cast<JackCapture*> (self);
    const std::lock_guard<std::mutex> hold (c.eventLock);
    c.events.push_back ({ juce::String (name), registered != 0 });
}

bool JackCapture::connect (const std::function<void()>& reopenDevice)
{
    if (client == nullptr)
        return false;
    error = "no client of this process came back with outputs";
    {
        const std::lock_guard<std::mutex> hold (eventLock);
        events.clear();
    }
    reopenDevice();

    // The client this process registered again, once its ports are there: on
    // a busy machine the device may take seconds to come back. Test programs
    // running beside this one open and close clients of the same names on the
    // shared server (a taken name gets a suffix, a device scan opens and
    // closes a portless client), so the client is told by the process that
    // owns it and by its outputs; where the server cannot tell a client's
    // process, by a name that went away and came back.
    const juce::String ownName (jack_get_client_name (client));
    const int ownPid = (int) getpid();
    const bool pidsKnown = jack_get_client_pid (ownName.toRawUTF8()) == ownPid;
    const auto hasOutputs = [this] (const juce::String& name)
    {
        return jack_port_by_name (client, (name + ":out_1").toRawUTF8()) != nullptr
               && jack_port_by_name (client, (name + ":out_2").toRawUTF8()) != nullptr;
    };
    const auto connectedOrConnect = [this] (const juce::String& output, _jack_port* input)
    {
        const int result = jack_connect (client, output.toRawUTF8(), jack_port_name (input));
        if (result != 0 && result != EEXIST)
            error = "the server refused to connect " + output;
        return result == 0 || result == EEXIST;
    };
    constexpr int waits = 750;   // of 20 ms
    for (int wait = 0; wait < waits; ++wait)
    {
        juce::Thread::sleep (20);
        std::vector<std::pair<juce::String, bool>> seen;
        {
            const std::lock_guard<std::mutex> hold (eventLock);
            seen = events;
        }
        for (size_t j = 0; j < seen.size(); ++j)
        {
            const auto& name = seen[j].first;
            if (! seen[j].second || name == ownName)
                continue;
            bool ours = false;
            if (pidsKnown)
                ours = jack_get_client_pid (name.toRawUTF8()) == ownPid;
            else
                for (size_t i = 0; i < j && ! ours; ++i)
                    ours = ! seen[i].second && seen[i].first == name;
            // A refusal is waited out like a missing port: the server
            // refuses ports of a client that is not active yet, and a busy
            // server can let the request time out.
            if (ours && hasOutputs (name)
                && connectedOrConnect (name + ":out_1", inputs[0])
                && connectedOrConnect (name + ":out_2", inputs[1]))
            {
                error.clear();
                return true;
            }
        }
    }
    return false;
}

int JackCapture::processCallback (unsigned int numFrames, void* self)
{
    auto& c = *static_cast<JackCapture*> (self);
    if (! c.recording.load())
        return 0;
    const int at = c.written.load();
    const int n = juce::jmin ((int) numFrames, c.buffer.getNumSamples() - at);
    for (int ch = 0; ch < 2 && n > 0; ++ch)
        c.buffer.copyFrom (ch, at, static_cast<const float*> (jack_port_get_buffer (c.inputs[ch], numFrames)), n);
    if (n > 0)
        c.written.store (at + n);
    c.cycles.fetch_add (1);
    return 0;
}

juce::AudioBuffer<float> JackCapture::recorded() const
{
    juce::AudioBuffer<float> out (2, written.load());
    for (int ch = 0; ch < 2; ++ch)
        out.copyFrom (ch, 0, buffer, ch, 0, out.getNumSamples());
    return out;
}

std::vector<int> JackCapture::getXrunPositions() const
{
    std::vector<int> at;
    for (int i = 0; i < juce::jmin (xruns.load(), (int) xrunAt.size()); ++i)
        at.push_back (xrunAt[(size_t) i].load());
    return at;
}
