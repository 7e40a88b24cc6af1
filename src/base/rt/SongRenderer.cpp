/*
 * Turns a source and its settings into output blocks, one render() call at a time. Each call first
 * settles the song position, including a wrap at the loop end, then picks the direct or the
 * stretched route and fills the block through renderRoute(). pos follows what is heard and inPos
 * what is read from the source, so the two part when a stretcher is fed ahead. The setters store
 * values that a later render() compares with the state in use. prepare() has to come first, as it
 * sizes the buffers and sets up the stretchers; until then render() returns 0.
 */
#include "rt/SongRenderer.h"

#include <cmath>

SongRenderer::SongRenderer (std::unique_ptr<ITimeStretcher> stretcher)
{
    jassert (stretcher != nullptr);
    // Made before the move below empties the pointer. The result may be null, so slot 1 is checked
    // before use while slot 0 is not.
    stretchers[1] = stretcher->createAnother();
    stretchers[0] = std::move (stretcher);
}

SongRenderer::~SongRenderer() = default;

void SongRenderer::prepare (double sampleRate, int maxBlockSize, int songPosition)
{
    processSetup = { sampleRate, (juce::uint32) juce::jmax (1, maxBlockSize), 2 };
    // The stretcher takes at most four maximum blocks per call.
    maxFeed = 4 * (int) processSetup.maximumBlockSize;
    input.setSize (2, maxFeed);
    tail.setSize (2, fadeLength);
    scratch.setSize (2, maxFeed);
    for (size_t i = 0; i < stretchers.size(); ++i)
    {
        if (stretchers[i] == nullptr)
            continue;
        stretchers[i]->setQualityLevel (qualityLevel);
        stretchers[i]->prepare (processSetup);
        stretchers[i]->setSpeed ((float) speed);
        stretchers[i]->setPitchScale (pitchScale);
        // Recorded so that applySettingsTo() can skip a stretcher that already has these values.
        appliedSpeed[i] = (float) speed;
        appliedPitch[i] = pitchScale;
        stretchers[i]->reset();
        fed[i] = false;
    }
    current = 0;
    prepared = true;
    route = Route::fresh;
    discard = 0;
    pos = songPosition;
    inPos = songPosition;
    inputWrapped = false;
}

void SongRenderer::swapSource (std::shared_ptr<juce::PositionableAudioSource>& newSource)
{
    // A swap hands the old source back to the caller, so it is not released here unless the caller
    // lets go of it. A null source gets length 0.
    std::swap (source, newSource);
    totalLength = source != nullptr ? juce::jmax ((juce::int64) 0, source->getTotalLength()) : 0;
}

void SongRenderer::setSpeed (double newSpeed)
{
    // Zero, negative and non-finite values are ignored and the old speed stays: render() divides
    // by speed.
    if (std::isfinite (newSpeed) && newSpeed > 0.0)
        speed = newSpeed;
}

void SongRenderer::setPitchScale (float newPitchScale)
{
    if (std::isfinite (newPitchScale) && newPitchScale > 0.0f)
        pitchScale = newPitchScale;
}

void SongRenderer::setOuterRegion (int start, int end)
{
    outerStart = start;
    outerEnd = end;
}

void SongRenderer::setInnerRegion (int start, int end)
{
    innerStart = start;
    innerEnd = end;
}

void SongRenderer::setNextPass (float passSpeed, float passPitchScale)
{
    planSpeed = std::isfinite (passSpeed) && passSpeed > 0.0f ? passSpeed : 0.0f;
    planPitchScale = std::isfinite (passPitchScale) && passPitchScale > 0.0f ? passPitchScale : 0.0f;
}

void SongRenderer::cut (int songPosition, bool previewWindow)
{
    preview = previewWindow;
    previewStart = songPosition;
    pos = songPosition;
    inPos = songPosition;
    route = Route::fresh;
    discard = 0;
    inputWrapped = false;
    if (! prepared)
        return;
    // The current stretcher is emptied at once, the other only if it was fed since its last reset.
    resetStretcher (current);
    const int other = 1 - current;
    if (stretchers[(size_t) other] != nullptr && fed[(size_t) other])
        resetStretcher (other);
}

void SongRenderer::setQualityLevel (int level)
{
    // Only stores the level. render() fades over to it when there is a second stretcher; otherwise
    // it waits for the next stretched start.
    qualityLevel = juce::jlimit (0, getNumQualityLevels() - 1, level);
}

