// MP3 decoding figures: the fast reader against the general reader and the
// mpg123 command line on the same 5-minute file, and the time a song load
// takes to its first audible chunk. Run by hand: build/bench/mp3_decode_bench
#include "audio/AudioFileLoader.h"
#include "audio/MP3ReaderFast.h"
#include "audio/Mp3EncoderAudioFormat.h"
#include "core/ProgressMonitoredThreadPool.h"
#include <JuceHeader.h>
#include <cstdio>

namespace
{
    // Fractional milliseconds from an arbitrary starting point, so only the difference between two
    // calls means anything.
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    // A 5-minute stereo "song": a few partials with a slow tremolo and some noise.
    juce::File makeSong (const juce::File& folder)
    {
        // 44100 * 300 gives 13,230,000 samples per channel, about 106 MB for the two float
        // channels.
        const int rate = 44100, length = rate * 300;
        juce::AudioBuffer<float> b (2, length);
        // The fixed seed gives the encoder the same noise on every run, which keeps figures from
        // separate runs comparable.
        juce::Random rng (1);
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            // The tremolo factor swings between 0 and 1 every two seconds. With the noise of at
            // most 0.01 the peak stays under 0.36, so nothing clips at 16 bits.
            const double v = 0.2 * std::sin (2 * M_PI * 220 * t) + 0.1 * std::sin (2 * M_PI * 331 * t)
                             + 0.05 * std::sin (2 * M_PI * 1250 * t) * (0.5 + 0.5 * std::sin (2 * M_PI * 0.5 * t));
            b.setSample (0, i, (float) v + 0.02f * (rng.nextFloat() - 0.5f));
            b.setSample (1, i, (float) (0.8 * v) + 0.02f * (rng.nextFloat() - 0.5f));
        }
        const auto file = folder.getChildFile ("five-minutes.mp3");
        Mp3EncoderAudioFormat mp3 (juce::File (TF_LAME_EXECUTABLE));
        std::unique_ptr<juce::AudioFormatWriter> w (mp3.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 18));
        w->writeFromAudioSampleBuffer (b, 0, length);
        // finish() belongs to the concrete writer, hence the cast; the reference form throws
        // std::bad_cast if the format returned another type.
        dynamic_cast<Mp3EncoderAudioFormat::Writer&> (*w).finish();
        return file;
    }

    // Decodes the whole file in 32768-sample reads; returns {open ms, total ms}.
    std::pair<double, double> decodeAll (std::function<std::unique_ptr<juce::AudioFormatReader>()> open, juce::int64& length)
    {
        const auto t0 = nowMs();
        auto reader = open();
        const auto t1 = nowMs();
        // Handed back through the reference, because the caller needs it to work out the speed
        // against real time.
        length = reader->lengthInSamples;
        juce::AudioBuffer<float> block ((int) reader->numChannels, 32768);
        // The last read is cut to what is left: 13,230,000 samples make 403 full blocks and one of
        // 24,496.
        for (juce::int64 pos = 0; pos < length; pos += 32768)
            reader->read (&block, 0, (int) juce::jmin ((juce::int64) 32768, length - pos), pos, true, true);
        // The total counts from t0, so it includes the opening time as well as the block's
        // allocation.
        return { t1 - t0, nowMs() - t0 };
    }

    // Keeps the minimum, since interruptions by other work can only add time. The two figures are
    // minimised separately and may come from different runs: (3, 900) and (5, 880) give (3, 880).
    template <typename F>
    std::pair<double, double> best (int runs, F f)
    {
        std::pair<double, double> b { 1e30, 1e30 };
        for (int i = 0; i < runs; ++i)
        {
            auto r = f();
            b = { std::min (b.first, r.first), std::min (b.second, r.second) };
        }
        return b;
    }
}

