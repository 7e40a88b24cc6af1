/*
 * Saves in-memory sources to files, one after another, and reports the outcomes on the message
 * thread. runJob() pairs sources with names by index and calls saveOne(), which picks a format,
 * writes to a temporary file, resampling when the held rate differs from the job's rate, and then
 * reads the file back to check it. When no writer can be had for the chosen format, it tries once
 * more as WAV. A failed file does not stop the ones after it; a stop request does, between files.
 */
#include "audio/SaveAudioFilesJob.h"
#include "core/FileSync.h"
#include "audio/Mp3EncoderAudioFormat.h"
#include "rt/ProgressableMemoryAudioSource.h"

#include <speex/speex_resampler.h>

namespace
{
    // The audio a source holds in memory, as channel pointers of one buffer.
    struct HeldAudio
    {
        ReferenceCountedBuffer::Ptr buffer;
        int firstChannel = 0, numChannels = 0, length = 0;
        double rate = 0;
    };

    // A channel of a many-channel song saves as a mono file.
    bool getHeldAudio (juce::PositionableAudioSource* source, HeldAudio& held)
    {
        auto h = heldChannelsOf (source);
        if (h.buffer == nullptr || h.firstChannel >= h.buffer->getNumChannels())
            return false;
        // Read before the next line moves the buffer pointer out of h.
        const int length = h.buffer->getNumSamplesLoaded();
        held = { std::move (h.buffer), h.firstChannel, h.numChannels, length, h.sampleRate };
        return true;
    }

    bool writeResampled (juce::AudioFormatWriter& writer, const HeldAudio& held, int fromRate, int toRate)
    {
        const int c = held.numChannels;
        int err = 0;
        auto* st = speex_resampler_init ((spx_uint32_t) c, (spx_uint32_t) fromRate, (spx_uint32_t) toRate, 4, &err);
        if (st == nullptr)
            return false;
        // Without the filter's start-up delay and with its tail flushed, the
        // written audio lines up with the source.
        speex_resampler_skip_zeros (st);
        const int W = 32768 / juce::jmax (c, 1);
        // Input that should fill about one output block: for stereo from 48000 to 44100, W is
        // 16384 and inBlock 17833.
        const int inBlock = (int) std::nearbyint ((float) W * (float) fromRate / (float) toRate);
        // 480000 samples at 48000 become 441000 at 44100. saveOne() works out the same figure for
        // checkWritten(), so the two formulas must stay alike.
        const juce::int64 expectedOut = (juce::int64) std::llround ((double) held.length * toRate / fromRate);
        const int flush = speex_resampler_get_input_latency (st);
        juce::AudioBuffer<float> out (c, W);
        std::vector<float> zeros ((size_t) juce::jmax (inBlock, flush) + 1, 0.0f);
        juce::int64 written = 0;
        int index = 0;
        bool ok = true;
        while (ok && written < expectedOut)
        {
            // Once the source is used up, silence as long as the filter's latency is fed in to
            // push out the samples still inside the resampler.
            const bool tail = index >= held.length;
            const int n = tail ? flush : juce::jmin (held.length - index, inBlock);
            spx_uint32_t consumed = 0, produced = 0;
            for (int ch = 0; ch < c; ++ch)
            {
                spx_uint32_t inLen = (spx_uint32_t) n, outLen = (spx_uint32_t) W;
                const float* in = tail ? zeros.data() : held.buffer->buffer.getReadPointer (held.firstChannel + ch, index);
                speex_resampler_process_float (st, (spx_uint32_t) ch, in, &inLen, out.getWritePointer (ch), &outLen);
                consumed = inLen;
                produced = outLen;
            }
            const int toWrite = (int) juce::jmin ((juce::int64) produced, expectedOut - written);
            if (toWrite > 0)
                ok = writer.writeFromAudioSampleBuffer (out, 0, toWrite);
            written += toWrite;
            if (tail && produced == 0)
                break;
            // Advance by what was taken, not by what was offered, so that input left over is
            // offered again on the next pass.
            if (! tail)
                index += (int) consumed;
            else
                index += 1; // tail passes count only to bound the loop
            // The tail starts with index equal to held.length, so this stops after 17 passes. ok
            // stays true then, and a shortfall is caught by the length test in checkWritten().
            if (tail && index > held.length + 16)
                break;
        }
        speex_resampler_destroy (st);
        return ok;
    }

    // Reads back what was written: a file that does not open as audio of the
    // expected length is not reported as saved.
    bool checkWritten (juce::AudioFormat* format, const juce::File& file, int channels, juce::int64 frames, bool isMp3)
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        if (isMp3)
        {
            // The encoder format has no reader of its own, so the basic formats read the MP3. Its
            // length may exceed the source's, as encoding can add samples at the ends, but may not
            // fall short.
            juce::AudioFormatManager fm;
            fm.registerBasicFormats();
            reader.reset (fm.createReaderFor (file));
            return reader != nullptr && (frames == 0 || reader->lengthInSamples >= frames);
        }
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (! stream->openedOk())
            return false;
        reader.reset (format->createReaderFor (stream.release(), true));
        return reader != nullptr && (int) reader->numChannels == channels && reader->lengthInSamples == frames;
    }
}

