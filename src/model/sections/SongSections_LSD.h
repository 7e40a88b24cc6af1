// The Laplacian section analysis of one song: beat-synchronous harmonic
// constant-Q and MFCC features, a recurrence graph, spectral clustering into
// levels of 2 to 13 clusters and, optionally, fused and aligned levels of segments.
#pragma once

#include "dsp/Block2d.h"
#include "sections/SectionLsdParams.h"
#include "sections/SectionSegment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SongSections_LSD
{
public:
    virtual ~SongSections_LSD() = default;

    // audio: mono samples at sampleRate (only 11025 Hz is supported). beatTimes
    // in seconds, ascending (none or a last beat before 10 s: false). progress
    // gets percentages (10, 20 … 95) and answers true to stop: then false.
    // True when clusterLabels (and, with fuseLevels, levels) were made. One run per analyser.
    bool run (const std::vector<float>& audio, int sampleRate, const std::vector<double>* beatTimes, int beatsPerBar,
              int minClusters, int maxClusters, const SectionLsdParams* params, float tempo,
              const std::function<bool (int)>& progress, const std::string& debugFolder, bool dumpSwitch);
    bool run (const std::vector<double>& audio, int sampleRate, const std::vector<double>* beatTimes, int beatsPerBar,
              int minClusters, int maxClusters, const SectionLsdParams* params, float tempo,
              const std::function<bool (int)>& progress, const std::string& debugFolder, bool dumpSwitch);

    // Seconds each fused level keeps at least: 8, 4 (three levels), 2 (three
    // levels) and then 1 bar, less one beat.
    static std::vector<float> minSectionDurations (int levels, int beatsPerBar, float tempo);

    // A grid of more than `most` beat intervals taken `g` beats at a time, the
    // fewest that keep it within `most`; its first and last boundary stay.
    // A very long song's matrices grow with the square of its intervals and
    // their decomposition with the cube.
    static void coarsenBeatGrid (std::vector<int32_t>& frames, std::vector<double>& times, int most);

    // The neighbour count of the recurrence for n beat intervals, before the cap at n - 1.
    static int neighbourCount (int n, int neighbourWidth, int numNeighbours);

    SectionLsdParams settings;
    double duration = 0.0; // whole seconds
    int minClusters = 2;
    int maxClusters = 13;
    std::vector<double> beatTimes; // one per beat frame, plus the song end
    std::vector<int32_t> beatFrames;
    std::shared_ptr<Block2d<int>> clusterLabels; // levels x beat intervals
    std::vector<SectionLevel> levels;

    static constexpr int hop = 256;
    // Beat intervals the recurrence is built on at most (4096 are some 34
    // minutes at 120 BPM): a longer song's are taken a few beats at a time.
    static constexpr int maxIntervals = 4096;
    static constexpr int numBands = 252;
    static constexpr int bandsPerOctave = 36;
    static constexpr double lowestFrequency = 32.703; // C1

private:
    template <typename Sample>
    bool runOn (const Sample* audio, long long count, int sampleRate, const std::vector<double>* beatTimes, int beatsPerBar,
                int minClusters, int maxClusters, const SectionLsdParams* params, float tempo,
                const std::function<bool (int)>& progress, const std::string& debugFolder, bool dumpSwitch);
};
