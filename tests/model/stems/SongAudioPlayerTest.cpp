/*
 * Drives a SongAudioPlayer by hand, without sound hardware, and checks resampling, source changes,
 * jumps and end detection. The fixture builds the player on a transport and an audio data model; a
 * test puts a song into audioData, has the player take it with SetAudioSource, and runs play() in
 * place of the audio thread. Because the device callback runs only inside play(), a test can look
 * at the state between a jump and the block that carries it out. FakeDevice supplies the rate and
 * block size, and SourceRecorder keeps the source notifications as short strings.
 */
#include "audio/AudioEngine.h"
#include "audio/DspCommunicator.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "rt/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "document/AudioThumbnailDataModel.h"
#include "core/Identifiers.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "stems/StemsDataModel.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestTransportHost.h"
#include "support/TestStemsHost.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // A device that is never opened: the player is driven by hand.
    struct FakeDevice : juce::AudioIODevice
    {
        FakeDevice (double r, int block) : juce::AudioIODevice ("fake", "fake"), rate (r), blockSize (block) {}
        juce::StringArray getOutputChannelNames() override { return { "1", "2" }; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
        void close() override {}
        bool isOpen() override { return true; }
        void start (juce::AudioIODeviceCallback*) override {}
        void stop() override {}
        bool isPlaying() override { return true; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return blockSize; }
        double getCurrentSampleRate() override { return rate; }
        int getCurrentBitDepth() override { return 32; }
        // A bit mask: 3 has bits 0 and 1 set, so both named outputs are active, matching the two
        // pointers play() passes.
        juce::BigInteger getActiveOutputChannels() const override { return 3; }
        juce::BigInteger getActiveInputChannels() const override { return 0; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }
        juce::Array<double> getAvailableSampleRates() override { return { rate }; }
        juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
        int getDefaultBufferSize() override { return blockSize; }
        double rate;
        int blockSize;
    };

    // Builds a song with a constant level on each side, so a played sample tells which channel it
    // came from. The samples are planar: with a length of 4, floats 0 to 3 are the left channel
    // and 4 to 7 the right. The length counts frames at 44100 Hz, so 44100 * 4 is four seconds.
    std::shared_ptr<ProgressableMemoryAudioSource> makeSong (float left, float right, int length)
    {
        auto data = std::make_shared<std::vector<float>> ((size_t) length * 2);
        std::fill (data->begin(), data->begin() + length, left);
        std::fill (data->begin() + length, data->end(), right);
        ReferenceCountedBuffer::Ptr buffer = new ReferenceCountedBuffer ("song", data, length, 44100.0);
        return std::make_shared<ProgressableMemoryAudioSource> (buffer, 44100.0);
    }

    struct SourceRecorder : SongAudioPlayer::Listener
    {
        void sourceAboutToChange (std::shared_ptr<juce::PositionableAudioSource> s, bool) override { events.add ("about " + juce::String ((int) (s != nullptr))); }
        // Two digits: whether there is a source, then whether it is stems. "changed 10" is a
        // source set without stems.
        void sourceChanged (std::shared_ptr<juce::PositionableAudioSource> s, bool stems) override { events.add ("changed " + juce::String ((int) (s != nullptr)) + juce::String ((int) stems)); }
        juce::StringArray events;
    };
}

class SongAudioPlayerTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        transport.audioDeviceAvailable = true;  // the fake device stands for an open one
        audioData = std::make_unique<AudioDataModel> (thumbnails, loadPool, stems);
        player = std::make_unique<SongAudioPlayer> (engine, *audioData, transport, dsp, clicks);
        player->addListener (&recorder);
    }
    void TearDown() override
    {
        // The recorder is unhooked while it and the player both exist, and the player goes before
        // audioData, which it was built from.
        player->removeListener (&recorder);
        player.reset();
        audioData.reset();
    }

    // Runs the device callback for a number of blocks and returns channel 0.
    // Each block waits until the processor has rendered ahead, as the time
    // between a device's callbacks lets it.
    std::vector<float> play (int blocks, int blockSize)
    {
        std::vector<float> left, right ((size_t) blockSize);
        std::vector<float> block ((size_t) blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            player->getProcessor().waitForRendering();
            float* outputs[] = { block.data(), right.data() };
            // No test song has a level of 9, so a callback that leaves its output unwritten cannot
            // pass for silence.
            std::fill (block.begin(), block.end(), 9.0f);
            player->audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2, blockSize, {});
            left.insert (left.end(), block.begin(), block.end());
            // The communicator's timer callback is called by hand, once per block, so its work
            // keeps step with the audio.
            player->getCommunicator().timerCallback();
        }
        return left;
    }

    // Members are built from the top down, so stemsHost exists before stems takes it, and the
    // models exist before SetUp builds audioData and player from them.
    AudioEngine engine { nothingSavedEngineHost() };
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };
    ProgressMonitoredThreadPool loadPool;
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    MetronomeAudioSource clicks;
    std::unique_ptr<AudioDataModel> audioData;
    std::unique_ptr<SongAudioPlayer> player;
    SourceRecorder recorder;
};

TEST_F (SongAudioPlayerTest, ResamplesWhenTheDeviceRateDiffersAndPlaysDirectlyOtherwise)
{
    FakeDevice at44 (44100.0, 512), at48 (48000.0, 480);

    player->audioDeviceAboutToStart (&at44);  // the first start always has a resampler
    ASSERT_NE (player->getResampler(), nullptr);
    EXPECT_DOUBLE_EQ (player->getResampler()->getRatio(), 1.0);

    // A second start at the song's own rate drops the resampler and leaves the processor as the
    // current source. Other tests start the same device twice to get to this state.
    player->audioDeviceAboutToStart (&at44);
    EXPECT_EQ (player->getResampler(), nullptr);
    EXPECT_EQ (player->getCurrentSource(), &player->getProcessor());

    player->audioDeviceAboutToStart (&at48);
    ASSERT_NE (player->getResampler(), nullptr);
    // Source rate over device rate: 44100 / 48000 = 0.91875 source samples for each device sample.
    EXPECT_DOUBLE_EQ (player->getResampler()->getRatio(), 44100.0 / 48000.0);
    EXPECT_EQ (player->getCurrentSource(), player->getResampler());
}

TEST_F (SongAudioPlayerTest, SilentWithoutASourceAndPlaysTheSongOnceSet)
{
    FakeDevice device (44100.0, 256);
    player->audioDeviceAboutToStart (&device);
    player->audioDeviceAboutToStart (&device);

    // No source: zeroed outputs, meters at 0.
    auto silent = play (4, 256);
    for (float s : silent)
        ASSERT_EQ (s, 0.0f);
    EXPECT_EQ (player->getProcessor().getPeakLevel (0), 0.0f);

    // An empty candidate leaves the transport stopped.
    player->SetAudioSource (false);
    EXPECT_EQ (transport.playState.get(), PlayState::stopped);

    audioData->SetAudioSource ("song.wav", makeSong (0.25f, 0.5f, 44100 * 4), false, 0);
    player->SetAudioSource (false);
    EXPECT_NE (player->getSource(), nullptr);
    EXPECT_EQ (transport.playState.get(), PlayState::paused);  // a new song waits paused
    EXPECT_TRUE (recorder.events.contains ("changed 10"));

    player->getCommunicator().playStateChanged (PlayState::playing);
    // 200 blocks of 256 are 51200 frames, about 1.16 s, so the last sample heard lies well inside
    // the four-second song.
    const auto heard = play (200, 256);  // past the stretcher's start-up
    EXPECT_NEAR (heard.back(), 0.25f, 0.02f);
    // Only the right side, at 0.5, can lift a meter above 0.4; the left, at 0.25, cannot, so
    // swapped channels would fail here.
    EXPECT_GT (player->getProcessor().getPeakLevel (1), 0.4f);

    // Clearing the audio releases the source: silence and zero meters again.
    audioData->SetAudioSource ({}, {}, false, AudioDataModel::Cleared);
    EXPECT_EQ (player->getSource(), nullptr);
    EXPECT_TRUE (recorder.events.contains ("about 0"));
    const auto after = play (2, 256);
    EXPECT_EQ (after.back(), 0.0f);
    EXPECT_EQ (player->getProcessor().getPeakLevel (0), 0.0f);
}

