// Runs a stem separation network over a recording of any length: overlapping
// chunks with mirrored ends, window-weighted overlap-add of every stem, handed
// on a stretch at a time as soon as no later chunk adds to it.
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
        // Instead of samples: one pointer a channel to numSamples samples, read
        // where they are (no copy of the song).
        const float* const* channels = nullptr;
    };

    // A stretch of padded positions [start, start + count) that no later chunk
    // adds to: sums has one row of `stride` floats per stem and channel
    // ([stem][channel]), weights the window sums of the same positions.
    struct Finished
    {
        int start = 0;
        int count = 0;
        int stride = 0;
        int numStems = 0;
        int numChannels = 0;
        int paddedSamples = 0;
        int padOffset = 0;
        const float* sums = nullptr;
        const float* weights = nullptr;
    };
    // Takes a finished stretch; an empty answer goes on, any other text ends
    // the separation as failed with that message.
    using FinishedHandler = std::function<std::string (const Finished&)>;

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

    // Every sum of the whole song at once, in the result.
    Result separateSourceToResult (OnnxRuntimeEngine& engine,
                                   const SourceView& source,
                                   std::function<void (const std::string& status, int percent)> progress,
                                   std::function<bool()> cancel,
                                   OnnxRuntimeRunContext* runContext) const;

    // The same sums, each stretch handed to onFinished in order as soon as it
    // is final, holding one chunk of them: the result carries no sums.
    Result separateSourceStreaming (OnnxRuntimeEngine& engine,
                                    const SourceView& source,
                                    const FinishedHandler& onFinished,
                                    std::function<void (const std::string& status, int percent)> progress,
                                    std::function<bool()> cancel,
                                    OnnxRuntimeRunContext* runContext) const;

private:
    // One chunk's checked network output: T = count samples from padded
    // position start, rows of `length` floats ([stem][channel]).
    struct ChunkOutput
    {
        int start = 0;
        int count = 0;
        int length = 0;
        int numStems = 0;
        int numChannels = 0;
        int paddedSamples = 0;
        int padOffset = 0;
        int hop = 0;
        bool last = false;
        const float* window = nullptr;
        const float* data = nullptr;
    };

    // The chunk loop: each output goes to onChunk; its non-empty answer fails the run.
    Result runChunks (OnnxRuntimeEngine& engine, const SourceView& source,
                      const std::function<std::string (const ChunkOutput&)>& onChunk,
                      std::function<void (const std::string& status, int percent)> progress,
                      std::function<bool()> cancel, OnnxRuntimeRunContext* runContext) const;
};
