/*
 * Plays a song that is rendered as chunks into a ring, by a worker thread ahead of time or by the
 * audio thread within the block. The audio thread applies queued commands, passes those that
 * concern the rendering on as messages, and plays the chunks with gain, pan, clicks and metering.
 * An epoch number ties the two sides together: each cut or restart begins a new one, and chunks
 * that carry an older one are dropped. Spent commands travel back through a ring and then the
 * return queue, which the audio thread fills. prepare() must run before the first block.
 */
#include "rt/DspProcessor.h"

#include "rt/MetronomeAudioSource.h"
#include "rt/MultiMixer.h"
#include "rt/TimeStretcher_RubberBand.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace
{
    // NaN and infinity fail the first test, zero and negative values the second.
    bool isUsableRatio (float v)
    {
        return std::isfinite (v) && v > 0.0f;
    }

    // In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    int roundHalfEven (double v)
    {
        return (int) std::nearbyint (v);
    }

    // A null stretcher selects the Rubber Band one, so the renderer gets a stretcher either way.
    std::unique_ptr<ITimeStretcher> orRubberBand (std::unique_ptr<ITimeStretcher> s)
    {
        return s != nullptr ? std::move (s) : std::make_unique<TimeStretcher_RubberBand>();
    }
}

DspProcessor::DspProcessor (std::unique_ptr<ITimeStretcher> stretcherToUse, Rendering renderingToUse)
    : rendering (renderingToUse),
      renderer (orRubberBand (std::move (stretcherToUse)))
{
    // The semaphore must exist before the worker starts, because an idle worker waits on it at
    // once. In-block rendering starts no thread, which is why the destructor asks whether the
    // worker is joinable.
    sem_init (&wake, 0, 0);
    if (rendering == Rendering::ahead)
        worker = std::thread ([this] { runWorker(); });
}

DspProcessor::DspProcessor (AudioDeviceReporter& audioEngine, std::unique_ptr<ITimeStretcher> stretcherToUse,
                            Rendering renderingToUse)
    : DspProcessor (std::move (stretcherToUse), renderingToUse)
{
    // The delegated constructor has finished here, so the worker may already be running. Listening
    // begins before the current device is asked for, so a change between the two steps is not
    // missed.
    engine = &audioEngine;
    engine->addListener (this);
    OnAudioDeviceChanged (engine->getCurrentDevice());
}

DspProcessor::~DspProcessor()
{
    // The order matters: no device callback may arrive during the teardown, the stop flag must be
    // set before the post that wakes the worker, and the semaphore may go only after the worker,
    // which waits on it, has been joined.
    if (engine != nullptr)
        engine->removeListener (this);
    stopping = true;
    sem_post (&wake);
    if (worker.joinable())
        worker.join();
    sem_destroy (&wake);
}

void DspProcessor::OnAudioDeviceChanged (juce::AudioIODevice* newDevice)
{
    // When the device goes away the last known latency stays in force, so the reported read
    // position does not leap.
    if (newDevice != nullptr)
        outputLatency.store (newDevice->getOutputLatencyInSamples());
    device.store (newDevice);
}

void DspProcessor::setOutputRouting (std::vector<int> mainOutputs, std::vector<int> metronomeOutputs)
{
    // Only the pending lists change here. prepareToPlay copies them into the lists that the audio
    // thread reads, so a new routing takes effect at the next prepare.
    pendingMainOutputs = std::move (mainOutputs);
    pendingMetronomeOutputs = std::move (metronomeOutputs);
}

void DspProcessor::setMetronome (MetronomeAudioSource* metronomeSource)
{
    // The metronome is prepared before its pointer is published, so the audio thread does not meet
    // an unprepared one. If no block size is known yet, prepare() does it later.
    if (metronomeSource != nullptr && maxBlockSize > 0)
        metronomeSource->prepareToPlay (maxBlockSize, sampleRate.load());
    metronome.store (metronomeSource);
}

void DspProcessor::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    if (engine != nullptr)
    {
        // Catches up with a device change for which no callback has come yet.
        if (engine->getCurrentDevice() != device.load())
            OnAudioDeviceChanged (engine->getCurrentDevice());
        engine->getOutputRouting (pendingMainOutputs, pendingMetronomeOutputs);
    }
    mainOutputChannels = pendingMainOutputs;
    metronomeOutputChannels = pendingMetronomeOutputs;
    prepare ({ rate, (juce::uint32) juce::jmax (1, samplesPerBlockExpected), 2 });
}

