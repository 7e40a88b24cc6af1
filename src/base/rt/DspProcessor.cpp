#include "rt/DspProcessor.h"

#include "rt/MetronomeAudioSource.h"
#include "rt/MultiMixer.h"
#include "rt/TimeStretcher_RubberBand.h"

#include <cmath>
#include <limits>

namespace
{
    bool isUsableRatio (float v)
    {
        return std::isfinite (v) && v > 0.0f;
    }

    int roundHalfEven (double v)
    {
        return (int) std::nearbyint (v);
    }
}

DspProcessor::DspProcessor (std::unique_ptr<ITimeStretcher> stretcherToUse)
    : stretcher (stretcherToUse != nullptr ? std::move (stretcherToUse)
                                           : std::make_unique<TimeStretcher_RubberBand>())
{
}

DspProcessor::DspProcessor (AudioDeviceReporter& audioEngine, std::unique_ptr<ITimeStretcher> stretcherToUse)
    : DspProcessor (std::move (stretcherToUse))
{
    engine = &audioEngine;
    engine->addListener (this);
    OnAudioDeviceChanged (engine->getCurrentDevice());
}

DspProcessor::~DspProcessor()
{
    if (engine != nullptr)
        engine->removeListener (this);
}

void DspProcessor::OnAudioDeviceChanged (juce::AudioIODevice* newDevice)
{
    if (newDevice != nullptr)
        outputLatency.store (newDevice->getOutputLatencyInSamples());
    device.store (newDevice);
}

void DspProcessor::setOutputRouting (std::vector<int> mainOutputs, std::vector<int> metronomeOutputs)
{
    pendingMainOutputs = std::move (mainOutputs);
    pendingMetronomeOutputs = std::move (metronomeOutputs);
}

void DspProcessor::setMetronome (MetronomeAudioSource* metronomeSource)
{
    metronome = metronomeSource;
    if (metronome != nullptr && maxBlockSize > 0)
        metronome->prepareToPlay (maxBlockSize, sampleRate.load());
}

void DspProcessor::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    if (engine != nullptr)
    {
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

    const int channels = juce::jmax (2, (int) mainOutputChannels.size());
    if (stretchInput.getNumChannels() != channels || stretchInput.getNumSamples() != 2 * maxBlockSize)
        stretchInput.setSize (channels, 2 * maxBlockSize);
    if (crossfade.getNumSamples() != maxBlockSize)
        crossfade.setSize (2, maxBlockSize);
    route = Route::stretched;

    stretcher->prepare (processSpec);
    stretcher->setSpeed ((float) speed);
    stretcher->setPitchScale (pitchScale);
    stretcherReady = true;

    if (metronome != nullptr)
        metronome->prepareToPlay (maxBlockSize, processSpec.sampleRate);

    reset();

    if (source != nullptr)
        source->setNextReadPosition (position.load());
}

void DspProcessor::reset()
{
    if (stretcherReady)
        stretcher->reset();
    pendingStartPad = -1;
    padLeft = 0;
    // A cut: whatever plays next starts fresh, without a fade.
    freshStart = true;
    if (route == Route::leaving)
        route = Route::stretched;
    pendingFade = Fade::none;
    stretchInput.clear();
    clearMeters();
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
    constexpr int maxChannels = 32;
    float* channels[maxChannels] = {};
    const int numChannels = juce::jmin (maxChannels, info.buffer->getNumChannels());
    for (int c = 0; c < numChannels; ++c)
        channels[c] = info.buffer->getWritePointer (c, info.startSample);
    process (channels, numChannels, info.numSamples);
}

juce::int64 DspProcessor::getNextReadPosition() const
{
    return position.load (std::memory_order_acquire) - outputLatency.load();
}

int DspProcessor::secondsToSamples (double seconds) const
{
    return roundHalfEven (sampleRate.load() * seconds);
}