void SongRenderer::restartAt (int songPosition)
{
    // Unlike cut(), this leaves the stretchers and the preview alone. A stretcher that still holds
    // old audio keeps its fed flag, so startAt() resets it before priming.
    pos = songPosition;
    inPos = songPosition;
    route = Route::fresh;
    discard = 0;
    inputWrapped = false;
}

void SongRenderer::setPreview (bool on, int windowStart)
{
    preview = on;
    previewStart = windowStart;
}

void SongRenderer::resetStretcher (int index)
{
    stretchers[(size_t) index]->reset();
    fed[(size_t) index] = false;
}

void SongRenderer::applySettingsTo (int index)
{
    // Compares with what this stretcher was last given, since the two can hold different settings
    // during a fade.
    auto& s = *stretchers[(size_t) index];
    if (appliedSpeed[(size_t) index] != (float) speed)
    {
        s.setSpeed ((float) speed);
        appliedSpeed[(size_t) index] = (float) speed;
    }
    if (appliedPitch[(size_t) index] != pitchScale)
    {
        s.setPitchScale (pitchScale);
        appliedPitch[(size_t) index] = pitchScale;
    }
}

SongRenderer::Region SongRenderer::region() const noexcept
{
    // A preview wins over the loop. Its inner bounds equal its outer ones, so nothing in it is
    // silent: a start of 10000 gives the window 10000 to 14410.
    if (preview)
        return { true, previewStart, previewStart, previewStart + previewLength, previewStart + previewLength, true };
    if (looping)
        return { true, outerStart, innerStart, innerEnd, outerEnd, false };
    return {};
}

bool SongRenderer::planDiffers() const noexcept
{
    // A planned value equal to the current one does not count, so such a pass runs on through the
    // wrap without a new start.
    return (planSpeed > 0.0f && (double) planSpeed != speed) || (planPitchScale > 0.0f && planPitchScale != pitchScale);
}

bool SongRenderer::wantsDirect() const
{
    return speed == 1.0 && pitchScale == 1.0f && stretchers[(size_t) current]->isBypassableAtUnity();
}