void DspProcessor::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate.store (processSpec.sampleRate);
    maxBlockSize = (int) processSpec.maximumBlockSize;
    // Four blocks at the least: blocks of 2048 samples ask for 8192 or more. adaptQuality() may
    // raise the target later and returns to this base.
    baseRenderAhead = juce::jmax (minimumRenderAhead, 4 * maxBlockSize);
    renderAheadTarget.store (baseRenderAhead);

    {
        // The worker stays out while the stretchers are made anew; this
        // thread stands in for it and for the audio thread meanwhile.
        const std::lock_guard<std::mutex> hold (renderLock);
        // Waiting messages are applied first, so that no setting or source change is lost when the
        // new epoch begins and the ring is emptied.
        takeMessages();
        beginEpoch();
        while (rendered.front() != nullptr)
            rendered.pop();
        samplesQueued.store (0);
        // The renderer normally learns its epoch from a message. None is sent here, so the number
        // is set by hand; otherwise the new chunks would be dropped as stale.
        rendererEpoch = epoch;
        endedEpoch.store (-1);
        renderer.prepare (processSpec.sampleRate, maxBlockSize, position.load());
        heardPosition = position.load();
    }
    // Commands that takeMessages() has just finished with start their way back here.
    returnSpentCommands();

    if (auto* m = metronome.load())
        m->prepareToPlay (maxBlockSize, processSpec.sampleRate);

    clearMeters();
    // The next block may come from a different audio thread, so its scheduling is read again.
    schedulingKnown = false;
    wakeWorker();
}

void DspProcessor::reset()
{
    clearMeters();
    // Rendering starts afresh at the published position. No command is behind this cut, so there
    // is none to send back.
    cutAt (position.load(), jumpPreview, nullptr);
}

void DspProcessor::clearMeters()
{
    for (auto& m : peakLevel)
        m.store (0.0f, std::memory_order_relaxed);
    for (auto& m : rmsLevel)
        m.store (0.0f, std::memory_order_relaxed);
}

void DspProcessor::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // A fixed array of pointers keeps this call free of allocation; it serves at most 32 channels.
    constexpr int maxChannels = 32;
    float* channels[maxChannels] = {};
    const int numChannels = juce::jmin (maxChannels, info.buffer->getNumChannels());
    for (int c = 0; c < numChannels; ++c)
        channels[c] = info.buffer->getWritePointer (c, info.startSample);
    process (channels, numChannels, info.numSamples);
}

juce::int64 DspProcessor::getNextReadPosition() const
{
    // What the listener hears lags by the output latency: position 48000 with a latency of 512
    // gives 47488. Close to the start of the song the result can be negative.
    return position.load (std::memory_order_acquire) - outputLatency.load();
}

int DspProcessor::secondsToSamples (double seconds) const
{
    return roundHalfEven (sampleRate.load() * seconds);
}

//==============================================================================
void DspProcessor::beginEpoch()
{
    // Chunks already rendered keep their old number and are thereby invalid, without the audio
    // thread having to wait for the worker.
    ++epoch;
    playingInEpoch = 0;
    frontPlayed = 0;
    starting = true;
}

bool DspProcessor::handToRenderer (RenderMessage message)
{
    // Stamped at the time of the push, so a message belongs to the new epoch only if beginEpoch()
    // ran before it.
    message.epoch = epoch;
    return toRenderer.push (message);
}

void DspProcessor::cutAt (int songPosition, bool previewWindow, const DspCommand::Ptr& holder)
{
    // What was rendered before is dropped unheard.
    beginEpoch();
    // The position moves at once, so a further command in the same block, such as a reset, starts
    // from the new place rather than from the old one.
    heardPosition = songPosition;
    RenderMessage m;
    m.type = RenderMessage::cut;
    m.position = songPosition;
    m.value = previewWindow ? 1.0f : 0.0f;
    m.command = holder;
    handToRenderer (std::move (m));
}