void DspProcessor::applyCommand (DspCommand& command)
{
    if (command.category == DspCommand::SetSource)
    {
        // The replaced source leaves with the command, to be released on the
        // message thread.
        std::swap (source, command.source);
        if (source != nullptr)
        {
            totalLength = (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), source->getTotalLength());
        }
        else
        {
            totalLength = 0;
            clearMeters();
        }
        return;
    }

    if (command.category == DspCommand::Reset)
    {
        reset();
        if (source != nullptr)
            source->setNextReadPosition (position.load());
        return;
    }

    if (command.category != DspCommand::SetValue)
        return;

    const float value = command.value;
    const float value2 = command.value2;

    switch (command.kind)
    {
        case DspCommand::SongVolume:   songGain = value; break;
        case DspCommand::MasterVolume: masterGain = value; break;

        case DspCommand::Speed:
            // A zero, negative or non-finite speed would divide by zero below.
            if (isUsableRatio (value))
            {
                if (stretcherReady)
                    stretcher->setSpeed (value);
                speed = value;
                renderedSpeed.store (value, std::memory_order_relaxed);
            }
            break;

        case DspCommand::PitchScale:
            if (isUsableRatio (value))
            {
                pitchScale = value;
                renderedPitchScale.store (value, std::memory_order_relaxed);
                if (stretcherReady)
                    stretcher->setPitchScale (value);
            }
            break;

        case DspCommand::PlayheadJump:
            jumpPreview = (value2 == 1.0f);
            jumpTarget = (int) (sampleRate.load() * value + 0.5);
            if (position.load() != jumpTarget)
            {
                reset();
                position.store (jumpTarget, std::memory_order_release);
                if (source != nullptr)
                    source->setNextReadPosition (jumpTarget);
            }
            jumpsApplied.fetch_add (1, std::memory_order_release);
            break;

        case DspCommand::Pan:
            pan = std::abs (value) < 0.01f ? 0.0f : value;
            break;

        case DspCommand::PlayState: playState = (int) value; break;
        case DspCommand::Looping:   looping = (value == 1.0f); break;

        case DspCommand::LoopRegion:
            outerLoopStart = secondsToSamples (value);
            outerLoopEnd = secondsToSamples (juce::jmax (value, value2));
            if (outerLoopEnd == outerLoopStart)
                outerLoopEnd = outerLoopStart + 1;
            break;

        case DspCommand::LoopInnerRegion:
            innerLoopStartTime = value;
            innerLoopEndTime = juce::jmax (value, value2);
            innerLoopStart = secondsToSamples (innerLoopStartTime);
            innerLoopEnd = secondsToSamples (innerLoopEndTime);
            if (innerLoopEnd == innerLoopStart)
                innerLoopEnd = innerLoopStart + 1;
            break;

        case DspCommand::MetronomeBars:
            if (metronome != nullptr)
                metronome->swapBarTimings (command.barTimings);
            break;

        case DspCommand::TimeSignatures:
            // The table the metronome held before goes back with the command.
            if (metronome != nullptr)
                metronome->swapTimeSignatures (command.timeSignatures);
            break;

        case DspCommand::SongMuted: songMuted = (value != 0.0f); break;

        default: break;
    }
}

void DspProcessor::process (float* const* channels, int numChannels, int n)
{
    {
        DspCommand::Ptr command;
        while (commandQueue.tryDequeue (command))
        {
            applyCommand (*command);
            command->processed = true;
            returnQueue.tryEnqueue (command);
        }
    }

    if (source == nullptr || n <= 0 || numChannels <= 0)
    {
        clearMeters();
        return;
    }

    juce::AudioBuffer<float> out (channels, numChannels, n);
    blockLength = n;

    int pos = position.load (std::memory_order_relaxed);

    if (playState == 1 && stretcherReady && (pos < totalLength || looping))
    {
        beginRoute (pos, n);
        if (jumpPreview)
        {
            pos = renderLoop (out, pos, jumpTarget, jumpTarget, jumpTarget + previewLength,
                              jumpTarget + previewLength, true);
        }
        else if (looping)
        {
            pos = renderLoop (out, pos, outerLoopStart, innerLoopStart, innerLoopEnd, outerLoopEnd, false);
        }
        else
        {
            int done = 0;
            if (takeOverIn > 0)
            {
                // The direct playback reaches the take-over inside this block:
                // plain up to it, stretched from it.
                done = takeOverIn;
                takeOverIn = 0;
                renderStretched (out, 0, done, pos);
                renderMetronome (out, pos, 0, done);
                pos += done;
                route = Route::stretched;
                pendingFade = Fade::toStretched;
                heardSpeed = speed;
            }
            renderStretched (out, done, n - done, pos);
            renderMetronome (out, pos, done, n - done);
            pos += roundHalfEven (heardSpeed * (n - done));
        }
    }
    else
    {
        out.clear();
        renderMetronome (out, pos, 0, n);
    }

    position.store (pos, std::memory_order_release);

    if (! out.hasBeenCleared())
        out.applyGainRamp (0, n, previousMasterGain, masterGain);

    measure (out);
    previousMasterGain = masterGain;
}

