/*
 * Holds the song's playing source, either one primary buffer or a stems mixer, and keeps
 * thumbnails, listeners and the stems link in step with it. A load clears the old audio, installs
 * the new source at Started, and ends in audioLoadFinished. Loads are numbered by loadGeneration,
 * and callbacks carrying an older number are dropped. The sources and the cached 11025 Hz mono
 * signal are guarded by stateLock; installing a source drops that cache and raises
 * audioGeneration, so a result computed from earlier audio is not cached.
 */
#include "audio/AudioDataModel.h"
#include "rt/AudioBufferChannelAsAudioSource.h"
#include "audio/AudioStemFilesLoader.h"
#include "audio/WholeRatioResampler.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AudioThumbnailDataModel.h"
#include "core/Identifiers.h"
#include "core/LogLine.h"
#include "waveform/WaveformDisplay.h"

#include <speex/speex_resampler.h>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
    std::shared_ptr<WaveformDisplay> makeDisplay (int spp, juce::int64 length, double rate, int channels, bool small)
    {
        auto data = std::make_shared<WaveformDisplayData> (spp, length, (int) rate, channels);
        return std::make_shared<WaveformDisplay> (data, small);
    }

    // Gives the overview about 2000 points whatever the song's length. The lower bound matters for
    // an empty song, which would otherwise get 0 samples per point.
    int smallSamplesPerPoint (juce::int64 length)
    {
        return juce::jmax (1, (int) std::ceil ((float) length * 0.0005f));
    }

    int sumOfChannels (const MultiMixer& m)
    {
        int c = 0;
        for (auto n : m.trackChannels)
            c += juce::jmax (0, n);
        return c;
    }

    // True when some channel of the mixer can report its min/max for drawing.
    bool hasMinMaxSupplier (const MultiMixer& m)
    {
        return std::any_of (m.channelSuppliers.begin(), m.channelSuppliers.end(),
                            [] (const auto& c) { return c.supplier != nullptr; });
    }

    // A track's audio as one mono signal (mean of its first two channels), read
    // from its buffer without touching the playing source.
    // Whether a stem track's audio is all there (a silent track adds nothing).
    bool canAddTrackMono (juce::PositionableAudioSource* source)
    {
        // A null source passes as silence, but a source without a readable buffer fails, because
        // leaving it out would change the mix unnoticed.
        const auto held = heldChannelsOf (source);
        const ReferenceCountedBuffer* b = held.buffer.get();
        if (b == nullptr)
            return source == nullptr;
        const int channels = juce::jmin (2, held.numChannels);
        return b->isFullyLoaded() && channels > 0 && held.firstChannel + channels <= b->getNumChannels();
    }

    // Adds a track's samples [start, start + count), mixed to mono, to mix.
    void addTrackMono (juce::PositionableAudioSource* source, float* mix, juce::int64 start, int count)
    {
        const auto held = heldChannelsOf (source);
        const ReferenceCountedBuffer* b = held.buffer.get();
        if (b == nullptr)
            return;
        const int first = held.firstChannel;
        const int channels = juce::jmin (2, held.numChannels);
        // A track shorter than the mix adds only what it has: 100000 samples give 34464 to the
        // block starting at 65536. A block past the track's end gives 0, and the loop does not
        // run.
        const int n = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, (juce::int64) b->getLength() - start);
        const float scale = channels == 2 ? 0.5f : 1.0f;
        for (int ch = first; ch < first + channels && n > 0; ++ch)
            juce::FloatVectorOperations::addWithMultiply (mix, b->buffer.getReadPointer (ch, (int) start), scale, n);
    }

    int outputLength11k (int n, double rate)
    {
        // Rounds to the nearest whole output, with halves going to the even number in the default
        // rounding mode: 2 samples at 44100 Hz make 0.5, hence 0 outputs.
        return juce::jmax (0, (int) std::nearbyint ((double) n * 11025.0 / rate));
    }

    // Outputs [firstOut, endOut) of one resampler run over the whole input,
    // into out[0 ...]. A resampler's state repeats with its phase period, so
    // one started on a period boundary far enough before firstOut (its filter
    // no longer reaching back to where it began) gives them to the bit.
    // Outputs the input does not reach stay 0, as at the song's end.
    void resampleRange (const float* input, int n, double rate, int firstOut, int endOut, double* out,
                        const std::function<void (int)>& waitFor)
    {
        if (const auto* whole = WholeRatioResampler::forRate (rate))
        {
            constexpr int piece = 8192;
            // This resampler can start at any output, so no warm-up is needed. Working in pieces
            // means waitFor is asked only for the input that the next piece reads, capped at n.
            for (int from = firstOut; from < endOut; from += piece)
            {
                const int to = juce::jmin (endOut, from + piece);
                if (waitFor)
                    waitFor ((int) juce::jmin ((long long) n, whole->inputFor (to)));
                whole->process (input, n, from, to, out + (from - firstOut));
            }
            return;
        }
        int err = 0;
        auto* st = speex_resampler_init (1, (spx_uint32_t) rate, 11025, 4, &err);
        if (st == nullptr)
            return;
        // The ratio comes back in lowest terms: 48000 to 11025 Hz is 640 inputs for 147 outputs,
        // after which the filter phase repeats.
        spx_uint32_t inPeriod = 1, outPeriod = 1;
        speex_resampler_get_ratio (st, &inPeriod, &outPeriod);
        const int reach = 2 * speex_resampler_get_input_latency (st) + 64;
        const int warmPeriods = (reach + (int) inPeriod - 1) / (int) inPeriod;
        // Starts enough whole periods early for the filter to forget its empty start. With periods
        // of 640 and 147, a reach of 700 needs 2 warm periods, so firstOut 14700 (period 100)
        // starts at period 98: input 62720, output 14406.
        const int startPeriod = juce::jmax (0, firstOut / (int) outPeriod - warmPeriods);
        int read = startPeriod * (int) inPeriod;
        int produced = startPeriod * (int) outPeriod; // song index of the next output
        std::vector<float> block (32768);
        while (produced < endOut)
        {
            const int piece = juce::jmin (n - read, 32768);
            if (waitFor && piece > 0)
                waitFor (read + piece);
            spx_uint32_t inLen = (spx_uint32_t) juce::jmax (0, piece);
            spx_uint32_t outLen = (spx_uint32_t) juce::jmin (32768, endOut - produced);
            speex_resampler_process_float (st, 0, piece > 0 ? input + read : nullptr, &inLen, block.data(), &outLen);
            if (outLen == 0)
                break;
            // Outputs before firstOut come from the warm-up and are dropped; they belong to the
            // preceding range.
            for (spx_uint32_t i = 0; i < outLen; ++i)
                if (produced + (int) i >= firstOut)
                    out[produced + (int) i - firstOut] = block[i];
            produced += (int) outLen;
            read += (int) inLen;
        }
        speex_resampler_destroy (st);
    }

    // Brings the loudest sample to 0.99, so a peak of 0.5 is scaled by 1.98. Silence is left
    // alone, which also avoids dividing by zero.
    void scaleToPeak (std::vector<double>& audio)
    {
        double peak = 0;
        for (auto v : audio)
            peak = std::max (peak, std::abs (v));
        if (peak > 0)
        {
            const double scale = 0.99 * (1.0 / peak);
            for (auto& v : audio)
                v *= scale;
        }
    }
}