void DspProcessor::applyCommand (DspCommand& command, const DspCommand::Ptr& holder)
{
    // A command goes back by one of two routes. If the renderer needs it, it travels in a message
    // and takeMessages() marks it processed; if not, done() settles it here.
    RenderMessage m;
    m.command = holder;

    // While nothing plays, what was rendered ahead with the old settings is
    // dropped, so playback starts with the new ones.
    auto handOn = [&]
    {
        // The setting goes out under the old epoch and the restart under the new one, so chunks of
        // the new epoch are rendered with the setting in place. This takes two places in the ring.
        // Rendering in block sends the setting alone.
        if (playState != 1 && rendering == Rendering::ahead)
        {
            handToRenderer (std::move (m));
            beginEpoch();
            RenderMessage restart;
            restart.type = RenderMessage::restart;
            restart.position = roundHalfEven (heardPosition);
            handToRenderer (std::move (restart));
        }
        else
        {
            handToRenderer (std::move (m));
        }
    };

    if (command.category == DspCommand::SetSource)
    {
        // Read before the message goes out, because from then on the renderer may swap
        // command.source.
        const bool had = hasSource;
        hasSource = command.source != nullptr;
        if (! hasSource)
            clearMeters();
        // The renderer takes the source and leaves the old one in the command,
        // to be released on the message thread. Rendered chunks of a source
        // that went away are not played when another comes.
        m.type = RenderMessage::source;
        handToRenderer (std::move (m));
        // Replacing one source by another keeps the epoch, so chunks already rendered from the old
        // one still play out. Only a change between having a source and having none starts anew.
        if (had != hasSource)
        {
            beginEpoch();
            RenderMessage restart;
            restart.type = RenderMessage::restart;
            restart.position = roundHalfEven (heardPosition);
            handToRenderer (std::move (restart));
        }
        return;
    }

    if (command.category == DspCommand::Reset)
    {
        clearMeters();
        // The song stays where it was last heard, but what was rendered from there on is discarded
        // and rendered again.
        cutAt (roundHalfEven (heardPosition), jumpPreview, holder);
        return;
    }

    // Settles a command on this thread. The return queue allows a single producer, and
    // returnSpentCommands() pushes from this same side.
    auto done = [&]
    {
        command.processed = true;
        if (holder != nullptr)
            returnQueue.tryEnqueue (holder);
    };

    // Unknown categories change nothing but still go back to the sender.
    if (command.category != DspCommand::SetValue)
    {
        done();
        return;
    }

    const float value = command.value;
    const float value2 = command.value2;

    // A zero, negative or non-finite speed or pitch ratio would divide by zero.
    auto setRatio = [&] (auto& field, std::atomic<float>& shown, RenderMessage::Type type)
    {
        // A rejected ratio leaves the old setting in force, and the command still returns as
        // processed.
        if (! isUsableRatio (value))
        {
            done();
            return;
        }
        // This copy gives the metronome its speed whenever no rendered chunk supplies one; the
        // atomic shows the setting to other threads.
        field = value;
        shown.store (value, std::memory_order_relaxed);
        m.type = type;
        m.value = value;
        handOn();
    };

    switch (command.kind)
    {
        case DspCommand::SongVolume:   songGain = value; done(); break;
        case DspCommand::MasterVolume: masterGain = value; done(); break;

        case DspCommand::Speed:      setRatio (speed, renderedSpeed, RenderMessage::speed); break;
        case DspCommand::PitchScale: setRatio (pitchScale, renderedPitchScale, RenderMessage::pitch); break;

        case DspCommand::PlayheadJump:
        {
            const bool wasPreview = jumpPreview;
            jumpPreview = (value2 == 1.0f);
            // Adding a half before the cast rounds to the nearest sample: 0.00002 s at 48000 Hz is
            // 0.96, which becomes 1.46 and then sample 1.
            jumpTarget = (int) (sampleRate.load() * value + 0.5);
            // A jump to the position already published does not cut, so what is rendered ahead
            // stays usable. At most the preview setting changes.
            if (position.load() != jumpTarget)
            {
                // Published at once, so readers see the target before any audio from there has
                // been rendered.
                position.store (jumpTarget, std::memory_order_release);
                cutAt (jumpTarget, jumpPreview, holder);
            }
            else if (wasPreview != jumpPreview)
            {
                m.type = RenderMessage::preview;
                m.position = jumpTarget;
                m.value = jumpPreview ? 1.0f : 0.0f;
                handOn();
            }
            else
            {
                done();
            }
            // Counted after the position is stored and with release order, so a thread that
            // acquires the new count also sees the new position.
            jumpsApplied.fetch_add (1, std::memory_order_release);
            break;
        }

        case DspCommand::Pan:
            // Values close to the centre snap to it: 0.005 becomes 0, and playRendered() then
            // takes its plain gain path.
            pan = std::abs (value) < 0.01f ? 0.0f : value;
            done();
            break;

        // Only state 1 plays the song; in other states process() leaves the position alone and
        // still offers the block to the metronome.
        case DspCommand::PlayState: playState = (int) value; done(); break;

        case DspCommand::Looping:
            looping = (value == 1.0f);
            m.type = RenderMessage::looping;
            m.value = looping ? 1.0f : 0.0f;
            handOn();
            break;

        case DspCommand::LoopRegion:
            outerLoopStart = secondsToSamples (value);
            // The end is never before the start, and the region holds at least one sample. Start 2
            // s and end 1 s at 48000 Hz first give 96000 for both, then the end becomes 96001.
            outerLoopEnd = secondsToSamples (juce::jmax (value, value2));
            if (outerLoopEnd == outerLoopStart)
                outerLoopEnd = outerLoopStart + 1;
            m.type = RenderMessage::outerRegion;
            m.position = outerLoopStart;
            m.position2 = outerLoopEnd;
            handOn();
            break;

        case DspCommand::LoopInnerRegion:
            // The ordered times are kept in seconds beside the sample positions derived from them.
            innerLoopStartTime = value;
            innerLoopEndTime = juce::jmax (value, value2);
            innerLoopStart = secondsToSamples (innerLoopStartTime);
            innerLoopEnd = secondsToSamples (innerLoopEndTime);
            if (innerLoopEnd == innerLoopStart)
                innerLoopEnd = innerLoopStart + 1;
            m.type = RenderMessage::innerRegion;
            m.position = innerLoopStart;
            m.position2 = innerLoopEnd;
            handOn();
            break;

        case DspCommand::NextPass:
            // Sent without handOn(), so no restart follows even while stopped: the plan concerns a
            // later pass and leaves the audio already rendered valid.
            m.type = RenderMessage::nextPass;
            m.value = value;
            m.value2 = value2;
            handToRenderer (std::move (m));
            break;

        case DspCommand::MetronomeBars:
            // Without a metronome the command goes back with its payload still inside.
            if (auto* clicks = metronome.load())
                clicks->swapBarTimings (command.barTimings);
            done();
            break;

        case DspCommand::TimeSignatures:
            // The table the metronome held before goes back with the command.
            if (auto* clicks = metronome.load())
                clicks->swapTimeSignatures (command.timeSignatures);
            done();
            break;

        case DspCommand::SongMuted: songMuted = (value != 0.0f); done(); break;

        // An unknown kind has no effect but is still marked processed and returned.
        default: done(); break;
    }
}