int DspProcessor::renderLoop (juce::AudioBuffer<float>& out, int pos, int a, int b, int c, int d, bool resetOnWrap)
{
    const int n = blockLength;
    int offset = 0;

    // At most one wrap per block: the part before the loop end, then the part
    // after the wrap.
    for (int part = 0; part < 2 && offset < n; ++part)
    {
        const int rem = n - offset;

        if (pos >= d)
        {
            if (source != nullptr)
                source->setNextReadPosition (a);
            pos = a;
            if (resetOnWrap)
                reset();
            else if (route == Route::leaving)
                restartLeaving = true;
        }

        const int end = (int) (pos + heardSpeed * rem);
        const double src = d > end ? heardSpeed * rem : (double) (d - pos);
        const int outCount = juce::jlimit (0, rem, (int) (src / heardSpeed));

        renderStretched (out, offset, outCount, pos);

        if (a <= pos && pos < b)
        {
            int count = end >= b ? (int) (rem - (end - b) / heardSpeed) : rem;
            count = juce::jlimit (0, rem, count);
            if (count > 0)
                out.clear (offset, count);
        }
        else if (c <= pos && pos < d && ! out.hasBeenCleared())
        {
            out.clear (offset, rem);
        }
        else if (b <= pos && pos < c && end > c)
        {
            // The block runs past the inner end: only [b, c) may be heard.
            const int from = juce::jlimit (0, rem, (int) std::ceil ((c - pos) / heardSpeed));
            if (from < rem)
                out.clear (offset + from, rem - from);
        }

        renderMetronome (out, pos, offset, outCount);
        pos += (int) src;
        offset += outCount;
    }

    // A region shorter than what one block plays leaves a remainder that is
    // not rendered; it must not keep stale samples.
    if (offset < n)
        out.clear (offset, n - offset);

    return pos;
}

void DspProcessor::beginRoute (int songPosition, int n)
{
    const bool unity = speed == 1.0 && pitchScale == 1.0f && stretcher->isBypassableAtUnity();
    takeOverIn = 0;
    if (freshStart)
    {
        // Nothing sounds that the next block must continue.
        freshStart = false;
        restartLeaving = false;
        if (unity)
            route = Route::direct;
        else if (route != Route::stretched)
        {
            route = Route::stretched;
            stretcher->reset();
            pendingStartPad = -1;
        }
    }
    else if (route == Route::stretched && unity)
    {
        route = Route::direct;
        pendingFade = pendingStartPad == -1 ? Fade::none : Fade::fromStretched;
    }
    else if (route == Route::direct && ! unity)
    {
        startLeaving (songPosition, n);
    }
    else if (route == Route::leaving)
    {
        if (unity)
            route = Route::direct;
        else if (restartLeaving)
            startLeaving (songPosition, n);
        else
        {
            // Behind a resampler blocks differ in length by a sample or so:
            // the direct playback seldom starts a block exactly at leaveAt,
            // and priming again from here would never end.
            const bool plain = ! jumpPreview && ! looping;
            --leaveBlocksLeft;
            if (songPosition == leaveAt)
            {
                route = Route::stretched;
                pendingFade = Fade::toStretched;
            }
            else if (plain && songPosition < leaveAt && leaveAt < songPosition + n)
            {
                takeOverIn = leaveAt - songPosition;
            }
            else if (leaveBlocksLeft <= 0 && ! (plain && songPosition < leaveAt))
            {
                takeOverNow (songPosition);
            }
        }
    }
    heardSpeed = route == Route::stretched ? speed : 1.0;
}

