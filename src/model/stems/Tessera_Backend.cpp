/*
 * Separates a stereo song into stems with the ONNX model chosen by setModelPath(). Process() and
 * processStreaming() both run separate(): the first copies each finished stretch into full-length
 * buffers, the second passes it to the caller. separate() claims the processing flag, loads the
 * model when no session is held, checks the free memory, and then turns the splitter's weighted
 * sums into song samples. Path, stem count and quality are copied under configLock at the start,
 * so a change made during a run counts from the next one.
 */
#include "Tessera_Backend.h"
#include "StemSplitter.h"
#include "core/LogLine.h"
#include "core/ProgressMonitorTask.h"

#include <cstring>
#include <fstream>
#include <new>

namespace
{
    constexpr int separationRate = 44100;
    constexpr int defaultChunk = 352800;

    // Reads a key and a number from each line of /proc/meminfo and drops the rest. MemAvailable is
    // given in kB, hence the factor 1024. The answer is -1 when the file cannot be opened or has
    // no such line.
    int64_t readAvailableMemory()
    {
        std::ifstream meminfo ("/proc/meminfo");
        std::string key;
        int64_t value = 0;
        std::string unit;
        while (meminfo >> key >> value)
        {
            std::getline (meminfo, unit);
            if (key == "MemAvailable:")
                return value * 1024;
        }
        return -1;
    }

    // Stems the network itself must give: three for the four-stem model, whose fourth is computed
    // from the song, and 0 for a count other than 4 or 6.
    int outputStemsFor (int stemCount) { return stemCount == 6 ? 6 : (stemCount == 4 ? 3 : 0); }
}

Tessera_Backend::Tessera_Backend()
    : availableMemoryBytes (readAvailableMemory)
{
}

Tessera_Backend::~Tessera_Backend()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try
    {
        cancelProcessing();
    }
    catch (const std::exception& e)
    {
        logLine ("Tessera cancel failed: " + juce::String (e.what()));
    }
}

int Tessera_Backend::getStemCountForNames (const std::vector<std::string>& names)
{
    // One name that only the six-stem model has is enough to choose it; an empty list gets four
    // stems.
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

std::vector<std::string> Tessera_Backend::getModelOutputNames (int count)
{
    // The order must follow the rows of the network's output, since separate() pairs row m with
    // name m. It differs from getStemNames(), so an index into one list does not fit the other.
    if (count == 6)
        return { "Bass", "Drums", "the rest", "Vocals", "Guitar", "Piano" };
    if (count == 4)
        return { "Bass", "Drums", "Vocals" };
    return {};
}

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
    const int count = path.find (L"assets4.dat") != std::wstring::npos ? 4 : 6;
    const std::lock_guard<std::mutex> lock (configLock);
    // Setting the same model again keeps the loaded session and spares a reload.
    if (path == modelPath && count == stemCount)
        return;
    stemCount = count;
    modelPath = path;
    resetEngineOrDefer();
}

void Tessera_Backend::clearModelPath()
{
    const std::lock_guard<std::mutex> lock (configLock);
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
    // isHighQuality() takes configLock, which is not recursive, so this must not be called with
    // the lock held.
    return overlapSeconds (chunkLength, isHighQuality());
}

double Tessera_Backend::overlapSeconds (int chunkLength, bool high)
{
    // High quality overlaps half the chunk: 352800 samples give 352800 * 0.5 / 44100 = 4 s.
    return std::max (0.0, high ? chunkLength * 0.5 / separationRate : 0.1);
}

int64_t Tessera_Backend::workingBytesFor (int numSamples, int count, bool streamed)
{
    // Held: every stem of the song, "the rest" included. Per chunk: the sums
    // of each model stem and channel, the window and its sums, the input, and
    // the stretch of every stem handed on.
    const int64_t stems = outputStemsFor (count) + (count == 4 ? 1 : 0);
    // One minute is 2646000 samples, so four stereo stems hold 8 * 2646000 floats, or 84672000
    // bytes. The chunk part adds (3 * 2 + 2 + 2 + 4 * 2) * 352800 = 6350400 floats, or 25401600
    // bytes, whatever the song's length.
    const int64_t held = streamed ? 0 : stems * 2 * (int64_t) numSamples;
    const int64_t chunk = (outputStemsFor (count) * 2 + 2 + 2 + stems * 2) * (int64_t) defaultChunk;
    return (held + chunk) * (int64_t) sizeof (float);
}

std::string Tessera_Backend::getLastFailure() const
{
    const std::lock_guard<std::mutex> lock (configLock);
    return lastFailure;
}

void Tessera_Backend::cancelProcessing()
{
    // Both requests stay set until the next separate() clears them. configLock is not taken, so a
    // cancel never waits for a thread that holds it.
    runContext.cancelRequested = true;
    runContext.setTerminate();
}