int main()
{
    // Sets up the message manager that the load timing at the end pumps; it has to outlive
    // everything below.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile tempFolder;
    const auto folder = tempFolder.getFile();
    // TemporaryFile only picks an unused path; this makes a directory of it.
    folder.createDirectory();
    std::printf ("encoding a 5-minute stereo MP3 with lame...\n");
    const auto file = makeSong (folder);
    std::printf ("file: %.1f MB\n", (double) file.getSize() / 1e6);

    const int runs = 5;
    juce::int64 length = 0;
    auto fast = best (runs, [&] {
        return decodeAll ([&] { return MP3ReaderFast::createFor (new juce::FileInputStream (file), true); }, length);
    });
    // Taken from the fast reader's length before the general runs overwrite it; every speed below
    // divides this same figure. 300 s decoded in 600 ms is 500x.
    const double seconds = (double) length / 44100.0;
    auto general = best (runs, [&] {
        return decodeAll ([&] {
            juce::MP3AudioFormat f;
            return std::unique_ptr<juce::AudioFormatReader> (f.createReaderFor (new juce::FileInputStream (file), true));
        }, length);
    });

    const juce::File mpg123 ("/usr/bin/mpg123");
    // Stays negative when the program is not installed, which drops its rows from the table.
    double cli = -1;
    if (mpg123.existsAsFile())
    {
        cli = 1e30;
        for (int i = 0; i < runs; ++i)
        {
            juce::ChildProcess p;
            const auto t0 = nowMs();
            // The clock is already running, so launching the process counts too. Flags of 0
            // capture no output, so the child cannot stall on a full pipe.
            if (! p.start (juce::StringArray { mpg123.getFullPathName(), "-q", "-O", "/dev/null", file.getFullPathName() }, 0))
                break;
            p.waitForProcessToFinish (120000);
            cli = std::min (cli, nowMs() - t0);
        }
    }

    std::printf ("\n%-28s %10s %12s %14s\n", "decoder", "open ms", "decode ms", "x real time");
    std::printf ("%-28s %10.1f %12.1f %14.0f\n", "fast reader (libmpg123)", fast.first, fast.second, seconds * 1000 / fast.second);
    std::printf ("%-28s %10.1f %12.1f %14.0f\n", "general reader (JUCE)", general.first, general.second, seconds * 1000 / general.second);
    if (cli > 0)
        std::printf ("%-28s %10s %12.1f %14.0f\n", "mpg123 command line", "-", cli, seconds * 1000 / cli);
    if (cli > 0)
        std::printf ("fast reader / mpg123 command line: %.2fx the time (target: within 1.3x)\n", fast.second / cli);

    // The same decode into one song-sized buffer, as the load job does it.
    {
        // The "allocate" figure covers opening the reader as well as allocating the buffer.
        const auto t0 = nowMs();
        auto reader = MP3ReaderFast::createFor (new juce::FileInputStream (file), true);
        const int n = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> song (2, n);
        const auto t1 = nowMs();
        // The source takes ownership of the reader and deletes it, so the length has to be read
        // before this. It keeps its own read position, which is why the loop passes only the place
        // to write.
        juce::AudioFormatReaderSource src (reader.release(), true);
        src.prepareToPlay (32768, 44100.0);
        for (int pos = 0; pos < n; pos += 32768)
            src.getNextAudioBlock (juce::AudioSourceChannelInfo (&song, pos, juce::jmin (32768, n - pos)));
        std::printf ("decode into one song buffer: allocate %.1f ms, decode %.1f ms\n", t1 - t0, nowMs() - t1);
    }
    {
        // Here opening and allocation stay outside the timing. The buffer starts uninitialised, so
        // the cost of first touching its memory falls within the decode figure.
        auto reader = MP3ReaderFast::createFor (new juce::FileInputStream (file), true);
        const int n = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> song (2, n);
        const auto t1 = nowMs();
        for (int pos = 0; pos < n; pos += 32768)
            reader->read (&song, pos, juce::jmin (32768, n - pos), pos, true, true);
        std::printf ("direct reads into one song buffer: decode %.1f ms\n", nowMs() - t1);
        juce::AudioBuffer<float> block (2, 32768);
        // A fresh reader starts at the beginning without a seek. Its one small block is reused, so
        // comparing with the figure above shows what writing to a song-sized buffer costs.
        auto reader2 = MP3ReaderFast::createFor (new juce::FileInputStream (file), true);
        const auto t2 = nowMs();
        for (int pos = 0; pos < n; pos += 32768)
            reader2->read (&block, 0, juce::jmin (32768, n - pos), pos, true, true);
        std::printf ("direct reads into one block: decode %.1f ms\n", nowMs() - t2);
    }

    // Time from asking for the song to its buffer existing and its first chunk being playable.
    ProgressMonitoredThreadPool pool;
    for (int i = 0; i < 3; ++i)
    {
        // -1 means "not reported yet". The callback writes to these by reference, so they must
        // stay alive until the load has finished.
        double started = -1, firstChunk = -1, finished = -1;
        const auto t0 = nowMs();
        AudioFileLoader::OpenAudioResource (pool, file.getFullPathName(),
                                            [&] (ReferenceCountedBuffer::Ptr, AudioFileLoader::CallbackStatus s, int, int) {
                                                const auto t = nowMs() - t0;
                                                if (s == AudioFileLoader::Started) started = t;
                                                // Progress can arrive many times; only the first one
                                                // is kept.
                                                if (s == AudioFileLoader::Progress && firstChunk < 0) firstChunk = t;
                                                if (s == AudioFileLoader::Finished) finished = t;
                                            },
                                            44100.0, 0, "Load Audio");
        // How long the call itself held up this thread, whatever loading is still to come.
        const auto opened = nowMs() - t0;
        // Runs the message loop in 5 ms slices until Finished arrives. The callback takes its own
        // times, so the slice length does not round them up.
        while (finished < 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        std::printf ("load %d: opened on the message thread %.1f ms, buffer %.1f ms, first chunk %.1f ms, whole song %.1f ms\n",
                     i + 1, opened, started, firstChunk, finished);
    }
    return 0;
}