void DspProcessor::returnSpentCommands()
{
    // If the return queue is full, the command stays at the front and is tried again at the next
    // call. A command that got through is cleared from its slot before the pop, so the ring keeps
    // no reference to it.
    while (auto* spent = fromRenderer.front())
    {
        if (! returnQueue.tryEnqueue (*spent))
            break;
        *spent = nullptr;
        fromRenderer.pop();
    }
}

void DspProcessor::dropStaleChunks()
{
    while (auto* chunk = rendered.front())
    {
        // Chunks lie in the order they were rendered, so the first one of the current epoch ends
        // the search. Stale ones that the worker adds before it reads the cut are dropped in a
        // later block.
        if (chunk->epoch == epoch)
            break;
        samplesQueued.fetch_sub (chunk->numSamples - frontPlayed, std::memory_order_acq_rel);
        frontPlayed = 0;
        rendered.pop();
    }
}

void DspProcessor::wakeWorker()
{
    // Rendering in block has no worker and so needs no post.
    if (rendering == Rendering::ahead)
        sem_post (&wake);
}

//==============================================================================
void DspProcessor::process (float* const* channels, int numChannels, int n)
{
    blockLength = n;

    if (rendering == Rendering::ahead && ! schedulingKnown)
    {
        // The worker renders just below this thread's priority.
        schedulingKnown = true;
        // On Linux a thread id of 0 means the calling thread, so this reads the audio thread's own
        // scheduling.
        sched_param param {};
        const int policy = sched_getscheduler (0);
        if (policy >= 0 && sched_getparam (0, &param) == 0)
        {
            // The priority is stored before the policy, because the worker ignores both until the
            // policy is no longer negative and must then find a valid priority.
            audioPriority.store (param.sched_priority);
            audioPolicy.store (policy);
        }
    }

    // 1. Commands. A command the renderer takes waits in the queue while the
    // way to the renderer is full.
    bool handed = false;
    for (;;)
    {
        // One command can need two messages, a setting and its restart. With fewer than two places
        // free it stays queued for the next block, so neither message is lost.
        if (toRenderer.capacity() - toRenderer.size() < 2)
            break;
        DspCommand::Ptr command;
        if (! commandQueue.tryDequeue (command))
            break;
        applyCommand (*command, command);
        handed = true;
    }
    // Runs after the commands, since any of them may have begun a new epoch.
    dropStaleChunks();
    returnSpentCommands();

    // A block of no samples only hands the commands on.
    if (n <= 0)
    {
        // Without this the worker would notice the messages only when its timed wait ends.
        if (handed)
            wakeWorker();
        return;
    }

    if (! hasSource)
    {
        clearMeters();
        if (handed)
            wakeWorker();
        return;
    }

    // Wraps the caller's channels without copying. The buffer also remembers whether it has been
    // cleared entirely, which later decides if the master gain is needed.
    juce::AudioBuffer<float> out (channels, numChannels, n);

    if (playState == 1)
    {
        // Renders what this block still lacks on the audio thread itself, after taking the
        // messages just sent.
        if (rendering == Rendering::inBlock)
            serviceRenderer (n);

        // A new rendering starts once a whole block of it is ready, rather
        // than with a part of one and a gap (for a quarter of a second at most).
        const bool ended = endedEpoch.load (std::memory_order_acquire) == (juce::int64) epoch.load();
        const double rate = sampleRate.load();
        // Counts the waiting blocks too, which bounds the wait. At 48000 Hz the limit is 12000
        // samples: with blocks of 512, the 23rd (11776) may still wait and the 24th (12288) plays
        // whatever is there. An ended rendering or a full ring does not wait, as neither would
        // gain more samples.
        playingInEpoch += n;
        if (starting && ! ended && samplesQueued.load (std::memory_order_acquire) < n
            && rendered.size() < rendered.capacity() && playingInEpoch <= (juce::int64) (0.25 * rate))
        {
            // The clicks wait too (a free-running count-in does not).
            out.clear();
            if (auto* clicks = metronome.load(); clicks != nullptr && clicks->readSettings().countIn)
                renderMetronome (out, position.load(), 0, n, speed);
            wakeWorker();
            // The gain glides from the last block's value to the new one, so a volume change makes
            // no step. A silent block skips it.
            if (! out.hasBeenCleared())
                out.applyGainRamp (0, n, previousMasterGain, masterGain);
            measure (out);
            previousMasterGain = masterGain;
            return;
        }
        starting = false;

        const int played = playRendered (out, 0, n);
        // Taken after playing, so it is the song position that follows the last sample heard, and
        // the clicks in a gap continue from there.
        const int pos = roundHalfEven (heardPosition);
        if (played < n)
        {
            // Nothing more is rendered: past the end (the position stays), or a
            // gap while the rendering catches up.
            out.clear (played, n - played);
            // Running out past the end of the song is expected and not counted; only samples the
            // worker delivered too late are.
            if (! ended && rendering == Rendering::ahead)
                underrunSamples.fetch_add (n - played, std::memory_order_relaxed);
            renderMetronome (out, pos, played, n - played, speed);
        }
        // Once the worker has been ahead in this rendering (or has had half a
        // second to get there), a ring running low means it cannot keep up.
        if (rendering == Rendering::ahead && ! ended
            && (targetReachedEpoch.load (std::memory_order_acquire) == (juce::int64) epoch.load()
                || playingInEpoch > (juce::int64) (0.5 * rate))
            && (played < n || samplesQueued.load (std::memory_order_relaxed) < renderAheadTarget.load (std::memory_order_relaxed) / 2))
            lowWaterEvents.fetch_add (1, std::memory_order_relaxed);
        // Published once per block, after its audio has been written.
        position.store (pos, std::memory_order_release);
    }
    else
    {
        // Chunks of the current epoch stay in the ring while stopped, so playback can resume with
        // them at once.
        out.clear();
        renderMetronome (out, position.load(), 0, n, speed);
    }

    // The worker is left asleep while the ring holds enough and there is no message for it.
    if (rendering == Rendering::ahead
        && (handed || samplesQueued.load (std::memory_order_relaxed) < renderAheadTarget.load (std::memory_order_relaxed)))
        wakeWorker();

    // The renderer took its messages during this very block, so their commands can go back now
    // instead of in the next one.
    if (rendering == Rendering::inBlock)
        returnSpentCommands();

    if (! out.hasBeenCleared())
        out.applyGainRamp (0, n, previousMasterGain, masterGain);

    // Metering comes after the master gain, so the levels are those that leave the processor,
    // clicks included where they share the channels.
    measure (out);
    previousMasterGain = masterGain;
}

