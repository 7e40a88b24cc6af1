/*
 * Mixes the tracks of the current snapshot into the reader's block and lets them be swapped or
 * moved meanwhile. Edits change the member lists under `lock` and end in publishTracks, which
 * builds a new Snapshot, swaps it into `playing` and frees the replaced one once `inUse` no longer
 * names it. The audio side brackets its work on a block with acquire and release, and reads gains,
 * pans and mutes straight from atomics, so those need no publishing. A seek reaches the sources
 * directly when the lock is free, otherwise through `pendingPosition` at the next block.
 */
#include "rt/MultiMixer.h"

#include <thread>

void MultiMixer::MuteBits::set (int track, bool muted) noexcept
{
    if (track < 0 || track >= maxTracks)
        return;
    // The upper bits of the track number pick the word and the lower five the bit: track 37 is bit
    // 5 of word 1. The atomic or/and leaves the other 31 tracks of the word intact when two
    // threads set bits at once.
    const uint32_t bit = 1u << (track & 31);
    if (muted)
        words[(size_t) track >> 5].fetch_or (bit);
    else
        words[(size_t) track >> 5].fetch_and (~bit);
}

bool MultiMixer::MuteBits::test (int track) const noexcept
{
    if (track < 0 || track >= maxTracks)
        return false;
    return (words[(size_t) track >> 5].load() & (1u << (track & 31))) != 0;
}

void MultiMixer::MuteBits::clear() noexcept
{
    for (auto& w : words)
        w.store (0);
}

bool MultiMixer::MuteBits::isZero() const noexcept
{
    for (auto& w : words)
        if (w.load() != 0)
            return false;
    return true;
}

MultiMixer::MultiMixer (double rate) : sampleRate (rate)
{
    for (size_t i = 0; i < (size_t) maxTracks; ++i)
    {
        trackGains[i].store (1.0f);
        trackPans[i].store (0.0f);
    }
}

MultiMixer::~MultiMixer()
{
    releaseResources();
    delete playing.exchange (nullptr);
}

MultiMixer::Snapshot* MultiMixer::acquire() noexcept
{
    // Marks the snapshot before using it and checks it is still current, so
    // publishTracks either sees the mark or this thread sees the new one.
    auto* s = playing.load();
    for (;;)
    {
        // The mark must be stored before `playing` is read again. If a publish swapped the pointer
        // in between, s may already be freed, so it is not dereferenced here; the loop marks the
        // newer one and checks again.
        inUse.store (s);
        auto* now = playing.load();
        if (now == s)
            return s;
        s = now;
    }
}

void MultiMixer::publishTracks()
{
    auto next = std::make_unique<Snapshot>();
    // Copying the shared pointers keeps each source alive for as long as the snapshot exists, even
    // after the editing side has dropped it from `sources`.
    next->sources = sources;
    // The room a block is mixed in is made here, never on the audio thread:
    // a longer block is mixed in pieces, further channels stay silent.
    next->trackBuffer.setSize (maxMixChannels, juce::jmax (minimumRoom, 2 * juce::jmax (0, preparedBlockSize)));

    juce::int64 length = 0;
    // The first track that has a source sets the length of the whole mix; it stays 0 when there is
    // none.
    for (auto& src : sources)
        if (src != nullptr)
        {
            length = src->getTotalLength();
            break;
        }
    totalLength.store (length);

    // Swap first, then wait: once the new pointer is in place, acquire can no longer return the
    // old one, so the wait covers at most the block in progress. On the first publish `old` is
    // null and so is an idle `inUse`; without the null test the loop would spin on that match.
    auto* old = playing.exchange (next.release());
    while (inUse.load() == old && old != nullptr)
        std::this_thread::yield();
    delete old;
}

