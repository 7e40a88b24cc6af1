/*
 * Loads an ONNX model into a CPU session and pushes float buffers through it, turning failures of
 * the C API into results with a message. Statuses go through check, which throws, and loadModel
 * and run catch at their outer edge. loadModel describes a new session before that session
 * replaces the old one, and run uses the first input and output name found there. The input and
 * output tensors wrap vectors that the engine owns, and they live on while the shapes stay the
 * same. Release order matters: tensors go before their buffers, the session before its
 * environment.
 */
#include "OnnxRuntimeEngine.h"

#include "stems/OnnxRuntimeTelemetry.h"

#include <onnxruntime_c_api.h>
#include <cpu_provider_factory.h>

#include <sched.h>
#include <stdexcept>
#include <thread>

namespace
{
    // The oldest API table that holds every call made here.
    constexpr uint32_t apiVersion = 25;

    const OrtApi& ort()
    {
        // Looked up once, on the first call. GetApi gives null when the library is older than the
        // requested table; the null is kept too, so later calls throw again instead of reading
        // through it.
        static const OrtApi* api = OrtGetApiBase()->GetApi (apiVersion);
        if (api == nullptr)
            throw std::runtime_error ("ONNX Runtime does not offer API version 25");
        return *api;
    }

    // Takes ownership of the status. Null is ONNX Runtime's success value; anything else ends as
    // an exception, so callers need their handles in a holder or a catch block by then.
    void check (OrtStatus* status)
    {
        if (status == nullptr)
            return;
        // The message text belongs to the status, so it is copied before the status is released.
        std::string message = ort().GetErrorMessage (status);
        ort().ReleaseStatus (status);
        throw std::runtime_error (message);
    }

    juce::String elementTypeName (ONNXTensorElementDataType type)
    {
        // Switching on the int lets element types that have no case here reach the default, which
        // shows their number.
        switch ((int) type)
        {
            case 1: return "float32";
            case 2: return "uint8";
            case 3: return "int8";
            case 4: return "uint16";
            case 5: return "int16";
            case 6: return "int32";
            case 7: return "int64";
            case 8: return "string";
            case 9: return "bool";
            case 10: return "float16";
            case 11: return "float64";
            case 12: return "uint32";
            case 13: return "uint64";
            case 14: return "complex64";
            case 15: return "complex128";
            case 16: return "bfloat16";
            default: return "unknown(" + juce::String ((int) type) + ")";
        }
    }

    // Negative dimensions are ones the model leaves open: {-1, 2, 512} becomes "[?, 2, 512]". A
    // shape without dimensions is a single value, hence "scalar".
    juce::String shapeToText (const std::vector<int64_t>& dims)
    {
        if (dims.empty())
            return "scalar";
        juce::StringArray parts;
        for (auto d : dims)
            parts.add (d < 0 ? juce::String ("?") : juce::String (d));
        return "[" + parts.joinIntoString (", ") + "]";
    }

    // Frees the type info when the scope ends, also when a check in between throws. The tests for
    // null in these holders cover a create call that failed before it filled the pointer.
    struct TypeInfoHolder
    {
        OrtTypeInfo* info = nullptr;
        ~TypeInfoHolder() { if (info != nullptr) ort().ReleaseTypeInfo (info); }
    };

    struct SessionOptionsHolder
    {
        OrtSessionOptions* options = nullptr;
        ~SessionOptionsHolder() { if (options != nullptr) ort().ReleaseSessionOptions (options); }
    };

    struct RunOptionsHolder
    {
        OrtRunOptions* options = nullptr;
        ~RunOptionsHolder() { if (options != nullptr) ort().ReleaseRunOptions (options); }
    };

    // The processors this process may run on (taskset, a cpuset), not the
    // machine's: ONNX Runtime's own choice pins one thread to every core.
    unsigned int allowedProcessors()
    {
        cpu_set_t set;
        CPU_ZERO (&set);
        if (sched_getaffinity (0, sizeof (set), &set) == 0 && CPU_COUNT (&set) > 0)
            return (unsigned int) CPU_COUNT (&set);
        // Reached when the mask cannot be read, for example because the machine has more
        // processors than cpu_set_t can hold. hardware_concurrency may answer 0, so the result is
        // raised to at least 1.
        return std::max (1u, std::thread::hardware_concurrency());
    }

