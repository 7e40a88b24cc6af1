/*
 * Renders a song one beat at a time: a section's letter picks a Style, the bar picks one of its
 * two chords, and the samples of a beat sum the chord's partials, the drums and optional noise.
 * Beat times and section starts come from the same beat length as the audio, so they match it. One
 * Noise runs through the whole song from a fixed seed, so equal arguments give equal audio.
 */
#include "support/SyntheticForm.h"

#include <cmath>
#include <cstdint>

namespace
{
    constexpr int rate = 11025;
    constexpr double pi = 3.14159265358979323846;

    // Equal temperament from note 69 at 440 Hz; 12 notes lower, note 57 gives 220 Hz.
    double midiHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    struct Style
    {
        int chords[2][4];   // two chords a section, one a bar in turn (MIDI notes)
        int partials;       // brightness
        double decay;       // per-second decay of each note
        bool hats, kick, snare;
    };

    const Style styles[] = {
        // A: C major and G major, bright plucked tones, kick on every beat.
        { { { 48, 60, 64, 67 }, { 43, 59, 62, 67 } }, 6, 2.5, false, true, false },
        // B: A minor and F major, dull held tones, hi-hats on eighths and a backbeat.
        { { { 45, 57, 60, 64 }, { 41, 57, 60, 65 } }, 2, 0.3, true, false, true },
        // C: D major and E major, reedy tones, kick and hats.
        { { { 50, 62, 66, 69 }, { 52, 64, 68, 71 } }, 9, 1.0, true, true, false },
        // D: E flat minor and B flat minor, soft, no drums.
        { { { 51, 63, 66, 70 }, { 46, 61, 65, 70 } }, 3, 0.6, false, false, false },
    };

    struct Noise
    {
        uint32_t state = 12345;
        float next()
        {
            // The unsigned product wraps modulo 2^32, which the generator relies on. The top 24
            // bits are then scaled to the range from -1 up to just below 1.
            state = state * 1664525u + 1013904223u;
            return (float) ((state >> 8) / 16777216.0 * 2.0 - 1.0);
        }
    };
}

SyntheticForm makeSyntheticForm (const std::string& form, int barsPerSection, double noiseLevel, int beatsPerBar)
{
    SyntheticForm song;
    const double beat = 60.0 / song.tempo;
    const int beatsPerSection = barsPerSection * beatsPerBar;
    const double sectionSeconds = beatsPerSection * beat;
    // With the defaults a section has 32 beats of 0.5 s, so 16 s or 176400 samples.
    const size_t length = (size_t) std::llround (sectionSeconds * (double) form.size() * rate);
    song.audio.assign (length, 0.0f);
    Noise noise;

    for (size_t s = 0; s < form.size(); ++s)
    {
        // The mask keeps the index within the four styles: 'E' gives 4 & 3 = 0 and plays as 'A'.
        const Style& style = styles[(form[s] - 'A') & 3];
        const double sectionStart = (double) s * sectionSeconds;
        if (s > 0)
            song.boundaries.push_back (sectionStart);
        for (int b = 0; b < beatsPerSection; ++b)
        {
            const double t0 = sectionStart + b * beat;
            const auto& chord = style.chords[(b / beatsPerBar) % 2];
            const size_t first = (size_t) std::llround (t0 * rate);
            const size_t count = (size_t) std::llround (beat * rate);
            // A beat of 5512.5 samples rounds up to 5513, so neighbouring beats can share a
            // sample, which the later one overwrites. The last beat of a 176400-sample song starts
            // at 170888 and would run one sample past the end without the second test.
            for (size_t i = 0; i < count && first + i < length; ++i)
            {
                const double t = (double) i / rate;
                // Phase follows song time, so a repeated note goes on without a phase jump, while
                // t restarts the decay on the beat.
                const double global = (double) (first + i) / rate;
                double v = 0.0;
                for (int note : chord)
                {
                    const double f = midiHz (note);
                    // Partials stop near 5011 Hz, below the 5512.5 Hz Nyquist limit, so none folds
                    // back as a false tone.
                    for (int h = 1; h <= style.partials && f * h < rate / 2.2; ++h)
                        v += std::sin (2.0 * pi * f * h * global) / h;
                }
                v *= 0.06 * std::exp (-style.decay * t);
                if (style.kick && t < 0.12)
                    v += 0.5 * std::sin (2.0 * pi * (60.0 + 80.0 * std::exp (-30.0 * t)) * t) * std::exp (-25.0 * t);
                if (style.snare && (b % 2) == 1 && t < 0.15)
                    v += 0.25 * noise.next() * std::exp (-30.0 * t);
                if (style.hats)
                {
                    const double te = std::fmod (t, beat / 2);
                    if (te < 0.04)
                        v += 0.08 * noise.next() * std::exp (-80.0 * te);
                }
                if (noiseLevel > 0.0)
                    v += noiseLevel * noise.next();
                song.audio[first + i] = (float) v;
            }
        }
    }
    // Multiplying instead of adding up keeps rounding errors from growing. A beat at the very end
    // is left out: 16 s gives 32 beats, the last at 15.5 s.
    for (size_t b = 0; (double) b * beat < (double) length / rate; ++b)
        song.beats.push_back ((double) b * beat);
    return song;
}
