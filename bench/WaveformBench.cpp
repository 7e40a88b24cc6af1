// Waveform view benchmark: repaint after a scroll and after a zoom, zoom to
// fit, and the memory of the summary and the tiles, for a real song and for a
// one-hour song made by repeating it. Also writes PNGs of the song and of its
// stems. Run under a display:
//   scripts/with-display.sh build/bench/waveform_bench SONG.wav [STEMS_DIR] [OUT_DIR]
#include "ui/views/WaveformViewRig.h"

#include <chrono>
#include <cstdio>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Overwrites rate with the file's own. A file without a reader ends the program with exit code
    // 1, so callers need no check.
    juce::AudioBuffer<float> readAudio (const juce::File& f, double& rate)
    {
        juce::AudioFormatManager fm;
        fm.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (f));
        if (r == nullptr)
        {
            std::fprintf (stderr, "Cannot read %s\n", f.getFullPathName().toRawUTF8());
            std::exit (1);
        }
        rate = r->sampleRate;
        juce::AudioBuffer<float> b ((int) r->numChannels, (int) r->lengthInSamples);
        r->read (&b, 0, (int) r->lengthInSamples, 0, true, true);
        return b;
    }

    double ms (Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli> (b - a).count(); }

    // Best of n runs of f, in milliseconds.
    template <typename F>
    double best (int n, F&& f)
    {
        double m = 1e9;
        for (int i = 0; i < n; ++i)
        {
            const auto a = Clock::now();
            f (i);
            m = std::min (m, ms (a, Clock::now()));
        }
        return m;
    }

    void paintOnce (WaveformView& v, juce::Image& target)
    {
        juce::Graphics g (target);
        v.paintEntireComponent (g, true);
    }

    void writePng (const juce::Image& img, const juce::File& f)
    {
        // FileOutputStream writes at the end of an existing file, so an older picture has to go
        // first.
        f.deleteFile();
        juce::FileOutputStream out (f);
        juce::PNGImageFormat().writeImageToStream (img, out);
        std::printf ("wrote %s\n", f.getFullPathName().toRawUTF8());
    }

    // The zoom and scroll ranges lie between 60 and 90.74 s whatever the length, so the song
    // should reach that far.
    void benchView (const char* label, WaveformViewRig& rig, double length)
    {
        auto& v = *rig.view;
        juce::Image target (juce::Image::RGB, v.getWidth(), v.getHeight(), true);
        // Zoom to fit: the whole song rendered from the summary.
        const double fit = best (5, [&] (int) {
            // The range 1 ms shorter comes first so that the full range is a change on every run;
            // from the second run on it would otherwise be set already.
            rig.viewArea.SetVisibleRange ({ 0.0, length - 1e-3 }, nullptr);
            rig.viewArea.SetVisibleRange ({ 0.0, length }, nullptr);
            paintOnce (v, target);
        });
        // A 30-second view: a zoom renders the tiles, a scroll copies them.
        const double zoom = best (5, [&] (int i) {
            // Lengths run from 30.01 to 30.05 s, so each run has a scale of its own and cannot
            // reuse the tiles drawn for the last one.
            rig.viewArea.SetVisibleRange ({ 60.0, 60.0 + 30.0 + 0.01 * (i + 1) }, nullptr);
            paintOnce (v, target);
        });
        // Fixes the length at 30 s and fills the tiles outside the timing; the counter is read
        // after this paint so that it shows just what scrolling adds.
        rig.viewArea.SetVisibleRange ({ 60.0, 90.0 }, nullptr);
        paintOnce (v, target);
        const auto before = v.tilesRendered;
        const double scroll = best (20, [&] (int i) {
            // Starts alternate between 60.37 and 60.74 s: the view moves on every run while its
            // length, and so the scale, stays the same.
            const double s = 60.0 + 0.37 * ((i % 2) + 1);
            rig.viewArea.SetVisibleRange ({ s, s + 30.0 }, nullptr);
            paintOnce (v, target);
        });
        const auto extraTiles = v.tilesRendered - before;
        const size_t summaryBytes = rig.summary->data->cells.size();
        size_t tileBytes = 0;
        for (auto& t : v.tileCache.tiles)
            tileBytes += (size_t) t.image.getWidth() * (size_t) t.image.getHeight() * 4;
        std::printf ("%s (%.0f s, view %dx%d): zoom to fit %.2f ms, zoom re-render %.2f ms, scroll repaint %.3f ms "
                     "(%lld tiles rendered while scrolling), summary %.1f KB, tiles %d = %.1f MB\n",
                     label, length, v.getWidth(), v.getHeight(), fit, zoom, scroll, (long long) extraTiles,
                     summaryBytes / 1024.0, v.tileCache.numTiles(), tileBytes / 1048576.0);
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: waveform_bench SONG.wav [STEMS_DIR] [OUT_DIR]\n");
        return 2;
    }
    // Has to come before the first rig and outlive them all, since JUCE components need the
    // message manager it sets up.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File song (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File out (argc > 3 ? juce::String (argv[3]) : juce::String ("/tmp/tf-waveform"));
    out.createDirectory();
    double rate = 44100.0;
    const auto audio = readAudio (song, rate);
    const double length = audio.getNumSamples() / rate;

    {
        WaveformViewRig rig (1600, 300);
        rig.loadSong (audio, rate);
        writePng (rig.snapshot(), out.getChildFile ("song-whole.png"));
        rig.viewArea.SetVisibleRange ({ 30.0, 40.0 }, nullptr);
        writePng (rig.snapshot(), out.getChildFile ("song-10s.png"));
        // At 44.1 kHz, 50 ms are 2205 samples, about 1.4 for each of 1600 pixels, so this picture
        // comes close to single samples.
        rig.viewArea.SetVisibleRange ({ 30.0, 30.05 }, nullptr);
        writePng (rig.snapshot(), out.getChildFile ("song-50ms.png"));
        benchView ("song", rig, length);
    }

    {
        // One hour: the song's summary repeated, played from a short stand-in source.
        const double hour = 3600.0;
        const auto total = (juce::int64) (hour * rate);
        WaveformViewRig rig (1600, 300);
        juce::AudioBuffer<float> head (audio.getNumChannels(), (int) rate);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            head.copyFrom (c, 0, audio, c, 0, head.getNumSamples());
        rig.loadSong (head, rate);
        auto data = std::make_shared<WaveformDisplayData> (1024, total, (int) rate, audio.getNumChannels());
        auto summary = std::make_shared<WaveformDisplay> (data, false);
        const auto a = Clock::now();
        for (juce::int64 done = 0; done < total;)
        {
            // Whole songs until the remainder is shorter: a song of 210 s is added 17 times, then
            // its first 30 s. The minimum is taken in 64 bits and fits an int, being no larger
            // than the song.
            const int n = (int) std::min<juce::int64> (audio.getNumSamples(), total - done);
            summary->addBlock (audio, 0, n);
            done += n;
        }
        std::printf ("summary of one hour built in %.0f ms\n", ms (a, Clock::now()));
        // The new summary goes in before sourceChanged notifies the view, and into rig.summary too
        // because benchView reads its size there.
        rig.thumbnails.largeThumbnail = summary;
        rig.summary = summary;
        rig.view->sourceChanged (rig.primary, false);
        // loadSong was given one second of audio, so the hour has to reach the audio length, the
        // total range and the view before benchView shows later ranges.
        rig.audio.audioLength = hour;
        rig.viewArea.totalRange = juce::Range<double> (0.0, hour);
        rig.view->audioSourceChanged (rig.primary, false, 0, hour);
        benchView ("one hour", rig, hour);
        // benchView ends on a 30-second view, so the whole hour has to be set again.
        rig.viewArea.SetVisibleRange ({ 0.0, hour }, nullptr);
        writePng (rig.snapshot(), out.getChildFile ("hour-whole.png"));
    }

    if (argc > 2)
    {
        const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        const juce::StringArray names { "Drums", "Bass", "Vocals", "the rest" };
        std::vector<juce::AudioBuffer<float>> parts;
        for (auto& n : names)
        {
            double r = rate;
            // An unreadable stem ends the program here, after the song and hour results are out.
            // The stem's own rate stays unused in r: loadStems gets the song's, so the two must
            // agree.
            parts.push_back (readAudio (dir.getChildFile (n + ".wav"), r));
        }
        WaveformViewRig rig (1600, 400);
        rig.loadSong (audio, rate);
        rig.loadStems (parts, names, rate);
        rig.header->setSize (160, 400);
        // setSize calls resized only when the size changes; the explicit call lays the header out
        // in either case.
        rig.header->resized();
        for (bool mono : { true, false })
        {
            rig.view->setStemsAsMono (mono);
            rig.viewArea.SetVisibleRange ({ 20.0, 50.0 }, nullptr);
            juce::Image both (juce::Image::RGB, 1760, 400, true);
            {
                // The inner scope ends the Graphics before writePng reads the image.
                juce::Graphics g (both);
                g.drawImageAt (rig.header->createComponentSnapshot (rig.header->getLocalBounds()), 0, 0);
                g.drawImageAt (rig.snapshot(), 160, 0);
            }
            writePng (both, out.getChildFile (mono ? "stems-mono.png" : "stems-stereo.png"));
        }
        // Index 1 is Bass in names. The loop ended with mono off and 20 to 50 s in view, so this
        // picture is in stereo.
        rig.stems.setStemMute (1, true, true);
        rig.view->setStemsColourBackground (true);
        juce::Image both (juce::Image::RGB, 1760, 400, true);
        {
            juce::Graphics g (both);
            g.drawImageAt (rig.header->createComponentSnapshot (rig.header->getLocalBounds()), 0, 0);
            g.drawImageAt (rig.snapshot(), 160, 0);
        }
        writePng (both, out.getChildFile ("stems-bass-muted-colour-bg.png"));
    }
    return 0;
}