AudioDataModel::AudioDataModel (AudioThumbnailDataModel& thumbs, ProgressMonitoredThreadPool& pool, StemsLink& stems)
    : tree (IDs::AudioData), thumbnails (thumbs), loadPool (pool), stemsLink (stems)
{
    // The null undo manager keeps these properties out of the undo history.
    sampleRate.referTo (tree, IDs::sampleRate, nullptr, 44100.0);
    audioFilename.referTo (tree, IDs::audioFilename, nullptr, {});
    audioLength.referTo (tree, IDs::audioLength, nullptr, 0.0);
    // The default passed above is not written to the tree; this assignment stores the property
    // itself.
    sampleRate = 44100.0;
}

// Loader callbacks hold alive weakly and test it before they touch the model, so one delivered
// after destruction does nothing.
AudioDataModel::~AudioDataModel()
{
    *alive = false;
}

std::shared_ptr<ProgressableMemoryAudioSource> AudioDataModel::getPrimarySource() const
{
    // Returns a shared copy taken under the lock, so the caller's source stays alive even if the
    // model replaces it straight afterwards.
    const std::lock_guard<std::mutex> g (stateLock);
    return primarySource;
}

std::shared_ptr<MultiMixer> AudioDataModel::getStemsMixer() const
{
    const std::lock_guard<std::mutex> g (stateLock);
    return stemsMixer;
}