int SongRenderer::render (float* left, float* right, int maxFrames, double& songPosition, double& heardSpeed)
{
    if (! prepared || source == nullptr || maxFrames <= 0)
        return 0;

    const auto r = region();
    if (! r.active && pos >= (double) totalLength)
        return 0;

    // A stretcher renders the new start while the old rendering fades out
    // over the first samples: oldRoute is what fades out.
    Route oldRoute = Route::fresh;
    int fade = 0;

    // Handled at the start of a call, because the previous block was cut to end at or just past
    // the loop end.
    if (r.active && pos >= r.d)
    {
        // Wrap at the loop end, keeping the part of a sample it went past.
        const double over = pos - r.d;
        // With a loop from 1000 to 5000 and speed 1.5, position 5000.6 wraps to 1000.6. An
        // overshoot of a whole step or more cannot come from normal running, for instance after
        // the loop end was moved back, and goes to the loop start itself.
        pos = r.a + (over < speed ? over : 0.0);
        if (r.restartsOnWrap)
        {
            // The preview window starts afresh each time.
            resetStretcher (current);
            route = Route::fresh;
            inPos = r.a;
        }
        else
        {
            const bool newSettings = planDiffers();
            if (newSettings)
            {
                if (planSpeed > 0.0f)
                    speed = planSpeed;
                if (planPitchScale > 0.0f)
                    pitchScale = planPitchScale;
            }
            // A plan serves one wrap only, whether or not it changed anything.
            planSpeed = planPitchScale = 0.0f;

            if (route == Route::direct && ! newSettings)
            {
                // The direct route reads no further than it plays, so moving the read position is
                // all the wrap needs.
                inPos = r.a;
            }
            else if (route != Route::fresh && (newSettings || (route == Route::stretched && ! inputWrapped)))
            {
                // The pass starts afresh from the loop start in its settings:
                // the old rendering fades out past the loop end.
                oldRoute = route;
                fade = passFadeLength;
            }
            else if (route == Route::fresh)
            {
                inPos = r.a;
            }
        }
        inputWrapped = false;
    }

    const Route wanted = wantsDirect() ? Route::direct : Route::stretched;
    const bool otherQuality = route == Route::stretched && stretchers[(size_t) current]->getQualityLevel() != qualityLevel
                              && stretchers[(size_t) (1 - current)] != nullptr;
    // A fade already chosen at the wrap keeps its shorter length; this one covers a change of
    // route or quality elsewhere.
    if (oldRoute == Route::fresh && route != Route::fresh && (route != wanted || otherQuality))
    {
        oldRoute = route;
        fade = fadeLength;
    }

    int frames = maxFrames;
    // Stops the block at the loop end so that one call never spans a wrap. With 100 song samples
    // left at speed 1.5, ceil (66.67) gives 67 frames, and the half sample of overshoot carries
    // into the next pass.
    if (r.active)
        frames = juce::jlimit (1, maxFrames, (int) std::ceil ((r.d - pos) / speed));

    if (oldRoute != Route::fresh)
    {
        // The old rendering goes on where it was for the length of the fade.
        fade = juce::jmin (fade, frames);
        // Must run before startAt(), which overwrites the inPos, discard and current that the old
        // rendering still needs.
        renderRoute (oldRoute, tail.getWritePointer (0), tail.getWritePointer (1), fade, false);
        // The new start takes the other stretcher when the old one is in use. With only one, it
        // can be reset here because the tail is already in its own buffer.
        const int next = oldRoute == Route::stretched && stretchers[(size_t) (1 - current)] != nullptr ? 1 - current : current;
        startAt (wanted, (juce::int64) std::floor (pos), next);
    }
    else if (route == Route::fresh)
    {
        startAt (wanted, (juce::int64) std::floor (pos), current);
    }

    renderRoute (route, left, right, frames, true);

    for (int i = 0; i < fade; ++i)
    {
        // The weight stays strictly between 0 and 1: a fade of 64 runs from 1/65 to 64/65.
        const float g = (float) (i + 1) / (float) (fade + 1);
        left[i] = tail.getSample (0, i) + g * (left[i] - tail.getSample (0, i));
        right[i] = tail.getSample (1, i) + g * (right[i] - tail.getSample (1, i));
    }

    // In a loop only the inner region is heard: the parts of the outer one
    // before and after it are silent.
    if (r.active && ! r.restartsOnWrap)
    {
        // Finds the first frame at or after a song position. From 1000.5 at speed 1.5, position
        // 1010 gives ceil (6.33) = 7, as frame 6 is still at 1009.5.
        auto sampleAt = [&] (int songPos) { return juce::jlimit (0, frames, (int) std::ceil ((songPos - pos) / speed)); };
        for (auto [from, to] : { std::pair { sampleAt (r.a), sampleAt (r.b) }, std::pair { sampleAt (r.c), sampleAt (r.d) } })
            if (to > from)
            {
                juce::FloatVectorOperations::clear (left + from, to - from);
                juce::FloatVectorOperations::clear (right + from, to - from);
            }
    }

    // Reported before pos moves on, so the caller gets the position of the block's first sample.
    songPosition = pos;
    heardSpeed = speed;
    pos += frames * speed;
    return frames;
}

void SongRenderer::startAt (Route newRoute, juce::int64 songPosition, int stretcherIndex)
{
    route = newRoute;
    inPos = songPosition;
    discard = 0;
    if (newRoute != Route::stretched)
        return;

    // Primed at once: the start pad, then the song from here; the start delay
    // is dropped from the output, so its first sample is this position's.
    current = stretcherIndex;
    auto& s = *stretchers[(size_t) current];
    // A new level takes effect through prepare(), after which speed and pitch are given again
    // rather than assumed to have survived.
    if (s.getQualityLevel() != qualityLevel)
    {
        s.setQualityLevel (qualityLevel);
        s.prepare (processSetup);
        s.setSpeed ((float) speed);
        s.setPitchScale (pitchScale);
        appliedSpeed[(size_t) current] = (float) speed;
        appliedPitch[(size_t) current] = pitchScale;
        s.reset();
        fed[(size_t) current] = false;
    }
    if (fed[(size_t) current])
        resetStretcher (current);
    applySettingsTo (current);
    // Feeds the pad as silence in pieces that fit the input buffer: a pad of 3000 with maxFeed
    // 2048 goes in as 2048 and 952.
    for (int left = juce::jmax (0, s.getPreferredStartPad()); left > 0;)
    {
        const int k = juce::jmin (left, maxFeed);
        input.clear (0, k);
        s.process (input.getArrayOfReadPointers(), k);
        left -= k;
    }
    fed[(size_t) current] = true;
    discard = s.getPreferredStartPad() > 0 ? juce::jmax (0, s.getStartDelay()) : 0;
}

