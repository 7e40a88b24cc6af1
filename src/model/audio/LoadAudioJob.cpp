/*
 * Fills one shared buffer chunk by chunk on a worker thread, pulling samples from the reader
 * through a resampler when the rates differ. Input that cannot be used ends in a single
 * CannotRead; otherwise Started is followed by a Progress per chunk and then Finished or
 * Cancelled. Callbacks go through post(), which carries the buffer and the load id to the message
 * thread, while numSamplesLoaded tells how much of the buffer is filled.
 */
#include "audio/LoadAudioJob.h"
#include "rt/SpeexResamplingSource.h"

LoadAudioJob::LoadAudioJob (const juce::String& name, std::unique_ptr<juce::AudioFormatReader> r,
                            AudioFileLoader::Callback cb, double rate, int id)
    : JobWithTaskMonitoring (name), reader (std::move (r)), callback (std::move (cb)), targetSampleRate (rate), loadId (id)
{
}

int LoadAudioJob::chunkFrames (double F, double R, int channels)
{
    // About 32768 frames of the file a chunk, as the rates give it, but never
    // so few that the message thread drowns in progress calls, nor so many
    // that the resampler's input block takes more than 64 MB.
    const double fromRates = std::floor (F * 32768.0 / R);
    const double byMemory = std::floor ((64.0 * 1024 * 1024) / ((double) juce::jmax (1, channels) * sizeof (float) * juce::jmax (1.0, F / R)));
    // The inner jmax keeps the upper limit from falling below the lower one, so 8192 wins over the
    // memory limit. From 96000 to 48000 with two channels, fromRates is 65536 and byMemory
    // 4194304, giving 65536.
    return (int) juce::jlimit (8192.0, juce::jmax (8192.0, byMemory), fromRates);
}

void LoadAudioJob::post (ReferenceCountedBuffer::Ptr buffer, AudioFileLoader::CallbackStatus status, int loaded) const
{
    // Everything is captured by value, so the call can run after the job is gone and the buffer
    // stays alive until then.
    juce::MessageManager::callAsync ([cb = callback, buffer = std::move (buffer), status, loaded, id = loadId] {
        if (cb)
            cb (buffer, status, loaded, id);
    });
}

juce::ThreadPoolJob::JobStatus LoadAudioJob::runJob()
{
    auto finishTask = [this] {
        if (task != nullptr)
            task->setProgress (1.0);
    };
    if (reader == nullptr)
    {
        post (nullptr, AudioFileLoader::CannotRead, 0);
        finishTask();
        return jobHasFinished;
    }

    const double F = reader->sampleRate;
    const double R = targetSampleRate > 0 ? targetSampleRate : 44100.0;
    const int channels = (int) reader->numChannels;
    const juce::int64 L = reader->lengthInSamples;

    // Header values are outside input: refuse what cannot be held instead of
    // letting an allocation throw on this worker thread.
    const double wanted = F > 0 ? std::floor (R * (double) L / F) : -1.0;
    if (F <= 0 || channels < 1 || channels > 64 || L < 0 || wanted > (double) std::numeric_limits<int>::max()
        || wanted * channels * (double) sizeof (float) > (double) AudioFileLoader::maxDecodedBytes)
    {
        post (nullptr, AudioFileLoader::CannotRead, 0);
        finishTask();
        return jobHasFinished;
    }
    const int N = (int) wanted;

    ReferenceCountedBuffer::Ptr buffer;
    try
    {
        buffer = new ReferenceCountedBuffer ("allAudio", channels, N, R);
    }
    catch (const std::bad_alloc&)
    {
        post (nullptr, AudioFileLoader::CannotRead, 0);
        finishTask();
        return jobHasFinished;
    }

    // Ownership passes to the source, which leaves the reader member null.
    auto readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    std::unique_ptr<juce::AudioSource> source;
    int chunk = 32768;
    if (F == R)
    {
        source = std::move (readerSource);
    }
    else
    {
        source = std::make_unique<SpeexResamplingSource> (readerSource.release(), true, channels, (int) F, (int) R);
        chunk = chunkFrames (F, R, channels);
    }
    source->prepareToPlay (chunk, R);
    post (buffer, AudioFileLoader::Started, 0);
    if (task != nullptr)
        task->beginTiming();

    int start = 0;
    bool stoppedEarly = false;
    while (start < N)
    {
        const int n = juce::jmin (chunk, N - start);
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer->buffer, start, n));
        start += n;
        // Stored after the samples are written and with release order, so a thread that loads this
        // count with acquire may read every frame below it.
        buffer->numSamplesLoaded.store (start, std::memory_order_release);
        post (buffer, AudioFileLoader::Progress, start);
        if (task != nullptr)
        {
            task->setProgress (juce::jmin ((double) start * (1.0 / N), 1.0));
            // Asked after the chunk has been published, so `start` counts only filled frames when
            // the job is cancelled.
            if (shouldStopWork())
            {
                stoppedEarly = true;
                break;
            }
        }
    }
    source->releaseResources();
    finishTask();
    // An empty song skips the loop with start and N both 0 and is reported as Finished.
    post (buffer, stoppedEarly || start != N ? AudioFileLoader::Cancelled : AudioFileLoader::Finished, start);
    return jobHasFinished;
}