// The thumbnails object holds its own copies of the display pointers, so replacing a display here
// has no effect on it until they are handed over again.
void AudioDataModel::publishThumbnails()
{
    thumbnails.largeThumbnail = largeDisplay;
    thumbnails.smallThumbnail = smallDisplay;
    thumbnails.stemsThumbnail = stemsDisplay;
}

void AudioDataModel::ClearAudio()
{
    {
        const std::lock_guard<std::mutex> g (stateLock);
        mono11k.reset();
        primarySource.reset();
        stemsMixer.reset();
        ++audioGeneration;
    }
    audioLength = 0.0;
    largeDisplay.reset();
    smallDisplay.reset();
    stemsDisplay.reset();
    publishThumbnails();
    // The filename is kept. Listeners hear of a null source with reason Cleared only after the
    // thumbnails have been emptied.
    SetAudioSource (audioFilename.get(), nullptr, false, Cleared);
}

void AudioDataModel::SetAudioFile (const juce::String& path)
{
    // Setting the same path again tells the listeners nothing, so the load methods can set it
    // before SetAudioSource does so once more.
    if (path == audioFilename.get())
        return;
    audioFilename = path;
    listeners.call ([&] (Listener& l) { l.audioFileChanged (path); });
}

void AudioDataModel::SetAudioSource (const juce::String& path, std::shared_ptr<juce::PositionableAudioSource> source,
                                     bool isStems, int reason)
{
    SetAudioFile (path);
    const int stemState = isStems ? 0 : 1;
    stemsLink.setStemState (stemState);

    // Seconds are counted at the model's sample rate: 441000 samples at 44100 Hz are 10.0. A null
    // source or a rate of 0 gives length 0.
    const double length = source != nullptr && sampleRate.get() > 0 ? (double) source->getTotalLength() / sampleRate.get() : 0.0;
    // The second test makes sure the property is written at least once, even when the length
    // equals the default of 0.
    if (audioLength.get() != length || ! tree.hasProperty (IDs::audioLength))
        audioLength.setValue (length, nullptr);
    {
        const std::lock_guard<std::mutex> g (stateLock);
        if (isStems)
        {
            // At most one of the two sources is held after this. The cast leaves null when the
            // source is not of the type that isStems promises.
            primarySource.reset();
            stemsMixer = std::dynamic_pointer_cast<MultiMixer> (source);
        }
        else
        {
            primarySource = std::dynamic_pointer_cast<ProgressableMemoryAudioSource> (source);
            stemsMixer.reset();
        }
        mono11k.reset();
        ++audioGeneration;
    }
    // Called with stateLock released: a listener may call getPrimarySource or getStemsMixer, which
    // take the same non-recursive mutex and would otherwise deadlock.
    listeners.call ([&] (Listener& l) { l.audioSourceChanged (source, isStems, reason, audioLength.get()); });
    stemsLink.setStemMixer (getStemsMixer(), stemState);
}

std::shared_ptr<ProgressMonitorTask> AudioDataModel::LoadPrimaryAudio (const juce::String& path)
{
    // Raised before anything else, so callbacks still due from an earlier load no longer match and
    // cannot install their audio over this one.
    const auto g = ++loadGeneration;
    ClearAudio();
    SetAudioFile (path);
    // An empty path therefore still clears the audio, but starts no task and returns null.
    if (audioFilename.get().isEmpty())
        return {};
    std::weak_ptr<bool> life = alive;
    // The loader is given the addresses of these two members, so results of the previous file are
    // wiped before it starts.
    claimedSecondsOfTruncatedFile = 0.0;
    refusalOfLastFile.clear();
    return AudioFileLoader::OpenAudioResource (
        loadPool, audioFilename.get(),
        [this, g, life] (ReferenceCountedBuffer::Ptr buffer, AudioFileLoader::CallbackStatus status, int, int) {
            if (auto a = life.lock(); a != nullptr && *a)
                onPrimaryLoad (g, buffer, status);
        },
        sampleRate.get(), 0, "Load Audio", &claimedSecondsOfTruncatedFile, &refusalOfLastFile);
}