void MultiMixer::setTracks (const std::vector<std::shared_ptr<juce::PositionableAudioSource>>& newSources,
                            const std::vector<int>& channelsPerTrack)
{
    // This also resets `preparedBlockSize` to 0, and the new sources are not prepared here, so
    // prepareToPlay has to follow before they play.
    releaseResources();
    const juce::ScopedLock sl (lock);
    mutedTracks.clear();
    trackNames.clear();
    trackChannels.clear();
    channelSuppliers.clear();
    totalChannels = 0;
    sources.clear();

    int runningSum = 0;
    // Tracks beyond maxTracks are dropped, which keeps every track index inside the fixed gain,
    // pan and mute arrays.
    const size_t n = juce::jmin (newSources.size(), (size_t) maxTracks);
    for (size_t i = 0; i < n; ++i)
    {
        const auto& src = newSources[i];
        const int channels = i < channelsPerTrack.size() ? juce::jmax (0, channelsPerTrack[i]) : 0;
        sources.push_back (src);
        trackNames.push_back ("Trk_" + juce::String ((int) sources.size()));
        trackChannels.push_back (channels);
        auto* supplier = dynamic_cast<AudioMinMaxSupplier<float>*> (src.get());
        // One entry per channel, holding the first mix channel of its track. Counts of 2, 1 and 2
        // give first channels 0, 2 and 3, so mix channel 4 is channel 1 of the third track. A null
        // source still takes up its channels here, though it is left out of `totalChannels`.
        for (int c = 0; c < channels; ++c)
            channelSuppliers.push_back ({ supplier, runningSum });
        if (src != nullptr)
            totalChannels += channels;
        runningSum += channels;
    }
    if ((size_t) runningSum != channelSuppliers.size())
        channelSuppliers.clear();

    for (size_t i = 0; i < n; ++i)
    {
        trackGains[i].store (1.0f);
        trackPans[i].store (0.0f);
    }
    lastPosition.store (0);
    pendingPosition.store (-1);
    publishTracks();
}

void MultiMixer::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    const juce::ScopedLock sl (lock);
    preparedBlockSize = juce::jmax (0, samplesPerBlockExpected);
    sampleRate = rate;
    for (auto& s : sources)
        if (s != nullptr)
            s->prepareToPlay (samplesPerBlockExpected, rate);
    publishTracks();
}

void MultiMixer::releaseResources()
{
    const juce::ScopedLock sl (lock);
    for (auto& s : sources)
        if (s != nullptr)
            s->releaseResources();
    // `trackChannels` is kept, so getNumTracks still reports the old count while `sources` is
    // empty; setTrackSource relies on this to refill a slot.
    sources.clear();
    channelSuppliers.clear();
    preparedBlockSize = 0;
    publishTracks();
}

std::pair<float, float> MultiMixer::panGains (float pan, float gain) noexcept
{
    // Panning only turns down the opposite side, and the centre leaves both at `gain`. Pan 0.5
    // with gain 0.8 gives left 0.4 and right 0.8.
    const float p = juce::jlimit (-1.0f, 1.0f, pan);
    return { (p > 0.0f ? 1.0f - p : 1.0f) * gain, (1.0f + juce::jmin (p, 0.0f)) * gain };
}

static void applyPanAndGain (juce::AudioBuffer<float>& b, int numSamples, float pan, float gain)
{
    const auto [left, right] = MultiMixer::panGains (pan, gain);
    if (left != 1.0f)
        b.applyGain (0, 0, numSamples, left);
    if (right != 1.0f)
        b.applyGain (1, 0, numSamples, right);
}

