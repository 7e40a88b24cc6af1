/*
 * Produces mono analysis audio from a file by feeding a resampler through a callback that fills
 * one requested range at a time. decode() checks the file and its header, then picks one of three
 * suppliers: plain reading on the calling thread, a group of MP3 spans decoded in parallel, or one
 * worker thread decoding ahead. All of them end in readMono, and the suppliers with threads rely
 * on the resampler asking for ranges in order and on the boundaries they expect. A false return
 * from a supplier reports a failed read.
 */
#include "audio/FileAnalysisAudio.h"

#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"
#include "audio/MP3ReaderFast.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <sched.h>
#include <thread>

namespace
{
    constexpr int blockSize = 1 << 16;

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

    // Reads [from, to) mixed to mono into mono.
    bool readMono (juce::AudioFormatReader& reader, int channels, juce::int64 from, juce::int64 to, float* mono)
    {
        juce::AudioBuffer<float> block (channels, blockSize);
        for (juce::int64 start = from; start < to; start += blockSize)
        {
            const int n = (int) std::min<juce::int64> (blockSize, to - start);
            if (! reader.read (&block, 0, n, start, true, channels > 1))
                return false;
            mixToMono (block, mono + (start - from), n);
        }
        return true;
    }

    // Decodes on a thread of its own a few blocks ahead of the resampling,
    // which takes them in order: decoding and resampling go side by side and
    // only those blocks are held.
    class DecodeAhead
    {
    public:
        DecodeAhead (juce::AudioFormatReader& r, int c, juce::int64 n) : reader (r), channels (c), length (n)
        {
            // Started in the constructor's body, when the mutex, the condition and the queue that
            // run() uses already exist.
            thread = std::thread ([this] { run(); });
        }
        ~DecodeAhead()
        {
            {
                // Set under the lock so that the worker cannot check its wait condition, miss the
                // change and then sleep through the notification. The join below is required, as
                // destroying a running std::thread ends the program.
                const std::lock_guard<std::mutex> lock (mutex);
                stopping = true;
            }
            changed.notify_all();
            thread.join();
        }

        // Blocks come in order, each blockSize samples but the last.
        bool take (float* dest, juce::int64 start, int count)
        {
            std::unique_lock<std::mutex> lock (mutex);
            // Blocks decoded before a failure are still handed out; false comes only once the
            // queue is empty. Ask for no more blocks than the length holds, since after the last
            // one neither condition comes true.
            changed.wait (lock, [&] { return failed || ! ready.empty(); });
            if (ready.empty())
                return false;
            auto block = std::move (ready.front());
            ready.pop_front();
            // The block is now owned locally, so the copy runs without the lock and the worker can
            // refill the free place meanwhile.
            lock.unlock();
            changed.notify_all();
            // A request off the grid of blocks fails instead of delivering samples from the wrong
            // place.
            if (block.start != start || (int) block.samples.size() != count)
                return false;
            std::copy (block.samples.begin(), block.samples.end(), dest);
            return true;
        }

    private:
        struct Block
        {
            juce::int64 start = 0;
            std::vector<float> samples;
        };
        // Eight full blocks of 65536 floats are 2 MiB; the worker may hold one more, already
        // decoded, while it waits for room.
        static constexpr size_t ahead = 8;

        void run()
        {
            for (juce::int64 start = 0; start < length; start += blockSize)
            {
                Block block;
                block.start = start;
                block.samples.resize ((size_t) std::min<juce::int64> (blockSize, length - start));
                // Decoding runs without the lock, so take() is not held up while blocks are ready.
                // The stop flag is looked at only afterwards, so destruction may wait for one
                // block to finish.
                const bool ok = readMono (reader, channels, start, start + (juce::int64) block.samples.size(), block.samples.data());
                std::unique_lock<std::mutex> lock (mutex);
                if (! ok)
                {
                    failed = true;
                    break;
                }
                changed.wait (lock, [&] { return stopping || ready.size() < ahead; });
                if (stopping)
                    break;
                ready.push_back (std::move (block));
                lock.unlock();
                changed.notify_all();
            }
            changed.notify_all();
        }

        juce::AudioFormatReader& reader;
        const int channels;
        const juce::int64 length;
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Block> ready;
        bool failed = false, stopping = false;
        std::thread thread;
    };

    // Decodes groups of spans of an MP3, a span a thread, each thread with a
    // reader of its own over the file, a group at a time.
    class SpanDecoder
    {
    public:
        SpanDecoder (MP3ReaderFast& first, const juce::File& file, int c, juce::int64 n, int threads)
            : spans (first.getSpanStarts()), channels (c), length (n)
        {
            readers.push_back (&first);
            for (int t = 1; t < threads; ++t)
            {
                owned.push_back (MP3ReaderFast::createFor (new juce::FileInputStream (file), true));
                auto* reader = dynamic_cast<MP3ReaderFast*> (owned.back().get());
                // A reader that failed to open or found other span starts is left out, since span
                // indices must mean the same to every reader. Fewer readers only mean fewer
                // threads.
                if (reader != nullptr && reader->getSpanStarts() == spans)
                    readers.push_back (reader);
            }
        }

