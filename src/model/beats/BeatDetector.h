// The process-wide beat detector: the beat features of a song, the built-in beat
// network's ONNX Runtime session and the beat decoder, both built once and shared.
#pragma once

#include "beats/DbnBeatDecoder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Ort
{
    struct Env;
    struct Session;
    struct RunOptions;
}

class BeatDetector
{
public:
    static constexpr double sampleRate = 11025.0;     // of the analysis audio
    static constexpr int featureHop = 128;            // samples per frame at 11025 Hz
    static constexpr double framesPerSecond = sampleRate / featureHop; // 86.1328125
    static constexpr int numFeatures = 81;            // the 81 lowest bands, lowest first
    static constexpr int numBands = 91;               // 12 per octave, 30 Hz … 5.3 kHz

    static BeatDetector& instance();

    // Builds the session and the decoder the first time; later calls return at
    // once. Concurrent first calls build once. Throws when the model cannot be
    // loaded (the next call tries again).
    void loadModel();
    bool isLoaded() const noexcept { return loaded.load(); }
    // How many times a session was built (for tests of the sharing).
    int getLoadCount() const noexcept { return loadCount.load(); }

    // Uses another model with the same interface ("input" [1, frames, 81, 1] →
    // "beats" [1, frames, 1]) instead of the built-in one. Call before any job runs.
    void setModelData (std::vector<char> onnxBytes);

    // Frame-major features of mono 11025 Hz audio: floor(n / 128) frames of 81
    // values log10(100 · |c| + 1), feature i on 440 · 2^((i − 47) / 12) Hz.
    // The progress function (percent, true = stop) may stop it: then false.
    static bool computeFeatures (const float* audio, int numSamples, std::vector<float>& features, int& numFrames,
                                 const std::function<bool (int)>& progress = {});
    static bool computeFeatures (const double* audio, int numSamples, std::vector<float>& features, int& numFrames,
                                 const std::function<bool (int)>& progress = {});

    // Runs the network over the features (frames × 81); throws on a runtime error.
    // A long song runs in stretches that overlap by far more than the
    // network sees either side, so it gives the same activations with
    // memory that does not grow with the song.
    std::vector<float> runNetwork (std::vector<float>& features, int numFrames);

    static constexpr int networkStretch = 16384; // frames a run gives (3 min 10 s)
    static constexpr int networkContext = 2048;  // frames it reads either side of them (24 s)

    const DbnBeatDecoder& getDecoder() const { return *decoder; }

    // Releases the session and the runtime environment (at shut-down, after the
    // pool has stopped).
    void release();

private:
    std::vector<float> runOnce (float* features, int numFrames);
    template <typename Sample>
    static bool featuresOf (const Sample* audio, int numSamples, std::vector<float>& features, int& numFrames,
                            const std::function<bool (int)>& progress);
    BeatDetector();
    ~BeatDetector();

    std::mutex loadLock;
    std::atomic<bool> loaded { false };
    std::atomic<int> loadCount { 0 };
    std::vector<char> modelOverride;
    std::unique_ptr<Ort::Env> env;
    std::unique_ptr<Ort::RunOptions> runOptions;
    std::unique_ptr<Ort::Session> session;
    std::unique_ptr<DbnBeatDecoder> decoder;
};