    // Takes the pointer by reference and clears it, so a second release does nothing and run sees
    // that it must build a new tensor.
    void releaseValue (OrtValue*& value)
    {
        if (value != nullptr)
            ort().ReleaseValue (value);
        value = nullptr;
    }
}

//==============================================================================
OnnxRuntimeRunContext::OnnxRuntimeRunContext()
{
    // If this throws, the destructor does not run; there is nothing to free then, as no options
    // were made.
    check (ort().CreateRunOptions (&runOptions));
}

OnnxRuntimeRunContext::~OnnxRuntimeRunContext()
{
    if (runOptions != nullptr)
        ort().ReleaseRunOptions (runOptions);
}

void OnnxRuntimeRunContext::setTerminate()
{
    // The status is carried out of the locked block. A terminate request stays in the options
    // until unsetTerminate clears it, so it also stops later runs that share this context.
    OrtStatus* s = nullptr;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        s = ort().RunOptionsSetTerminate (runOptions);
    }
    check (s);
}

void OnnxRuntimeRunContext::unsetTerminate()
{
    OrtStatus* s = nullptr;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        s = ort().RunOptionsUnsetTerminate (runOptions);
    }
    check (s);
}

//==============================================================================
OnnxRuntimeEngine::OnnxRuntimeEngine() = default;

OnnxRuntimeEngine::~OnnxRuntimeEngine()
{
    // The session was created in the environment and must be gone before the environment is
    // released.
    reset();
    if (env != nullptr)
        ort().ReleaseEnv (env);
}

int OnnxRuntimeEngine::intraOpThreadsFor (unsigned int processors)
{
    // Examples: 0 gives 1, 6 gives 6 and 8 gives 8. Above that the half counts: 9 gives 4, 24
    // gives 12, and 64 gives 32, which is cut to 16.
    if (processors <= 8)
        return (int) std::max (1u, processors);
    return juce::jlimit (4, 16, (int) (processors / 2));
}

OnnxRuntimeResult OnnxRuntimeEngine::loadModel (const juce::String& modelPath, const char* logId)
{
    // The environment is made once and serves later loads. If creation fails, env stays null and
    // the next loadModel tries again.
    if (env == nullptr)
    {
        try
        {
            // Has to come before CreateEnv, because the library reads the variable while it
            // creates its first environment.
            OnnxRuntimeTelemetry::keepOff();
            check (ort().CreateEnv (ORT_LOGGING_LEVEL_WARNING, logId != nullptr ? logId : "", &env));
            version = OrtGetApiBase()->GetVersionString();
            status = "ONNX Runtime initialized, version " + version;
        }
        catch (const std::exception& e)
        {
            return { false, "ONNX Runtime failed: " + juce::String (e.what()) };
        }
    }

    // A relative path becomes an empty File, which does not exist as a file, so it is refused
    // below rather than resolved against the working directory.
    const juce::File file (juce::File::isAbsolutePath (modelPath) ? juce::File (modelPath) : juce::File());
    if (! file.existsAsFile())
        return { false, "ONNX model file does not exist: " + modelPath };

    try
    {
        // The options are needed only until CreateSession returns; the holder frees them on
        // success and on a throw alike.
        SessionOptionsHolder options;
        check (ort().CreateSessionOptions (&options.options));
        check (OrtSessionOptionsAppendExecutionProvider_CPU (options.options, 1));
        // Graph nodes run one after another, so one inter-op thread is enough; the parallel work
        // happens inside a node, on the intra-op threads.
        check (ort().SetSessionExecutionMode (options.options, ORT_SEQUENTIAL));
        check (ort().SetInterOpNumThreads (options.options, 1));
        // A count of our own keeps ONNX Runtime from pinning its threads; threads
        // that wait without spinning leave the cores to the rest of the machine.
        check (ort().SetIntraOpNumThreads (options.options, intraOpThreadsFor (allowedProcessors())));
        check (ort().AddSessionConfigEntry (options.options, "session.intra_op.allow_spinning", "0"));
        check (ort().AddSessionConfigEntry (options.options, "session.inter_op.allow_spinning", "0"));
        check (ort().SetSessionGraphOptimizationLevel (options.options, ORT_ENABLE_ALL));

        // The new session stays in a local until it is fully described. A failure up to that point
        // leaves the previous session, its description and its names in use.
        OrtSession* created = nullptr;
        check (ort().CreateSession (env, modelPath.toRawUTF8(), options.options, &created));

        OnnxRuntimeModelInfo info;
        info.modelPath = modelPath;
        try
        {
            check (ort().SessionGetInputCount (created, &info.inputCount));
            check (ort().SessionGetOutputCount (created, &info.outputCount));
            info.inputs = describeTensors (created, true);
            info.outputs = describeTensors (created, false);
        }
        catch (...)
        {
            // No holder owns this session yet, so it is released by hand before the exception goes
            // on to the outer catch.
            ort().ReleaseSession (created);
            throw;
        }
        info.executionProvider = "CPUExecutionProvider";

        // From here the new model takes over. The cached tensors are kept: run compares their
        // shapes itself and rebuilds them only if the new model is fed other ones.
        releaseSession();
        session = created;
        modelInfo = std::move (info);
        // Only the first input and the first output take part in run. A model without one leaves
        // the name empty, and run then refuses to start.
        inputName = modelInfo.inputs.empty() ? std::string() : modelInfo.inputs[0].name.toStdString();
        outputName = modelInfo.outputs.empty() ? std::string() : modelInfo.outputs[0].name.toStdString();

        status = "Loaded ONNX model: " + modelPath.fromLastOccurrenceOf ("/", false, false)
               + "\n" + "Execution provider: " + modelInfo.executionProvider;
        return { true, status };
    }
    catch (const std::exception& e)
    {
        return { false, "ONNX model load failed: " + juce::String (e.what()) };
    }
}