        // Where the groups end: as many spans a group as there are readers, twice.
        std::vector<juce::int64> groupEnds() const
        {
            std::vector<juce::int64> ends;
            // With 10 spans and 2 readers a group is 4 spans, so the ends are spans[4], spans[8]
            // and the length, and the last group has 2.
            const size_t group = readers.size() * 2;
            for (size_t k = group; k < spans.size(); k += group)
                ends.push_back (spans[k]);
            ends.push_back (length);
            return ends;
        }

        // The range must begin at a span start and should end at a group end, or the last span is
        // cut at `end`. Threads write to separate parts of dest, so the samples need no lock.
        bool decode (float* dest, juce::int64 start, int count)
        {
            const juce::int64 end = start + count;
            std::vector<int> group;
            for (int k = 0; k < (int) spans.size(); ++k)
                if (spans[(size_t) k] >= start && spans[(size_t) k] < end)
                    group.push_back (k);
            std::atomic<size_t> next { 0 };
            std::atomic<bool> failed { false };
            auto work = [&] (MP3ReaderFast* reader) {
                // Each thread draws the next index from the shared counter, so one that gets quick
                // spans simply takes more of them.
                for (size_t i; (i = next++) < group.size();)
                {
                    const int k = group[i];
                    const auto from = spans[(size_t) k];
                    const auto to = std::min (end, k + 1 < (int) spans.size() ? spans[(size_t) k + 1] : length);
                    // MP3ReaderFast ignores the position passed to a read and continues where it
                    // stands, so it must be placed at the span first.
                    reader->startAtSpan (k);
                    if (! readMono (*reader, channels, from, to, dest + (from - start)))
                        failed = true;
                }
            };
            std::vector<std::thread> workers;
            // The calling thread works with readers[0], so a group of 3 spans starts at most 2
            // workers.
            for (size_t t = 1; t < readers.size() && t < group.size(); ++t)
                workers.emplace_back (work, readers[t]);
            work (readers[0]);
            // The workers use local variables by reference, so they must be joined before this
            // function returns and before the result is read.
            for (auto& w : workers)
                w.join();
            return ! failed && ! group.empty() && spans[(size_t) group.front()] == start;
        }

    private:
        const std::vector<juce::int64> spans;
        const int channels;
        const juce::int64 length;
        std::vector<MP3ReaderFast*> readers;
        std::vector<std::unique_ptr<juce::AudioFormatReader>> owned;
    };
}

int FileAnalysisAudio::allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    // The affinity mask counts only the processors this process is allowed, which can be fewer
    // than the machine has. The fallback may report 0 when unknown, hence the minimum of 1.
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
    auto reader = AudioFileLoader::CreateOnePassReaderFor (file);
    if (reader == nullptr || reader->sampleRate <= 0 || reader->numChannels < 1 || reader->lengthInSamples <= 0)
    {
        error = "cannot read audio from " + file.getFullPathName().toStdString();
        return {};
    }
    const auto length = reader->lengthInSamples;
    const int channels = (int) std::min<unsigned int> (reader->numChannels, 2);
    // The product is formed in double so a huge header length cannot overflow it; the int limit is
    // there because sample counts are passed on as int.
    if ((double) length * (double) channels * sizeof (float) > (double) AudioFileLoader::maxDecodedBytes
        || length > std::numeric_limits<int>::max())
    {
        error = "audio file too long: " + file.getFullPathName().toStdString();
        return {};
    }
    // Set before decoding, so the caller gets the length even if decoding fails later.
    if (seconds != nullptr)
        *seconds = (double) length / reader->sampleRate;
    const auto cannotDecode = "cannot decode audio from " + file.getFullPathName().toStdString();

    // The song is never held whole at its own rate: it is read a block at a
    // time and resampled as it comes, the same to the bit as from the whole.
    std::shared_ptr<std::vector<double>> audio;
    const int processors = allowedProcessors();
    auto* spans = dynamic_cast<MP3ReaderFast*> (reader.get());
    // With a single processor extra threads could not run side by side, so everything is read on
    // this one.
    if (processors == 1)
    {
        audio = AudioDataModel::makeMonoAudio11kFromBlocks (length, reader->sampleRate,
                                                            [&] (float* dest, juce::int64 start, int n) {
                                                                return readMono (*reader, channels, start, start + n, dest);
                                                            });
    }
    else if (spans != nullptr && spans->getSpanStarts().size() > 1)
    {
        SpanDecoder decoder (*spans, file, channels, length, std::min ((int) spans->getSpanStarts().size(), processors));
        audio = AudioDataModel::makeMonoAudio11kFromBlocks (
            length, reader->sampleRate, [&] (float* dest, juce::int64 start, int n) { return decoder.decode (dest, start, n); },
            decoder.groupEnds());
    }
    else
    {
        // Declared inside this block, so its thread is joined before the reader goes away, also
        // when resampling stops early.
        DecodeAhead decoder (*reader, channels, length);
        audio = AudioDataModel::makeMonoAudio11kFromBlocks (
            length, reader->sampleRate, [&] (float* dest, juce::int64 start, int n) { return decoder.take (dest, start, n); });
    }
    if (audio == nullptr)
        error = cannotDecode;
    return audio;
}