// The primed stretcher does not line up with the direct playback (a loop's
// blocks): it is primed from here in this one block instead, still crossfaded.
void DspProcessor::takeOverNow (int songPosition)
{
    stretcher->reset();
    pendingStartPad = -1;
    padLeft = 0;
    primedInput = 0;
    leaveAt = songPosition;
    route = Route::stretched;
    pendingFade = Fade::toStretched;
}

void DspProcessor::startLeaving (int songPosition, int n)
{
    route = Route::leaving;
    restartLeaving = false;
    stretcher->reset();
    pendingStartPad = -1;
    padLeft = 0;
    primedInput = 0;
    leaveBlocksLeft = leavingBlocks;
    leaveAt = songPosition + leavingBlocks * n;
}

void DspProcessor::renderStretched (juce::AudioBuffer<float>& out, int offset, int count, int songPosition)
{
    if (count <= 0)
        return;

    const int numChannels = out.getNumChannels();
    const bool routed = mainOutputChannels.size() >= 2
                        && juce::isPositiveAndBelow (mainOutputChannels[0], numChannels)
                        && juce::isPositiveAndBelow (mainOutputChannels[1], numChannels);
    if (! routed || source == nullptr)
    {
        out.clear (offset, count);
        return;
    }

    float* view[2] = { out.getWritePointer (mainOutputChannels[0], offset),
                       out.getWritePointer (mainOutputChannels[1], offset) };

    const auto fadeNow = pendingFade;
    pendingFade = Fade::none;
    if (fadeNow == Fade::none)
    {
        if (route == Route::stretched)
            stretchInto (view, count);
        else
            readSource (view, count);
    }
    else
    {
        // The outgoing rendering fades out over the incoming one, both from
        // this song position, so the song neither clicks nor jumps.
        const int fade = juce::jmin (count, crossfade.getNumSamples());
        float* old[2] = { crossfade.getWritePointer (0), crossfade.getWritePointer (1) };
        if (fadeNow == Fade::fromStretched)
        {
            stretchInto (old, fade);
            source->setNextReadPosition (songPosition);
            readSource (view, count);
        }
        else
        {
            readSource (old, fade);
            feedStartPad (std::numeric_limits<int>::max());
            source->setNextReadPosition (leaveAt + primedInput);
            stretchInto (view, count);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < fade; ++i)
            {
                const float g = (float) (i + 1) / (float) (fade + 1);
                view[c][i] = old[c][i] + g * (view[c][i] - old[c][i]);
            }
    }
    if (route == Route::leaving)
        primeSlice (songPosition + count, 2 * count);

    if (songMuted)
    {
        juce::FloatVectorOperations::clear (view[0], count);
        juce::FloatVectorOperations::clear (view[1], count);
    }
    else if (pan == 0.0f)
    {
        juce::FloatVectorOperations::multiply (view[0], songGain, count);
        juce::FloatVectorOperations::multiply (view[1], songGain, count);
    }
    else
    {
        applyPanAndGain (view, count, pan, songGain);
    }
}

void DspProcessor::feedStartPad (int budget)
{
    if (pendingStartPad == -1)
    {
        pendingStartPad = juce::jmax (0, stretcher->getPreferredStartPad());
        padLeft = pendingStartPad;
    }
    while (padLeft > 0 && budget > 0)
    {
        const int k = juce::jmin (padLeft, budget, stretchInput.getNumSamples());
        stretchInput.clear (0, k);
        stretcher->process (stretchInput.getArrayOfReadPointers(), k);
        padLeft -= k;
        budget -= k;
    }
}

// One block's share of priming the stretcher for the take-over: its start
// pad, then the song from leaveAt on, read ahead of the direct playback.
void DspProcessor::primeSlice (int directPosition, int budget)
{
    const int before = padLeft;
    feedStartPad (budget);
    budget -= before - padLeft;
    if (padLeft > 0 || budget <= 0)
        return;

    const int startDelay = pendingStartPad >= 1 ? juce::jmax (pendingStartPad, stretcher->getStartDelay()) : 0;
    const int wanted = startDelay + blockLength;
    if (stretcher->available() >= wanted)
        return;
    source->setNextReadPosition (leaveAt + primedInput);
    while (budget > 0 && stretcher->available() < wanted)
    {
        const int k = juce::jmin (budget, stretchInput.getNumSamples());
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&stretchInput, 0, k));
        stretcher->process (stretchInput.getArrayOfReadPointers(), k);
        primedInput += k;
        budget -= k;
    }
    source->setNextReadPosition (directPosition);
}

