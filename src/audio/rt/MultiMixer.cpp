/*
 * Mixes several sources into one buffer with gain, balance and mute per track, and steers them as
 * a single positionable source. setTracks() installs the sources, and prepareToPlay() then sizes
 * the work buffer and prepares them; releaseResources() also drops them, so playing again needs a
 * new setTracks(). Rendering and seeking only try the lock, and a jump that finds it taken is left
 * in pendingPosition for the next block. The first non-null source answers for position and
 * length.
 */
#include "audio/rt/MultiMixer.h"

// Thirty-two tracks share a word: track 37 is bit 5 of word 1. The atomic operation changes that
// bit alone, so simultaneous changes to its neighbours are not lost. Numbers out of range are
// ignored.
void MultiMixer::MuteBits::set (int track, bool muted) noexcept
{
    if (track < 0 || track >= maxTracks)
        return;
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

MultiMixer::MultiMixer (double rate) : sampleRate (rate) {}

MultiMixer::~MultiMixer()
{
    releaseResources();
}

void MultiMixer::setTracks (const std::vector<std::shared_ptr<juce::PositionableAudioSource>>& newSources,
                            const std::vector<int>& channelsPerTrack)
{
    // Empties the list under its own hold of the lock. A block rendered before the lock is taken
    // again finds no sources and gives silence.
    releaseResources();
    const juce::ScopedLock sl (lock);
    mutedTracks.clear();
    trackNames.clear();
    trackChannels.clear();
    channelSuppliers.clear();
    totalChannels = 0;
    sources.clear();

    int runningSum = 0;
    const size_t n = juce::jmin (newSources.size(), (size_t) maxTracks);
    for (size_t i = 0; i < n; ++i)
    {
        const auto& src = newSources[i];
        const int channels = i < channelsPerTrack.size() ? juce::jmax (0, channelsPerTrack[i]) : 0;
        sources.push_back (src);
        trackNames.push_back ("Trk_" + juce::String ((int) sources.size()));
        trackChannels.push_back (channels);
        // Null when the source is null or offers no min/max data; getMinMax() then answers zeros.
        auto* supplier = dynamic_cast<AudioMinMaxSupplier<float>*> (src.get());
        for (int c = 0; c < channels; ++c)
            channelSuppliers.push_back ({ supplier, runningSum });
        if (src != nullptr)
            totalChannels += channels;
        // Null sources keep their channel numbers although they do not count in totalChannels.
        // With channels 2, 1, 2 the tracks start at 0, 2 and 3; if the second is null the total is
        // 4, yet the third still starts at 3.
        runningSum += channels;
    }
    if ((size_t) runningSum != channelSuppliers.size())
        channelSuppliers.clear();

    trackGains.reset (new std::atomic<float>[juce::jmax ((size_t) 1, n)]);
    trackPans.reset (new std::atomic<float>[juce::jmax ((size_t) 1, n)]);
    for (size_t i = 0; i < n; ++i)
    {
        trackGains[i].store (1.0f);
        trackPans[i].store (0.0f);
    }
    lastPosition.store (0);
    pendingPosition.store (-1);
}

void MultiMixer::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    const juce::ScopedLock sl (lock);
    // Playing fast, the processor asks for up to two blocks at once: the room
    // for them is made here, not by a block on the audio thread.
    const int capacity = 2 * juce::jmax (0, samplesPerBlockExpected);
    if (trackBuffer.getNumChannels() != 2 || trackBuffer.getNumSamples() != capacity)
        trackBuffer.setSize (2, capacity);
    sampleRate = rate;
    for (auto& s : sources)
        if (s != nullptr)
            s->prepareToPlay (samplesPerBlockExpected, rate);
}

void MultiMixer::releaseResources()
{
    const juce::ScopedLock sl (lock);
    for (auto& s : sources)
        if (s != nullptr)
            s->releaseResources();
    sources.clear();
    channelSuppliers.clear();
    trackBuffer.setSize (2, 0);
}

