// Whether a recording holds anything the analyses can find (beats, pitches,
// chords): digital silence and steady noise hold nothing, and analysing them
// only makes up results.
#pragma once

#include <cstddef>

class AudioContent
{
public:
    enum class Kind
    {
        music,   // something to analyse somewhere in it
        silence, // no sample above the silence floor
        noise    // only silence and steady noise (no tone, no changes in level)
    };

    // Judged a few seconds at a time; one stretch with a tone or with a
    // changing level is enough for music. Works at any rate of at least
    // 8 kHz; shorter than a tenth of a second is taken as music.
    static Kind judge (const double* samples, std::size_t count, double sampleRate);
    static Kind judge (const float* samples, std::size_t count, double sampleRate);

    // What one stretch measures, for the judgement and its tests.
    struct Stretch
    {
        bool silent = true;
        int levelJumps = 0;           // short frames more than levelJumpDb louder or softer than the one before
        double spectralPeaksDb = 0.0; // standard deviation of the spectrum about its smooth envelope
    };
    static Stretch measure (const float* samples, std::size_t count, double sampleRate);

    // Where a stretch counts as steady noise: a noise may start or end in it.
    static constexpr double levelJumpDb = 4.0;
    static constexpr int steadyLevelJumps = 2;
    static constexpr double flatSpectrumDb = 1.5;
    static constexpr double stretchSeconds = 3.0;
};