// Asks the session for each tensor in turn and throws through check when a query fails, which is
// why loadModel guards the new session around this call. A null session gives an empty list.
std::vector<OnnxRuntimeTensorInfo> describeTensors (OrtSession* session, bool inputs)
{
    std::vector<OnnxRuntimeTensorInfo> result;
    if (session == nullptr)
        return result;

    size_t count = 0;
    check (inputs ? ort().SessionGetInputCount (session, &count) : ort().SessionGetOutputCount (session, &count));

    OrtAllocator* allocator = nullptr;
    check (ort().GetAllocatorWithDefaultOptions (&allocator));

    for (size_t i = 0; i < count; ++i)
    {
        OnnxRuntimeTensorInfo info;

        char* name = nullptr;
        check (inputs ? ort().SessionGetInputName (session, i, allocator, &name)
                      : ort().SessionGetOutputName (session, i, allocator, &name));
        // The name was allocated by ONNX Runtime, so it is copied first and then given back to the
        // same allocator.
        info.name = name != nullptr ? juce::String::fromUTF8 (name) : juce::String ("<unnamed>");
        if (name != nullptr)
            check (ort().AllocatorFree (allocator, name));

        // Declared inside the loop so that each pass frees its own type info.
        TypeInfoHolder typeInfo;
        check (inputs ? ort().SessionGetInputTypeInfo (session, i, &typeInfo.info)
                      : ort().SessionGetOutputTypeInfo (session, i, &typeInfo.info));

        ONNXType kind = ONNX_TYPE_UNKNOWN;
        check (ort().GetOnnxTypeFromTypeInfo (typeInfo.info, &kind));

        switch (kind)
        {
            case ONNX_TYPE_UNKNOWN: info.typeName = "unknown"; break;
            // The name is left open here; the element type fills it in below.
            case ONNX_TYPE_TENSOR: break;
            case ONNX_TYPE_SEQUENCE: info.typeName = "sequence"; break;
            case ONNX_TYPE_MAP: info.typeName = "map"; break;
            case ONNX_TYPE_OPAQUE: info.typeName = "opaque"; break;
            case ONNX_TYPE_SPARSETENSOR: info.typeName = "sparse tensor"; break;
            case ONNX_TYPE_OPTIONAL: info.typeName = "optional"; break;
            default: info.typeName = "value type " + juce::String ((int) kind); break;
        }

        // This is a view into typeInfo, not an object of its own: it is not released, and it is
        // valid only as long as typeInfo lives.
        const OrtTensorTypeAndShapeInfo* tensorInfo = nullptr;
        if (kind == ONNX_TYPE_TENSOR)
            check (ort().CastTypeInfoToTensorInfo (typeInfo.info, &tensorInfo));

        if (tensorInfo != nullptr)
        {
            ONNXTensorElementDataType element = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
            check (ort().GetTensorElementType (tensorInfo, &element));
            info.typeName = elementTypeName (element);

            size_t rank = 0;
            check (ort().GetDimensionsCount (tensorInfo, &rank));
            // GetDimensions writes into memory the caller provides, so the vector gets its size
            // first. With rank 0 it stays empty and the text becomes "scalar".
            info.dims.resize (rank);
            if (rank > 0)
                check (ort().GetDimensions (tensorInfo, info.dims.data(), rank));
            info.shapeText = shapeToText (info.dims);
        }
        else
        {
            if (kind == ONNX_TYPE_TENSOR)
                info.typeName = "unknown";
            info.shapeText = "<not a tensor>";
            info.dims.clear();
        }

        result.push_back (std::move (info));
    }
    return result;
}