// A balance control: only the side away from the pan is lowered. Pan 0.5 with gain 0.8 gives left
// 0.4 and right 0.8; pan 0 leaves both at the gain.
std::pair<float, float> MultiMixer::panGains (float pan, float gain) noexcept
{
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
    const juce::ScopedTryLock tl (lock);
    auto& dest = *info.buffer;
    // Another thread holds the lock, perhaps to replace the tracks. This block is then silent, so
    // that the audio thread does not wait.
    if (! tl.isLocked())
    {
        if (! dest.hasBeenCleared())
            dest.clear (info.startSample, info.numSamples);
        return;
    }
    if (! dest.hasBeenCleared())
        dest.clear (info.startSample, info.numSamples);
    if (sources.empty())
        return;

    // Reading and resetting in one step means that a jump stored just afterwards waits for the
    // next block and is not wiped.
    const auto pending = pendingPosition.exchange (-1);
    if (pending >= 0)
        applyPosition (pending);

    const int C = juce::jmax (1, dest.getNumChannels());
    const int N = info.numSamples;
    // The last argument keeps the existing memory when it is big enough: a stereo buffer prepared
    // for 1024 samples shrinks to 480 without allocating.
    if (trackBuffer.getNumChannels() != C || trackBuffer.getNumSamples() != N)
        trackBuffer.setSize (C, N, false, false, true);

    for (size_t i = 0; i < sources.size(); ++i)
    {
        auto* src = sources[i].get();
        if (src == nullptr)
            continue;
        juce::AudioSourceChannelInfo trackInfo (&trackBuffer, 0, N);
        src->getNextAudioBlock (trackInfo);
        // Tested after the source was read, so a muted track keeps advancing and is still in step
        // when unmuted.
        if (mutedTracks.test ((int) i))
            continue;
        const float gain = trackGains[i].load (std::memory_order_relaxed);
        if (trackBuffer.getNumChannels() >= 2)
            applyPanAndGain (trackBuffer, N, trackPans[i].load (std::memory_order_relaxed), gain);
        else if (! trackBuffer.hasBeenCleared())
            trackBuffer.applyGain (0, 0, N, gain);
        if (! trackBuffer.hasBeenCleared())
            for (int ch = 0; ch < juce::jmin (C, dest.getNumChannels()); ++ch)
                dest.addFrom (ch, info.startSample, trackBuffer, ch, 0, N);
    }
    const auto first = std::find_if (sources.begin(), sources.end(), [] (auto& s) { return s != nullptr; });
    if (first != sources.end())
        lastPosition.store ((*first)->getNextReadPosition());
}

void MultiMixer::applyPosition (juce::int64 pos)
{
    for (auto& s : sources)
        if (s != nullptr)
            s->setNextReadPosition (pos);
    lastPosition.store (pos);
}

void MultiMixer::setNextReadPosition (juce::int64 newPosition)
{
    // Called from the audio thread on jumps too: never wait for the lock.
    const juce::ScopedTryLock tl (lock);
    if (tl.isLocked())
    {
        // An older waiting jump would otherwise override this newer one in the next block.
        pendingPosition.store (-1);
        applyPosition (newPosition);
    }
    else
    {
        // Kept at 0 or above, as a negative value would read as no jump waiting.
        pendingPosition.store (juce::jmax ((juce::int64) 0, newPosition));
        lastPosition.store (newPosition);
    }
}

juce::int64 MultiMixer::getNextReadPosition() const
{
    const juce::ScopedTryLock tl (lock);
    // With a jump waiting the sources still stand at the old place, so the stored target is given.
    if (tl.isLocked() && pendingPosition.load() < 0)
    {
        for (auto& s : sources)
            if (s != nullptr)
                return s->getNextReadPosition();
        return 0;
    }
    return lastPosition.load();
}

juce::int64 MultiMixer::getTotalLength() const
{
    const juce::ScopedLock sl (lock);
    for (auto& s : sources)
        if (s != nullptr)
            return s->getTotalLength();
    return 0;
}

std::pair<float, float> MultiMixer::getMinMax (int channel, int startSample, int numSamples) const
{
    if (channel < 0 || channel >= (int) channelSuppliers.size())
        return { 0.0f, 0.0f };
    const auto& cs = channelSuppliers[(size_t) channel];
    if (cs.supplier == nullptr)
        return { 0.0f, 0.0f };
    // Turns the mixer's channel number into the track's own: with channels 2, 1, 2, number 4
    // becomes 4 - 3 = 1.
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

// An unknown track reads as 0, the same as one turned fully down.
float MultiMixer::getTrackGain (int track) const noexcept
{
    return track >= 0 && track < getNumTracks() ? trackGains[(size_t) track].load() : 0.0f;
}

float MultiMixer::getTrackPan (int track) const noexcept
{
    return track >= 0 && track < getNumTracks() ? trackPans[(size_t) track].load() : 0.0f;
}
