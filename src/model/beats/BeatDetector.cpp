/*
 * Turns mono audio into log-scaled band features and runs them through a shared ONNX session to
 * get one activation per frame. loadModel has to come first, since runNetwork uses the session
 * without checking it. A mutex guards building, replacing and releasing the session, but running
 * it takes no lock, so setModelData and release must not overlap a run.
 */
#include "beats/BeatDetector.h"

#include "dsp/ConstQAnalyser.h"
#include "stems/OnnxRuntimeTelemetry.h"

#include <BinaryData.h>
#include <onnxruntime_cxx_api.h>

#include <algorithm>
#include <array>
#include <cmath>

BeatDetector& BeatDetector::instance()
{
    static BeatDetector detector;
    return detector;
}

BeatDetector::BeatDetector() = default;
BeatDetector::~BeatDetector() = default;

// Dropping the session makes the next loadModel build one from these bytes; an empty vector brings
// the built-in model back. The decoder doesn't depend on the model and stays.
void BeatDetector::setModelData (std::vector<char> bytes)
{
    const std::lock_guard<std::mutex> g (loadLock);
    modelOverride = std::move (bytes);
    session.reset();
    loaded = false;
}

void BeatDetector::loadModel()
{
    if (loaded.load())
        return;
    const std::lock_guard<std::mutex> g (loadLock);
    // Checked again because another thread may have finished the build while this one waited for
    // the lock.
    if (loaded.load())
        return;

    OnnxRuntimeTelemetry::keepOff();
    Ort::SessionOptions options;
    options.AddConfigEntry ("session.use_device_allocator_for_initializers", "1");
    options.SetGraphOptimizationLevel (GraphOptimizationLevel::ORT_ENABLE_ALL);
    // One thread per run: the pool already runs several jobs side by side.
    options.SetIntraOpNumThreads (1);
    options.SetInterOpNumThreads (1);

    auto newRunOptions = std::make_unique<Ort::RunOptions>();
    newRunOptions->AddConfigEntry ("memory.enable_memory_arena_shrinkage", "cpu:0");
    if (env == nullptr)
        env = std::make_unique<Ort::Env> (ORT_LOGGING_LEVEL_WARNING, "Tune Forge");

    const void* data = BinaryData::BeatNetwork_onnx;
    size_t size = (size_t) BinaryData::BeatNetwork_onnxSize;
    if (! modelOverride.empty())
    {
        data = modelOverride.data();
        size = modelOverride.size();
    }
    auto newSession = std::make_unique<Ort::Session> (*env, data, size, options);

    if (decoder == nullptr)
        decoder = DbnBeatDecoder::makeDefault (framesPerSecond);

    // The members are replaced only once the new session and the decoder exist, and loaded is set
    // last, so a failed build leaves it false and a thread that sees it true finds the session
    // ready.
    session = std::move (newSession);
    runOptions = std::move (newRunOptions);
    ++loadCount;
    loaded = true;
}

void BeatDetector::release()
{
    const std::lock_guard<std::mutex> g (loadLock);
    // The session goes before the environment it was created in. The decoder survives, so
    // references from getDecoder stay valid.
    loaded = false;
    session.reset();
    runOptions.reset();
    env.reset();
}

template <typename Sample>
bool BeatDetector::featuresOf (const Sample* audio, int n, std::vector<float>& features, int& numFrames,
                               const std::function<bool (int)>& progress)
{
    numFrames = ConstQAnalyser::framesFor (n, featureHop);
    features.assign ((size_t) numFrames * numFeatures, 0.0f);
    if (numFrames == 0)
        return true;

    const ConstQAnalyser cq (12.0, 30.0, 440.0, sampleRate);
    // Bands 90 … 10 (lowest first) are features 0 … 80.
    const int firstBand = cq.getNumBands() - numFeatures;
    std::vector<float> rows ((size_t) numFeatures * (size_t) numFrames);
    if (! cq.render (audio, n, featureHop, numFrames, firstBand, numFeatures, rows.data(), numFrames, progress))
        return false;

    for (int r = 0; r < numFeatures; ++r)
    {
        // Rows run from high to low pitch and features from low to high, so row 0 fills feature 80
        // and row 80 fills feature 0.
        const int feature = numFeatures - 1 - r;
        const float* row = rows.data() + (size_t) r * (size_t) numFrames;
        for (int t = 0; t < numFrames; ++t)
        {
            const float scaled = row[t] * 100.0f;
            // The added 1 keeps silence at 0 instead of minus infinity; a magnitude of 0.09
            // becomes log10(10) = 1.
            features[(size_t) t * numFeatures + (size_t) feature] = (float) std::log10 ((double) scaled + 1.0);
        }
    }
    return true;
}

bool BeatDetector::computeFeatures (const float* audio, int n, std::vector<float>& features, int& numFrames,
                                    const std::function<bool (int)>& progress)
{
    return featuresOf (audio, n, features, numFrames, progress);
}

bool BeatDetector::computeFeatures (const double* audio, int n, std::vector<float>& features, int& numFrames,
                                    const std::function<bool (int)>& progress)
{
    return featuresOf (audio, n, features, numFrames, progress);
}

std::vector<float> BeatDetector::runNetwork (std::vector<float>& features, int numFrames)
{
    if (numFrames <= networkStretch + 2 * networkContext)
        return runOnce (features.data(), numFrames);

    std::vector<float> activations ((size_t) numFrames);
    // For 40000 frames the runs read frames 0 to 18432, 14336 to 34816 and 30720 to 40000 (ends
    // exclusive), and supply 16384, 16384 and 7232 activations.
    for (int first = 0; first < numFrames; first += networkStretch)
    {
        const int from = std::max (0, first - networkContext);
        const int to = std::min (numFrames, first + networkStretch + networkContext);
        const auto part = runOnce (features.data() + (size_t) from * numFeatures, to - from);
        const int count = std::min (networkStretch, numFrames - first);
        // Skips the leading context: a run for frame 16384 starts reading at 14336, so its first
        // kept activation has index 2048.
        std::copy_n (part.begin() + (first - from), count, activations.begin() + first);
    }
    return activations;
}

std::vector<float> BeatDetector::runOnce (float* features, int numFrames)
{
    std::vector<float> activations;
    if (numFrames <= 0)
        return activations;
    const std::array<int64_t, 4> shape { 1, numFrames, numFeatures, 1 };
    auto memory = Ort::MemoryInfo::CreateCpu (OrtDeviceAllocator, OrtMemTypeCPU);
    // The tensor uses the caller's buffer without copying it, so features must stay alive and
    // unchanged until Run returns.
    auto input = Ort::Value::CreateTensor<float> (memory, features, (size_t) numFrames * numFeatures, shape.data(), shape.size());
    const char* inputNames[] = { "input" };
    const char* outputNames[] = { "beats" };
    auto outputs = session->Run (*runOptions, inputNames, &input, 1, outputNames, 1);
    if (outputs.empty() || ! outputs[0].IsTensor())
        throw std::runtime_error ("the beat network gave no beat activations");
    const auto count = outputs[0].GetTensorTypeAndShapeInfo().GetElementCount();
    // runNetwork copies by frame index, so a shorter output would make it read past the end.
    if ((int) count != numFrames)
        throw std::runtime_error ("the beat network gave " + std::to_string (count) + " activations for "
                                  + std::to_string (numFrames) + " frames");
    const float* data = outputs[0].GetTensorData<float>();
    activations.assign (data, data + count);
    return activations;
}