// Two valid channel indices are required. Without them playRendered() writes silence but still
// consumes the chunks, so the song position keeps moving.
bool DspProcessor::isRouted (int numChannels) const
{
    return mainOutputChannels.size() >= 2 && juce::isPositiveAndBelow (mainOutputChannels[0], numChannels)
           && juce::isPositiveAndBelow (mainOutputChannels[1], numChannels);
}

// Returns how many samples it could fill. It stops at an empty ring or at a chunk of another
// epoch, and frontPlayed carries a partly used chunk over to the next block.
int DspProcessor::playRendered (juce::AudioBuffer<float>& out, int offset, int count)
{
    const bool routed = isRouted (out.getNumChannels());
    int played = 0;
    while (played < count)
    {
        auto* chunk = rendered.front();
        if (chunk == nullptr || chunk->epoch != epoch)
            break;

        // For a request of 512 and a chunk of 300 with 100 already played, this pass takes 200 and
        // the next chunk is asked for the other 312.
        const int k = juce::jmin (count - played, chunk->numSamples - frontPlayed);
        const int at = offset + played;
        // The speed turns output samples into song samples: a chunk that starts at 1000 with speed
        // 0.5 stands at 1100 after 200 samples.
        const double songPosition = chunk->songPosition + chunk->speed * frontPlayed;

        if (routed)
        {
            float* view[2] = { out.getWritePointer (mainOutputChannels[0], at),
                               out.getWritePointer (mainOutputChannels[1], at) };
            juce::FloatVectorOperations::copy (view[0], chunk->samples[0].data() + frontPlayed, k);
            juce::FloatVectorOperations::copy (view[1], chunk->samples[1].data() + frontPlayed, k);
            // Muting silences the samples but still uses them up, so the song runs on in time and
            // the clicks stay with it.
            if (songMuted)
            {
                juce::FloatVectorOperations::clear (view[0], k);
                juce::FloatVectorOperations::clear (view[1], k);
            }
            else if (pan == 0.0f)
            {
                juce::FloatVectorOperations::multiply (view[0], songGain, k);
                juce::FloatVectorOperations::multiply (view[1], songGain, k);
            }
            else
            {
                applyPanAndGain (view, k, pan, songGain);
            }
        }
        else
        {
            out.clear (at, k);
        }

        // The tiny offset keeps a rounding error from dropping the position by a whole sample:
        // 99.9999999999 counts as 100, not 99.
        renderMetronome (out, (int) std::floor (songPosition + 1.0e-9), at, k, chunk->speed);

        heardPosition = songPosition + chunk->speed * k;
        frontPlayed += k;
        played += k;
        samplesQueued.fetch_sub (k, std::memory_order_acq_rel);
        // frontPlayed refers to the front chunk, so it returns to 0 whenever that chunk is popped.
        if (frontPlayed >= chunk->numSamples)
        {
            frontPlayed = 0;
            rendered.pop();
        }
    }
    return played;
}