SaveAudioFilesJob::SaveAudioFilesJob (const juce::String& name,
                                      std::vector<std::shared_ptr<juce::PositionableAudioSource>> s,
                                      std::vector<std::string> names, Callback cb, juce::AudioFormatManager* fm,
                                      juce::StringPairArray tags, int q)
    : JobWithTaskMonitoring (name), sources (std::move (s)), fileNames (std::move (names)), callback (std::move (cb)),
      formatManager (fm), metadata (std::move (tags)), quality (q)
{
    if (formatManager == nullptr)
    {
        ownFormatManager.registerBasicFormats();
        formatManager = &ownFormatManager;
    }
}

void SaveAudioFilesJob::post (const std::string& name, SaveAudioFilesTask::CallbackStatus status) const
{
    // The lambda copies the callback and the name, so it can still run after the job is gone.
    juce::MessageManager::callAsync ([cb = callback, name, status] {
        if (cb)
            cb (name, status);
    });
}

bool SaveAudioFilesJob::saveOne (size_t i)
{
    HeldAudio held;
    if (! getHeldAudio (sources[i].get(), held) || held.numChannels < 1)
        return false;
    const int r = (int) held.rate;
    const int c = held.numChannels;

    if (! juce::File::isAbsolutePath (fileNames[i]))
        return false;
    juce::File f (juce::String (fileNames[i]));
    if (f.isDirectory())
        return false;

    const bool asksMp3 = f.getFileExtension().equalsIgnoreCase (".mp3");
    // With no encoder or an unknown extension, song.xyz is saved as song.wav, while FileDone still
    // carries the name asked for.
    juce::AudioFormat* format = asksMp3 ? getMp3EncoderFormat() : formatManager->findFormatForFileExtension (f.getFileExtension());
    if (format == nullptr)
    {
        f = f.withFileExtension (".wav");
        format = formatManager->findFormatForFileExtension (".wav");
        if (format == nullptr)
            return false;
    }
    if (! f.getParentDirectory().createDirectory())
        return false;

    // Returns 1 when saved, 0 when a writer existed but the save failed, and -1 when no writer was
    // obtained. Only -1 leads to the WAV fallback below; a failure while writing is not tried
    // again.
    auto attempt = [&] (juce::AudioFormat* fmt, const juce::File& target, const juce::StringPairArray& tags, int q) -> int {
        int failure = -1; // until there is a writer: try the fallback
        const bool written = FileSync::writeThroughTemporary (target, juce::TemporaryFile::useHiddenFile, [&] (const juce::File& temp) {
            auto stream = std::make_unique<juce::FileOutputStream> (temp, 32768);
            if (! stream->openedOk())
                return false;
            std::unique_ptr<juce::AudioFormatWriter> writer (fmt->createWriterFor (stream.get(), sampleRate, (unsigned) c, 16, tags, q));
            if (writer == nullptr)
                return false;
            // The writer now owns the stream; until here the unique_ptr had to keep it in case
            // createWriterFor() returned null.
            stream.release();
            failure = 0;

            bool ok;
            juce::int64 frames;
            if (r == sampleRate)
            {
                const float* channels[64] {};
                for (int ch = 0; ch < c && ch < 64; ++ch)
                    channels[ch] = held.buffer->buffer.getReadPointer (held.firstChannel + ch);
                ok = writer->writeFromFloatArrays (channels, c, held.length);
                frames = held.length;
            }
            else
            {
                ok = r > 0 && writeResampled (*writer, held, r, sampleRate);
                frames = r > 0 ? (juce::int64) std::llround ((double) held.length * sampleRate / r) : 0;
            }
            // Called explicitly because the writer's destructor would discard the result. finish()
            // stands first so that it also runs when ok is already false.
            if (auto* mp3 = dynamic_cast<Mp3EncoderAudioFormat::Writer*> (writer.get()))
                ok = mp3->finish() && ok;
            // Deleting the writer completes the header and closes the file, which checkWritten()
            // needs in order to read it whole.
            writer.reset();
            return ok && checkWritten (fmt, temp, c, frames, fmt == getMp3EncoderFormat());
        });
        return written ? 1 : failure;
    };

    const int result = attempt (format, f, metadata, quality);
    if (result >= 0)
        return result == 1;

    // The format refused the settings: WAV under the same name, no tags, default quality.
    f = f.withFileExtension (".wav");
    auto* wav = formatManager->findFormatForFileExtension (".wav");
    return wav != nullptr && attempt (wav, f, {}, 0) == 1;
}

juce::ThreadPoolJob::JobStatus SaveAudioFilesJob::runJob()
{
    bool anyFailed = false, cancelled = false;
    const size_t n = juce::jmin (sources.size(), fileNames.size());
    for (size_t i = 0; i < n; ++i)
    {
        const bool saved = saveOne (i);
        if (task != nullptr)
            task->setProgress (-1.0);
        // Looked at only after a file ends, so a stop request lets the current file finish; that
        // file then gets no FileDone even if it was saved.
        if (shouldStopWork())
        {
            cancelled = true;
            break;
        }
        if (saved)
            post (fileNames[i], SaveAudioFilesTask::FileDone);
        else
            anyFailed = true;
    }
    // Cancelled outranks Failed. If only the second of three files fails, the callback gets
    // FileDone twice and then Failed; with no files at all it gets AllDone.
    post ({}, cancelled ? SaveAudioFilesTask::Cancelled : anyFailed ? SaveAudioFilesTask::Failed : SaveAudioFilesTask::AllDone);
    if (task != nullptr)
        task->setProgress (1.0);
    return jobHasFinished;
}
