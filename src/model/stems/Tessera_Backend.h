// The stem separation backend: runs the stem model file through ONNX Runtime
// in overlapping chunks and derives "the rest" for the four-stem model.
#pragma once

#include "OnnxRuntimeEngine.h"
#include "SourceSeparation_Backend.h"

#include <functional>
#include <mutex>
#include <string>

class Tessera_Backend : public SourceSeparation_Backend
{
public:
    // Throws std::runtime_error when ONNX Runtime cannot create the run options.
    Tessera_Backend();
    ~Tessera_Backend() override;

    std::vector<int> getSupportedStemCounts() const override { return { 4, 6 }; }
    int getStemCountForNames (const std::vector<std::string>& names) override;
    std::vector<std::string> getStemNames (int stemCount) override;
    std::vector<std::string> getAllStemNames() override { return getStemNames (6); }
    void setModelPath (const std::wstring& path) override;
    void clearModelPath() override;
    void releaseEngine() override;
    void setHighQuality (int quality) override;
    int reservedQuery() const override { return 0; }
    bool Process (const float** channels, int numSamples, StemBufferMap& result,
                  std::shared_ptr<ProgressMonitorTask> task) override;
    void cancelProcessing() override;
    std::string getLastFailure() const override;

    // One final stretch of every stem, in song order: channels[2 m + c] holds
    // count samples of stem names[m], channel c, from sample start on. An empty
    // answer goes on; any other text ends the separation as failed with it.
    using StemStretchHandler = std::function<std::string (const std::vector<std::string>& names, int start, int count,
                                                          const float* const* channels)>;
    // Process without holding the stems: each stretch goes to onStretch as
    // soon as no later chunk changes it, so the memory the separation holds
    // does not grow with the song. False on failure or cancel.
    bool processStreaming (const float** channels, int numSamples, const StemStretchHandler& onStretch,
                           std::shared_ptr<ProgressMonitorTask> task);

    // The network's output order of the stems of a model with this many stems.
    static std::vector<std::string> getModelOutputNames (int stemCount);

    int getStemCount() const;
    std::wstring getModelPath() const;
    bool isHighQuality() const;
    // The chunk overlap in seconds for a chunk of this many samples.
    double overlapSecondsFor (int chunkLength) const;
    static double overlapSeconds (int chunkLength, bool highQuality);
    juce::String getStatusText() const { return engine.getStatus(); }
    const OnnxRuntimeEngine& getEngine() const noexcept { return engine; }

    // Bytes a separation of this many samples holds at its peak besides the
    // caller's audio and the network's own working memory: the stems and one
    // chunk's working buffers (the chunk's alone when the stems are streamed).
    static int64_t workingBytesFor (int numSamples, int stemCount, bool streamed = false);
    // Free memory in bytes, or -1 when unknown; replaceable for tests.
    std::function<int64_t()> availableMemoryBytes;

private:
    OnnxRuntimeEngine engine;
    OnnxRuntimeRunContext runContext;

    mutable std::mutex configLock;
    std::wstring modelPath;
    int highQuality = 1;
    int stemCount = 6;
    // A release asked for while Process runs waits for the run to end, so the
    // session is never freed under a running inference.
    bool processing = false;
    std::string lastFailure;   // guarded by configLock
    bool resetWhenDone = false;

    void resetEngineOrDefer();
    bool separate (const float** channels, int numSamples, const StemStretchHandler& onStretch,
                   std::shared_ptr<ProgressMonitorTask> task, bool streamed);
};