void DspProcessor::applyPanAndGain (float* const* channels, int numSamples, float panValue, float gain)
{
    // The song gain is already part of both factors; a factor of exactly 1 needs no
    // multiplication.
    const auto [left, right] = MultiMixer::panGains (panValue, gain);
    if (left != 1.0f)
        juce::FloatVectorOperations::multiply (channels[0], left, numSamples);
    if (right != 1.0f)
        juce::FloatVectorOperations::multiply (channels[1], right, numSamples);
}

void DspProcessor::renderMetronome (juce::AudioBuffer<float>& out, int songPosition, int offset, int count, double atSpeed)
{
    if (count <= 0)
        return;

    auto* clicks = metronome.load();
    // With stereo output, or with no outputs of its own, the metronome shares the buffer with the
    // song.
    if (metronomeOutputChannels.empty() || out.getNumChannels() == 2)
    {
        if (clicks != nullptr && clicks->readSettings().enabled)
            clicks->render (juce::AudioSourceChannelInfo (&out, offset, count), songPosition, atSpeed);
        return;
    }

    float* viewChannels[2] = {};
    int numViewChannels = 0;
    // The first two indices that exist on this device are used and the others skipped; if none
    // exists, no click is rendered.
    for (int index : metronomeOutputChannels)
        if (numViewChannels < 2 && juce::isPositiveAndBelow (index, out.getNumChannels()))
            viewChannels[numViewChannels++] = out.getWritePointer (index);
    if (numViewChannels == 0)
        return;

    // The view points into the output's own memory, so what is rendered into it lands directly on
    // the metronome's channels. They are cleared even when the clicks are off, so nothing left in
    // the buffer sounds.
    juce::AudioBuffer<float> view (viewChannels, numViewChannels, out.getNumSamples());
    view.clear (offset, count);
    if (clicks != nullptr && clicks->readSettings().enabled)
    {
        clicks->render (juce::AudioSourceChannelInfo (&view, offset, count), songPosition, atSpeed);
        out.getWritePointer (0);  // the clicks make the output no longer silent
    }
}

void DspProcessor::measure (const juce::AudioBuffer<float>& out)
{
    const int numChannels = out.getNumChannels();
    const int n = out.getNumSamples();
    if (numChannels <= 0 || n <= 0)
    {
        clearMeters();
        return;
    }

    // Missing or invalid routing falls back to channels 0 and 1. With a single channel both meters
    // show that one, and it is measured once.
    int a = mainOutputChannels.empty() ? 0 : mainOutputChannels[0];
    if (! juce::isPositiveAndBelow (a, numChannels))
        a = 0;
    int b = mainOutputChannels.size() < 2 ? 1 : mainOutputChannels[1];
    if (! juce::isPositiveAndBelow (b, numChannels))
        b = numChannels < 2 ? a : 1;

    auto meterChannel = [&] (int channel, float& peak, float& rms)
    {
        const float* data = out.getReadPointer (channel);
        peak = 0.0f;
        float sum = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            peak = juce::jmax (peak, std::abs (data[i]));
            sum += data[i] * data[i];
        }
        // Root of the mean square: samples 0.5 and -0.5 sum to 0.5, their mean is 0.25 and the
        // level is 0.5.
        rms = std::sqrt (sum / (float) n);
    };

    float peakA, rmsA, peakB, rmsB;
    meterChannel (a, peakA, rmsA);
    if (b == a)
    {
        peakB = peakA;
        rmsB = rmsA;
    }
    else
    {
        meterChannel (b, peakB, rmsB);
    }

    peakLevel[0].store (peakA, std::memory_order_relaxed);
    peakLevel[1].store (peakB, std::memory_order_relaxed);
    rmsLevel[0].store (rmsA, std::memory_order_relaxed);
    rmsLevel[1].store (rmsB, std::memory_order_relaxed);

    // Counts blocks rather than samples, and a peak of exactly 1.0 is not yet a clip.
    if (peakA >= 1.01f || peakB >= 1.01f)
        clipCount.fetch_add (1);
}

//==============================================================================
// The renderer's side: the worker thread, or the audio thread in block.

