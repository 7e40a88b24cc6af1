// End to end: a song file loaded through the loader and played on the JACK
// dummy device; the device callback's output is recorded and compared with
// the file.
#include "AudioFixtures.h"
#include "audio/AudioEngine.h"
#include "audio/AudioFileLoader.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/TestAudioEngineHost.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

namespace
{
    // Plays a source and keeps a copy of everything the device was given.
    class RecordingCallback : public juce::AudioIODeviceCallback
    {
    public:
        explicit RecordingCallback (int capacity) : recorded (2, capacity) { recorded.clear(); }

        void setSource (juce::AudioSource* s) { player.setSource (s); }

        void audioDeviceIOCallbackWithContext (const float* const* in, int numIn, float* const* out, int numOut, int numSamples,
                                               const juce::AudioIODeviceCallbackContext& context) override
        {
            player.audioDeviceIOCallbackWithContext (in, numIn, out, numOut, numSamples, context);
            const int at = written.load();
            const int n = juce::jmin (numSamples, recorded.getNumSamples() - at);
            for (int ch = 0; ch < juce::jmin (2, numOut) && n > 0; ++ch)
                if (out[ch] != nullptr)
                    recorded.copyFrom (ch, at, out[ch], n);
            if (n > 0)
                written.store (at + n);
            ++callbacks;
        }
        void audioDeviceAboutToStart (juce::AudioIODevice* d) override { player.audioDeviceAboutToStart (d); }
        void audioDeviceStopped() override { player.audioDeviceStopped(); }

        juce::AudioSourcePlayer player;
        juce::AudioBuffer<float> recorded;
        std::atomic<int> written { 0 };
        std::atomic<int> callbacks { 0 };
    };
}

class JackPlaybackTest : public MessageLoopTest
{
};

TEST_F (JackPlaybackTest, LoadedSongPlaysOnTheDummyDeviceAsInTheFile)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "no JACK dummy server in this run";

    AudioEngine engine { nothingSavedEngineHost() };
    ASSERT_EQ (openOnJack (engine), "");
    auto& dm = *engine.getDeviceManager();
    auto* device = dm.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getTypeName(), "JACK");

    // The song is made at the server's rate, whatever the server was started with,
    // so it plays sample for sample: one second long, a mark every tenth of it.
    const int rate = juce::roundToInt (device->getCurrentSampleRate());
    ASSERT_GT (rate, 0);
    const int length = rate;
    const auto folder = testenv::makeTempFolder ("jack");
    const auto file = folder.getChildFile ("song.flac");
    auto song = fixtures::makeSine (2, length, 300.0, rate, 0.4f);
    for (int i = 0; i < length; i += rate / 10)
        song.setSample (0, i, 0.9f); // marks to line the recording up by
    ASSERT_TRUE (fixtures::writeAudio (file, song, rate));
    const auto expected = fixtures::readAll (file);

    ProgressMonitoredThreadPool pool;
    ReferenceCountedBuffer::Ptr buffer;
    AudioFileLoader::CallbackStatus last = AudioFileLoader::Started;
    AudioFileLoader::OpenAudioResource (pool, file.getFullPathName(),
                                        [&] (ReferenceCountedBuffer::Ptr b, AudioFileLoader::CallbackStatus s, int, int) {
                                            buffer = b;
                                            last = s;
                                        },
                                        rate, 0, "Load Audio");
    ASSERT_TRUE (runUntil ([&] { return last == AudioFileLoader::Finished; }));

    ProgressableMemoryAudioSource source (buffer, 0.0);
    RecordingCallback recorder (length + rate);
    dm.addAudioCallback (&recorder);
    recorder.setSource (&source);
    ASSERT_TRUE (runUntil ([&] { return recorder.written.load() >= length + rate / 2; }, 10000))
        << "callbacks: " << recorder.callbacks.load();
    dm.removeAudioCallback (&recorder);
    recorder.setSource (nullptr);
    dm.closeAudioDevice();

    // Playback may start a few callbacks after the source was attached: find the first mark.
    int start = -1;
    for (int i = 0; i < recorder.recorded.getNumSamples() && start < 0; ++i)
        if (recorder.recorded.getSample (0, i) > 0.85f)
            start = i;
    ASSERT_GE (start, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (recorder.recorded.getSample (ch, start + i), expected.getSample (ch, i), 1e-6) << ch << " " << i;
    // After the end of the song the device hears silence.
    EXPECT_EQ (recorder.recorded.getMagnitude (start + length, recorder.written.load() - start - length), 0.0f);
}