void AudioDataModel::onPrimaryLoad (uint32_t g, ReferenceCountedBuffer::Ptr buffer, AudioFileLoader::CallbackStatus status)
{
    if (g != loadGeneration)
        return;
    switch (status)
    {
        case AudioFileLoader::Started:
        {
            const auto length = buffer->getLength();
            largeDisplay = makeDisplay (1024, length, buffer->sampleRate, buffer->getNumChannels(), false);
            smallDisplay = makeDisplay (smallSamplesPerPoint (length), length, buffer->sampleRate, 1, true);
            stemsDisplay.reset();
            publishThumbnails();
            auto source = std::make_shared<ProgressableMemoryAudioSource> (buffer, 0.0);
            SetAudioSource (audioFilename.get(), source, false, LoadStarted);
            // The display gets a plain pointer, so this follows SetAudioSource, which has stored
            // the owning pointer in primarySource.
            largeDisplay->setExactSource (source.get());
            break;
        }
        case AudioFileLoader::Progress:
        {
            if (largeDisplay == nullptr || buffer == nullptr)
                break;
            const int loaded = buffer->getNumSamplesLoaded();
            // Continues from what the display already holds instead of trusting one callback per
            // block: with 30000 samples added and 50000 loaded, the missing 20000 are added in one
            // go.
            const int from = (int) largeDisplay->data->samplesAdded;
            if (loaded - from >= 1)
            {
                largeDisplay->addBlock (buffer->buffer, from, loaded - from);
                if (smallDisplay != nullptr)
                    smallDisplay->addBlock (buffer->buffer, from, loaded - from);
                listeners.call ([&] (Listener& l) { l.audioDataAdded (getPrimarySource(), from, loaded); });
            }
            break;
        }
        case AudioFileLoader::Cancelled:
            logLine ("File load CANCELED for '" + audioFilename.get() + "'");
            PrimaryAudioLoadFinished (status);
            break;
        case AudioFileLoader::Finished:
        case AudioFileLoader::CannotRead:
        case AudioFileLoader::FileNotFound:
            PrimaryAudioLoadFinished (status);
            break;
    }
}

void AudioDataModel::PrimaryAudioLoadFinished (AudioFileLoader::CallbackStatus status)
{
    double length = 0.0;
    if (status == AudioFileLoader::Finished)
    {
        logLine ("Audio file finished loading");
        length = audioLength.get();
        auto primary = getPrimarySource();
        // A file with more than two channels is played as stems: six channels become six mono
        // tracks that read the same buffer, so no samples are copied.
        if (primary != nullptr && primary->getNumChannels() > 2)
        {
            std::vector<std::shared_ptr<juce::PositionableAudioSource>> channelSources;
            std::vector<int> channels;
            for (int j = 0; j < primary->getNumChannels(); ++j)
            {
                channelSources.push_back (std::make_shared<AudioBufferChannelAsAudioSource> (j, primary->getBuffer()));
                channels.push_back (1);
            }
            auto mixer = std::make_shared<MultiMixer> (sampleRate.get());
            mixer->setTracks (channelSources, channels);
            // The large display already holds these channels, so it is handed on as the stems
            // display and not drawn again. Its exact source must change too, because
            // SetAudioSource below lets go of the primary source.
            stemsDisplay = largeDisplay;
            if (stemsDisplay != nullptr)
                stemsDisplay->setExactSource (hasMinMaxSupplier (*mixer) ? mixer.get() : nullptr);
            largeDisplay.reset();
            thumbnails.stemsThumbnail = stemsDisplay;
            thumbnails.largeThumbnail = nullptr;
            SetAudioSource (audioFilename.get(), mixer, true, ChannelsAsStems);
        }
    }
    else
    {
        ClearAudio();
    }
    // Null after a failed load, and also when a multichannel file has just been turned into stems;
    // listeners must then use the mixer they got from audioSourceChanged.
    auto primary = getPrimarySource();
    listeners.call ([&] (Listener& l) { l.audioLoadFinished (status, primary, length); });
}

std::shared_ptr<ProgressMonitorTask> AudioDataModel::LoadStems (const juce::String& songPath, const std::vector<juce::File>& stemFiles)
{
    const auto g = ++loadGeneration;
    ClearAudio();
    SetAudioFile (songPath);
    if (audioFilename.get().isEmpty())
        return {};
    std::weak_ptr<bool> life = alive;
    return AudioStemFilesLoader::OpenStemAudioFiles (
        &loadPool, stemFiles,
        [this, g, life] (std::shared_ptr<MultiMixer> mixer, AudioFileLoader::CallbackStatus status, int, int) {
            if (auto a = life.lock(); a != nullptr && *a)
                onStemsLoad (g, mixer, status);
        },
        sampleRate.get(), {},
        // The loader takes its ignore flags from the stems model's tracks.
        [this, life]() -> juce::ValueTree {
            // The loader may ask for the tree after the model is gone; it then gets an invalid
            // one.
            auto a = life.lock();
            if (a == nullptr || ! *a)
                return {};
            return stemsLink.getStemsTree();
        });
}