// Multiplies the dimensions with overflow checks: {1, 2, 1000} gives 2000. elementCount is written
// only on success, so a caller must look at ok before using it. Open dimensions (-1) are refused,
// since a buffer needs a definite size.
OnnxRuntimeResult validateTensorShape (const int64_t* first, const int64_t* last, const char* name, size_t& elementCount)
{
    const juce::String prefix = "ONNX " + juce::String (name != nullptr ? name : "");
    if (first == nullptr || first == last)
        return { false, prefix + " tensor shape is empty" };

    uint64_t count = 1;
    for (auto* d = first; d != last; ++d)
    {
        if (*d <= 0)
            return { false, prefix + " tensor shape contains an invalid dimension" };
        const auto dim = (uint64_t) *d;
        // Dividing the limit tests the product before it can wrap. With count and dim both 2^32
        // the quotient is 2^32 - 1, so the shape is refused.
        if (count > std::numeric_limits<uint64_t>::max() / dim)
            return { false, prefix + " tensor shape is too large" };
        count *= dim;
    }
    // Matters where size_t is narrower than 64 bits; the cast below would cut the count there.
    if (count > (uint64_t) std::numeric_limits<size_t>::max())
        return { false, prefix + " tensor shape is too large" };

    elementCount = (size_t) count;
    return { true, "ONNX tensor shape is valid" };
}