void MultiMixer::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& dest = *info.buffer;
    // The tracks are added onto this silence, and the early return below leaves it as the output.
    if (! dest.hasBeenCleared())
        dest.clear (info.startSample, info.numSamples);

    auto* snapshot = acquire();
    if (snapshot == nullptr || snapshot->sources.empty())
    {
        // Even this exit has to drop the mark, or the next publishTracks would wait for a snapshot
        // nobody is playing.
        release();
        return;
    }

    // Taking the value and resetting it in one step applies a deferred seek once, and a seek
    // stored just afterwards stays for the next block.
    const auto pending = pendingPosition.exchange (-1);
    if (pending >= 0)
        applyPosition (snapshot, pending);

    auto& room = snapshot->trackBuffer;
    // The tracks advance even for a reader without channels.
    const int C = juce::jlimit (1, room.getNumChannels(), dest.getNumChannels());
    // A reader with no channels gives C = 1 and heard = 0: the sources render into the scratch
    // buffer and nothing is added to `dest`.
    const int heard = juce::jmin (C, dest.getNumChannels());
    const auto& tracks = snapshot->sources;
    for (int done = 0; done < info.numSamples;)
    {
        // With room for 4096 samples, a block of 10000 is mixed as 4096, 4096 and 1808.
        const int N = juce::jmin (info.numSamples - done, room.getNumSamples());
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            auto* src = tracks[i].get();
            if (src == nullptr)
                continue;
            // This only refers to the snapshot's scratch memory, which the tracks use in turn, so
            // each source must fill all C channels or the previous track's samples would be heard
            // again.
            juce::AudioBuffer<float> trackBuffer (room.getArrayOfWritePointers(), C, N);
            src->getNextAudioBlock (juce::AudioSourceChannelInfo (&trackBuffer, 0, N));
            // The mute test comes after rendering so that a muted track keeps advancing and is
            // still in step when unmuted.
            if (mutedTracks.test ((int) i))
                continue;
            const float gain = trackGains[i].load (std::memory_order_relaxed);
            if (C >= 2)
                applyPanAndGain (trackBuffer, N, trackPans[i].load (std::memory_order_relaxed), gain);
            else if (! trackBuffer.hasBeenCleared())
                trackBuffer.applyGain (0, 0, N, gain);
            if (! trackBuffer.hasBeenCleared())
                for (int ch = 0; ch < heard; ++ch)
                    dest.addFrom (ch, info.startSample + done, trackBuffer, ch, 0, N);
        }
        done += N;
    }
    const auto first = std::find_if (tracks.begin(), tracks.end(), [] (auto& s) { return s != nullptr; });
    if (first != tracks.end())
        lastPosition.store ((*first)->getNextReadPosition());
    release();
}

void MultiMixer::applyPosition (const Snapshot* s, juce::int64 pos)
{
    for (auto& src : s->sources)
        if (src != nullptr)
            src->setNextReadPosition (pos);
    lastPosition.store (pos);
}

void MultiMixer::setNextReadPosition (juce::int64 newPosition)
{
    // Called from the audio thread on jumps too: never wait for the lock.
    // Holding it keeps the snapshot from being replaced meanwhile.
    const juce::ScopedTryLock tl (lock);
    auto* snapshot = tl.isLocked() ? playing.load() : nullptr;
    if (snapshot != nullptr)
    {
        // An older deferred seek is dropped, otherwise the next block would apply it over this
        // newer one.
        pendingPosition.store (-1);
        applyPosition (snapshot, newPosition);
    }
    else
    {
        pendingPosition.store (juce::jmax ((juce::int64) 0, newPosition));
        lastPosition.store (newPosition);
    }
}

juce::int64 MultiMixer::getNextReadPosition() const
{
    const juce::ScopedTryLock tl (lock);
    // While a seek is pending the sources still stand at the old place, so `lastPosition`, which
    // already holds the target, is reported instead.
    if (tl.isLocked() && pendingPosition.load() < 0)
    {
        if (auto* snapshot = playing.load())
        {
            for (auto& s : snapshot->sources)
                if (s != nullptr)
                    return s->getNextReadPosition();
            return 0;
        }
    }
    return lastPosition.load();
}

juce::int64 MultiMixer::getTotalLength() const
{
    // The audio thread asks too (when the mixer becomes the source): no lock.
    return totalLength.load();
}

std::pair<float, float> MultiMixer::getMinMax (int channel, int startSample, int numSamples) const
{
    if (channel < 0 || channel >= (int) channelSuppliers.size())
        return { 0.0f, 0.0f };
    const auto& cs = channelSuppliers[(size_t) channel];
    if (cs.supplier == nullptr)
        return { 0.0f, 0.0f };
    return cs.supplier->getMinMax (channel - cs.firstChannel, startSample, numSamples);
}

