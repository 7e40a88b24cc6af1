// Wall time and peak memory of separating a song with the built-in stem model,
// through the same backend the application uses. Run it on two cores with
//
//   taskset -c 0,1 build/bench/stem_separation_bench [minutes, default 4] [--normal] [--model FILE]
//
// The song is synthesised (a bass line, a chord, a melody and noise hits) so
// no audio file is needed; --normal uses the 0.1 s overlap instead of the
// half-chunk overlap of high quality.
#include "stems/Tessera_Backend.h"

#include <JuceHeader.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace
{
    long peakMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    }

    std::vector<float> makeSong (int n)
    {
        std::vector<float> planar ((size_t) n * 2);
        juce::uint32 noise = 12345;
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 44100.0;
            const int bar = (int) (t / 2.0) % 4;
            constexpr double steps[] = { 0, 5, 7, 3 };
            const double root = 55.0 * std::pow (2.0, steps[bar] / 12.0);
            double x = 0.25 * std::sin (twoPi * root * t);
            for (double m : { 4.0, 5.0, 6.0 })
                x += 0.05 * std::sin (twoPi * root * m * t);
            x += 0.1 * std::sin (twoPi * root * 8.0 * t * (1.0 + 0.003 * std::sin (twoPi * 5.0 * t)));
            const double sinceHit = std::fmod (t, 0.5);
            noise = noise * 1664525u + 1013904223u;
            if (sinceHit < 0.05)
                x += 0.4 * std::exp (-sinceHit * 80.0) * ((double) (noise >> 8) / (double) (1u << 24) - 0.5);
            planar[(size_t) i] = (float) x;
            planar[(size_t) (n + i)] = (float) (x * 0.9);
        }
        return planar;
    }
}

int main (int argc, char** argv)
{
    double minutes = 4.0;
    bool high = true;
    juce::File model (juce::String (TF_SOURCE_DIR) + "/resources/runtime/assets4.dat");
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        if (a == "--normal")
            high = false;
        else if (a == "--model" && i + 1 < argc)
            model = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            minutes = a.getDoubleValue();
    }

    const int n = (int) (minutes * 60.0 * 44100.0);
    auto song = makeSong (n);
    const long before = peakMegabytes();

    Tessera_Backend backend;
    backend.setModelPath (model.getFullPathName().toWideCharPointer());
    backend.setHighQuality (high ? 1 : 0);
    const float* channels[] = { song.data(), song.data() + n };
    StemBufferMap stems;

    const auto start = std::chrono::steady_clock::now();
    const bool ok = backend.Process (channels, n, stems, {});
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    backend.releaseEngine();

    if (! ok)
    {
        std::fprintf (stderr, "separation failed\n");
        return 1;
    }
    std::printf ("%.1f min, %s quality, %u processors: %.2f s wall (%.3f x the song), peak %ld MB (%ld MB before separating; the stems alone are %ld MB)\n",
                 minutes, high ? "high" : "normal", juce::SystemStats::getNumCpus(), seconds, seconds / (minutes * 60.0),
                 peakMegabytes(), before, (long) ((int64_t) n * 2 * 4 * (int64_t) sizeof (float) >> 20));
    return 0;
}
