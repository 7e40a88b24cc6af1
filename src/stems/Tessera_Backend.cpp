/*
 * Splits a stereo recording into named stems with an ONNX network. A run copies the configuration
 * under the lock, loads the model if no session is held, checks the memory, lets the splitter sum
 * overlapping chunks and then turns those sums into stems in place. The four-stem model yields
 * three stems, and the fourth is what remains of the source. The lock covers the configuration and
 * the processing flag but not the long run itself, so engine resets asked for meanwhile wait for
 * its end.
 */
#include "Tessera_Backend.h"
#include "StemSplitter.h"
#include "document/core/ProgressMonitorTask.h"

#include <fstream>
#include <new>

namespace
{
    constexpr int separationRate = 44100;
    constexpr int defaultChunk = 352800;

    void log (const juce::String& line) { juce::Logger::writeToLog (line); }

    int64_t readAvailableMemory()
    {
        std::ifstream meminfo ("/proc/meminfo");
        std::string key;
        int64_t value = 0;
        std::string unit;
        // Reads a key and a number per line and drops the rest. The amount is in kB, hence the
        // factor 1024. If the file or the key cannot be read, -1 stands for unknown.
        while (meminfo >> key >> value)
        {
            std::getline (meminfo, unit);
            if (key == "MemAvailable:")
                return value * 1024;
        }
        return -1;
    }

    // The four-stem selection has three network outputs, because "the rest" is computed in
    // Process; an unknown count gives 0.
    int outputStemsFor (int stemCount) { return stemCount == 6 ? 6 : (stemCount == 4 ? 3 : 0); }
}

Tessera_Backend::Tessera_Backend()
    : availableMemoryBytes (readAvailableMemory)
{
}

Tessera_Backend::~Tessera_Backend()
{
    // An exception leaving a destructor would end the program, so it is logged instead.
    try
    {
        cancelProcessing();
    }
    catch (const std::exception& e)
    {
        log ("Tessera cancel failed: " + juce::String (e.what()));
    }
}

int Tessera_Backend::getStemCountForNames (const std::vector<std::string>& names)
{
    for (const auto& n : names)
        if (n == "Piano" || n == "Guitar")
            return 6;
    return 4;
}

std::vector<std::string> Tessera_Backend::getStemNames (int count)
{
    if (count == 6)
        return { "Drums", "Bass", "the rest", "Vocals", "Guitar", "Piano" };
    if (count == 4)
        return { "Drums", "Bass", "the rest", "Vocals" };
    return {};
}

// The order matters: Process pairs the name at position m with the network's stem m. Bass
// therefore comes before Drums here, unlike in getStemNames.
std::vector<std::string> Tessera_Backend::getModelOutputNames (int count)
{
    if (count == 6)
        return { "Bass", "Drums", "the rest", "Vocals", "Guitar", "Piano" };
    if (count == 4)
        return { "Bass", "Drums", "Vocals" };
    return {};
}

// A run uses the engine without holding the lock, so a reset in its midst would take the session
// away from it. The flag leaves the reset to the end of the run.
void Tessera_Backend::resetEngineOrDefer()
{
    // Called with configLock held.
    if (processing)
        resetWhenDone = true;
    else
        engine.reset();
}

void Tessera_Backend::setModelPath (const std::wstring& path)
{
    // The file name alone selects the model: a path containing "assets4.dat" means four stems, any
    // other path six.
    const int count = path.find (L"assets4.dat") != std::wstring::npos ? 4 : 6;
    const std::lock_guard<std::mutex> lock (configLock);
    // Setting the same model again keeps the loaded session and so avoids a reload.
    if (path == modelPath && count == stemCount)
        return;
    stemCount = count;
    modelPath = path;
    resetEngineOrDefer();
}

void Tessera_Backend::clearModelPath()
{
    const std::lock_guard<std::mutex> lock (configLock);
    // With an empty path Process returns false; the stem count stays as it was.
    modelPath.clear();
    resetEngineOrDefer();
}

void Tessera_Backend::releaseEngine()
{
    const std::lock_guard<std::mutex> lock (configLock);
    resetEngineOrDefer();
}

void Tessera_Backend::setHighQuality (int quality)
{
    const std::lock_guard<std::mutex> lock (configLock);
    highQuality = quality > 0 ? 1 : 0;
}

int Tessera_Backend::getStemCount() const
{
    const std::lock_guard<std::mutex> lock (configLock);
    return stemCount;
}

std::wstring Tessera_Backend::getModelPath() const
{
    const std::lock_guard<std::mutex> lock (configLock);
    return modelPath;
}

bool Tessera_Backend::isHighQuality() const
{
    const std::lock_guard<std::mutex> lock (configLock);
    return highQuality != 0;
}

