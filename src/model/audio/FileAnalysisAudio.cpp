#include "audio/FileAnalysisAudio.h"

#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"
#include "audio/MP3ReaderFast.h"

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <sched.h>
#include <thread>

namespace
{
    // Mixes like the song's analysis audio: either channel at half.
    void mixToMono (const juce::AudioBuffer<float>& block, float* dest, int n)
    {
        if (block.getNumChannels() == 1)
            juce::FloatVectorOperations::copy (dest, block.getReadPointer (0), n);
        else
        {
            juce::FloatVectorOperations::copyWithMultiply (dest, block.getReadPointer (0), 0.5f, n);
            juce::FloatVectorOperations::addWithMultiply (dest, block.getReadPointer (1), 0.5f, n);
        }
    }

    // Reads [from, to) mixed to mono into mono; reports each block's end.
    bool readMono (juce::AudioFormatReader& reader, int channels, juce::int64 from, juce::int64 to, float* mono,
                   const std::function<void (juce::int64)>& done)
    {
        constexpr int blockSize = 1 << 16;
        juce::AudioBuffer<float> block (channels, blockSize);
        for (juce::int64 start = from; start < to; start += blockSize)
        {
            const int n = (int) std::min<juce::int64> (blockSize, to - start);
            if (! reader.read (&block, 0, n, start, true, channels > 1))
                return false;
            mixToMono (block, mono + start, n);
            if (done)
                done (start + n);
        }
        return true;
    }

    // Each span by a reader of its own over the file's bytes, a thread each.
    bool readSpans (MP3ReaderFast& first, const juce::MemoryBlock& bytes, int channels, juce::int64 length, float* mono, int threads)
    {
        const auto spans = first.getSpanStarts();
        std::atomic<int> next { 0 };
        std::atomic<bool> failed { false };
        auto work = [&] (MP3ReaderFast* reader)
        {
            for (int k; (k = next++) < (int) spans.size();)
            {
                const auto to = k + 1 < (int) spans.size() ? spans[(size_t) k + 1] : length;
                if (reader == nullptr || reader->getSpanStarts() != spans)
                {
                    failed = true;
                    continue;
                }
                reader->startAtSpan (k);
                if (! readMono (*reader, channels, spans[(size_t) k], to, mono, {}))
                    failed = true;
            }
        };
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back ([&] {
                auto own = MP3ReaderFast::createFor (new juce::MemoryInputStream (bytes, false), true);
                work (dynamic_cast<MP3ReaderFast*> (own.get()));
            });
        work (&first);
        for (auto& w : workers)
            w.join();
        return ! failed;
    }
}

int FileAnalysisAudio::allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
        return std::max (1, CPU_COUNT (&set));
    return std::max (1, (int) std::thread::hardware_concurrency());
}

std::shared_ptr<std::vector<double>> FileAnalysisAudio::decode (const juce::File& file, std::string& error, double* seconds)
{
    if (! file.existsAsFile())
    {
        error = "no such audio file: " + file.getFullPathName().toStdString();
        return {};
    }
    auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
    if (reader == nullptr || reader->sampleRate <= 0 || reader->numChannels < 1 || reader->lengthInSamples <= 0)
    {
        error = "cannot read audio from " + file.getFullPathName().toStdString();
        return {};
    }
    const auto length = reader->lengthInSamples;
    const int channels = (int) std::min<unsigned int> (reader->numChannels, 2);
    if ((double) length * (double) channels * sizeof (float) > (double) AudioFileLoader::maxDecodedBytes
        || length > std::numeric_limits<int>::max())
    {
        error = "audio file too long: " + file.getFullPathName().toStdString();
        return {};
    }
    if (seconds != nullptr)
        *seconds = (double) length / reader->sampleRate;
    const auto cannotDecode = "cannot decode audio from " + file.getFullPathName().toStdString();

    // On one processor nothing runs beside the decoding: each block is
    // resampled as it comes, and the song is not held whole at its own rate.
    const int processors = allowedProcessors();
    if (processors == 1)
    {
        juce::AudioBuffer<float> block (channels, 1 << 16);
        auto audio = AudioDataModel::makeMonoAudio11kFromBlocks (length, reader->sampleRate,
                                                                 [&] (float* dest, juce::int64 start, int n)
        {
            if (block.getNumSamples() < n)
                block.setSize (channels, n);
            if (! reader->read (&block, 0, n, start, true, channels > 1))
                return false;
            mixToMono (block, dest, n);
            return true;
        });
        if (audio == nullptr)
            error = cannotDecode;
        return audio;
    }

    std::vector<float> mono ((size_t) length);

    auto* spans = dynamic_cast<MP3ReaderFast*> (reader.get());
    juce::MemoryBlock bytes;
    if (spans != nullptr && spans->getSpanStarts().size() > 1 && file.loadFileAsData (bytes))
    {
        const int threads = std::min ((int) spans->getSpanStarts().size(), processors);
        if (! readSpans (*spans, bytes, channels, length, mono.data(), threads))
        {
            error = cannotDecode;
            return {};
        }
        return AudioDataModel::makeMonoAudio11kInParallel (mono.data(), (int) length, reader->sampleRate, processors);
    }

    // Otherwise decoded on a thread of its own while the resampling follows.
    std::mutex mutex;
    std::condition_variable more;
    juce::int64 decoded = 0;
    bool failed = false;
    std::thread decoder ([&]
    {
        const bool read = readMono (*reader, channels, 0, length, mono.data(), [&] (juce::int64 upTo)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            decoded = upTo;
            more.notify_all();
        });
        // A failed read ends the decoding; the waiting side stops with it.
        const std::lock_guard<std::mutex> lock (mutex);
        failed = ! read;
        decoded = length;
        more.notify_all();
    });
    auto audio = AudioDataModel::makeMonoAudio11k (mono.data(), (int) length, reader->sampleRate, [&] (int upTo)
    {
        std::unique_lock<std::mutex> lock (mutex);
        more.wait (lock, [&] { return decoded >= upTo; });
    });
    decoder.join();
    if (failed)
    {
        error = cannotDecode;
        return {};
    }
    return audio;
}