bool Tessera_Backend::Process (const float** channels, int numSamples, StemBufferMap& result,
                               std::shared_ptr<ProgressMonitorTask> task)
{
    // The stems are filled a stretch at a time as the chunks finish: nothing
    // but them and one chunk of sums is held besides the caller's audio.
    StemBufferMap stems;
    auto keep = [&stems, numSamples] (const std::vector<std::string>& names, int start, int count,
                                      const float* const* stretch) -> std::string
    {
        // The buffers are made at the first stretch, so a run that fails before it never allocates
        // them.
        if (stems.empty())
        {
            try
            {
                for (const auto& name : names)
                    stems[name] = std::make_shared<std::vector<float>> ((size_t) numSamples * 2);
            }
            catch (const std::bad_alloc&)
            {
                // Drops the stems already made, so a partly filled map is never taken for a
                // result; the text returned ends the separation.
                stems.clear();
                return "not enough memory for " + std::to_string (numSamples) + " samples";
            }
        }
        for (size_t m = 0; m < names.size(); ++m)
        {
            float* stem = stems[names[m]]->data();
            std::memcpy (stem + start, stretch[2 * m], (size_t) count * sizeof (float));
            // The right channel follows the whole left one: with 1000 samples, a stretch from 200
            // goes to 200 and to 1200.
            std::memcpy (stem + (size_t) numSamples + (size_t) start, stretch[2 * m + 1], (size_t) count * sizeof (float));
        }
        return {};
    };
    // result is touched only on success. A run that handed on no stretch has no stems and counts
    // as failed.
    if (! separate (channels, numSamples, keep, std::move (task), false) || stems.empty())
        return false;
    result.swap (stems);
    return true;
}

bool Tessera_Backend::processStreaming (const float** channels, int numSamples, const StemStretchHandler& onStretch,
                                        std::shared_ptr<ProgressMonitorTask> task)
{
    return separate (channels, numSamples, onStretch, std::move (task), true);
}