double Tessera_Backend::overlapSecondsFor (int chunkLength) const
{
    // isHighQuality takes configLock, which is not recursive, so the caller must not hold it.
    return overlapSeconds (chunkLength, isHighQuality());
}

double Tessera_Backend::overlapSeconds (int chunkLength, bool high)
{
    // High quality overlaps by half a chunk: 352800 samples at 44100 Hz last 8 s, which gives 4 s.
    // Otherwise the overlap is 0.1 s whatever the chunk length.
    return std::max (0.0, high ? chunkLength * 0.5 / separationRate : 0.1);
}

int64_t Tessera_Backend::workingBytesFor (int numSamples, int count)
{
    // The stem sums become the stems in place; the planar copy of the source
    // becomes "the rest". Both ends carry at most half a chunk of mirror.
    const int64_t padded = (int64_t) numSamples + defaultChunk;
    const int64_t stems = outputStemsFor (count);
    // The terms are the stereo sums of the stems, the stereo source copy and the weight sums. For
    // 441000 samples and four stems, padded is 793800, so 3 * 2 * 793800 + 882000 + 793800 =
    // 6438600 floats, or 25754400 bytes. The 64-bit types keep long recordings from overflowing.
    const int64_t floats = stems * 2 * padded + 2 * (int64_t) numSamples + padded;
    return floats * (int64_t) sizeof (float);
}

void Tessera_Backend::cancelProcessing()
{
    runContext.cancelRequested = true;
    runContext.setTerminate();
}