void AudioDataModel::onStemsLoad (uint32_t g, std::shared_ptr<MultiMixer> mixer, int status)
{
    if (g != loadGeneration)
        return;
    switch (status)
    {
        case AudioFileLoader::Started:
        {
            // Without a mixer there is nothing to size the displays by, so the cleared state stays
            // until a later status arrives.
            if (mixer == nullptr)
                break;
            const int channels = sumOfChannels (*mixer);
            const auto length = mixer->getTotalLength();
            largeDisplay.reset();
            stemsDisplay = makeDisplay (1024, length, sampleRate.get(), channels, false);
            smallDisplay = makeDisplay (smallSamplesPerPoint (length), length, sampleRate.get(), 1, true);
            publishThumbnails();
            SetAudioSource (audioFilename.get(), mixer, true, LoadStarted);
            break;
        }
        case AudioFileLoader::Progress:
            break;
        case AudioFileLoader::Finished:
            // Unlike a primary file, stems are not drawn as they load; both displays are filled in
            // one pass here, before listeners hear that the load has finished.
            if (mixer != nullptr)
                BuildStemsWaveformData (mixer.get(), true);
            thumbnails.stemsThumbnail = stemsDisplay;
            StemsLoadFinished (AudioFileLoader::Finished);
            break;
        case AudioFileLoader::Cancelled:
            logLine ("File load CANCELED for '" + audioFilename.get() + "'");
            StemsLoadFinished (status);
            break;
        default:
            StemsLoadFinished (status);
            break;
    }
}

void AudioDataModel::StemsLoadFinished (int status)
{
    double length = 0.0;
    // The range test relies on the failure statuses lying between Cancelled and FileNotFound in
    // the enum, with Finished outside them.
    if (status >= AudioFileLoader::Cancelled && status <= AudioFileLoader::FileNotFound)
    {
        {
            const std::lock_guard<std::mutex> g (stateLock);
            stemsMixer.reset();
        }
        ClearAudio();
    }
    else if (status == AudioFileLoader::Finished)
    {
        length = audioLength.get();
    }
    else
    {
        // Any remaining status is reported to listeners as Finished, but with length 0.
        status = AudioFileLoader::Finished;
    }
    auto mixer = getStemsMixer();
    listeners.call ([&] (Listener& l) { l.audioLoadFinished (status, mixer, length); });
}

void AudioDataModel::SetStemsSource (std::shared_ptr<MultiMixer> mixer)
{
    {
        const std::lock_guard<std::mutex> g (stateLock);
        // Setting the current mixer again returns early, which saves the waveform rebuild and
        // keeps the cached mono signal.
        if (mixer == stemsMixer)
            return;
        stemsMixer = mixer;
        mono11k.reset();
        ++audioGeneration;
    }
    if (mixer != nullptr)
    {
        stemsDisplay = makeDisplay (1024, mixer->getTotalLength(), sampleRate.get(), sumOfChannels (*mixer), false);
        // Passes false because the small overview is left as it is when only the mixer changes.
        BuildStemsWaveformData (mixer.get(), false);
        thumbnails.stemsThumbnail = stemsDisplay;
    }
    stemsLink.setStemMixer (mixer, 1);
    listeners.call ([&] (Listener& l) { l.stemsSourceChanged (mixer, audioLength.get()); });
}

void AudioDataModel::RebuildStemsWaveform()
{
    auto mixer = getStemsMixer();
    if (mixer == nullptr)
    {
        stemsDisplay.reset();
        thumbnails.stemsThumbnail = nullptr;
        return;
    }
    const int channels = sumOfChannels (*mixer);
    if (channels <= 0)
        return;
    const auto length = mixer->getTotalLength();
    stemsDisplay = makeDisplay (1024, length, sampleRate.get(), channels, false);
    // With a primary source present, the small overview shows that source and is left alone.
    // Without one, the stems are its only origin, so it is rebuilt with them.
    if (getPrimarySource() != nullptr)
    {
        BuildStemsWaveformData (mixer.get(), false);
    }
    else
    {
        smallDisplay = makeDisplay (smallSamplesPerPoint (length), length, sampleRate.get(), 1, true);
        BuildStemsWaveformData (mixer.get(), true);
        thumbnails.smallThumbnail = smallDisplay;
    }
    thumbnails.stemsThumbnail = stemsDisplay;
}