bool Tessera_Backend::separate (const float** channels, int numSamples, const StemStretchHandler& onStretch,
                                std::shared_ptr<ProgressMonitorTask> task, bool streamed)
{
    if (channels == nullptr || channels[0] == nullptr || numSamples < 1 || channels[1] == nullptr)
        return false;

    std::wstring path;
    int count = 0;
    bool quality = true;
    {
        const std::lock_guard<std::mutex> lock (configLock);
        // Testing and setting processing under one lock lets a single run through; a second call
        // returns false and leaves lastFailure as it was.
        if (modelPath.empty() || processing)
            return false;
        path = modelPath;
        count = stemCount;
        quality = highQuality != 0;
        processing = true;
        lastFailure.clear();
    }
    // Takes configLock, so it must not be called with the lock held. The false it returns lets a
    // caller record the reason and leave in one statement.
    auto fail = [this] (const juce::String& why)
    {
        const std::lock_guard<std::mutex> lock (configLock);
        lastFailure = why.toStdString();
        return false;
    };

    // Ends the run on every way out, exceptions included, and carries out a release asked for
    // meanwhile. Declared before the splitter and its buffers, it is destroyed after them, so they
    // are gone when the engine is reset.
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

    // A cancel left from an earlier run would otherwise stop this one too.
    runContext.cancelRequested = false;
    runContext.unsetTerminate();

    if (! engine.hasSession())
    {
        const auto fullPath = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path.c_str())).getFullPathName();
        const auto loaded = engine.loadModel (fullPath, "Tessera");
        if (! loaded.ok)
        {
            logLine ("Tessera model load failed: " + loaded.message);
            return fail ("The stem separation model could not be loaded: " + loaded.message);
        }

        const auto& outputs = engine.getModelInfo().outputs;
        // ONNX Runtime reports a free dimension as -1, and such a model passes unchecked. Testing
        // after a load is enough, since a session that fails is reset at once.
        if (! outputs.empty() && outputs[0].dims.size() >= 2 && outputs[0].dims[1] >= 1)
        {
            const int expected = outputStemsFor (count);
            if ((int) outputs[0].dims[1] != expected)
            {
                logLine ("Tessera model stem count mismatch: selected " + juce::String (count) + "-stem model expects "
                     + juce::String (expected) + " ONNX output stems, but ONNX output shape is " + outputs[0].shapeText);
                // Read before the reset, which frees the model information.
                const auto given = (int) outputs[0].dims[1];
                // Reset directly although processing is set: this thread owns the run and has no
                // inference going.
                engine.reset();
                return fail ("The stem separation model gives " + juce::String (given) + " stems where "
                             + juce::String (expected) + " are needed: it is not a model for this separation.");
            }
        }
    }

    if (task != nullptr)
    {
        if (task->cancelRequested.load())
            return false;
        task->beginTiming();
    }

    // An unset function or a negative answer means that the free memory is unknown, and the run
    // goes ahead without the check.
    const auto available = availableMemoryBytes ? availableMemoryBytes() : (int64_t) -1;
    const auto needed = workingBytesFor (numSamples, count, streamed);
    if (available >= 0 && needed > available)
    {
        logLine ("Tessera stem separation failed: separating " + juce::String (numSamples / separationRate / 60.0, 1)
             + " minutes of audio needs about " + juce::String (needed >> 20) + " MB of memory, only "
             + juce::String (available >> 20) + " MB are free");
        engine.releaseRunState();
        return fail ("Separating " + juce::String (numSamples / separationRate / 60.0, 1) + " minutes of audio needs about "
                     + juce::String (needed >> 20) + " MB of memory, but only " + juce::String (available >> 20)
                     + " MB are free. Close other programs, or separate a shorter recording.");
    }

    StemSplitter splitter;
    splitter.sampleRate = separationRate;
    splitter.numChannels = 2;
    splitter.chunkSize = defaultChunk;
    for (const auto& name : getModelOutputNames (count))
        splitter.stemNames.add (name);
    // Uses the chunk length the splitter takes with this engine and the quality copied at the
    // start, not the current setting.
    splitter.overlapSeconds = overlapSeconds (splitter.chunkLengthFor (engine), quality);

    // The stems handed on: the model's, then "the rest" of the four-stem model,
    // what the other three leave of the song.
    auto names = getModelOutputNames (count);
    const bool withRest = count == 4;
    // Appended last, so names 0 to 2 still match the network's rows and "the rest" gets rows 6 and
    // 7.
    if (withRest)
        names.push_back ("the rest");
    const int maxStretch = splitter.chunkLengthFor (engine);
    std::vector<float> stretch;
    std::vector<const float*> stretchChannels;

    auto onFinished = [&] (const StemSplitter::Finished& f) -> std::string
    {
        // Only the song's own samples, not the mirrored ends.
        const int first = std::max (0, f.padOffset - f.start);
        // f.start counts from the start of the padded signal. With padOffset 1000 and 5000 song
        // samples, a stretch of 3000 from 4000 gives first = 0 and end = min (3000, 2000) = 2000,
        // which are song samples 3000 to 4999.
        const int end = std::min (f.count, f.padOffset + numSamples - f.start);
        if (end <= first)
            return {};
        const int n = end - first;
        if (stretch.empty())
        {
            // Sized once, so the row pointers taken below stay valid for all later stretches.
            stretch.resize (names.size() * 2 * (size_t) maxStretch);
            for (size_t row = 0; row < names.size() * 2; ++row)
                stretchChannels.push_back (stretch.data() + row * (size_t) maxStretch);
        }
        const int S = f.numStems;
        for (int k = first; k < end; ++k)
        {
            // Dividing by the summed weights restores the level: under weights 0.5 and 0.25 a
            // steady 0.8 sums to 0.6, and 0.6 / 0.75 is 0.8 again. The lower bound avoids a
            // division by zero.
            const float w = 1.0f / std::max (f.weights[k], 1e-8f);
            for (int m = 0; m < S; ++m)
                for (int c = 0; c < 2; ++c)
                    stretch[(size_t) (2 * m + c) * (size_t) maxStretch + (size_t) (k - first)]
                        = f.sums[(size_t) (m * f.numChannels + c) * (size_t) f.stride + (size_t) k] * w;
        }
        if (withRest)
        {
            const int song = f.start + first - f.padOffset;
            for (int c = 0; c < 2; ++c)
            {
                const float* b = stretchChannels[(size_t) c];
                const float* d = stretchChannels[(size_t) (2 + c)];
                const float* v = stretchChannels[(size_t) (4 + c)];
                float* rest = stretch.data() + (size_t) (6 + c) * (size_t) maxStretch;
                const float* source = channels[c] + song;
                // The four stems add up to the song, apart from rounding: a source of 0.5 with
                // 0.2, 0.1 and 0.15 leaves 0.05. The rows read here must already be normalised by
                // the loop above.
                for (int k = 0; k < n; ++k)
                    rest[k] = source[k] - ((b[k] + d[k]) + v[k]);
            }
        }
        return onStretch ? onStretch (names, f.start + first - f.padOffset, n, stretchChannels.data()) : std::string();
    };

    const StemSplitter::SourceView view { nullptr, 2, numSamples, (double) separationRate, channels };
    auto progress = [task] (const std::string&, int percent)
    {
        if (task != nullptr)
            task->setProgress (juce::jlimit (0.0, 1.0, percent / 100.0));
    };
    // Polls the task's own flag; cancelProcessing() works through runContext instead, so the
    // splitter is given both.
    auto cancel = [task] { return task != nullptr && task->cancelRequested.load(); };

    StemSplitter::Result separated;
    try
    {
        separated = splitter.separateSourceStreaming (engine, view, onFinished, progress, cancel, &runContext);
    }
    catch (const std::bad_alloc&)
    {
        engine.releaseRunState();
        logLine ("Tessera stem separation failed: not enough memory for " + juce::String (numSamples) + " samples");
        return fail ("There was not enough memory to separate this recording. Close other programs and try again.");
    }
    engine.releaseRunState();

    if (! separated.ok)
    {
        // A cancelled run leaves lastFailure empty, so that it does not read as a failure.
        if (! separated.cancelled && ! separated.message.empty())
        {
            logLine ("Tessera stem separation failed: " + juce::String (separated.message));
            return fail ("The stem separation failed: " + juce::String (separated.message));
        }
        return false;
    }
    return true;
}
