// Fits the built-in chord models: synthesises chord sequences with known labels
// (General MIDI soundfonts through fluidsynth, plus additive synthesis), runs them
// through the application's own chroma front end, rotates every frame to root C
// and fits one diagonal Gaussian mixture per chord quality and model set by EM.
//
//   apt-get install fluidsynth fluid-soundfont-gm timgm6mb-soundfont musescore-general-soundfont-small
//   build/tools/make_chord_models resources/binary/chords/ChordModels.bin
//
// Options: --work DIR (rendered audio, default a temporary folder), --components K
// (default 8), --songs N (rendered sequences per soundfont, default 6), --seed S,
// --fluidsynth PATH, --soundfont FILE (repeatable; default the three Debian ones),
// --text DIR (also write each set as a ".gmmtext" file for review). Renderings
// in the work folder are reused when their sequence is unchanged.
// Everything is seeded, so a rerun with the same packages gives the same models
// (up to the last bits of the floating-point sums).
#include "harmony/ChordModelFile.h"
#include "harmony/ChordRecognizer.h"
#include "core/FileSync.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
    // Produces the chord model file from generated music with known labels. compose draws a
    // sequence, which is either written as MIDI, rendered and read back, or turned into samples by
    // synthesise; collect then files its chroma frames under the chord's index in qualities. main
    // passes these frames to fit one quality at a time, scales the weights by the prior and writes
    // the sets in the order of qualities. One random generator runs through composing, synthesis
    // and fitting, so adding, removing or reordering a draw changes what follows it.
    struct Quality
    {
        const char* name;
        std::vector<int> tones; // semitones above the root
        int bass;               // semitones of the bass above the root
        double prior;           // how common the chord is in songs, the commonest 1
    };

    // The model order of the file.
    const std::vector<Quality> qualities {
        { "7", { 0, 4, 7, 10 }, 0, 0.6 },           { "maj/3", { 0, 4, 7 }, 4, 0.15 },       { "min/5", { 0, 3, 7 }, 7, 0.05 },
        { "dim", { 0, 3, 6 }, 0, 0.08 },             { "maj/5", { 0, 4, 7 }, 7, 0.1 },       { "min", { 0, 3, 7 }, 0, 1.0 },
        { "min/b3", { 0, 3, 7 }, 3, 0.05 },          { "maj", { 0, 4, 7 }, 0, 1.0 },         { "sus4", { 0, 5, 7 }, 0, 0.12 },
        { "5", { 0, 7 }, 0, 0.04 },                  { "sus2", { 0, 2, 7 }, 0, 0.06 },        { "maj6", { 0, 4, 7, 9 }, 0, 0.08 },
        { "1", { 0 }, 0, 0.02 },                     { "aug", { 0, 4, 8 }, 0, 0.04 },         { "maj/7", { 0, 4, 7 }, 11, 0.05 },
        { "min7", { 0, 3, 7, 10 }, 0, 0.6 },        { "maj/2", { 0, 4, 7 }, 2, 0.03 },       { "min/b7", { 0, 3, 7 }, 10, 0.05 },
        { "min11", { 0, 3, 7, 10, 14, 17 }, 0, 0.04 }, { "maj7", { 0, 4, 7, 11 }, 0, 0.4 },  { "maj/b7", { 0, 4, 7 }, 10, 0.05 },
        { "#9", { 0, 4, 7, 10, 15 }, 0, 0.03 },      { "maj9", { 0, 4, 7, 11, 14 }, 0, 0.06 }, { "13", { 0, 4, 7, 10, 14, 21 }, 0, 0.04 },
        { "11", { 0, 7, 10, 14, 17 }, 0, 0.04 },     { "min9", { 0, 3, 7, 10, 14 }, 0, 0.06 }, { "minmaj7", { 0, 3, 7, 11 }, 0, 0.03 },
        { "dim7", { 0, 3, 6, 9 }, 0, 0.08 },         { "#11", { 0, 4, 7, 11, 18 }, 0, 0.02 }, { "9", { 0, 4, 7, 10, 14 }, 0, 0.1 },
        { "hdim7", { 0, 3, 6, 10 }, 0, 0.1 },       { "b9", { 0, 4, 7, 10, 13 }, 0, 0.03 },  { "maj13", { 0, 4, 7, 11, 14, 21 }, 0, 0.03 },
        { "min13", { 0, 3, 7, 10, 14, 21 }, 0, 0.03 },
    };

    // The label for a stretch of audio: times in seconds, quality as an index into qualities and
    // root as a pitch class from 0 to 11. collect relies on these matching the notes exactly.
    struct ChordEvent
    {
        double start, end;
        int quality, root;
    };

    // Channels count from 0: 0 is the accompaniment, 1 the bass, 2 the melody and 9 the drums.
    // Times are in seconds, and pitch and velocity are MIDI values.
    struct Note
    {
        int channel;
        double start, end;
        int pitch, velocity;
    };

    // Programs count from 0, as MIDI sends them, so 32 here is General MIDI's acoustic bass, which
    // the printed list numbers 33.
    const int chordPrograms[] = { 0, 1, 2, 4, 5, 6, 11, 16, 17, 19, 21, 24, 25, 26, 27, 29, 46, 48, 49, 50, 52, 61, 88, 89, 90, 91 };
    const int bassPrograms[] = { 32, 33, 34, 35, 36, 38, 39, 43 };
    const int leadPrograms[] = { 52, 53, 56, 65, 68, 71, 73, 80, 81 };

    // A random sequence of chords with accompaniment, bass, melody and drums.
    struct Sequence
    {
        std::vector<ChordEvent> chords;
        std::vector<Note> notes;
        std::vector<int> programs; // per channel 0..2
        bool drums = false;
        double length = 0;
    };

    // Walks through the events with t as the start of the current chord, appending one label and
    // then the notes of each part. Notes are therefore grouped by chord and part, not sorted by
    // time.
    Sequence compose (std::mt19937& rng, int events)
    {
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        // Gives 0 to n - 1, so n must be at least 1.
        auto pick = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (rng); };
        Sequence s;
        // A braced list is evaluated from left to right, which keeps the three draws in a fixed
        // order.
        s.programs = { chordPrograms[pick (std::size (chordPrograms))], bassPrograms[pick (std::size (bassPrograms))],
                       leadPrograms[pick (std::size (leadPrograms))] };
        s.drums = unit (rng) < 0.5;
        const bool melody = unit (rng) < 0.6;
        const bool bassLine = unit (rng) < 0.85;
        // Tempo lies between 70 and 169 beats a minute; a draw of 50 gives 120, so a beat of 0.5
        // s.
        const double beat = 60.0 / (70 + pick (100));
        const int style = pick (4); // 0 sustained, 1 repeated, 2 arpeggio, 3 stabs
        double t = 0.2;
        for (int e = 0; e < events; ++e)
        {
            // Qualities are drawn evenly, whatever their prior, so rare chords get as much
            // material as common ones: 220 events over 34 qualities is about six of each per
            // sequence.
            const int q = pick ((int) qualities.size()), root = pick (12);
            const int beats = 2 + pick (5);
            const double end = t + beats * beat;
            s.chords.push_back ({ t, end, q, root });
            const auto& quality = qualities[(size_t) q];

            // Voicing: a random inversion and octave, sometimes spread.
            const int base = 48 + pick (13);
            std::vector<int> voicing;
            const int rotate = pick ((int) quality.tones.size());
            for (size_t i = 0; i < quality.tones.size(); ++i)
            {
                // Starting at a random tone makes the inversion. The remainder folds extensions
                // into one octave, so a ninth, 14, becomes 2.
                const int tone = quality.tones[(i + (size_t) rotate) % quality.tones.size()] % 12;
                // The lowest pitch at or above base with the wanted pitch class. The second + 12
                // is needed because % keeps the sign of a negative difference. With base 50, root
                // 9 and the minor tones taken as 3, 7, 0, the first is 50 + 10 = 60.
                int p = base + ((root + tone - base) % 12 + 12) % 12;
                // Keeps the voicing strictly rising. In the same example the next tones come out
                // as 52 and 57 and are lifted to 64 and 69, giving 60, 64, 69.
                while (! voicing.empty() && p <= voicing.back())
                    p += 12;
                voicing.push_back (p);
            }
            // Lifting the second note opens the chord up; it may then lie above the third, so the
            // voicing is no longer sorted. Chords of one or two notes stay close.
            if (unit (rng) < 0.3 && voicing.size() > 2)
                voicing[1] += 12;
            const int velocity = 55 + pick (40);
            // Style 0 acts on the first beat only and holds to just before the chord's end. Style
            // 2 plays two notes a beat, each ringing one beat beyond its slot, so the last ones
            // sound into the next chord. Style 3 strikes on beats 0, 1, 3 and 5.
            for (int b = 0; b < beats; ++b)
            {
                const double bt = t + b * beat;
                if (style == 0 && b == 0)
                    for (int p : voicing)
                        s.notes.push_back ({ 0, bt, end - 0.02, p, velocity });
                else if (style == 1)
                    for (int p : voicing)
                        s.notes.push_back ({ 0, bt, bt + beat * 0.9, p, velocity });
                else if (style == 2)
                    for (int k = 0; k < 2; ++k)
                        s.notes.push_back ({ 0, bt + k * beat / 2, bt + (k + 1) * beat / 2 + beat,
                                             voicing[(size_t) ((b * 2 + k) % (int) voicing.size())], velocity });
                else if (style == 3 && (b % 2 == 1 || b == 0))
                    for (int p : voicing)
                        s.notes.push_back ({ 0, bt, bt + beat * 0.4, p, velocity });
            }
            if (bassLine)
            {
                const int bassPc = (root + quality.bass) % 12;
                // Puts the bass between 28 and 39. For maj/3 on root 7 the bass class is 11, and
                // 28 + 7 gives 35.
                const int low = 28 + ((bassPc - 28) % 12 + 12) % 12;
                // The sustained style takes one step over the whole chord, so it gets a single
                // long bass note.
                for (int b = 0; b < beats; b += (style == 0 ? beats : 1))
                {
                    // Slash chords keep their bass; others sometimes walk to the fifth.
                    int p = low;
                    // Takes the third listed tone, or the last one of a shorter chord: 7 for maj
                    // and for the bare fifth, 6 for dim. The single-note quality has nothing to
                    // move to and is left out by the size test.
                    if (quality.bass == 0 && b % 2 == 1 && unit (rng) < 0.4 && quality.tones.size() > 1)
                        p = low + quality.tones[std::min<size_t> (2, quality.tones.size() - 1)] % 12;
                    const double len = style == 0 ? beats * beat : beat;
                    s.notes.push_back ({ 1, t + b * beat, t + b * beat + len * 0.95, p, 70 + pick (30) });
                }
            }
            if (melody)
                for (int b = 0; b < beats; ++b)
                {
                    if (unit (rng) < 0.3)
                        continue;
                    // Mostly chord tones, sometimes a neighbour.
                    int pc = (root + quality.tones[(size_t) pick ((int) quality.tones.size())]) % 12;
                    // Moves up two semitones or down one; the + 12 keeps the result from going
                    // negative when 0 moves down.
                    if (unit (rng) < 0.2)
                        pc = (pc + (unit (rng) < 0.5 ? 2 : -1) + 12) % 12;
                    // Places the melody between 72 and 83, above the bass.
                    const int p = 72 + ((pc - 72) % 12 + 12) % 12;
                    s.notes.push_back ({ 2, t + b * beat, t + (b + 1) * beat * 0.98, p, 60 + pick (30) });
                }
            if (s.drums)
                for (int b = 0; b < beats; ++b)
                {
                    const double bt = t + b * beat;
                    // Index 9 is MIDI channel 10, the General MIDI drum channel, where pitch
                    // selects the instrument: 36 and 38 alternate by beat, with 42 on each half
                    // beat. The drums make no random draws.
                    s.notes.push_back ({ 9, bt, bt + 0.1, b % 2 == 0 ? 36 : 38, 90 });
                    s.notes.push_back ({ 9, bt, bt + 0.05, 42, 60 });
                    s.notes.push_back ({ 9, bt + beat / 2, bt + beat / 2 + 0.05, 42, 50 });
                }
            t = end;
        }
        // Leaves room for notes that outlast the final chord. The longest overhang is one beat of
        // an arpeggio, at most 60 / 70 = 0.86 s.
        s.length = t + 1.0;
        return s;
    }

    // Returns false if the file can't be opened or written. The fixed tempo turns seconds straight
    // into ticks: the first chord, at 0.2 s, starts at tick 192.
    bool writeMidi (const Sequence& s, const juce::File& file)
    {
        constexpr double ticksPerSecond = 960.0; // tempo 60 BPM at 960 ticks a beat
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);
        for (int ch = 0; ch < 3; ++ch)
            track.addEvent (juce::MidiMessage::programChange (ch + 1, s.programs[(size_t) ch]), 0.0);
        for (const auto& n : s.notes)
        {
            // JUCE counts MIDI channels from 1, so the stored channel is raised by one.
            track.addEvent (juce::MidiMessage::noteOn (n.channel + 1, n.pitch, (juce::uint8) n.velocity), n.start * ticksPerSecond);
            track.addEvent (juce::MidiMessage::noteOff (n.channel + 1, n.pitch), n.end * ticksPerSecond);
        }
        // A MIDI track stores the time between successive events, so they have to be in time order
        // first.
        track.sort();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        // FileOutputStream appends to an existing file, so an old one must be removed or the new
        // data would follow it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && midi.writeTo (out);
    }

    // Returns the average of the channels, or an empty vector if no reader can be made, in which
    // case rate is left untouched.
    std::vector<float> readMono (const juce::File& file, double& rate)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};
        rate = reader->sampleRate;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        // Starts at zero because the channels are added into it below.
        std::vector<float> mono ((size_t) buffer.getNumSamples());
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::addWithMultiply (mono.data(), buffer.getReadPointer (c),
                                                          1.0f / buffer.getNumChannels(), buffer.getNumSamples());
        return mono;
    }

    // Additive synthesis of the same sequence: harmonic tones with a random
    // spectral slope, soft drums and some noise.
    std::vector<float> synthesise (const Sequence& s, std::mt19937& rng, double rate)
    {
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        std::vector<float> out ((size_t) (s.length * rate), 0.0f);
        // Per channel, the ratio between one harmonic and the next: at 0.5 the amplitudes run 1,
        // 0.5, 0.25. The array has three entries, for channels 0 to 2.
        const double slope[3] = { 0.4 + 0.5 * unit (rng), 0.5 + 0.3 * unit (rng), 0.3 + 0.5 * unit (rng) };
        // One detuning of up to 5 cents either way for the whole sequence.
        const double cents = (unit (rng) - 0.5) * 10.0;
        for (const auto& n : s.notes)
        {
            // The end is clamped to the buffer, so a note running past it is cut off instead of
            // writing out of bounds.
            const size_t a = (size_t) (n.start * rate), b = std::min (out.size(), (size_t) (n.end * rate));
            if (n.channel == 9)
            {
                // A drum hit lasts 80 ms whatever its note length. Pitch 36 is a decaying 60 Hz
                // sine and the others are decaying noise, with 42 quieter.
                for (size_t i = a; i < std::min (out.size(), a + (size_t) (0.08 * rate)); ++i)
                {
                    const double env = std::exp (-(double) (i - a) / (0.02 * rate));
                    const double v = n.pitch == 36 ? std::sin (2 * M_PI * 60 * (double) (i - a) / rate) : unit (rng) * 2 - 1;
                    out[i] += (float) (0.3 * env * v * (n.pitch == 42 ? 0.3 : 1.0));
                }
                // Must skip the tonal part, where channel 9 would index past the end of slope.
                continue;
            }
            const double f0 = 440.0 * std::pow (2.0, (n.pitch - 69 + cents / 100.0) / 12.0);
            const double amp = n.velocity / 127.0 * (n.channel == 1 ? 0.35 : 0.15);
            // Stops below half the sample rate, since higher partials would alias to wrong
            // pitches. At 11025 Hz the limit is 5512.5 Hz, so pitch 83, near 988 Hz, gets five
            // harmonics.
            for (int h = 1; h <= 8 && f0 * h < rate / 2; ++h)
            {
                const double ha = amp * std::pow (slope[n.channel], h - 1);
                const double w = 2 * M_PI * f0 * h / rate;
                for (size_t i = a; i < b; ++i)
                {
                    const double t = (double) (i - a) / rate;
                    // A 10 ms rise, an exponential decay and a 20 ms fall at the end; the ramps
                    // avoid clicks, which would spread energy over the whole chroma.
                    const double env = std::min (1.0, t / 0.01) * std::exp (-t * 0.8) * std::min (1.0, (double) (b - i) / (0.02 * rate));
                    out[i] += (float) (ha * env * std::sin (w * (double) (i - a)));
                }
            }
        }
        for (auto& v : out)
            v += (float) ((unit (rng) - 0.5) * 0.004);
        return out;
    }

    // Rotated chroma rows per quality and per model set.
    using Samples = std::vector<std::vector<std::vector<std::array<double, 12>>>>; // [set][quality][row]

    // Adds one row for each usable frame of each chord, for each model set, and returns false if
    // the analysis gives no result. Rows accumulate over calls, so samples ends up holding the
    // frames of all the sequences.
    bool collect (const std::vector<float>& mono, double rate, const Sequence& s, Samples& samples)
    {
        auto params = ChordRecognitionParams::builtIn();
        params.writeChroma = 0;
        auto recognizer = ChordRecognizer::analyse (mono.data(), (int) mono.size(), rate, params, 440.0, 0.0f, {});
        if (recognizer == nullptr)
            return false;
        const double period = 1.0 / recognizer->getFramesPerSecond();
        // samples needs at least this many sets; main sizes it from the same built-in parameters.
        for (int set = 0; set < recognizer->getNumModelSets(); ++set)
        {
            const auto& chroma = recognizer->getFrameChroma (set);
            // Leaves out the first 0.15 s and last 0.1 s of a chord, where frames may mix
            // neighbouring chords. The shortest chord, two beats at 169 beats a minute, lasts 0.71
            // s and still keeps about 0.46 s.
            for (const auto& c : s.chords)
                for (int t = (int) std::ceil ((c.start + 0.15) / period); t * period < c.end - 0.1 && t < chroma.rows; ++t)
                {
                    std::array<double, 12> row {};
                    // Turns the row so that bin 0 is the root, which lets the twelve roots share
                    // one model. For root 7, row[4] reads bin 11, the major third.
                    for (int k = 0; k < 12; ++k)
                        row[(size_t) k] = chroma.at (t, (k + c.root) % 12);
                    samples[(size_t) set][(size_t) c.quality].push_back (row);
                }
        }
        return true;
    }

    // Diagonal GMM by EM from k-means++ seeds; the variances have a floor so no
    // component collapses onto a few identical frames.
    std::unique_ptr<GaussianMixtureDiagonal> fit (const std::vector<std::array<double, 12>>& x, int K, std::mt19937& rng,
                                                  const char* name)
    {
        constexpr double varianceFloor = 2e-3;
        constexpr int iterations = 40;
        const size_t n = x.size();
        // Asks for about 30 rows per component: 100 rows reduce a K of 8 to 3. The result is never
        // below 1, but x itself must not be empty, which main's check ensures.
        K = std::max (1, std::min<int> (K, (int) n / 30));
        auto dist2 = [] (const std::array<double, 12>& a, const std::array<double, 12>& b) {
            double d = 0;
            for (size_t k = 0; k < 12; ++k)
                d += (a[k] - b[k]) * (a[k] - b[k]);
            return d;
        };
        std::vector<std::array<double, 12>> mean;
        mean.push_back (x[std::uniform_int_distribution<size_t> (0, n - 1) (rng)]);
        // Squared distance from each row to its closest mean so far. The huge start value lets the
        // first comparison replace it.
        std::vector<double> nearest (n, 1e300);
        while ((int) mean.size() < K)
        {
            double total = 0;
            for (size_t i = 0; i < n; ++i)
            {
                // Only the newest mean has to be compared, as the earlier ones are already in the
                // minimum.
                nearest[i] = std::min (nearest[i], dist2 (x[i], mean.back()));
                total += nearest[i];
            }
            // Picks a row with a chance proportional to its distance. For distances 1, 3, 6 and r
            // = 3.5, taking off 1 leaves 2.5, which is not above 3, so the second row is chosen.
            // The bound on chosen keeps rounding from running off the end, and identical rows,
            // with a total of 0, give the first row.
            double r = std::uniform_real_distribution<double> (0.0, total) (rng);
            size_t chosen = 0;
            for (; chosen + 1 < n && r > nearest[chosen]; ++chosen)
                r -= nearest[chosen];
            mean.push_back (x[chosen]);
        }

        std::array<double, 12> globalVar {};
        {
            std::array<double, 12> m {};
            for (const auto& v : x)
                for (size_t k = 0; k < 12; ++k)
                    m[k] += v[k] / (double) n;
            for (const auto& v : x)
                for (size_t k = 0; k < 12; ++k)
                    globalVar[k] += (v[k] - m[k]) * (v[k] - m[k]) / (double) n;
        }
        std::vector<std::array<double, 12>> var ((size_t) K);
        // The components start with the same spread, that of the whole data, and differ only in
        // their means.
        for (auto& v : var)
            for (size_t k = 0; k < 12; ++k)
                v[k] = std::max (globalVar[k], varianceFloor);
        std::vector<double> weight ((size_t) K, 1.0 / K);
        // One row of K shares per sample, indexed i * K + c; after the E step each row sums to 1.
        std::vector<double> resp (n * (size_t) K);

        // Runs a fixed number of rounds with no test for convergence.
        for (int it = 0; it < iterations; ++it)
        {
            // E step in logs.
            for (size_t i = 0; i < n; ++i)
            {
                double best = -1e300;
                for (int c = 0; c < K; ++c)
                {
                    // Needs a weight above zero, which the M step keeps up even for an empty
                    // component.
                    double l = std::log (weight[(size_t) c]);
                    for (size_t k = 0; k < 12; ++k)
                    {
                        const double d = x[i][k] - mean[(size_t) c][k];
                        l -= 0.5 * (std::log (2 * M_PI * var[(size_t) c][k]) + d * d / var[(size_t) c][k]);
                    }
                    resp[i * (size_t) K + (size_t) c] = l;
                    best = std::max (best, l);
                }
                // Subtracting the best log before exp makes the largest term 1, so the sum can't
                // underflow to zero. Logs of -800 and -801 would both become 0 directly, but this
                // way give 1 and 0.37, hence shares of 0.73 and 0.27.
                double sum = 0;
                for (int c = 0; c < K; ++c)
                    sum += (resp[i * (size_t) K + (size_t) c] = std::exp (resp[i * (size_t) K + (size_t) c] - best));
                for (int c = 0; c < K; ++c)
                    resp[i * (size_t) K + (size_t) c] /= sum;
            }
            // M step.
            for (int c = 0; c < K; ++c)
            {
                double nk = 0;
                std::array<double, 12> m {}, v {};
                for (size_t i = 0; i < n; ++i)
                {
                    const double r = resp[i * (size_t) K + (size_t) c];
                    nk += r;
                    for (size_t k = 0; k < 12; ++k)
                        m[k] += r * x[i][k];
                }
                // A component that owns practically nothing keeps its old mean and variance, since
                // dividing by nk would be meaningless. Its small nonzero weight leaves it able to
                // win rows later.
                if (nk < 1e-6)
                {
                    weight[(size_t) c] = 1e-6;
                    continue;
                }
                for (size_t k = 0; k < 12; ++k)
                    m[k] /= nk;
                // A second pass is needed because the variance is measured around the new mean.
                for (size_t i = 0; i < n; ++i)
                {
                    const double r = resp[i * (size_t) K + (size_t) c];
                    for (size_t k = 0; k < 12; ++k)
                        v[k] += r * (x[i][k] - m[k]) * (x[i][k] - m[k]);
                }
                for (size_t k = 0; k < 12; ++k)
                    v[k] = std::max (v[k] / nk, varianceFloor);
                mean[(size_t) c] = m;
                var[(size_t) c] = v;
                weight[(size_t) c] = nk / (double) n;
            }
            // The weights may not add up to 1 once an empty component has been given its minimum,
            // so they are rescaled.
            double total = 0;
            for (double w : weight)
                total += w;
            for (double& w : weight)
                w /= total;
        }

        auto model = std::make_unique<GaussianMixtureDiagonal>();
        model->name = name;
        for (int c = 0; c < K; ++c)
        {
            GaussianComponent g;
            g.dimension = 12;
            g.mean.assign (mean[(size_t) c].begin(), mean[(size_t) c].end());
            g.variance.assign (var[(size_t) c].begin(), var[(size_t) c].end());
            model->components.push_back (g);
            model->weights.push_back (weight[(size_t) c]);
        }
        model->finalise();
        return model;
    }

    // Returns the exit code, so that main can report and leave in one statement.
    int fail (const std::string& message)
    {
        std::fprintf (stderr, "make_chord_models: %s\n", message.c_str());
        return 1;
    }
}

