// Runs a stem separation network over a recording of any length: overlapping
// chunks with mirrored ends, window-weighted overlap-add of every stem.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <string>
#include <vector>

class OnnxRuntimeEngine;
struct OnnxRuntimeRunContext;

class StemSplitter
{
public:
    int sampleRate = 44100;
    int numChannels = 2;
    int chunkSize = 352800;
    double overlapSeconds = 0.1;
    juce::StringArray stemNames; // in the network's output order

    struct SourceView
    {
        const std::vector<float>* samples = nullptr; // planar: channel 0, then channel 1, ...
        int numChannels = 0;
        int numSamples = 0;
        double sampleRate = 0.0;
    };

    struct Result
    {
        bool ok = false;
        bool cancelled = false;
        std::string message;
        // One vector per stem, [channel][padded sample] (C × P floats each), so
        // each stem can be normalised in place and handed on without a copy.
        std::vector<std::vector<float>> stemSums;
        std::vector<float> weightSums; // P floats
        int numChannels = 0;
        int sourceSamples = 0;
        int paddedSamples = 0;
        int padOffset = 0;
        int validSamples = 0;
        int chunksProcessed = 0;
        double elapsedMs = 0.0;
    };

    // The chunk layout of one call.
    struct Geometry
    {
        int chunkLength = 0;    // L
        int overlap = 0;        // F
        int hop = 0;            // H
        int crossFade = 0;      // X
        int paddedSamples = 0;  // P
        int padOffset = 0;      // F when the source is mirror-extended, else 0
        int numChunks = 0;      // K
    };

    // L from the model's first input (its dimension 2 when fixed), else chunkSize.
    int chunkLengthFor (const OnnxRuntimeEngine& engine) const;
    Geometry geometryFor (int chunkLength, int numSourceSamples) const;
    // The base window of a chunk: ones with linear ramps of X samples at both ends.
    static std::vector<float> baseWindow (int chunkLength, int crossFade);

    Result separateSourceToResult (OnnxRuntimeEngine& engine,
                                   const SourceView& source,
                                   std::function<void (const std::string& status, int percent)> progress,
                                   std::function<bool()> cancel,
                                   OnnxRuntimeRunContext* runContext) const;
};
