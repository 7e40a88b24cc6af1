/*
 * Connects the device callbacks, the processor that renders the song and the models of the message
 * thread. A source picked from the audio model is prepared, positioned and then sent to the
 * processor as a command, while the device pulls its blocks from `currentSource`, which is the
 * processor itself or a resampler wrapped round it. The render callback decides by two atomics,
 * `hasSource` and `currentSource`, and leaves silence when either is empty. Playhead changes
 * become read positions in samples at the song's rate, unless `updatingPlayhead` marks them as the
 * player's own.
 */
#include "audio/SongAudioPlayer.h"

#include "audio/AudioEngine.h"
#include "audio/DspCommunicator.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"

#include <iostream>

SongAudioPlayer::SongAudioPlayer (AudioEngine& audioEngine, AudioDataModel& audioDataModel, TransportModel& transportModel,
                                  DspDataModel& dsp, MetronomeAudioSource& clicks)
    : engine (audioEngine),
      audioData (audioDataModel),
      transport (transportModel),
      processor (std::make_unique<DspProcessor> (audioEngine))
{
    // Before the device can call the processor.
    processor->setMetronome (&clicks);
    transport.listeners.add (this);
    audioData.addListener (this);
    // After the player's own listening: a new source reaches the player first.
    communicator = std::make_unique<DspCommunicator> (*processor, &audioData, &dsp, &transport);
    // Registered after the processor and communicator exist: with a device already open, JUCE
    // calls audioDeviceAboutToStart from inside this call.
    if (auto* manager = engine.getDeviceManager())
        manager->addAudioCallback (this);
    // The flags are static, so a player made after the first finished render starts no timer.
    if (! firstRenderDone.load())
        firstRenderLog.startTimer (100);
}

std::atomic<bool> SongAudioPlayer::firstRenderBegun { false };
std::atomic<bool> SongAudioPlayer::firstRenderDone { false };

void SongAudioPlayer::FirstRenderLog::timerCallback()
{
    // Each line once in the process's life, whichever player rendered.
    static bool begunTold = false, doneTold = false;
    if (firstRenderBegun.load() && ! begunTold)
    {
        begunTold = true;
        juce::Logger::writeToLog ("audioDeviceIOCallback...");
    }
    if (firstRenderDone.load() && ! doneTold)
    {
        doneTold = true;
        juce::Logger::writeToLog ("...audioDeviceIOCallback");
    }
    if (doneTold)
        stopTimer();
}

// Clearing `alive` first makes a restore still queued on the message thread do nothing, should it
// run before the token itself expires.
SongAudioPlayer::~SongAudioPlayer()
{
    *alive = false;
    communicator.reset();
    transport.listeners.remove (this);
    audioData.removeListener (this);
    // JUCE calls audioDeviceStopped on a callback it removes from an open device, so
    // `currentSource` must still point to a living object here. After the return no block is
    // rendered through this player, and the chain can be taken down.
    if (auto* manager = engine.getDeviceManager())
        manager->removeAudioCallback (this);

    // A bare pointer into the resampler or the processor, so it is cleared before either goes. The
    // resampler in turn holds the processor and is destroyed before it.
    currentSource = nullptr;
    resampler.reset();
    setSource ({});
    processor.reset();
}

void SongAudioPlayer::setSource (std::shared_ptr<juce::PositionableAudioSource> newSource)
{
    // Takes the old source out of the lock's scope: if this was its last owner, its destructor
    // runs after the spin lock is released.
    std::shared_ptr<juce::PositionableAudioSource> old;
    {
        const juce::SpinLock::ScopedLockType lock (sourceLock);
        old = std::exchange (source, std::move (newSource));
        hasSource = (source != nullptr);
    }
}

void SongAudioPlayer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;

    deviceSampleRate = device->getCurrentSampleRate();
    deviceBlockSize = device->getCurrentBufferSizeSamples();
    {
        // The source is prepared at the song's rate whatever the device runs at, because any
        // change of rate happens after the processor.
        const juce::SpinLock::ScopedLockType lock (sourceLock);
        if (source != nullptr)
            source->prepareToPlay (deviceBlockSize, songSampleRate);
    }

    // Active outputs of the manager's current device; without a manager, a device or an active
    // output, stereo is assumed.
    int n = 0;
    if (auto* manager = engine.getDeviceManager())
        if (auto* current = manager->getCurrentAudioDevice())
            n = current->getActiveOutputChannels().countNumberOfSetBits();
    if (n <= 0)
        n = 2;
    juce::Logger::writeToLog (" Num out channels: " + juce::String (n));

    // The direct path needs the song's rate and the channel count of the previous start. The
    // stored count begins at 0 and n is at least 1, so the first start goes through the resampler
    // even at 44100 Hz; a second one at 44100 Hz with the same count plays straight from the
    // processor.
    if (deviceSampleRate == (double) songSampleRate && n == outputChannelCount)
    {
        currentSource = processor.get();
        resampler.reset();
    }
    else
    {
        // The assignment below destroys the old resampler, so the pointer is emptied first: a
        // block that loads it in between finds null and stays silent.
        currentSource = nullptr;
        resampler = std::make_unique<SpeexResamplingSource> (processor.get(), false, n, songSampleRate,
                                                             (int) deviceSampleRate);
        currentSource = resampler.get();
    }

    outputChannelCount = n;
    currentSource.load()->prepareToPlay (deviceBlockSize, deviceSampleRate);

    // The exchange takes the request, so a further device start does not restore again unless the
    // flag has been set anew.
    if (restorePending.exchange (false))
    {
        // The models live on the message thread.
        if (juce::MessageManager::existsAndIsCurrentThread())
            restorePlayback();
        else
            juce::MessageManager::callAsync ([this, token = std::weak_ptr<bool> (alive)]
                                             {
                                                 if (auto t = token.lock(); t != nullptr && *t)
                                                     restorePlayback();
                                             });
    }
}

