// Places the bar lines in a list of beats: chooses 3 or 4 beats per bar and
// which beat is the first downbeat, from the song's beat features.
#pragma once

#include <vector>

class DownbeatEstimator
{
public:
    struct Bars
    {
        int beatsPerBar = 4;
        int firstDownbeat = 0; // index of the first beat numbered 1
    };

    // features: frames × featuresPerFrame, frame-major, lowest band first, at
    // framesPerSecond; beats in seconds, ascending.
    static Bars estimate (const std::vector<float>& features, int numFrames, int featuresPerFrame,
                          double framesPerSecond, const std::vector<double>& beats);

    // The number (1 = downbeat) of beat index i.
    static int beatNumber (const Bars& bars, int i) noexcept
    {
        const int m = bars.beatsPerBar > 0 ? bars.beatsPerBar : 4;
        return ((i - bars.firstDownbeat) % m + m) % m + 1;
    }
};