void AudioDataModel::BuildStemsWaveformData (MultiMixer* mixer, bool alsoSmall)
{
    if (mixer == nullptr || stemsDisplay == nullptr)
        return;
    // Reads the tracks' own buffers block by block, so the playing sources
    // keep their positions.
    const int channels = sumOfChannels (*mixer);
    // Positions below are ints, so a longer mix is drawn only up to the largest int.
    const auto total = (int) juce::jmin (mixer->getTotalLength(), (juce::int64) std::numeric_limits<int>::max());
    juce::AudioBuffer<float> block (juce::jmax (1, channels), 32768);
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> tracks;
    std::vector<int> trackChannels;
    {
        // The lists are copied under the mixer's lock and read after it is released, so the long
        // pass does not hold up others that need the lock. The shared pointers keep the tracks
        // alive meanwhile.
        const juce::ScopedLock sl (mixer->lock);
        tracks = mixer->sources;
        trackChannels = mixer->trackChannels;
    }
    for (int done = 0; done < total;)
    {
        const int count = juce::jmin (total - done, 32768);
        block.clear();
        int j = 0;
        for (size_t t = 0; t < trackChannels.size(); ++t)
        {
            const int k = juce::jmax (0, trackChannels[t]);
            auto* src = t < tracks.size() ? tracks[t].get() : nullptr;
            const auto held = heldChannelsOf (src);
            const ReferenceCountedBuffer* b = held.buffer.get();
            const int first = held.firstChannel;
            if (b != nullptr)
            {
                // Samples not yet loaded, or past a track's end, stay at the zero set by clear:
                // with 40000 loaded, the block at 32768 copies 7232 samples and leaves the rest
                // silent.
                const int avail = juce::jlimit (0, count, b->getNumSamplesLoaded() - done);
                for (int c = 0; c < k && first + c < b->getNumChannels() && j + c < block.getNumChannels(); ++c)
                    if (avail > 0)
                        block.copyFrom (j + c, 0, b->buffer, first + c, done, avail);
            }
            // Advances even for a track without a buffer, so the tracks after it keep their own
            // channel rows.
            j += k;
        }
        stemsDisplay->addBlock (block, 0, count);
        if (alsoSmall && smallDisplay != nullptr)
            smallDisplay->addBlock (block, 0, count);
        done += count;
    }
    if (hasMinMaxSupplier (*mixer))
        stemsDisplay->setExactSource (mixer);
    auto shared = getStemsMixer();
    listeners.call ([&] (Listener& l) { l.audioDataAdded (shared, 0, total); });
}

std::shared_ptr<std::vector<double>> AudioDataModel::GetMonoAudio11k()
{
    // A second caller waits here while the first computes, then finds the cached result below.
    // stateLock is taken only briefly, after this one, so sources can still be changed during the
    // long computation.
    const std::lock_guard<std::mutex> computing (computeLock);
    std::shared_ptr<ProgressableMemoryAudioSource> primary;
    std::shared_ptr<MultiMixer> stems;
    uint32_t generation;
    {
        const std::lock_guard<std::mutex> g (stateLock);
        if (mono11k != nullptr)
            return mono11k;
        primary = primarySource;
        stems = stemsMixer;
        generation = audioGeneration;
    }
    auto result = computeMono11k (primary, stems);
    // Nothing is cached on failure, so a call made while audio is still loading can simply be
    // repeated later.
    if (result == nullptr)
        return {};
    const std::lock_guard<std::mutex> g (stateLock);
    // If the audio changed during the computation, the caller still gets this result, but it is
    // not kept for later calls.
    if (generation == audioGeneration)
        mono11k = result;
    return result;
}

