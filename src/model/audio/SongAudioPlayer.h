// The audio device callback that plays the song: owns the real-time
// processor, chooses the song source it plays (in-memory song or stem mixer),
// keeps that source where the transport says, and resamples when the device
// does not run at the song's rate.
#pragma once

#include "audio/AudioDataModel.h"
#include "audio/DspCommunicator.h"
#include "document/DspDataModel.h"
#include "rt/DspProcessor.h"
#include "rt/SpeexResamplingSource.h"
#include "document/TransportModel.h"

#include <atomic>
#include <memory>

class AudioEngine;
class MetronomeAudioSource;

class SongAudioPlayer : public juce::AudioIODeviceCallback,
                        public AudioDataModel::Listener,
                        public TransportModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sourceAboutToChange (std::shared_ptr<juce::PositionableAudioSource>, bool /*isStems*/) {}
        virtual void sourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool /*isStems*/) {}
        virtual void songEnded() {}
    };

    // The models and the engine must outlive the player. The player adds
    // itself to the engine's device manager when there is one, and makes the
    // command channel to its processor, which follows the playback
    // parameters, the transport and the audio model. The processor mixes the
    // clicks in from its first block; they too must outlive the player.
    SongAudioPlayer (AudioEngine& engine, AudioDataModel& audioData, TransportModel& transport, DspDataModel& dsp,
                     MetronomeAudioSource& clicks);
    ~SongAudioPlayer() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& errorMessage) override;

    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> newSource, bool isStems, int reason,
                             double length) override;
    void playheadTimeChanged (double time) override;
    void playStateChanged (PlayState state) override;

    // Message thread: makes the song (or the stem mixer) the source played.
    void SetAudioSource (bool stems);

    // The command channel to the processor (message thread only).
    DspCommunicator& getCommunicator() { return *communicator; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    DspProcessor& getProcessor() { return *processor; }
    std::shared_ptr<juce::PositionableAudioSource> getSource() const { return source; }
    bool isUsingStems() const { return useStems; }
    juce::AudioSource* getCurrentSource() const { return currentSource.load(); }
    SpeexResamplingSource* getResampler() const { return resampler.get(); }

    // Message thread: the play state the transport last set, and the audio
    // position in seconds that the audio thread has reached.
    bool isPlaying() const noexcept { return playState == (int) PlayState::playing; }
    double getPlayPositionSeconds() const { return processor->getPosition() / (double) songSampleRate; }
    // True while the audio thread has not yet applied the last playhead
    // jump: the position is still the old one (another song's, a moment ago).
    bool isSeekPending() const;
    // True when the position is within the given number of samples of the
    // source's end (false without a source, or while a seek is pending).
    bool isNearEndOfSource (int samples) const;
    // While set, playhead changes are the audio position being copied into
    // the transport, not seeks.
    void setUpdatingPlayhead (bool updating) noexcept { updatingPlayhead = updating; }
    void notifySongEnded() { listeners.call ([] (Listener& l) { l.songEnded(); }); }

    // Written by the application around a suspend.
    bool wasPlaying = false;
    double savedPlayheadTime = 0.0;
    std::atomic<bool> restorePending { false };
    std::atomic<bool> settingsOpen { false };

    static constexpr int songSampleRate = 44100;

private:
    // The first render of the process's life is told in the log: the audio
    // thread only raises flags, which this timer writes out on the message thread.
    struct FirstRenderLog : juce::Timer
    {
        void timerCallback() override;
    };
    FirstRenderLog firstRenderLog;
    static std::atomic<bool> firstRenderBegun, firstRenderDone;

    void setSource (std::shared_ptr<juce::PositionableAudioSource> newSource);
    void restorePlayback();
    juce::int64 toSamples (double time) const { return (juce::int64) (time * songSampleRate + 0.5); }

    AudioEngine& engine;
    AudioDataModel& audioData;
    TransportModel& transport;
    std::unique_ptr<DspProcessor> processor;
    // Made after the processor it posts to, and gone before it.
    std::unique_ptr<DspCommunicator> communicator;

    // Message thread owns `source`; the device thread only asks whether
    // there is one. The lock covers preparing it when a device starts.
    std::shared_ptr<juce::PositionableAudioSource> source;
    std::atomic<bool> hasSource { false };
    juce::SpinLock sourceLock;

    bool useStems = false;
    std::unique_ptr<SpeexResamplingSource> resampler;
    std::atomic<juce::AudioSource*> currentSource { nullptr };
    int playState = 0;
    bool updatingPlayhead = false;
    double deviceSampleRate = 0.0;
    int deviceBlockSize = 0;
    int outputChannelCount = 0;
    juce::ListenerList<Listener> listeners;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (SongAudioPlayer)
};
