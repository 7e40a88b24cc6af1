// Writes the fourteen metronome click sounds as small mono 16-bit WAV files,
// each at its own sample rate and length in samples (the table below). Every sound is synthesised from a fixed recipe with a
// fixed noise seed, so rerunning the tool reproduces the files byte for byte.
//
//   make_click_sounds <output folder>
//
// Each click starts at its first sample (no lead-in), so the click lands
// exactly where the metronome triggers it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
    // The rate of the sound being made: set by each recipe before it builds.
    int sampleRate = 44100;
    constexpr double twoPi = 6.283185307179586;

    struct Noise
    {
        uint32_t state;
        double next()  // uniform in [-1, 1)
        {
            state = state * 1664525u + 1013904223u;
            return (double) (state >> 8) / 8388608.0 - 1.0;
        }
    };

    using Buffer = std::vector<double>;

    // An empty sound of exactly `length` samples at `rate`.
    Buffer silence (int rate, int length)
    {
        sampleRate = rate;
        return Buffer ((size_t) length, 0.0);
    }

    // A decaying partial: amplitude a, frequency f (optionally gliding down to
    // f * glideTo over the sound), exponential decay time constant tau.
    void addPartial (Buffer& b, double a, double f, double tau, double glideTo = 1.0)
    {
        double phase = 0.0;
        const double n = (double) b.size();
        for (size_t i = 0; i < b.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            const double freq = f * (1.0 + (glideTo - 1.0) * (double) i / n);
            b[i] += a * std::exp (-t / tau) * std::sin (phase);
            phase += twoPi * freq / sampleRate;
        }
    }

    // Noise burst through a one-pole high-pass (hp > 0) or low-pass (lp > 0) filter.
    void addNoise (Buffer& b, double a, double tau, uint32_t seed, double hpHz, double lpHz)
    {
        Noise noise { seed };
        double lpState = 0.0, hpPrevIn = 0.0, hpPrevOut = 0.0;
        const double lpCoef = lpHz > 0 ? 1.0 - std::exp (-twoPi * lpHz / sampleRate) : 1.0;
        const double hpCoef = hpHz > 0 ? std::exp (-twoPi * hpHz / sampleRate) : 0.0;
        for (size_t i = 0; i < b.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            double x = noise.next();
            lpState += lpCoef * (x - lpState);
            x = lpState;
            if (hpHz > 0)
            {
                const double y = hpCoef * (hpPrevOut + x - hpPrevIn);
                hpPrevIn = x;
                hpPrevOut = y;
                x = y;
            }
            b[i] += a * std::exp (-t / tau) * x;
        }
    }

    // Short fade at the very end so no click ends on a step.
    void finish (Buffer& b, double peak)
    {
        const size_t fade = std::min<size_t> (b.size() / 4, (size_t) (0.005 * sampleRate));
        for (size_t i = 0; i < fade; ++i)
            b[b.size() - 1 - i] *= (double) i / (double) fade;
        double max = 0.0;
        for (double s : b)
            max = std::max (max, std::abs (s));
        if (max > 0.0)
            for (double& s : b)
                s *= peak / max;
    }

    bool writeWav (const std::string& path, const Buffer& b, int rate)
    {
        FILE* f = std::fopen (path.c_str(), "wb");
        if (f == nullptr)
            return false;
        auto u32 = [f] (uint32_t v) { unsigned char c[4] = { (unsigned char) v, (unsigned char) (v >> 8), (unsigned char) (v >> 16), (unsigned char) (v >> 24) }; std::fwrite (c, 1, 4, f); };
        auto u16 = [f] (uint16_t v) { unsigned char c[2] = { (unsigned char) v, (unsigned char) (v >> 8) }; std::fwrite (c, 1, 2, f); };
        const uint32_t dataBytes = (uint32_t) b.size() * 2;
        std::fwrite ("RIFF", 1, 4, f); u32 (36 + dataBytes);
        std::fwrite ("WAVEfmt ", 1, 8, f); u32 (16);
        u16 (1); u16 (1); u32 ((uint32_t) rate); u32 ((uint32_t) rate * 2); u16 (2); u16 (16);
        std::fwrite ("data", 1, 4, f); u32 (dataBytes);
        for (double s : b)
        {
            const long v = std::lround (std::max (-1.0, std::min (1.0, s)) * 32767.0);
            u16 ((uint16_t) (int16_t) v);
        }
        const bool ok = std::ferror (f) == 0;
        return std::fclose (f) == 0 && ok;
    }

    struct Sound
    {
        const char* file;
        Buffer samples;
        int rate;
    };

    std::vector<Sound> makeSounds()
    {
        std::vector<Sound> sounds;
        auto add = [&] (const char* file, Buffer b, double peak) { finish (b, peak); sounds.push_back ({ file, std::move (b), sampleRate }); };

        { Buffer b = silence (44100, 5090); addPartial (b, 1.0, 1750, 0.020); addPartial (b, 0.25, 4400, 0.008); add ("click01_clave_lo.wav", b, 0.8); }
        { Buffer b = silence (44100, 5090); addPartial (b, 1.0, 2500, 0.016); addPartial (b, 0.25, 6300, 0.006); add ("click02_clave_hi.wav", b, 0.8); }
        { Buffer b = silence (44100, 4882); addNoise (b, 1.0, 0.010, 3u, 1500, 0); addPartial (b, 0.5, 2100, 0.006); add ("click03_snap.wav", b, 0.8); }
        { Buffer b = silence (44100, 4119); addNoise (b, 1.0, 0.060, 4u, 5000, 0);
          for (double f : { 5300.0, 6900.0, 8100.0, 9400.0 }) addPartial (b, 0.15, f, 0.050);
          add ("click04_tambourine.wav", b, 0.7); }
        { Buffer b = silence (44100, 10962); addPartial (b, 1.0, 820, 0.018); addNoise (b, 0.6, 0.004, 5u, 800, 0); add ("click05_stick_lo.wav", b, 0.8); }
        { Buffer b = silence (48000, 11961); addPartial (b, 1.0, 1400, 0.014); addNoise (b, 0.6, 0.004, 6u, 1200, 0); add ("click06_stick_hi.wav", b, 0.8); }
        { Buffer b = silence (44100, 7480); addPartial (b, 1.0, 1050, 0.025); addPartial (b, 0.45, 2830, 0.012); addPartial (b, 0.2, 4550, 0.006); add ("click07_block.wav", b, 0.8); }
        { Buffer b = silence (44100, 7480); addPartial (b, 1.0, 140, 0.045, 0.55); addNoise (b, 0.3, 0.003, 8u, 0, 900); add ("click08_thud.wav", b, 0.9); }
        { Buffer b = silence (44100, 7480); addPartial (b, 1.0, 880, 0.020); add ("click09_blip_lo.wav", b, 0.7); }
        { Buffer b = silence (44100, 7480); addPartial (b, 1.0, 1760, 0.016); add ("click10_blip_hi.wav", b, 0.7); }
        { Buffer b = silence (44100, 7480); addPartial (b, 1.0, 420, 0.014, 0.5); add ("click11_pop_lo.wav", b, 0.8); }
        { Buffer b = silence (44100, 7480); addPartial (b, 1.0, 840, 0.011, 0.5); add ("click12_pop_hi.wav", b, 0.8); }
        { Buffer b = silence (44100, 459); addNoise (b, 1.0, 0.0015, 13u, 2000, 0); add ("click13_click.wav", b, 0.8); }
        { Buffer b = silence (44100, 167); addNoise (b, 1.0, 0.003, 14u, 0, 2500); add ("click14_soft_click.wav", b, 0.45); }
        return sounds;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const auto& sound : makeSounds())
    {
        const auto path = folder + "/" + sound.file;
        if (! writeWav (path, sound.samples, sound.rate))
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
