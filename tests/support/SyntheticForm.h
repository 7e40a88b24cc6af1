// A synthetic song at 11025 Hz for the section analysis: eight-bar sections
// at 120 beats a minute, each with its own chords, timbre and drum pattern,
// played in a given order with an exact beat grid, in 4/4 or another meter
// (the chord changes on every bar line).
#pragma once

#include <string>
#include <vector>

struct SyntheticForm
{
    std::vector<float> audio;  // mono, 11025 Hz
    std::vector<double> beats; // every beat, from 0 s
    std::vector<double> boundaries; // section starts after the first
    float tempo = 120.0f;
};

// form: one letter per section, 'A' to 'D' (e.g. "ABABCB").
SyntheticForm makeSyntheticForm (const std::string& form, int barsPerSection = 8, double noiseLevel = 0.0,
                                 int beatsPerBar = 4);