void SongAudioPlayer::restorePlayback()
{
    // Keeps this write from coming back through playheadTimeChanged as a seek; the source is
    // positioned directly below.
    updatingPlayhead = true;
    transport.SetPlayheadTime (false, savedPlayheadTime);
    updatingPlayhead = false;

    if (source != nullptr)
        source->setNextReadPosition (toSamples (savedPlayheadTime));

    transport.SetPlayState (source == nullptr ? PlayState::stopped
                            : wasPlaying      ? PlayState::playing
                                              : PlayState::paused);
    // The transport may learn of the restarted device only after this; it
    // then resumes from what it noted, so the note must say "playing".
    if (source != nullptr && wasPlaying && ! transport.audioDeviceAvailable.load())
        transport.wasPlayingWhenDeviceLost = true;
}

void SongAudioPlayer::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputChannelData,
                                                        int numOutputChannels, int numSamples,
                                                        const juce::AudioIODeviceCallbackContext&)
{
    // Cleared before the early returns below, so that each of them leaves silence and not what the
    // buffers held.
    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputChannelData[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[ch], numSamples);

    if (! hasSource.load())
    {
        processor->clearMeters();
        return;
    }

    auto* from = currentSource.load();
    if (from == nullptr || numOutputChannels <= 0)
        return;
    // The buffer below uses these pointers as they are, so one missing channel silences the whole
    // block instead of being written through.
    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputChannelData[ch] == nullptr)
            return;

    juce::AudioBuffer<float> out (outputChannelData, numOutputChannels, numSamples);
    const bool first = ! firstRenderBegun.load (std::memory_order_relaxed);
    // Raised before the render and its partner after it: a log with the first line alone points to
    // a first block that has not returned.
    if (first)
        firstRenderBegun.store (true);
    from->getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, numSamples));
    if (first)
        firstRenderDone.store (true);
}

void SongAudioPlayer::audioDeviceStopped()
{
    if (auto* from = currentSource.load())
        from->releaseResources();
    engine.OnDeviceStopped();
}

void SongAudioPlayer::audioDeviceError (const juce::String& errorMessage)
{
    juce::Logger::writeToLog ("Audio Device error: " + errorMessage);
    std::cerr << "Audio Device error=" << errorMessage << std::endl;
    // While the settings are open an error is logged and no more; audioDeviceStopped tells the
    // engine of a stop whatever this flag says.
    if (! settingsOpen.load())
        engine.OnDeviceStopped();
}

// A new source is merely announced here and taken up when SetAudioSource is called. Null is acted
// on at once, so the following blocks are silent.
void SongAudioPlayer::audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> newSource, bool isStems, int, double)
{
    if (newSource == source)
        return;

    listeners.call ([&] (Listener& l) { l.sourceAboutToChange (newSource, isStems); });
    if (newSource == nullptr)
    {
        setSource ({});
        processor->clearMeters();
    }
}

void SongAudioPlayer::SetAudioSource (bool stems)
{
    std::shared_ptr<juce::PositionableAudioSource> candidate;
    if (stems)
        candidate = audioData.getStemsMixer();
    else
        candidate = audioData.getPrimarySource();

    if (candidate != source)
    {
        useStems = stems;
        setSource (candidate);

        if (candidate != nullptr)
        {
            // A device start prepares just the source it finds, so one chosen later is prepared
            // here, before the command hands it to the processor. The block size is 0 until a
            // device has started, hence the minimum of 1.
            candidate->prepareToPlay (juce::jmax (1, deviceBlockSize), songSampleRate);
            communicator->postCommand (DspCommand::makeSource (candidate));

            // Stopped stands for having no source, so a newly loaded song moves on to paused; a
            // switch to stems leaves the state alone.
            if (! stems && transport.playState.get() == PlayState::stopped)
                transport.SetPlayState (PlayState::paused);

            // The new source takes over where the transport stands: at 2.0 s it is set to sample
            // 88200.
            const double time = transport.playheadTime.get();
            candidate->setNextReadPosition (toSamples (time));
            transport.SetPlayheadTime (false, time);

            listeners.call ([&] (Listener& l) { l.sourceChanged (source, useStems); });
        }
    }

    if (source == nullptr)
        transport.SetPlayState (PlayState::stopped);
}

void SongAudioPlayer::playheadTimeChanged (double time)
{
    if (updatingPlayhead)
        return;
    // toSamples rounds to the nearest sample: 0.00002 s is 0.882 samples and becomes 1.
    if (source != nullptr && songSampleRate >= 1)
        source->setNextReadPosition (toSamples (time));
}

bool SongAudioPlayer::isSeekPending() const
{
    return communicator->isJumpPending();
}

bool SongAudioPlayer::isNearEndOfSource (int samples) const
{
    if (source == nullptr || isSeekPending())
        return false;
    // A length of 0 or less counts as no end to be near. With 441000 samples and a margin of 4410,
    // the answer is true from position 436590 on.
    const auto length = source->getTotalLength();
    return length > 0 && (juce::int64) processor->getPosition() >= length - samples;
}

void SongAudioPlayer::playStateChanged (PlayState state)
{
    playState = (int) state;
}