std::shared_ptr<std::vector<double>> AudioDataModel::computeMono11k (std::shared_ptr<ProgressableMemoryAudioSource> primary,
                                                                     std::shared_ptr<MultiMixer> stems) const
{
    // Mixed to mono a block at a time as the resampling takes it: the song is
    // held once already, at its own rate, for playing.
    if (primary != nullptr && primary->getBuffer() != nullptr)
    {
        const auto& b = *primary->getBuffer();
        // Only complete audio: samples still loading are not yet written.
        if (! b.isFullyLoaded())
            return {};
        const int n = b.getLength();
        const double rate = primary->getSampleRate() > 0 ? primary->getSampleRate() : sampleRate.get();
        return makeMonoAudio11kFromBlocks (n, rate, [&b] (float* dest, juce::int64 start, int count)
        {
            const auto from = (int) start;
            if (b.getNumChannels() == 1)
                juce::FloatVectorOperations::copy (dest, b.buffer.getReadPointer (0, from), count);
            else if (b.getNumChannels() >= 2)
            {
                // Files with two or more channels use the mean of the first two; further channels
                // are not mixed in.
                juce::FloatVectorOperations::copyWithMultiply (dest, b.buffer.getReadPointer (0, from), 0.5f, count);
                juce::FloatVectorOperations::addWithMultiply (dest, b.buffer.getReadPointer (1, from), 0.5f, count);
            }
            else
                juce::FloatVectorOperations::clear (dest, count);
            return true;
        });
    }
    else if (stems != nullptr)
    {
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> tracks;
        {
            const juce::ScopedLock sl (stems->lock);
            tracks = stems->sources;
        }
        const auto n = juce::jmax ((juce::int64) 0, stems->getTotalLength());
        // Tested before any mixing starts, as addTrackMono silently skips what it cannot read.
        for (auto& t : tracks)
            if (! canAddTrackMono (t.get()))
                return {};
        // Tracks are summed without dividing by their number; the final peak scaling sets the
        // level.
        return makeMonoAudio11kFromBlocks (n, sampleRate.get(), [&tracks] (float* dest, juce::int64 start, int count)
        {
            juce::FloatVectorOperations::clear (dest, count);
            for (auto& t : tracks)
                addTrackMono (t.get(), dest, start, count);
            return true;
        });
    }
    return {};
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11k (const float* mono, int n, double rate)
{
    return makeMonoAudio11k (mono, n, rate, {});
}

// waitFor, when given, is called with the number of leading samples about to be read, so a caller
// can block there until that much of mono has been filled.
std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11k (const float* mono, int n, double rate,
                                                                       const std::function<void (int)>& waitFor)
{
    auto out = std::make_shared<std::vector<double>> ((size_t) outputLength11k (n, rate), 0.0);
    resampleRange (mono, n, rate, 0, (int) out->size(), out->data(), waitFor);
    scaleToPeak (*out);
    return out;
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11kFromBlocks (
    juce::int64 n, double rate, const std::function<bool (float*, juce::int64, int)>& read,
    const std::vector<juce::int64>& blockEnds)
{
    n = juce::jmax ((juce::int64) 0, n);
    if (n > std::numeric_limits<int>::max())
        return {};
    // blockEnds holds exclusive end positions, rising and finishing at n. When it is empty, steps
    // of 65536 are made: n = 150000 gives 65536, 131072 and 150000.
    std::vector<juce::int64> ends (blockEnds);
    if (ends.empty())
        for (juce::int64 end = 0; end < n;)
            ends.push_back (end = juce::jmin (n, end + 65536));
    juce::int64 longest = 0;
    for (size_t i = 0; i < ends.size(); ++i)
        longest = juce::jmax (longest, ends[i] - (i > 0 ? ends[i - 1] : 0));

    auto out = std::make_shared<std::vector<double>> ((size_t) outputLength11k ((int) n, rate), 0.0);
    const int total = (int) out->size();

    if (const auto* whole = WholeRatioResampler::forRate (rate))
    {
        const int reach = whole->reach();
        // The samples before the block that the next outputs read, then the block.
        std::vector<float> window ((size_t) (reach + longest), 0.0f);
        int next = 0;
        juce::int64 start = 0, previous = 0;
        for (const auto end : ends)
        {
            // Moves the last reach samples of the old window to its front as history for the new
            // block: with a reach of 100 and a previous block of 65536, samples 65536 to 65635 go
            // to 0 to 99. memmove is needed because the two areas overlap when the block is
            // shorter than the reach. The first block has zeros as history.
            if (start > 0)
                std::memmove (window.data(), window.data() + previous, sizeof (float) * (size_t) reach);
            const int count = (int) (end - start);
            if (count > 0 && ! read (window.data() + reach, start, count))
                return {};
            const int last = juce::jmin (total, whole->outputsFor (end));
            // A short block may complete no new output; its samples then serve as history for the
            // next one. The window's first element is song sample start - reach, which is the
            // offset passed on.
            if (last > next)
                whole->process (window.data(), start - reach, n, next, last, out->data() + next);
            next = juce::jmax (next, last);
            previous = count;
            start = end;
        }
        scaleToPeak (*out);
        return out;
    }

    // Any other rate: the general resampler in one run, as over the whole
    // song, its input taken from the blocks as it goes.
    int err = 0;
    auto* st = speex_resampler_init (1, (spx_uint32_t) rate, 11025, 4, &err);
    if (st == nullptr)
        return out;
    constexpr int piece = 32768;
    std::vector<float> held;   // samples [heldStart, heldStart + held.size())
    juce::int64 heldStart = 0, nextRead = 0;
    size_t block = 0;
    std::vector<float> produced (piece);
    int done = 0, consumed = 0;
    bool failed = false;
    while (done < total && ! failed)
    {
        const int want = (int) juce::jmin ((juce::int64) piece, n - consumed);
        // What the next call reads must be held: drop what is behind, read on.
        while (nextRead < consumed + want && block < ends.size())
        {
            // Drops the consumed samples before appending a block, so held stays small. With 65000
            // consumed of the first 65536, 536 remain and the next 65536 bring it to 66072.
            const auto from = (size_t) (consumed - heldStart);
            held.erase (held.begin(), held.begin() + (std::ptrdiff_t) juce::jmin (from, held.size()));
            heldStart = consumed;
            const int count = (int) (ends[block] - nextRead);
            const auto at = held.size();
            held.resize (at + (size_t) count);
            if (count > 0 && ! read (held.data() + at, nextRead, count))
            {
                // Leaves by a flag and not by returning, so that the resampler is still destroyed
                // below.
                failed = true;
                break;
            }
            nextRead = ends[block++];
        }
        if (failed)
            break;
        spx_uint32_t inLen = (spx_uint32_t) juce::jmax (0, want);
        spx_uint32_t outLen = (spx_uint32_t) juce::jmin (piece, total - done);
        speex_resampler_process_float (st, 0, want > 0 ? held.data() + (consumed - heldStart) : nullptr, &inLen,
                                       produced.data(), &outLen);
        // No more output means the input has run out; the outputs not reached keep their initial
        // 0.
        if (outLen == 0)
            break;
        for (spx_uint32_t i = 0; i < outLen; ++i)
            (*out)[(size_t) done + i] = produced[i];
        done += (int) outLen;
        // inLen comes back as the number of samples really taken, which may be fewer than offered;
        // the rest must be offered again from held.
        consumed += (int) inLen;
    }
    speex_resampler_destroy (st);
    if (failed)
        return {};
    scaleToPeak (*out);
    return out;
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11kInParallel (const float* mono, int n, double rate, int threads)
{
    auto out = std::make_shared<std::vector<double>> ((size_t) outputLength11k (n, rate), 0.0);
    // Caps the threads by the length: 330750 outputs allow up to 30 parts, while less than two
    // seconds of output, or a thread count below 1, gives a single part.
    const int total = (int) out->size();
    // Ranges of at least a second's output each.
    const int parts = juce::jlimit (1, juce::jmax (1, total / 11025), threads);
    std::vector<std::thread> workers;
    for (int p = 1; p < parts; ++p)
        workers.emplace_back ([=, &out] {
            // Neighbouring parts share the same rounded bound, so there is no gap or overlap:
            // 100000 outputs in 3 parts split at 33333 and 66666. The product is taken in 64 bits
            // because total * p can exceed an int.
            const int from = (int) ((juce::int64) total * p / parts), to = (int) ((juce::int64) total * (p + 1) / parts);
            resampleRange (mono, n, rate, from, to, out->data() + from, {});
        });
    // The calling thread does the first part itself. The workers write to separate ranges of out,
    // so they need no lock, but mono and out must stay valid until the joins.
    resampleRange (mono, n, rate, 0, total / parts, out->data(), {});
    for (auto& w : workers)
        w.join();
    // Scaling waits for the joins and runs once over the whole signal; a peak per part would make
    // the level jump at the bounds.
    scaleToPeak (*out);
    return out;
}