OnnxRuntimeResult OnnxRuntimeEngine::run (const std::vector<float>& input,
                                          const std::vector<int64_t>& shapeOfInput,
                                          const std::vector<int64_t>& shapeOfOutput,
                                          OnnxRuntimeRunContext* runContext,
                                          const OutputHandler& onOutput)
{
    if (session == nullptr)
        return { false, "ONNX model is not loaded" };
    if (inputName.empty() || outputName.empty())
        return { false, "ONNX model does not expose primary input/output names" };
    if (input.empty())
        return { false, "ONNX input tensor is empty" };
    if (shapeOfInput.empty())
        return { false, "ONNX input tensor shape is empty" };

    try
    {
        // Made by the first run and kept until releaseRunState. It tells ONNX Runtime that the
        // wrapped buffers lie in ordinary CPU memory.
        if (memoryInfo == nullptr)
            check (ort().CreateCpuMemoryInfo (OrtArenaAllocator, OrtMemTypeDefault, &memoryInfo));

        size_t inputCount = 0;
        auto shapeCheck = validateTensorShape (shapeOfInput.data(), shapeOfInput.data() + shapeOfInput.size(), "input", inputCount);
        if (! shapeCheck.ok)
            return shapeCheck;
        // A shape of {1, 2, 4} needs exactly 8 floats. The copy into inputBuffer further down
        // relies on this equality.
        if (inputCount != input.size())
            return { false, "ONNX input tensor shape does not match the input buffer size" };

        // Chunks of equal shape reuse the tensor and its memory; a changed shape or size builds a
        // new pair.
        if (inputTensor == nullptr || inputShape != shapeOfInput || inputBuffer.size() != input.size())
            replaceTensor (inputTensor, inputBuffer, inputShape, shapeOfInput, inputCount);

        size_t outputCount = 0;
        shapeCheck = validateTensorShape (shapeOfOutput.data(), shapeOfOutput.data() + shapeOfOutput.size(), "output", outputCount);
        if (! shapeCheck.ok)
            return shapeCheck;

        if (outputTensor == nullptr || outputShape != shapeOfOutput || outputBuffer.size() != outputCount)
            replaceTensor (outputTensor, outputBuffer, outputShape, shapeOfOutput, outputCount);

        // The tensor points at inputBuffer's memory, so the values are copied into it in place.
        // Assigning or resizing the vector could move that memory away from the tensor.
        std::copy (input.begin(), input.end(), inputBuffer.begin());

        const char* inNames[] = { inputName.c_str() };
        const char* outNames[] = { outputName.c_str() };
        const OrtValue* inValues[] = { inputTensor };

        if (runContext != nullptr)
        {
            // outputTensor is passed in already made, so the inference writes straight into
            // outputBuffer. These options are the ones setTerminate reaches from another thread.
            check (ort().Run (session, runContext->runOptions, inNames, inValues, 1, outNames, 1, &outputTensor));
        }
        else
        {
            // Without a context the run gets options of its own, and no one outside can ask it to
            // stop.
            RunOptionsHolder fresh;
            check (ort().CreateRunOptions (&fresh.options));
            check (ort().Run (session, fresh.options, inNames, inValues, 1, outNames, 1, &outputTensor));
        }

        if (! onOutput)
            return { true, "ONNX inference completed" };

        // The handler sees the engine's own buffer, which the next run overwrites, so it has to
        // copy what it wants to keep. A std::exception it throws becomes a failed inference.
        auto handled = onOutput (outputBuffer.data(), outputBuffer.size(), outputShape.data(), outputShape.size());
        if (handled.ok)
            return { true, "ONNX inference completed" };
        return handled;
    }
    catch (const std::exception& e)
    {
        return { false, "ONNX inference failed: " + juce::String (e.what()) };
    }
}

void OnnxRuntimeEngine::replaceTensor (OrtValue*& tensor, std::vector<float>& buffer, std::vector<int64_t>& shape,
                                       const std::vector<int64_t>& newShape, size_t count)
{
    // The old tensor goes only after the new one exists, and nothing reads it
    // while its buffer is being replaced.
    std::vector<float> newBuffer (count, 0.0f);
    // The tensor is built on newBuffer's memory, which ONNX Runtime neither copies nor owns. If
    // creation throws, the old tensor, buffer and shape are untouched.
    std::vector<int64_t> shapeCopy (newShape);
    OrtValue* created = nullptr;
    check (ort().CreateTensorWithDataAsOrtValue (memoryInfo, newBuffer.data(), count * sizeof (float),
                                                 shapeCopy.data(), shapeCopy.size(),
                                                 ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &created));
    releaseValue (tensor);
    tensor = created;
    // Swapping vectors exchanges their storage without moving elements, so the address the new
    // tensor holds stays valid. The old storage is freed when newBuffer goes out of scope, after
    // the old tensor is gone.
    buffer.swap (newBuffer);
    shape.swap (shapeCopy);
}

void OnnxRuntimeEngine::releaseSession()
{
    if (session != nullptr)
        ort().ReleaseSession (session);
    session = nullptr;
}

// After this, run returns an error until loadModel succeeds again.
void OnnxRuntimeEngine::reset()
{
    releaseSession();
    modelInfo = {};
    inputName.clear();
    outputName.clear();
    releaseRunState();
}

void OnnxRuntimeEngine::releaseRunState()
{
    // The tensors point into the vectors freed below, so they go first.
    releaseValue (inputTensor);
    releaseValue (outputTensor);
    // Swapping with a temporary gives the memory back; clear would keep the capacity. The next run
    // builds everything anew.
    std::vector<float>().swap (inputBuffer);
    std::vector<int64_t>().swap (inputShape);
    std::vector<float>().swap (outputBuffer);
    std::vector<int64_t>().swap (outputShape);
    if (memoryInfo != nullptr)
        ort().ReleaseMemoryInfo (memoryInfo);
    memoryInfo = nullptr;
}
