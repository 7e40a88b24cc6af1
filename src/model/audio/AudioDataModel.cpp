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
    bool addTrackMono (juce::PositionableAudioSource* source, std::vector<float>& mix)
    {
        const auto held = heldChannelsOf (source);
        const ReferenceCountedBuffer* b = held.buffer.get();
        if (b == nullptr)
            return source == nullptr; // a silent track adds nothing
        const int first = held.firstChannel;
        const int channels = juce::jmin (2, held.numChannels);
        if (! b->isFullyLoaded() || channels == 0 || first + channels > b->getNumChannels())
            return false;
        const int n = (int) juce::jmin ((size_t) b->getLength(), mix.size());
        const float scale = channels == 2 ? 0.5f : 1.0f;
        for (int ch = first; ch < first + channels; ++ch)
            juce::FloatVectorOperations::addWithMultiply (mix.data(), b->buffer.getReadPointer (ch), scale, n);
        return true;
    }

    int outputLength11k (int n, double rate)
    {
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
        spx_uint32_t inPeriod = 1, outPeriod = 1;
        speex_resampler_get_ratio (st, &inPeriod, &outPeriod);
        const int reach = 2 * speex_resampler_get_input_latency (st) + 64;
        const int warmPeriods = (reach + (int) inPeriod - 1) / (int) inPeriod;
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
            for (spx_uint32_t i = 0; i < outLen; ++i)
                if (produced + (int) i >= firstOut)
                    out[produced + (int) i - firstOut] = block[i];
            produced += (int) outLen;
            read += (int) inLen;
        }
        speex_resampler_destroy (st);
    }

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
    : tree (IDs::AudioData), thumbnails (&thumbs), loadPool (pool), stemsLink (stems)
{
    sampleRate.referTo (tree, IDs::sampleRate, nullptr, 44100.0);
    audioFilename.referTo (tree, IDs::audioFilename, nullptr, {});
    audioLength.referTo (tree, IDs::audioLength, nullptr, 0.0);
    sampleRate = 44100.0;
}

AudioDataModel::~AudioDataModel()
{
    *alive = false;
}

std::shared_ptr<ProgressableMemoryAudioSource> AudioDataModel::getPrimarySource() const
{
    const std::lock_guard<std::mutex> g (stateLock);
    return primarySource;
}

std::shared_ptr<MultiMixer> AudioDataModel::getStemsMixer() const
{
    const std::lock_guard<std::mutex> g (stateLock);
    return stemsMixer;
}

void AudioDataModel::publishThumbnails()
{
    thumbnails->largeThumbnail = largeDisplay;
    thumbnails->smallThumbnail = smallDisplay;
    thumbnails->stemsThumbnail = stemsDisplay;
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
    SetAudioSource (audioFilename.get(), nullptr, false, Cleared);
}

void AudioDataModel::SetAudioFile (const juce::String& path)
{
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

    const double length = source != nullptr && sampleRate.get() > 0 ? (double) source->getTotalLength() / sampleRate.get() : 0.0;
    if (audioLength.get() != length || ! tree.hasProperty (IDs::audioLength))
        audioLength.setValue (length, nullptr);
    {
        const std::lock_guard<std::mutex> g (stateLock);
        if (isStems)
        {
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
    listeners.call ([&] (Listener& l) { l.audioSourceChanged (source, isStems, reason, audioLength.get()); });
    stemsLink.setStemMixer (getStemsMixer(), stemState);
}

std::shared_ptr<ProgressMonitorTask> AudioDataModel::LoadPrimaryAudio (const juce::String& path)
{
    const auto g = ++loadGeneration;
    ClearAudio();
    SetAudioFile (path);
    if (audioFilename.get().isEmpty())
        return {};
    std::weak_ptr<bool> life = alive;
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
            largeDisplay->setExactSource (source.get());
            break;
        }
        case AudioFileLoader::Progress:
        {
            if (largeDisplay == nullptr || buffer == nullptr)
                break;
            const int loaded = buffer->getNumSamplesLoaded();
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
            stemsDisplay = largeDisplay;
            if (stemsDisplay != nullptr)
                stemsDisplay->setExactSource (hasMinMaxSupplier (*mixer) ? mixer.get() : nullptr);
            largeDisplay.reset();
            thumbnails->stemsThumbnail = stemsDisplay;
            thumbnails->largeThumbnail = nullptr;
            SetAudioSource (audioFilename.get(), mixer, true, ChannelsAsStems);
        }
    }
    else
    {
        ClearAudio();
    }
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
            if (mixer != nullptr)
                BuildStemsWaveformData (mixer.get(), true);
            thumbnails->stemsThumbnail = stemsDisplay;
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
        status = AudioFileLoader::Finished;
    }
    auto mixer = getStemsMixer();
    listeners.call ([&] (Listener& l) { l.audioLoadFinished (status, mixer, length); });
}