bool Tessera_Backend::Process (const float** channels, int numSamples, StemBufferMap& result,
                               std::shared_ptr<ProgressMonitorTask> task)
{
    if (channels == nullptr || channels[0] == nullptr || numSamples < 1 || channels[1] == nullptr)
        return false;

    std::wstring path;
    int count = 0;
    bool quality = true;
    {
        const std::lock_guard<std::mutex> lock (configLock);
        // Testing and setting the flag under one lock lets only one run in at a time. The copies
        // taken here keep a setter called during the run from changing its path, stem count or
        // quality.
        if (modelPath.empty() || processing)
            return false;
        path = modelPath;
        count = stemCount;
        quality = highQuality != 0;
        processing = true;
    }

    // Its destructor runs on every way out of Process, exceptions included, so the flag cannot
    // stay set. It also carries out a reset that was put off.
    struct RunEnd
    {
        Tessera_Backend& owner;
        ~RunEnd()
        {
            const std::lock_guard<std::mutex> lock (owner.configLock);
            owner.processing = false;
            if (owner.resetWhenDone)
                owner.engine.reset();
            owner.resetWhenDone = false;
        }
    } runEnd { *this };

    // Clears a cancel left from an earlier run, so that it does not carry over into this one.
    runContext.cancelRequested = false;
    runContext.unsetTerminate();

    // The session is kept between runs; setting another path or clearing it drops the session. A
    // relative path is resolved against the working directory.
    if (! engine.hasSession())
    {
        const auto fullPath = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path.c_str())).getFullPathName();
        const auto loaded = engine.loadModel (fullPath, "Tessera");
        if (! loaded.ok)
        {
            log ("Tessera model load failed: " + loaded.message);
            return false;
        }

        const auto& outputs = engine.getModelInfo().outputs;
        // Dimension 1 of the first output is taken as the stem count. Where it is absent or below
        // 1 the check is skipped, so only a stated, different count is refused.
        if (! outputs.empty() && outputs[0].dims.size() >= 2 && outputs[0].dims[1] >= 1)
        {
            const int expected = outputStemsFor (count);
            if ((int) outputs[0].dims[1] != expected)
            {
                log ("Tessera model stem count mismatch: selected " + juce::String (count) + "-stem model expects "
                     + juce::String (expected) + " ONNX output stems, but ONNX output shape is " + outputs[0].shapeText);
                // Without this the next call would find a session, skip the check and run the
                // mismatched model.
                engine.reset();
                return false;
            }
        }
    }

    if (task != nullptr)
    {
        if (task->cancelRequested.load())
            return false;
        task->beginTiming();
    }

    const auto available = availableMemoryBytes ? availableMemoryBytes() : (int64_t) -1;
    const auto needed = workingBytesFor (numSamples, count);
    // An unknown amount (-1) lets the run go ahead; the bad_alloc handler below still catches a
    // failed allocation.
    if (available >= 0 && needed > available)
    {
        log ("Tessera stem separation failed: separating " + juce::String (numSamples / separationRate / 60.0, 1)
             + " minutes of audio needs about " + juce::String (needed >> 20) + " MB of memory, only "
             + juce::String (available >> 20) + " MB are free");
        engine.releaseRunState();
        return false;
    }

    // Shared, because the four-stem case hands this buffer to the caller as a stem.
    auto source = std::make_shared<std::vector<float>>();
    StemSplitter splitter;
    StemSplitter::Result separated;
    try
    {
        // Planar layout: the second channel starts at numSamples.
        source->resize ((size_t) numSamples * 2);
        std::copy (channels[0], channels[0] + numSamples, source->begin());
        std::copy (channels[1], channels[1] + numSamples, source->begin() + numSamples);

        splitter.sampleRate = separationRate;
        splitter.numChannels = 2;
        splitter.chunkSize = defaultChunk;
        for (const auto& name : getModelOutputNames (count))
            splitter.stemNames.add (name);
        // The overlap depends on the chunk length of the loaded model, so the engine must have its
        // session by now.
        splitter.overlapSeconds = overlapSeconds (splitter.chunkLengthFor (engine), quality);

        const StemSplitter::SourceView view { source.get(), 2, numSamples, (double) separationRate };

        auto progress = [task] (const std::string&, int percent)
        {
            if (task != nullptr)
                task->setProgress (juce::jlimit (0.0, 1.0, percent / 100.0));
        };
        auto cancel = [task] { return task != nullptr && task->cancelRequested.load(); };

        separated = splitter.separateSourceToResult (engine, view, progress, cancel, &runContext);
    }
    catch (const std::bad_alloc&)
    {
        engine.releaseRunState();
        log ("Tessera stem separation failed: not enough memory for " + juce::String (numSamples) + " samples");
        return false;
    }
    engine.releaseRunState();

    if (! separated.ok)
    {
        if (! separated.cancelled && ! separated.message.empty())
            log ("Tessera stem separation failed: " + juce::String (separated.message));
        return false;
    }

    // Each stem's sums become the stem in place: sample j of channel c moves
    // from c·P + O + j down to c·V + j, never ahead of what is still to read.
    const int C = separated.numChannels;
    const int V = separated.validSamples;
    const int P = separated.paddedSamples;
    const int O = separated.padOffset;
    // The weight sums turn into their reciprocals in place: no second vector.
    float* w = separated.weightSums.data() + O;
    // Done once before the stems, as they share the same weights in both channels. The floor of
    // 1e-8 avoids a division by zero.
    for (int j = 0; j < V; ++j)
        w[j] = 1.0f / std::max (w[j], 1e-8f);

    StemBufferMap stems;
    for (int m = 0; m < (int) separated.stemSums.size(); ++m)
    {
        auto stem = std::make_shared<std::vector<float>> (std::move (separated.stemSums[(size_t) m]));
        auto& v = *stem;
        for (int c = 0; c < C; ++c)
        {
            const size_t from = (size_t) c * (size_t) P + (size_t) O;
            const size_t to = (size_t) c * (size_t) V;
            // With P = 10, O = 2 and V = 6, channel 1 is read from 12 and written from 6, just
            // behind channel 0 at 0 to 5. j must rise: going down would overwrite samples not yet
            // read.
            for (int j = 0; j < V; ++j)
                v[to + (size_t) j] = v[from + (size_t) j] * w[j];
        }
        v.resize ((size_t) C * (size_t) V);
        stems[splitter.stemNames[m].toStdString()] = std::move (stem);
    }
    // Swapping with an empty vector releases the memory, which clear() would not have to do.
    std::vector<float>().swap (separated.weightSums);

    if (count != 4)
    {
        if (stems.empty())
            return false;
        // The caller's map is replaced only on success; after a failure it still holds what it
        // held before.
        result.swap (stems);
        return true;
    }

    const size_t total = (size_t) numSamples * 2;
    if (source->size() < total)
    {
        log ("Tessera 4-stem residual synthesis failed: source audio has an unexpected size");
        return false;
    }
    // Looking up a missing name adds a null entry, which the next test catches; the map is local,
    // so the entry goes no further.
    auto bass = stems["Bass"], drums = stems["Drums"], vocals = stems["Vocals"];
    if (bass == nullptr || drums == nullptr || vocals == nullptr)
    {
        log ("Tessera 4-stem residual synthesis failed: missing Bass, Drums, or Vocals output");
        return false;
    }
    // The loop below walks the four buffers with one index, so their lengths must agree.
    if (bass->size() != total || drums->size() != total || vocals->size() != total)
    {
        log ("Tessera 4-stem residual synthesis failed: stem output sizes do not match source audio");
        return false;
    }

    // The source copy is not needed any more: it becomes "the rest".
    auto& rest = *source;
    const float* b = bass->data();
    const float* d = drums->data();
    const float* v = vocals->data();
    // A source sample of 0.5 with bass 0.2, drums 0.1 and vocals 0.15 leaves 0.05, so the four
    // stems add up to the source again, apart from rounding.
    for (size_t i = 0; i < total; ++i)
        rest[i] = rest[i] - ((b[i] + d[i]) + v[i]);
    stems["the rest"] = std::move (source);

    result.swap (stems);
    return true;
}
