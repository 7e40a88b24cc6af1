// The interface of a stem separation backend, and the guarded call that the
// separation job makes on a pool thread.
#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProgressMonitorTask;
struct SourceSeparationProcessor;

// Stem name to one stereo stem at 44100 Hz, planar: N left samples, then N right.
using StemBufferMap = std::map<std::string, std::shared_ptr<std::vector<float>>>;

class SourceSeparation_Backend
{
public:
    virtual ~SourceSeparation_Backend() = default;

    virtual std::vector<int> getSupportedStemCounts() const = 0;
    virtual int getStemCountForNames (const std::vector<std::string>& names) = 0;
    // The display order of the stems of a model with this many stems.
    virtual std::vector<std::string> getStemNames (int stemCount) = 0;
    virtual std::vector<std::string> getAllStemNames() = 0;
    virtual void setModelPath (const std::wstring& path) = 0;
    virtual void clearModelPath() = 0;
    // Frees the inference engine's memory; the model is loaded again when needed.
    virtual void releaseEngine() = 0;
    virtual void setHighQuality (int quality) = 0;
    virtual int reservedQuery() const = 0;
    // Separates a stereo recording at 44100 Hz. True when result was replaced
    // by the stems; on failure or cancel result is left as it was.
    virtual bool Process (const float** channels, int numSamples, StemBufferMap& result,
                          std::shared_ptr<ProgressMonitorTask> task) = 0;
    // Stops a running Process from another thread.
    virtual void cancelProcessing() = 0;
    // Why the last Process failed, in words for the user (a model that does
    // not load, too little memory, ...); empty when it did not fail, was
    // cancelled, or the backend cannot tell.
    virtual std::string getLastFailure() const { return {}; }
};

// Runs the processor's backend on a buffer (one channel is used for both
// sides); 0 done, 1 cancelled, 3 failed. Exceptions are caught and written to
// standard output.
int extractStemsSafely (SourceSeparationProcessor* processor, const juce::AudioBuffer<float>& audio,
                        StemBufferMap& result, std::shared_ptr<ProgressMonitorTask> task);
