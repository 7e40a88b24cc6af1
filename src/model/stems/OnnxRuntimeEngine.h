// One ONNX Runtime inference session for the stem separation: loads a model
// file with fixed session options and runs single-input, single-output
// inferences over buffers that it owns and reuses from chunk to chunk.
#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct OrtEnv;
struct OrtSession;
struct OrtMemoryInfo;
struct OrtValue;
struct OrtRunOptions;

struct OnnxRuntimeResult
{
    bool ok = false;
    juce::String message;
};

struct OnnxRuntimeTensorInfo
{
    juce::String name;
    juce::String typeName;
    juce::String shapeText;
    std::vector<int64_t> dims;
};

struct OnnxRuntimeModelInfo
{
    juce::String modelPath;
    size_t inputCount = 0;
    size_t outputCount = 0;
    juce::String executionProvider;
    std::vector<OnnxRuntimeTensorInfo> inputs;
    std::vector<OnnxRuntimeTensorInfo> outputs;
};

// Cancel support of a running separation. The run options are shared by every
// inference of the owner; another thread may set their terminate request
// (under the mutex) while a run is inside ONNX Runtime.
struct OnnxRuntimeRunContext
{
    // Throws std::runtime_error when ONNX Runtime cannot create the run options.
    OnnxRuntimeRunContext();
    ~OnnxRuntimeRunContext();
    OnnxRuntimeRunContext (const OnnxRuntimeRunContext&) = delete;
    OnnxRuntimeRunContext& operator= (const OnnxRuntimeRunContext&) = delete;

    // Set or clear the terminate request under the mutex; throw std::runtime_error
    // with ONNX Runtime's message after unlocking when that fails.
    void setTerminate();
    void unsetTerminate();

    std::atomic<bool> cancelRequested { false };
    std::mutex mutex;
    OrtRunOptions* runOptions = nullptr;
};

class OnnxRuntimeEngine
{
public:
    using OutputHandler = std::function<OnnxRuntimeResult (const float* data, size_t count, const int64_t* shape, size_t rank)>;

    OnnxRuntimeEngine();
    virtual ~OnnxRuntimeEngine();
    OnnxRuntimeEngine (const OnnxRuntimeEngine&) = delete;
    OnnxRuntimeEngine& operator= (const OnnxRuntimeEngine&) = delete;

    // Creates the environment on first use, then the session. Never throws.
    OnnxRuntimeResult loadModel (const juce::String& modelPath, const char* logId);

    // One inference of the first input into the first output. Never throws.
    // Virtual so that tests can stand in for the network.
    virtual OnnxRuntimeResult run (const std::vector<float>& input,
                           const std::vector<int64_t>& inputShape,
                           const std::vector<int64_t>& outputShape,
                           OnnxRuntimeRunContext* runContext,
                           const OutputHandler& onOutput);

    // Drops the session and the model description; the environment stays.
    void reset();
    // Drops the cached tensors, their buffers and the memory description.
    void releaseRunState();

    virtual bool hasSession() const noexcept { return session != nullptr; }
    bool hasEnvironment() const noexcept { return env != nullptr; }
    virtual const OnnxRuntimeModelInfo& getModelInfo() const noexcept { return modelInfo; }
    const juce::String& getVersion() const noexcept { return version; }
    const juce::String& getStatus() const noexcept { return status; }

    // The cached tensors, so callers can tell whether a run reused them.
    const OrtValue* getInputTensor() const noexcept { return inputTensor; }
    const OrtValue* getOutputTensor() const noexcept { return outputTensor; }

    // Intra-op threads for a process allowed this many processors (its
    // affinity mask): one a processor up to 8; above that half of them, 4 to 16.
    static int intraOpThreadsFor (unsigned int processors);

private:
    OrtEnv* env = nullptr;
    OrtSession* session = nullptr;
    OrtMemoryInfo* memoryInfo = nullptr;
    OnnxRuntimeModelInfo modelInfo;
    std::string inputName;
    std::string outputName;
    std::vector<int64_t> inputShape;
    std::vector<float> inputBuffer;
    OrtValue* inputTensor = nullptr;
    std::vector<int64_t> outputShape;
    std::vector<float> outputBuffer;
    OrtValue* outputTensor = nullptr;
    juce::String version;
    juce::String status { "ONNX Runtime not initialized" };

    void releaseSession();
    void replaceTensor (OrtValue*& tensor, std::vector<float>& buffer, std::vector<int64_t>& shape,
                        const std::vector<int64_t>& newShape, size_t count);
};

// The inputs (or outputs) of a session with their names, types and shapes.
std::vector<OnnxRuntimeTensorInfo> describeTensors (OrtSession* session, bool inputs);

// Checks that a shape is non-empty and positive and counts its elements.
OnnxRuntimeResult validateTensorShape (const int64_t* first, const int64_t* last, const char* name, size_t& elementCount);