void AudioDataModel::SetStemsSource (std::shared_ptr<MultiMixer> mixer)
{
    {
        const std::lock_guard<std::mutex> g (stateLock);
        if (mixer == stemsMixer)
            return;
        stemsMixer = mixer;
        mono11k.reset();
        ++audioGeneration;
    }
    if (mixer != nullptr)
    {
        stemsDisplay = makeDisplay (1024, mixer->getTotalLength(), sampleRate.get(), sumOfChannels (*mixer), false);
        BuildStemsWaveformData (mixer.get(), false);
        thumbnails->stemsThumbnail = stemsDisplay;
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
        thumbnails->stemsThumbnail = nullptr;
        return;
    }
    const int channels = sumOfChannels (*mixer);
    if (channels <= 0)
        return;
    const auto length = mixer->getTotalLength();
    stemsDisplay = makeDisplay (1024, length, sampleRate.get(), channels, false);
    if (getPrimarySource() != nullptr)
    {
        BuildStemsWaveformData (mixer.get(), false);
    }
    else
    {
        smallDisplay = makeDisplay (smallSamplesPerPoint (length), length, sampleRate.get(), 1, true);
        BuildStemsWaveformData (mixer.get(), true);
        thumbnails->smallThumbnail = smallDisplay;
    }
    thumbnails->stemsThumbnail = stemsDisplay;
}

void AudioDataModel::BuildStemsWaveformData (MultiMixer* mixer, bool alsoSmall)
{
    if (mixer == nullptr || stemsDisplay == nullptr)
        return;
    // Reads the tracks' own buffers block by block, so the playing sources
    // keep their positions.
    const int channels = sumOfChannels (*mixer);
    const auto total = (int) juce::jmin (mixer->getTotalLength(), (juce::int64) std::numeric_limits<int>::max());
    juce::AudioBuffer<float> block (juce::jmax (1, channels), 32768);
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> tracks;
    std::vector<int> trackChannels;
    {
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
                const int avail = juce::jlimit (0, count, b->getNumSamplesLoaded() - done);
                for (int c = 0; c < k && first + c < b->getNumChannels() && j + c < block.getNumChannels(); ++c)
                    if (avail > 0)
                        block.copyFrom (j + c, 0, b->buffer, first + c, done, avail);
            }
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
    if (result == nullptr)
        return {};
    const std::lock_guard<std::mutex> g (stateLock);
    if (generation == audioGeneration)
        mono11k = result;
    return result;
}

