// The "Audio" model: the current song's playable source (decoded song or stem
// mixer), its loads, its waveform summaries and the mono 11025 Hz analysis audio.
#pragma once

#include "audio/AudioFileLoader.h"
#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class AudioThumbnailDataModel;
class MultiMixer;
class ProgressableMemoryAudioSource;
class ProgressMonitorTask;
class ProgressMonitoredThreadPool;
class WaveformDisplay;

class AudioDataModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void audioFileChanged (juce::String) {}
        virtual void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool /*isStems*/, int /*reason*/, double /*length*/) {}
        virtual void stemsSourceChanged (std::shared_ptr<MultiMixer>, double /*length*/) {}
        virtual void audioDataAdded (std::shared_ptr<juce::PositionableAudioSource>, juce::int64 /*first*/, juce::int64 /*end*/) {}
        virtual void audioLoadFinished (int /*status*/, std::shared_ptr<juce::PositionableAudioSource>, double /*length*/) {}
    };

    // The stems model as the audio model reaches it: the stems tree (for the
    // loader's ignore flags), the stem state and the mixer. The stems model
    // lives in a higher layer and implements this.
    class StemsLink
    {
    public:
        virtual ~StemsLink() = default;
        virtual juce::ValueTree getStemsTree() const = 0;
        virtual void setStemState (int state) = 0;
        virtual void setStemMixer (std::shared_ptr<MultiMixer> mixer, int state) = 0;
    };

    enum SourceChangeReason
    {
        LoadStarted = 0,
        ChannelsAsStems = 2,
        Cleared = 6
    };

    // loadPool: where the song's and the stems' audio loads run (the
    // application's job pool); it and the stems outlive the model.
    AudioDataModel (AudioThumbnailDataModel& thumbnails, ProgressMonitoredThreadPool& loadPool, StemsLink& stems);
    ~AudioDataModel();

    std::shared_ptr<ProgressMonitorTask> LoadPrimaryAudio (const juce::String& path);
    std::shared_ptr<ProgressMonitorTask> LoadStems (const juce::String& songPath, const std::vector<juce::File>& stemFiles);
    void ClearAudio();
    void SetAudioFile (const juce::String& path);
    void SetAudioSource (const juce::String& path, std::shared_ptr<juce::PositionableAudioSource> source, bool isStems, int reason);
    void SetStemsSource (std::shared_ptr<MultiMixer> mixer);
    void BuildStemsWaveformData (MultiMixer* mixer, bool alsoSmall);
    // New stems summaries for the current stems mixer after one of its tracks
    // gained or lost its audio (also the small one when there is no song audio).
    void RebuildStemsWaveform();

    // Mono 11025 Hz doubles scaled to a peak of 0.99 (zeros for a silent song).
    // Empty while there is no audio or it is still loading. Any thread.
    std::shared_ptr<std::vector<double>> GetMonoAudio11k();

    // The analysis audio of n mono samples at the given rate: resampled to
    // 11025 Hz and scaled to a peak of 0.99. Any thread.
    static std::shared_ptr<std::vector<double>> makeMonoAudio11k (const float* mono, int n, double sampleRate);
    // The same while another thread still fills mono: before reading up to
    // sample k it calls waitFor (k), which returns once the first k are there.
    static std::shared_ptr<std::vector<double>> makeMonoAudio11k (const float* mono, int n, double sampleRate,
                                                                  const std::function<void (int)>& waitFor);
    // The same from audio read in order a block at a time: read (dest, start,
    // count) puts mono samples [start, start + count) at dest and says whether
    // it could. Blocks end at blockEnds (ascending, the last at n), or every
    // 65536 samples when it is empty. Only a block and what the resampler
    // reads back from it are held, never the song at its own rate. Null when
    // a read fails.
    static std::shared_ptr<std::vector<double>> makeMonoAudio11kFromBlocks (
        juce::int64 n, double sampleRate, const std::function<bool (float* dest, juce::int64 start, int count)>& read,
        const std::vector<juce::int64>& blockEnds = {});
    // The same from complete audio, stretches of it resampled side by side on
    // up to `threads` threads: the same to the bit.
    static std::shared_ptr<std::vector<double>> makeMonoAudio11kInParallel (const float* mono, int n, double sampleRate,
                                                                            int threads);

    void PrimaryAudioLoadFinished (AudioFileLoader::CallbackStatus status);
    void StemsLoadFinished (int status);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    // A load still in flight is ignored when it completes.
    void ignorePendingLoads() noexcept { ++loadGeneration; }

    std::shared_ptr<ProgressableMemoryAudioSource> getPrimarySource() const;
    std::shared_ptr<MultiMixer> getStemsMixer() const;
    std::shared_ptr<WaveformDisplay> getLargeDisplay() const { return largeDisplay; }
    std::shared_ptr<WaveformDisplay> getSmallDisplay() const { return smallDisplay; }
    std::shared_ptr<WaveformDisplay> getStemsDisplay() const { return stemsDisplay; }
    // The length the last primary file's header claimed when the file holds
    // less (it was cut short), else 0.
    double getClaimedSecondsOfTruncatedFile() const { return claimedSecondsOfTruncatedFile; }
    // Why the last primary file was refused though it could be read (its
    // sample rate), else empty.
    const juce::String& getRefusalOfLastFile() const { return refusalOfLastFile; }

    juce::ValueTree tree;
    juce::CachedValue<double> sampleRate;
    juce::CachedValue<juce::String> audioFilename;
    juce::CachedValue<double> audioLength;

private:
    double claimedSecondsOfTruncatedFile = 0.0;
    juce::String refusalOfLastFile;
    void onPrimaryLoad (uint32_t generation, ReferenceCountedBuffer::Ptr buffer, AudioFileLoader::CallbackStatus status);
    void onStemsLoad (uint32_t generation, std::shared_ptr<MultiMixer> mixer, int status);
    void publishThumbnails();
    std::shared_ptr<std::vector<double>> computeMono11k (std::shared_ptr<ProgressableMemoryAudioSource> primary,
                                                         std::shared_ptr<MultiMixer> stems) const;

    AudioThumbnailDataModel& thumbnails;
    ProgressMonitoredThreadPool& loadPool;
    StemsLink& stemsLink;

    // Guards the two sources and the cache against analysis threads.
    mutable std::mutex stateLock;
    std::mutex computeLock;
    std::shared_ptr<ProgressableMemoryAudioSource> primarySource;
    std::shared_ptr<MultiMixer> stemsMixer;
    std::shared_ptr<std::vector<double>> mono11k;
    uint32_t audioGeneration = 0;

    std::shared_ptr<WaveformDisplay> largeDisplay, smallDisplay, stemsDisplay;
    uint32_t loadGeneration = 0;
    juce::ListenerList<Listener> listeners;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