void DspProcessor::takeMessages()
{
    // The message leaves the ring only after it has been applied and its command passed on, so an
    // empty ring means that the renderer has acted on everything sent.
    while (auto* message = toRenderer.front())
    {
        applyMessage (*message);
        if (message->command != nullptr)
        {
            message->command->processed = true;
            // Should the way back be full the command is let go here, which
            // is never the audio thread while rendering ahead.
            fromRenderer.push (message->command);
            message->command = nullptr;
        }
        toRenderer.pop();
    }
}

void DspProcessor::applyMessage (RenderMessage& m)
{
    // Chunks rendered from here on carry this number, so the audio thread can tell them from those
    // made before the message.
    rendererEpoch = m.epoch;
    switch (m.type)
    {
        case RenderMessage::cut:         renderer.cut (m.position, m.value == 1.0f); break;
        case RenderMessage::restart:     renderer.restartAt (m.position); break;
        case RenderMessage::source:      if (m.command != nullptr) renderer.swapSource (m.command->source); break;
        case RenderMessage::speed:       renderer.setSpeed (m.value); break;
        case RenderMessage::pitch:       renderer.setPitchScale (m.value); break;
        case RenderMessage::looping:     renderer.setLooping (m.value == 1.0f); break;
        case RenderMessage::outerRegion: renderer.setOuterRegion (m.position, m.position2); break;
        case RenderMessage::innerRegion: renderer.setInnerRegion (m.position, m.position2); break;
        case RenderMessage::preview:     renderer.setPreview (m.value == 1.0f, m.position); break;
        case RenderMessage::nextPass:    renderer.setNextPass (m.value, m.value2); break;
        case RenderMessage::none:        break;
    }
}

// Fills the ring until the given number of samples is queued and reports whether it did anything;
// the worker sleeps when it did not.
bool DspProcessor::serviceRenderer (int frames)
{
    bool worked = false;
    if (! toRenderer.empty())
    {
        takeMessages();
        worked = true;
    }
    const bool inBlock = rendering == Rendering::inBlock;
    while (true)
    {
        if (samplesQueued.load (std::memory_order_acquire) >= frames)
        {
            targetReachedEpoch.store ((juce::int64) rendererEpoch, std::memory_order_release);
            break;
        }
        // A command that came meanwhile (a cut above all) goes first.
        if (! toRenderer.empty())
            takeMessages();
        // Quality is adapted only with a worker, since the low-water events behind it are counted
        // only when rendering ahead.
        if (! inBlock)
            adaptQuality();
        auto* slot = rendered.slotToFill();
        // A full ring ends the work even below the target, for instance when it holds many short
        // chunks.
        if (slot == nullptr)
            break;
        // In block no more is rendered than is missing: with 512 wanted and 300 queued, at most
        // 212 samples.
        const int room = inBlock ? juce::jmin (chunkLength, frames - samplesQueued.load()) : chunkLength;
        double songPosition = 0.0, heardSpeed = 1.0;
        const int made = renderer.render (slot->samples[0].data(), slot->samples[1].data(), room, songPosition, heardSpeed);
        // Nothing made means that this rendering has ended. Publishing its epoch keeps the audio
        // thread from waiting for more or counting the silence as an underrun.
        if (made <= 0)
        {
            endedEpoch.store ((juce::int64) rendererEpoch, std::memory_order_release);
            break;
        }
        // An ended rendering can yield samples again within the same epoch, for example after a
        // setting changed, so the mark is withdrawn.
        if (endedEpoch.load (std::memory_order_relaxed) == (juce::int64) rendererEpoch)
            endedEpoch.store (-1, std::memory_order_release);
        slot->epoch = rendererEpoch;
        slot->songPosition = songPosition;
        slot->speed = heardSpeed;
        slot->numSamples = made;
        // Added before the chunk is published; otherwise the audio thread could play it and
        // subtract samples not yet counted.
        samplesQueued.fetch_add (made, std::memory_order_acq_rel);
        renderedSamples.fetch_add (made, std::memory_order_relaxed);
        rendered.publish();
        worked = true;
    }
    return worked;
}

void DspProcessor::followAudioThreadPriority()
{
    // Remembers per thread what was last applied, so the system calls are made only after a
    // change. Until the first block has run, the policy is negative and nothing happens.
    static thread_local int appliedPolicy = -1, appliedPriority = -1;
    const int policy = audioPolicy.load();
    const int priority = audioPriority.load();
    if (policy < 0 || (policy == appliedPolicy && priority == appliedPriority))
        return;
    appliedPolicy = policy;
    appliedPriority = priority;
    sched_param param {};
    if (policy == SCHED_FIFO || policy == SCHED_RR)
    {
        // One below the audio thread, which can then always interrupt the worker: 80 gives 79. At
        // the policy's minimum the two are equal.
        param.sched_priority = juce::jmax (sched_get_priority_min (policy), priority - 1);
        pthread_setschedparam (pthread_self(), policy, &param);
    }
    else
    {
        // Beside an audio thread without real-time priority the worker asks
        // for a larger share than ordinary work, where the system allows it.
        pthread_setschedparam (pthread_self(), SCHED_OTHER, &param);
        // On Linux the nice value belongs to a single thread, so passing the thread id affects the
        // worker alone.
        setpriority (PRIO_PROCESS, (id_t) gettid(), favouredNice);
    }
}