std::shared_ptr<std::vector<double>> AudioDataModel::computeMono11k (std::shared_ptr<ProgressableMemoryAudioSource> primary,
                                                                     std::shared_ptr<MultiMixer> stems) const
{
    if (primary != nullptr && primary->getBuffer() != nullptr)
    {
        const auto& b = *primary->getBuffer();
        // Only complete audio: samples still loading are not yet written.
        if (! b.isFullyLoaded())
            return {};
        const int n = b.getLength();
        std::vector<float> mono ((size_t) n, 0.0f);
        if (b.getNumChannels() == 1)
            juce::FloatVectorOperations::copy (mono.data(), b.buffer.getReadPointer (0), n);
        else if (b.getNumChannels() >= 2)
        {
            juce::FloatVectorOperations::copyWithMultiply (mono.data(), b.buffer.getReadPointer (0), 0.5f, n);
            juce::FloatVectorOperations::addWithMultiply (mono.data(), b.buffer.getReadPointer (1), 0.5f, n);
        }
        return makeMonoAudio11k (mono.data(), n, primary->getSampleRate() > 0 ? primary->getSampleRate() : sampleRate.get());
    }
    else if (stems != nullptr)
    {
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> tracks;
        {
            const juce::ScopedLock sl (stems->lock);
            tracks = stems->sources;
        }
        const auto n = (size_t) juce::jmax ((juce::int64) 0, stems->getTotalLength());
        std::vector<float> mono (n, 0.0f);
        for (auto& t : tracks)
            if (! addTrackMono (t.get(), mono))
                return {};
        return makeMonoAudio11k (mono.data(), (int) n, sampleRate.get());
    }
    return {};
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11k (const float* mono, int n, double rate)
{
    return makeMonoAudio11k (mono, n, rate, {});
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11k (const float* mono, int n, double rate,
                                                                       const std::function<void (int)>& waitFor)
{
    auto out = std::make_shared<std::vector<double>> ((size_t) outputLength11k (n, rate), 0.0);
    resampleRange (mono, n, rate, 0, (int) out->size(), out->data(), waitFor);
    scaleToPeak (*out);
    return out;
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11kFromBlocks (
    juce::int64 n, double rate, const std::function<bool (float*, juce::int64, int)>& read)
{
    constexpr int blockSize = 1 << 16;
    const auto* whole = WholeRatioResampler::forRate (rate);
    if (whole == nullptr || n > std::numeric_limits<int>::max())
    {
        std::vector<float> mono ((size_t) juce::jmax ((juce::int64) 0, n));
        for (juce::int64 start = 0; start < n; start += blockSize)
            if (! read (mono.data() + start, start, (int) juce::jmin ((juce::int64) blockSize, n - start)))
                return {};
        return makeMonoAudio11k (mono.data(), (int) mono.size(), rate);
    }
    auto out = std::make_shared<std::vector<double>> ((size_t) outputLength11k ((int) n, rate), 0.0);
    const int total = (int) out->size();
    const int reach = whole->reach();
    // The samples before the block that the next outputs read, then the block.
    std::vector<float> window ((size_t) (reach + blockSize), 0.0f);
    int next = 0;
    for (juce::int64 start = 0; start < n; start += blockSize)
    {
        if (start > 0)
            std::memmove (window.data(), window.data() + blockSize, sizeof (float) * (size_t) reach);
        const int count = (int) juce::jmin ((juce::int64) blockSize, n - start);
        if (! read (window.data() + reach, start, count))
            return {};
        const int end = juce::jmin (total, whole->outputsFor (start + count));
        if (end > next)
            whole->process (window.data(), start - reach, n, next, end, out->data() + next);
        next = juce::jmax (next, end);
    }
    scaleToPeak (*out);
    return out;
}

std::shared_ptr<std::vector<double>> AudioDataModel::makeMonoAudio11kInParallel (const float* mono, int n, double rate, int threads)
{
    auto out = std::make_shared<std::vector<double>> ((size_t) outputLength11k (n, rate), 0.0);
    const int total = (int) out->size();
    // Ranges of at least a second's output each.
    const int parts = juce::jlimit (1, juce::jmax (1, total / 11025), threads);
    std::vector<std::thread> workers;
    for (int p = 1; p < parts; ++p)
        workers.emplace_back ([=, &out] {
            const int from = (int) ((juce::int64) total * p / parts), to = (int) ((juce::int64) total * (p + 1) / parts);
            resampleRange (mono, n, rate, from, to, out->data() + from, {});
        });
    resampleRange (mono, n, rate, 0, total / parts, out->data(), {});
    for (auto& w : workers)
        w.join();
    scaleToPeak (*out);
    return out;
}