void DspProcessor::readSource (float* const* view, int count)
{
    for (int done = 0; done < count;)
    {
        const int piece = juce::jmin (count - done, stretchInput.getNumSamples());
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&stretchInput, 0, piece));
        juce::FloatVectorOperations::copy (view[0] + done, stretchInput.getReadPointer (0), piece);
        juce::FloatVectorOperations::copy (view[1] + done, stretchInput.getReadPointer (1), piece);
        done += piece;
    }
}

void DspProcessor::stretchInto (float* const* view, int count)
{
    if (pendingStartPad == -1 || padLeft > 0)
        feedStartPad (std::numeric_limits<int>::max());

    const int startDelay = pendingStartPad >= 1 ? juce::jmax (pendingStartPad, stretcher->getStartDelay()) : 0;
    const int wanted = count + startDelay;
    const int chunk = juce::jlimit (1, stretchInput.getNumSamples(), (int) std::ceil (speed * count));
    constexpr int smallestFeed = 64;

    // Fed only what the output still lacks (or what the stretcher asks for),
    // never a whole chunk for a few missing samples: a block then does about
    // its own share of the stretcher's work instead of several at once. The
    // bound only keeps a misbehaving stretcher from hanging the audio thread.
    const int maxFeeds = 64 + 8 * (wanted / smallestFeed + 1);
    for (int i = 0; i < maxFeeds; ++i)
    {
        const int ready = stretcher->available();
        if (ready >= wanted)
            break;
        const int required = stretcher->getSamplesRequired();
        const int lacking = (int) std::ceil (speed * (wanted - juce::jmax (0, ready)));
        const int feed = juce::jlimit (juce::jmin (smallestFeed, chunk), chunk, required > 0 ? required : lacking);
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&stretchInput, 0, feed));
        stretcher->process (stretchInput.getArrayOfReadPointers(), feed);
    }

    if (pendingStartPad >= 1)
    {
        for (int left = stretcher->getStartDelay(); left > 0;)
        {
            const int got = stretcher->retrieve (view, juce::jmin (count, left));
            if (got <= 0)
                break;
            left -= got;
        }
        pendingStartPad = 0;
    }

    int got = 0;
    const int k = stretcher->available();
    if (k > 0)
        got = juce::jmax (0, stretcher->retrieve (view, juce::jmin (k, count)));
    if (got < count)
    {
        juce::FloatVectorOperations::clear (view[0] + got, count - got);
        juce::FloatVectorOperations::clear (view[1] + got, count - got);
    }
}

void DspProcessor::applyPanAndGain (float* const* channels, int numSamples, float panValue, float gain)
{
    const auto [left, right] = MultiMixer::panGains (panValue, gain);
    if (left != 1.0f)
        juce::FloatVectorOperations::multiply (channels[0], left, numSamples);
    if (right != 1.0f)
        juce::FloatVectorOperations::multiply (channels[1], right, numSamples);
}

void DspProcessor::renderMetronome (juce::AudioBuffer<float>& out, int songPosition, int offset, int count)
{
    if (count <= 0)
        return;

    if (metronomeOutputChannels.empty() || out.getNumChannels() == 2)
    {
        if (metronome != nullptr && metronome->readSettings().enabled)
            metronome->render (juce::AudioSourceChannelInfo (&out, offset, count), songPosition, heardSpeed);
        return;
    }

    float* viewChannels[2] = {};
    int numViewChannels = 0;
    for (int index : metronomeOutputChannels)
        if (numViewChannels < 2 && juce::isPositiveAndBelow (index, out.getNumChannels()))
            viewChannels[numViewChannels++] = out.getWritePointer (index);
    if (numViewChannels == 0)
        return;

    juce::AudioBuffer<float> view (viewChannels, numViewChannels, out.getNumSamples());
    view.clear (offset, count);
    if (metronome != nullptr && metronome->readSettings().enabled)
    {
        metronome->render (juce::AudioSourceChannelInfo (&view, offset, count), songPosition, heardSpeed);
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

    if (peakA >= 1.01f || peakB >= 1.01f)
        clipCount.fetch_add (1);
}
