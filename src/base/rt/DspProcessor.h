// The real-time processor: plays the song rendered through the time stretcher,
// with outer and inner loops, preview jumps, gain, pan and mute, mixes the
// metronome, ramps the master gain and meters each block. Everything the
// message thread changes arrives as a DspCommand.
//
// The song is rendered by a SongRenderer, normally on a worker thread of the
// processor's own, ahead of the playhead into a lock-free ring of chunks that
// carry their song positions: the audio thread only copies what is ready, so
// its work stays small whatever the stretcher costs, and the playhead, loops
// and clicks follow the positions the chunks carry.
#pragma once

#include <JuceHeader.h>

#include "rt/AudioDeviceReporter.h"
#include "rt/DspCommandQueue.h"
#include "rt/ITimeStretcher.h"
#include "rt/SongRenderer.h"
#include "rt/SpscRing.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <vector>

class MetronomeAudioSource;

class DspProcessor : public AudioDeviceReporter::Listener, public juce::PositionableAudioSource
{
public:
    // Where the song is rendered. ahead: on the processor's worker thread,
    // ahead of the playhead, as the application plays. inBlock: in the block
    // that plays it, so every command acts in the block it arrives in, as
    // offline rendering needs (and tests of the rendering itself).
    enum class Rendering { ahead, inBlock };

    // Without a stretcher argument the Rubber Band stretcher is used. Given an
    // engine, the processor follows its device and takes its output routing
    // at every prepareToPlay; the engine must outlive the processor.
    explicit DspProcessor (std::unique_ptr<ITimeStretcher> stretcher = {}, Rendering rendering = Rendering::ahead);
    explicit DspProcessor (AudioDeviceReporter& engine, std::unique_ptr<ITimeStretcher> stretcher = {},
                           Rendering rendering = Rendering::ahead);
    ~DspProcessor() override;

    // Whenever the current device changes (null: none).
    void OnAudioDeviceChanged (juce::AudioIODevice* newDevice) override;

    // Output placement without an engine: song outputs and metronome outputs
    // as indices of the output buffer's channels. Takes effect at the next
    // prepareToPlay.
    void setOutputRouting (std::vector<int> mainOutputs, std::vector<int> metronomeOutputs);

    // Set at start-up (prepared first when the processor is), cleared at
    // shut-down; read by the audio thread.
    void setMetronome (MetronomeAudioSource* metronomeSource);
    MetronomeAudioSource* getMetronome() const { return metronome.load(); }

    // Not while blocks are processed.
    void prepare (const juce::dsp::ProcessSpec& processSpec);
    // Audio thread.
    void process (float* const* channels, int numChannels, int numSamples);
    void release() {}
    // Audio thread: starts the rendering afresh where the playhead is.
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
    // Samples of silence played while playing because the rendering had not
    // caught up: the gaps a listener hears.
    juce::int64 getUnderrunSamples() const { return underrunSamples.load (std::memory_order_relaxed); }

    // The worker's thread CPU time and the song samples it has rendered: how
    // much of a core the rendering takes.
    double getRenderingCpuSeconds() const { return renderingCpuNanos.load (std::memory_order_relaxed) * 1.0e-9; }
    juce::int64 getRenderedSamples() const { return renderedSamples.load (std::memory_order_relaxed); }

    // The stretcher's quality level now (0: the best sound): rendering ahead
    // steps down when the worker cannot keep up on this machine, and tries
    // the better level again after a while.
    int getQualityLevel() const noexcept { return qualityLevel.load (std::memory_order_relaxed); }

    Rendering getRendering() const noexcept { return rendering; }
    // Samples rendered and not yet played (any thread; a snapshot).
    int getQueuedSamples() const noexcept { return samplesQueued.load (std::memory_order_relaxed); }
    // How far ahead of the playhead the worker renders, in samples.
    int getRenderAheadTarget() const noexcept { return renderAheadTarget.load (std::memory_order_relaxed); }

    // Offline rendering and tests, never the audio thread: waits until the
    // worker has taken every command handed to it and rendered as far ahead
    // as it renders (or has nothing to render). False after timeoutMs.
    bool waitForRendering (int timeoutMs = 5000) const;

    static constexpr int previewLength = SongRenderer::previewLength;
    // The most samples one chunk of rendered song holds.
    static constexpr int chunkLength = 256;
    // How far ahead the worker renders at least: enough to ride out a worker
    // kept waiting on a loaded machine, short enough that a speed or pitch
    // change is heard soon after it is made.
    static constexpr int minimumRenderAhead = 4096;
    // How far ahead it renders at most, when it has fallen behind.
    static constexpr int maximumRenderAhead = 16384;

private:
    // What the audio thread hands the renderer, in the order it arrived.
    struct RenderMessage
    {
        enum Type { none, cut, restart, source, speed, pitch, looping, outerRegion, innerRegion, preview, nextPass };
        Type type = none;
        juce::uint32 epoch = 0;
        int position = 0, position2 = 0;
        float value = 0.0f, value2 = 0.0f;
        DspCommand::Ptr command;  // returned after it has been applied
    };