TEST_F (SongAudioPlayerTest, TransportJumpsRepositionTheSourceAndRestoreFollowsASuspend)
{
    FakeDevice device (44100.0, 512);
    audioData->SetAudioSource ("song.wav", makeSong (0.1f, 0.1f, 44100 * 10), false, 0);
    player->SetAudioSource (false);

    transport.SetPlayheadTime (false, 2.0);
    // 2.0 s * 44100 = 88200. The source is moved although no device has been started yet.
    EXPECT_EQ (player->getSource()->getNextReadPosition(), 88200);

    // Saved state is set by hand and must be in place before the device starts, because that start
    // uses it: 3.5 s * 44100 = 154350 frames, and wasPlaying false ends in paused.
    player->wasPlaying = false;
    player->savedPlayheadTime = 3.5;
    player->restorePending = true;
    player->audioDeviceAboutToStart (&device);
    EXPECT_FALSE (player->restorePending.load());
    EXPECT_EQ (player->getSource()->getNextReadPosition(), 154350);
    EXPECT_DOUBLE_EQ (transport.playheadTime.get(), 3.5);
    EXPECT_EQ (transport.playState.get(), PlayState::paused);
}

TEST_F (SongAudioPlayerTest, ANewSongIsNotAtItsEndWhileTheAudioThreadStillHoldsTheOldPosition)
{
    FakeDevice device (44100.0, 512);
    player->audioDeviceAboutToStart (&device);
    player->audioDeviceAboutToStart (&device);
    audioData->SetAudioSource ("long.wav", makeSong (0.1f, 0.1f, 44100 * 5), false, 0);
    player->SetAudioSource (false);
    transport.SetPlayheadTime (true, 3.5);
    play (1, 512);
    ASSERT_FALSE (player->isSeekPending());
    // The tolerance is shorter than one block (512 / 44100 = 0.0116 s), so the block just run must
    // not have moved the paused song on.
    ASSERT_NEAR (player->getPlayPositionSeconds(), 3.5, 0.001);

    // The next song is shorter than where the last one stood. Its jump to the
    // start waits for the audio thread, which has not run yet on a busy machine.
    audioData->SetAudioSource ("short.wav", makeSong (0.1f, 0.1f, 44100 * 3 / 2), false, 0);
    player->SetAudioSource (false);
    transport.SetPlayheadTime (true, 0.0);
    transport.SetPlayState (PlayState::playing);
    EXPECT_TRUE (player->isSeekPending());
    EXPECT_NEAR (player->getPlayPositionSeconds(), 3.5, 0.001);
    EXPECT_FALSE (player->isNearEndOfSource (500)) << "the new song would be taken as ended before it played";

    play (1, 512);
    EXPECT_FALSE (player->isSeekPending());
    EXPECT_LT (player->getPlayPositionSeconds(), 0.1);
    EXPECT_FALSE (player->isNearEndOfSource (500));

    // Its real end is still found, once the audio thread has got there.
    transport.SetPlayheadTime (true, 1.495);
    // 1.495 s is about 220 frames before the end at 1.5 s. The answer stays no while the jump is
    // pending and turns to yes after one block.
    EXPECT_FALSE (player->isNearEndOfSource (500));
    play (1, 512);
    EXPECT_TRUE (player->isNearEndOfSource (500));
}