void DspProcessor::runWorker()
{
    juce::Thread::setCurrentThreadName ("Song renderer");
    while (! stopping.load())
    {
        followAudioThreadPriority();
        bool worked = false;
        // Marked busy before the pass and idle only after one that found nothing to do, so
        // waitForRendering() does not return in the middle of the work.
        workerIdle.store (false, std::memory_order_release);
        {
            // Held for one pass and released before the wait, so prepare() can get in and remake
            // the stretchers while the worker stays out.
            const std::lock_guard<std::mutex> hold (renderLock);
            timespec before {}, after {};
            // This clock counts the thread's own processor time, so time spent preempted is not
            // taken for rendering cost.
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &before);
            worked = serviceRenderer (renderAheadTarget.load (std::memory_order_relaxed));
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &after);
            renderingCpuNanos.fetch_add ((juce::int64) (after.tv_sec - before.tv_sec) * 1'000'000'000 + (after.tv_nsec - before.tv_nsec),
                                         std::memory_order_relaxed);
        }
        workerIdle.store (! worked, std::memory_order_release);
        if (! worked)
        {
            // Woken by the audio thread; the timeout only keeps a missed wake
            // from stalling the rendering for long.
            timespec until {};
            clock_gettime (CLOCK_REALTIME, &until);
            until.tv_nsec += 5'000'000;
            // The nanoseconds must stay below one second or the wait is refused: 998,000,000 plus
            // 5,000,000 becomes 3,000,000 in the following second.
            if (until.tv_nsec >= 1'000'000'000)
            {
                until.tv_nsec -= 1'000'000'000;
                ++until.tv_sec;
            }
            // Only an interruption by a signal repeats the wait; a post or the timeout ends it.
            while (sem_timedwait (&wake, &until) != 0 && errno == EINTR) {}
        }
    }
}

void DspProcessor::adaptQuality()
{
    // When the ring runs low it renders twice as far ahead (up to a limit)
    // and steps down a level at once (not again before the new level has had
    // two seconds to show it keeps up); back up, and back to the usual
    // distance, after thirty seconds of song played without trouble, twice as
    // long each time.
    const double rate = sampleRate.load();
    const juce::int64 done = renderedSamples.load (std::memory_order_relaxed);
    const auto low = lowWaterEvents.load (std::memory_order_relaxed);
    const int level = renderer.getQualityLevel();
    // Zero means not set yet. The wait is counted in samples, so it can be worked out only once
    // the sample rate is known.
    if (recoveryWait == 0)
        recoveryWait = (juce::int64) (30.0 * rate);

    const auto now = std::chrono::steady_clock::now();
    // Several events since the last look count as one, so a burst doubles the distance once rather
    // than once per event.
    if (low != lowWaterSeen)
    {
        lowWaterSeen = low;
        // Rendering further ahead rides out a worker kept waiting longer.
        renderAheadTarget.store (juce::jmin (juce::jmax (maximumRenderAhead, baseRenderAhead), 2 * renderAheadTarget.load()));
        if (level + 1 < renderer.getNumQualityLevels() && now - lastStepDown >= std::chrono::seconds (2))
        {
            renderer.setQualityLevel (level + 1);
            lastQualityChange = done;
            lastStepDown = now;
        }
    }
    else if (level > 0 && done - lastQualityChange >= recoveryWait)
    {
        renderer.setQualityLevel (level - 1);
        renderAheadTarget.store (baseRenderAhead);
        lastQualityChange = done;
        // Successive waits are 30, 60, 120, 240, 480 and then 600 seconds, the upper limit, which
        // keeps the level from swinging back and forth.
        recoveryWait = juce::jmin (recoveryWait * 2, (juce::int64) (600.0 * rate));
    }
    qualityLevel.store (renderer.getQualityLevel(), std::memory_order_relaxed);
}

// Polls until the worker has caught up or the time runs out, and returns false in the latter case.
// Rendering in block has nothing to wait for.
bool DspProcessor::waitForRendering (int timeoutMs) const
{
    if (rendering != Rendering::ahead)
        return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (std::chrono::steady_clock::now() < until)
    {
        // Caught up means no message is waiting and the ring has reached its target, is full, or
        // holds the last of an ended rendering. The worker must be idle as well, because the
        // target can be reached while its pass is still running.
        const bool caughtUp = toRenderer.empty()
                              && (samplesQueued.load() >= renderAheadTarget.load() || rendered.size() >= rendered.capacity()
                                  || endedEpoch.load() == (juce::int64) epoch.load());
        if (caughtUp && workerIdle.load (std::memory_order_acquire))
            return true;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return false;
}
