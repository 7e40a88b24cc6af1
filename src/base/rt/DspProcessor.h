// The real-time processor: renders the song on the audio thread through the
// time stretcher, with outer and inner loops, preview jumps, gain, pan and
// mute, mixes the metronome, ramps the master gain and meters each block.
// Everything the message thread changes arrives as a DspCommand.
#pragma once

#include <JuceHeader.h>

#include "rt/AudioDeviceReporter.h"
#include "rt/DspCommandQueue.h"
#include "rt/ITimeStretcher.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class MetronomeAudioSource;

class DspProcessor : public AudioDeviceReporter::Listener, public juce::PositionableAudioSource
{
public:
    // Without a stretcher argument the Rubber Band stretcher is used. Given an
    // engine, the processor follows its device and takes its output routing
    // at every prepareToPlay; the engine must outlive the processor.
    explicit DspProcessor (std::unique_ptr<ITimeStretcher> stretcher = {});
    explicit DspProcessor (AudioDeviceReporter& engine, std::unique_ptr<ITimeStretcher> stretcher = {});
    ~DspProcessor() override;

    // Whenever the current device changes (null: none).
    void OnAudioDeviceChanged (juce::AudioIODevice* newDevice) override;

    // Output placement without an engine: song outputs and metronome outputs
    // as indices of the output buffer's channels. Takes effect at the next
    // prepareToPlay.
    void setOutputRouting (std::vector<int> mainOutputs, std::vector<int> metronomeOutputs);

    // Set once at start-up, before the device runs.
    void setMetronome (MetronomeAudioSource* metronomeSource);
    MetronomeAudioSource* getMetronome() const { return metronome; }

    void prepare (const juce::dsp::ProcessSpec& processSpec);
    void process (float* const* channels, int numChannels, int numSamples);
    void release() {}
    void reset();

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64) override {}
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override { return -1; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    DspCommandQueue& getCommandQueue() { return commandQueue; }
    DspCommandQueue& getReturnQueue() { return returnQueue; }

    // Read from any thread.
    int getPosition() const { return position.load (std::memory_order_acquire); }
    int getOutputLatency() const { return outputLatency.load(); }
    double getSampleRate() const { return sampleRate.load(); }
    float getPeakLevel (int channel) const { return peakLevel[(size_t) (channel & 1)].load (std::memory_order_relaxed); }
    float getRmsLevel (int channel) const { return rmsLevel[(size_t) (channel & 1)].load (std::memory_order_relaxed); }
    int getClipCount() const { return clipCount.load(); }
    // How many playhead jumps have been applied: a position read after it is
    // at or past the last of them.
    juce::uint32 getJumpsApplied() const { return jumpsApplied.load (std::memory_order_acquire); }
    void clearMeters();
    // The speed and pitch ratio the audio thread renders with: the last usable
    // values its commands brought.
    float getSpeed() const { return renderedSpeed.load (std::memory_order_relaxed); }
    float getPitchScale() const { return renderedPitchScale.load (std::memory_order_relaxed); }

    static constexpr int previewLength = 4410;

private:
    void applyCommand (DspCommand& command);
    int renderLoop (juce::AudioBuffer<float>& out, int pos, int a, int b, int c, int d, bool resetOnWrap);
    void beginRoute (int songPosition, int n);
    void startLeaving (int songPosition, int n);
    void takeOverNow (int songPosition);
    void renderStretched (juce::AudioBuffer<float>& out, int offset, int count, int songPosition);
    void stretchInto (float* const* view, int count);
    void readSource (float* const* view, int count);
    void primeSlice (int directPosition, int budget);
    void feedStartPad (int budget);
    void renderMetronome (juce::AudioBuffer<float>& out, int songPosition, int offset, int count);
    void measure (const juce::AudioBuffer<float>& out);
    int secondsToSamples (double seconds) const;

    static void applyPanAndGain (float* const* channels, int numSamples, float pan, float gain);

    float masterGain = 1.0f;
    float songGain = 1.0f;
    float previousMasterGain = 1.0f;
    float pan = 0.0f;
    bool looping = false;
    int outerLoopStart = 0, outerLoopEnd = 0;
    int innerLoopStart = 0, innerLoopEnd = 0;
    double innerLoopStartTime = 0.0, innerLoopEndTime = 0.0;
    double speed = 1.0;
    std::atomic<int> outputLatency { 480 };
    int playState = 0;
    std::atomic<double> sampleRate { 44100.0 };
    int maxBlockSize = 0;
    std::atomic<int> position { 0 };
    bool jumpPreview = false;
    int jumpTarget = 0;
    int totalLength = 0;
    float pitchScale = 1.0f;
    bool songMuted = false;
    std::atomic<juce::AudioIODevice*> device { nullptr };
    AudioDeviceReporter* engine = nullptr;
    std::vector<int> mainOutputChannels { 0, 1 };
    std::vector<int> metronomeOutputChannels;
    std::vector<int> pendingMainOutputs { 0, 1 };
    std::vector<int> pendingMetronomeOutputs;
    juce::AudioBuffer<float> stretchInput;
    std::shared_ptr<juce::PositionableAudioSource> source;
    MetronomeAudioSource* metronome = nullptr;
    std::unique_ptr<ITimeStretcher> stretcher;
    bool stretcherReady = false;
    int pendingStartPad = -1;
    // At speed 1 with no pitch shift the source plays itself (direct) and the
    // stretcher rests. Leaving that, the song keeps playing itself while the
    // stretcher is primed a slice a block from a later song position, which
    // it takes over at; both switches are crossfaded over one block. A cut (a
    // jump, a reset) switches at once.
    enum class Route { stretched, direct, leaving };
    enum class Fade { none, fromStretched, toStretched };
    static constexpr int leavingBlocks = 8;
    Route route = Route::stretched;
    Fade pendingFade = Fade::none;
    bool freshStart = true;
    bool restartLeaving = false;
    int leaveAt = 0;       // song position where the stretched rendering takes over
    int leaveBlocksLeft = 0;
    int primedInput = 0;   // song samples from leaveAt already fed to the stretcher
    int padLeft = 0;       // zeros of the start pad not fed yet
    int takeOverIn = 0;    // output samples into this block where the take-over falls (0: none)
    double heardSpeed = 1.0;  // the speed this block is heard at
    juce::AudioBuffer<float> crossfade;
    std::array<std::atomic<float>, 2> peakLevel {};
    std::array<std::atomic<float>, 2> rmsLevel {};
    std::atomic<int> clipCount { 0 };
    std::atomic<juce::uint32> jumpsApplied { 0 };
    std::atomic<float> renderedSpeed { 1.0f };
    std::atomic<float> renderedPitchScale { 1.0f };

    // The block being rendered: its length, for the "whole block" tests.
    int blockLength = 0;

    DspCommandQueue commandQueue;
    DspCommandQueue returnQueue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DspProcessor)
};