void MultiMixer::setTrackGain (int track, float gain) noexcept
{
    if (track >= 0 && track < getNumTracks())
        trackGains[(size_t) track].store (gain);
}

void MultiMixer::setTrackPan (int track, float pan) noexcept
{
    if (track >= 0 && track < getNumTracks())
        trackPans[(size_t) track].store (pan);
}

float MultiMixer::getTrackGain (int track) const noexcept
{
    return track >= 0 && track < getNumTracks() ? trackGains[(size_t) track].load() : 0.0f;
}

float MultiMixer::getTrackPan (int track) const noexcept
{
    return track >= 0 && track < getNumTracks() ? trackPans[(size_t) track].load() : 0.0f;
}

void MultiMixer::rebuildChannelMap()
{
    totalChannels = 0;
    channelSuppliers.clear();
    int first = 0, sum = 0;
    for (size_t t = 0; t < trackChannels.size(); ++t)
    {
        const int n = trackChannels[t];
        // setTrackSource stores its count unchecked, so zero and negative counts are skipped here
        // and take up no channels.
        if (n <= 0)
            continue;
        auto* src = t < sources.size() ? sources[t].get() : nullptr;
        auto* supplier = dynamic_cast<AudioMinMaxSupplier<float>*> (src);
        for (int c = 0; c < n; ++c)
            channelSuppliers.push_back ({ supplier, first });
        if (src != nullptr)
            totalChannels += n;
        first += n;
        sum += n;
    }
    if ((int) channelSuppliers.size() != sum)
        channelSuppliers.clear();
}

void MultiMixer::removeTrackSource (int track)
{
    std::shared_ptr<juce::PositionableAudioSource> old;
    {
        const juce::ScopedLock sl (lock);
        if (track < 0 || track >= (int) sources.size() || sources[(size_t) track] == nullptr)
            return;
        old = std::move (sources[(size_t) track]);
        // The slot is emptied rather than erased and its channel count stays, so later tracks keep
        // their indices, gains and channel numbers.
        sources[(size_t) track] = nullptr;
        rebuildChannelMap();
        publishTracks();
    }
    // publishTracks has returned by now, so the audio thread no longer renders from this source.
    old->releaseResources();
}

bool MultiMixer::setTrackSource (int track, std::shared_ptr<juce::PositionableAudioSource> source, int channels)
{
    if (source == nullptr)
        return false;
    juce::int64 position = -1;
    int blockSize = 0;
    double rate = 0.0;
    {
        const juce::ScopedLock sl (lock);
        if (track < 0 || track >= getNumTracks())
            return false;
        for (auto& s : sources)
            if (s != nullptr)
            {
                position = s->getNextReadPosition();
                break;
            }
        blockSize = preparedBlockSize;
        rate = sampleRate;
    }
    // Preparing happens outside the lock, so a slow source does not hold up others who need it.
    // With a block size of 0 the mixer is not prepared yet, and prepareToPlay will do this later.
    if (blockSize > 0 && rate > 0.0)
        source->prepareToPlay (blockSize, rate);
    if (position >= 0)
        source->setNextReadPosition (position);

    std::shared_ptr<juce::PositionableAudioSource> old;
    {
        const juce::ScopedLock sl (lock);
        // The lock was let go in between, so the track may no longer exist and has to be checked
        // again.
        if (track < 0 || track >= getNumTracks())
            return false;
        if (sources.size() < trackChannels.size())
            sources.resize (trackChannels.size());
        // When the same source is put back, `old` stays null; otherwise the source now playing
        // would be released below.
        if (sources[(size_t) track] != source)
            old = std::move (sources[(size_t) track]);
        sources[(size_t) track] = source;
        trackChannels[(size_t) track] = channels;
        rebuildChannelMap();
        publishTracks();
    }
    if (old != nullptr)
        old->releaseResources();
    return true;
}
