// Plays several tracks (stems, or the channels of a many-channel file) as one
// positionable source, with per-track gain, pan and mute. The audio thread
// plays a fixed snapshot of the tracks that the editing side publishes; it
// never takes the lock, so editing never silences playback.
#pragma once

#include "rt/AudioMinMaxSupplier.h"
#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

class MultiMixer : public juce::PositionableAudioSource,
                   public AudioMinMaxSupplier<float>
{
public:
    struct ChannelSupplier
    {
        AudioMinMaxSupplier<float>* supplier = nullptr;
        int firstChannel = 0;
    };

    // Mute bits live in a fixed set of words so the audio thread never sees
    // them reallocate.
    static constexpr int maxTracks = 256;
    class MuteBits
    {
    public:
        void set (int track, bool muted) noexcept;
        bool test (int track) const noexcept;
        void clear() noexcept;
        bool isZero() const noexcept;
    private:
        std::array<std::atomic<uint32_t>, maxTracks / 32> words {};
    };

    explicit MultiMixer (double sampleRate);
    ~MultiMixer() override;

    void setTracks (const std::vector<std::shared_ptr<juce::PositionableAudioSource>>& sources,
                    const std::vector<int>& channelsPerTrack);

    // Hands the audio thread a snapshot of `sources`. Call it under `lock`
    // after editing the track members; setTracks, prepareToPlay and
    // releaseResources do it themselves. Not for the audio thread: it waits
    // until the audio thread has left the snapshot it replaces, so that the
    // old one is freed here.
    void publishTracks();

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    int64_t getNumSamples() const override { return getTotalLength(); }
    std::pair<float, float> getMinMax (int channel, int startSample, int numSamples) const override;

    int getNumTracks() const noexcept { return (int) trackChannels.size(); }

    // Swapping one track's audio while the others play. A removed or replaced
    // source is released only after the lock is let go; a new one is prepared
    // and positioned before it goes in.
    void removeTrackSource (int track);
    bool setTrackSource (int track, std::shared_ptr<juce::PositionableAudioSource> source, int channels);
    // Under `lock`: the per-channel waveform suppliers from the tracks.
    void rebuildChannelMap();
    void setTrackGain (int track, float gain) noexcept;
    void setTrackPan (int track, float pan) noexcept;
    void setTrackMuted (int track, bool muted) noexcept { mutedTracks.set (track, muted); }
    float getTrackGain (int track) const noexcept;
    float getTrackPan (int track) const noexcept;
    bool isTrackMuted (int track) const noexcept { return mutedTracks.test (track); }

    // The pan law shared with the song path: left and right gains for a pan
    // in [-1, 1] (out-of-range values are limited) at the given gain.
    static std::pair<float, float> panGains (float pan, float gain) noexcept;

    // Members are open to the stems model, which edits them under `lock` and
    // then publishes; the audio thread reads only the published snapshot and
    // the atomics.
    juce::CriticalSection lock;
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
    MuteBits mutedTracks;
    std::vector<juce::String> trackNames;
    // Fixed arrays, so the audio thread never sees them reallocate.
    std::array<std::atomic<float>, maxTracks> trackGains {};
    std::array<std::atomic<float>, maxTracks> trackPans {};
    std::vector<int> trackChannels;
    std::vector<ChannelSupplier> channelSuppliers;
    double sampleRate = 44100.0;
    int totalChannels = 2;

private:
    // The channels mixed (the reader's further channels stay silent), and the
    // fewest samples a snapshot's scratch buffer holds.
    static constexpr int maxMixChannels = 8;
    static constexpr int minimumRoom = 4096;

    // What the audio thread plays: the tracks, and its own scratch buffer.
    struct Snapshot
    {
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
        juce::AudioBuffer<float> trackBuffer;
    };

    // Audio thread: the current snapshot, marked as in use until release().
    Snapshot* acquire() noexcept;
    void release() noexcept { inUse.store (nullptr); }
    // Audio thread or under `lock`: moves every track of s to pos.
    void applyPosition (const Snapshot* s, juce::int64 pos);

    std::atomic<Snapshot*> playing { nullptr };
    std::atomic<Snapshot*> inUse { nullptr };
    int preparedBlockSize = 0;   // under `lock`

    // A seek that finds the lock taken is kept here and applied by the next block.
    std::atomic<juce::int64> pendingPosition { -1 };
    std::atomic<juce::int64> lastPosition { 0 };
    std::atomic<juce::int64> totalLength { 0 };
};