void SongRenderer::renderRoute (Route which, float* left, float* right, int frames, bool withSettings)
{
    if (frames <= 0)
        return;
    if (which == Route::direct)
    {
        readSource (left, right, frames);
        return;
    }
    // A rendering fading out keeps the settings it had.
    if (withSettings)
        applySettingsTo (current);
    produceStretched (*stretchers[(size_t) current], left, right, frames);
}

void SongRenderer::produceStretched (ITimeStretcher& s, float* left, float* right, int frames)
{
    // Output still to be dropped comes out ahead of the audible frames, so both must be ready.
    const int wanted = frames + discard;
    constexpr int smallestFeed = 64;

    // Fed only what the output still lacks (or what the stretcher asks for);
    // the bound only keeps a misbehaving stretcher from hanging the thread.
    const int maxFeeds = 64 + 8 * (wanted / smallestFeed + 1);
    for (int i = 0; i < maxFeeds; ++i)
    {
        const int ready = s.available();
        if (ready >= wanted)
            break;
        const int required = s.getSamplesRequired();
        // Converts missing output to input: 400 missing frames at speed 1.5 need about 600 source
        // samples. The stretcher's own request, when positive, goes first.
        const int lacking = (int) std::ceil (speed * (wanted - juce::jmax (0, ready)));
        const int feed = juce::jlimit (juce::jmin (smallestFeed, maxFeed), maxFeed, required > 0 ? required : lacking);
        readInput (feed);
        s.process (input.getArrayOfReadPointers(), feed);
    }
    fed[(size_t) current] = true;

    float* drop[2] = { scratch.getWritePointer (0), scratch.getWritePointer (1) };
    // If the stretcher runs dry here, the rest of discard stays for the next call.
    while (discard > 0)
    {
        const int got = s.retrieve (drop, juce::jmin (discard, scratch.getNumSamples()));
        if (got <= 0)
            break;
        discard -= got;
    }

    float* out[2] = { left, right };
    int got = 0;
    if (const int k = s.available(); k > 0)
        got = juce::jmax (0, s.retrieve (out, juce::jmin (k, frames)));
    // Output that falls short is filled with silence, so the caller's block is always fully
    // written.
    if (got < frames)
    {
        juce::FloatVectorOperations::clear (left + got, frames - got);
        juce::FloatVectorOperations::clear (right + got, frames - got);
    }
}

void SongRenderer::readInput (int numSamples)
{
    // The stretcher's input wraps at the loop end itself, ahead of the
    // output, so what comes out lines up with the song positions; not while
    // the next pass waits for settings of its own (it starts afresh).
    const auto r = region();
    const bool wraps = r.active && ! r.restartsOnWrap && ! planDiffers();
    for (int done = 0; done < numSamples;)
    {
        int k = numSamples - done;
        const bool beforeEnd = wraps && inPos < r.d;
        // Splits the read at the loop end. With a loop from 1000 to 5000 and inPos at 4950, 128
        // samples are read as 50 up to the end and 78 from 1000. Input already past the end reads
        // straight on.
        if (beforeEnd)
            k = (int) juce::jmin ((juce::int64) k, r.d - inPos);
        // Seeks only when the source is not already there, so consecutive reads run on
        // undisturbed.
        if (source->getNextReadPosition() != inPos)
            source->setNextReadPosition (inPos);
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&input, done, k));
        inPos += k;
        done += k;
        if (beforeEnd && inPos >= r.d)
        {
            inPos = r.a;
            inputWrapped = true;
        }
    }
}

void SongRenderer::readSource (float* left, float* right, int numSamples)
{
    // Goes through the input buffer in pieces, so a block may be longer than it. No wrap is needed
    // here, as render() ends its blocks at the loop end.
    for (int done = 0; done < numSamples;)
    {
        const int k = juce::jmin (numSamples - done, input.getNumSamples());
        if (source->getNextReadPosition() != inPos)
            source->setNextReadPosition (inPos);
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&input, 0, k));
        juce::FloatVectorOperations::copy (left + done, input.getReadPointer (0), k);
        juce::FloatVectorOperations::copy (right + done, input.getReadPointer (1), k);
        inPos += k;
        done += k;
    }
}