    struct Chunk
    {
        juce::uint32 epoch = 0;
        double songPosition = 0.0;
        double speed = 1.0;
        int numSamples = 0;
        std::array<std::array<float, chunkLength>, 2> samples {};
    };

    void applyCommand (DspCommand& command, const DspCommand::Ptr& holder);
    bool handToRenderer (RenderMessage message);
    void beginEpoch();
    void cutAt (int songPosition, bool previewWindow, const DspCommand::Ptr& holder);
    void dropStaleChunks();
    void returnSpentCommands();
    int playRendered (juce::AudioBuffer<float>& out, int offset, int count);
    void renderMetronome (juce::AudioBuffer<float>& out, int songPosition, int offset, int count, double atSpeed);
    void measure (const juce::AudioBuffer<float>& out);
    int secondsToSamples (double seconds) const;
    bool isRouted (int numChannels) const;

    // The renderer's side (the worker, or the audio thread rendering in block).
    bool serviceRenderer (int frames);
    void takeMessages();
    void applyMessage (RenderMessage& message);
    void runWorker();
    void adaptQuality();
    void wakeWorker();
    void followAudioThreadPriority();

    static void applyPanAndGain (float* const* channels, int numSamples, float pan, float gain);

    const Rendering rendering;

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
    float pitchScale = 1.0f;
    bool songMuted = false;
    bool hasSource = false;
    std::atomic<juce::AudioIODevice*> device { nullptr };
    AudioDeviceReporter* engine = nullptr;
    std::vector<int> mainOutputChannels { 0, 1 };
    std::vector<int> metronomeOutputChannels;
    std::vector<int> pendingMainOutputs { 0, 1 };
    std::vector<int> pendingMetronomeOutputs;
    std::atomic<MetronomeAudioSource*> metronome { nullptr };
    std::array<std::atomic<float>, 2> peakLevel {};
    std::array<std::atomic<float>, 2> rmsLevel {};
    std::atomic<int> clipCount { 0 };
    std::atomic<juce::uint32> jumpsApplied { 0 };
    std::atomic<float> renderedSpeed { 1.0f };
    std::atomic<float> renderedPitchScale { 1.0f };
    std::atomic<juce::int64> underrunSamples { 0 };
    std::atomic<juce::int64> renderingCpuNanos { 0 };
    std::atomic<juce::int64> renderedSamples { 0 };

    // Audio thread: the song position of the next sample played, and the
    // rendering it plays (chunks of an older epoch were rendered before a cut).
    double heardPosition = 0.0;
    std::atomic<juce::uint32> epoch { 0 };
    int frontPlayed = 0;
    bool schedulingKnown = false;

    // The block being rendered: its length, for the "whole block" tests.
    int blockLength = 0;

    SongRenderer renderer;
    SpscRing<RenderMessage> toRenderer { 2048 };
    SpscRing<DspCommand::Ptr> fromRenderer { 2048 };
    SpscRing<Chunk> rendered { 128 };
    std::atomic<int> samplesQueued { 0 };     // in `rendered`, any epoch
    juce::uint32 rendererEpoch = 0;            // renderer's side
    std::atomic<juce::int64> endedEpoch { -1 };  // the renderer had nothing more to render in this epoch
    std::atomic<int> renderAheadTarget { minimumRenderAhead };
    int baseRenderAhead = minimumRenderAhead;
    std::atomic<juce::int64> targetReachedEpoch { -1 };  // the worker has rendered its target ahead in this epoch
    std::atomic<juce::uint32> lowWaterEvents { 0 };     // blocks that found the rendering falling behind
    std::atomic<int> qualityLevel { 0 };
    juce::uint32 lowWaterSeen = 0;                      // worker
    juce::int64 lastQualityChange = 0;                  // worker: rendered samples at the last step
    std::chrono::steady_clock::time_point lastStepDown; // worker
    juce::int64 recoveryWait = 0;                       // worker: rendered samples before trying a better level
    juce::int64 playingInEpoch = 0;                     // audio thread: samples of playing time since the cut
    bool starting = true;                               // audio thread: nothing of this rendering played yet
    static constexpr int favouredNice = -5;

    // The worker: renders under the lock, which prepare takes to keep it out.
    std::mutex renderLock;
    std::thread worker;
    sem_t wake {};
    std::atomic<bool> stopping { false };
    std::atomic<bool> workerIdle { true };
    std::atomic<int> audioPolicy { -1 };
    std::atomic<int> audioPriority { 0 };

    DspCommandQueue commandQueue;
    DspCommandQueue returnQueue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DspProcessor)
};