// Reads the options, gathers frames from rendered and then additive sequences, fits the sets and
// writes the output last. A failure on the way returns 1 before the output file is touched.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File out, work;
    juce::File fluidsynth ("/usr/bin/fluidsynth");
    std::vector<juce::File> soundfonts;
    juce::File textDir;
    int components = 8, songs = 6, additive = 6;
    unsigned seed = 29;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // An option lacking its value matches no branch and ends in the usage message, as does a
        // second output name.
        const bool hasValue = i + 1 < argc;
        // Advances i past the value, so it may be called only once per option and after hasValue
        // has been checked.
        auto file = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]); };
        if (a == "--work" && hasValue)
            work = file();
        else if (a == "--fluidsynth" && hasValue)
            fluidsynth = file();
        else if (a == "--soundfont" && hasValue)
            soundfonts.push_back (file());
        else if (a == "--text" && hasValue)
            textDir = file();
        else if (a == "--components" && hasValue)
            components = std::clamp (std::atoi (argv[++i]), 1, GaussianMixtureDiagonal::maxComponents);
        else if (a == "--songs" && hasValue)
            songs = std::max (0, std::atoi (argv[++i]));
        else if (a == "--additive" && hasValue)
            additive = std::max (0, std::atoi (argv[++i]));
        else if (a == "--seed" && hasValue)
            seed = (unsigned) std::atoi (argv[++i]);
        else if (a.rfind ("--", 0) != 0 && out == juce::File())
            out = juce::File::getCurrentWorkingDirectory().getChildFile (a);
        else
            return fail ("usage: make_chord_models OUT.bin [--work DIR] [--components K] [--songs N] [--additive N] "
                         "[--seed S] [--fluidsynth PATH] [--soundfont FILE]... [--text DIR]");
    }
    if (out == juce::File())
        return fail ("no output file given");
    // The default soundfonts are used only if none was named, and those not installed are passed
    // over. Their number affects how many sequences are drawn, and so the random state from there
    // on.
    if (soundfonts.empty())
        for (auto* path : { "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                            "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3" })
            if (juce::File (path).existsAsFile())
                soundfonts.emplace_back (path);
    std::unique_ptr<juce::TemporaryFile> tempFolder;
    if (work == juce::File())
    {
        tempFolder = std::make_unique<juce::TemporaryFile> ("chord_models");
        work = tempFolder->getFile();
    }
    work.createDirectory();

    std::mt19937 rng (seed);
    const int setCount = ChordRecognitionParams::builtIn().modelSetCount;
    // Indexed by set, then by quality, with empty row lists for collect to fill.
    Samples samples ((size_t) setCount, std::vector<std::vector<std::array<double, 12>>> (qualities.size()));
    const int eventsPerSong = 220;

    int rendered = 0;
    // Without the fluidsynth program the loop doesn't run at all, and the additive sequences are
    // the only material.
    for (size_t f = 0; f < soundfonts.size() && fluidsynth.existsAsFile(); ++f)
        for (int song = 0; song < songs; ++song)
        {
            // Composed even when the rendering is reused, because the draws must advance the
            // generator for the sequences that follow.
            const auto sequence = compose (rng, eventsPerSong);
            const auto midi = work.getChildFile ("train_" + juce::String ((int) f) + "_" + juce::String (song) + ".mid");
            const auto wav = midi.withFileExtension ("wav");
            if (! writeMidi (sequence, midi))
                return fail ("cannot write " + midi.getFullPathName().toStdString());
            // A rendering left in the work folder by an earlier run of the same sequence is reused.
            juce::MemoryBlock previous;
            const auto midiCopy = midi.withFileExtension ("mid.done");
            const bool reuse = wav.existsAsFile() && midiCopy.loadFileAsData (previous) && midi.hasIdenticalContentTo (midiCopy);
            juce::ChildProcess process;
            // Reverb and chorus are switched off so that a chord doesn't blur into the next one. A
            // list of arguments needs no shell quoting for paths with spaces.
            const juce::StringArray args { fluidsynth.getFullPathName(), "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.6",
                                           "-r", "44100", "-F", wav.getFullPathName(), soundfonts[f].getFullPathName(),
                                           midi.getFullPathName() };
            if (! reuse)
            {
                // The flags of 0 leave the program's output uncaptured, so there is no pipe to
                // drain while waiting. The limit is ten minutes per rendering.
                if (! process.start (args, 0) || ! process.waitForProcessToFinish (600000) || process.getExitCode() != 0)
                    return fail ("fluidsynth failed on " + midi.getFullPathName().toStdString());
                // The copy is made only after a successful rendering, and it is what the reuse
                // test compares with on the next run.
                midi.copyFileTo (midiCopy);
            }
            double rate = 0;
            const auto mono = readMono (wav, rate);
            if (mono.empty() || ! collect (mono, rate, sequence, samples))
                return fail ("cannot analyse " + wav.getFullPathName().toStdString());
            std::printf ("rendered %s\n", wav.getFileName().toRawUTF8());
            std::fflush (stdout);
            ++rendered;
        }
    for (int song = 0; song < additive; ++song)
    {
        const auto sequence = compose (rng, eventsPerSong);
        // Rendered at 11025 Hz, and collect must be given the same rate or pitches and frame times
        // would be wrong.
        const auto mono = synthesise (sequence, rng, 11025.0);
        if (! collect (mono, 11025.0, sequence, samples))
            return fail ("cannot analyse an additive sequence");
        std::printf ("synthesised sequence %d\n", song);
        std::fflush (stdout);
    }
    if (rendered == 0 && additive == 0)
        return fail ("nothing to fit (no fluidsynth or soundfont, and --additive 0)");

    std::vector<GmmModelList> sets;
    for (int set = 0; set < setCount; ++set)
    {
        auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
        for (size_t q = 0; q < qualities.size(); ++q)
        {
            const auto& x = samples[(size_t) set][q];
            // Also guards fit, which can't draw a first mean from an empty list.
            if (x.size() < 30)
                return fail (std::string ("too few frames for ") + qualities[q].name);
            auto model = fit (x, components, rng, qualities[q].name);
            // The mixtures carry the chord's prior in their weights, so a rare
            // chord (a bare fifth, a single note) has to fit clearly better
            // than a common one before it is chosen.
            for (auto& w : model->weights)
                w *= qualities[q].prior;
            // fit finalised the model with weights summing to 1, so this is repeated once they
            // have changed. They now sum to the prior: 0.05 for min/5 against 1 for maj, a
            // handicap of ln 20, about 3.0, in log likelihood.
            model->finalise();
            list->push_back (std::move (model));
        }
        if (textDir != juce::File())
        {
            textDir.createDirectory();
            WriteTextModels (textDir.getChildFile ("ChordModels" + juce::String (set) + ".gmmtext").getFullPathName().toStdString(),
                             *list);
        }
        sets.push_back (list);
        std::printf ("fitted set %d (%zu frames of the first quality)\n", set, samples[(size_t) set][0].size());
    }

    // Tells the two failures apart: false means the models weren't written to the temporary file,
    // true that the step after that failed.
    bool written = false;
    if (! FileSync::writeThroughTemporary (out, 0, [&] (const juce::File& temp) {
            std::ofstream stream (temp.getFullPathName().toStdString(), std::ios::binary);
            written = WriteChordModels (stream, ChordRecognitionParams::builtIn(), sets);
            return written;
        }))
        return fail ((written ? "cannot replace " : "cannot write ") + out.getFullPathName().toStdString());
    std::printf ("wrote %s (%lld bytes)\n", out.getFullPathName().toRawUTF8(), (long long) out.getSize());
    return 0;
}
