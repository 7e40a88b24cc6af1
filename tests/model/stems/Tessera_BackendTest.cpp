/*
 * Runs the Tessera_Backend stem separator on generated noise with small models whose outputs are
 * known gains, so the expected stems can be worked out from the source. A typical case sets a
 * model path and a quality, passes audio through processPlanar, and compares the StemBufferMap,
 * keyed by stem name, with scaled source samples. Stereo audio is planar throughout: the whole
 * left channel, then the whole right. Other cases check the overlap, the streamed output, the log
 * texts, and the session kept by the engine. The cancel and release cases run the separation on a
 * second thread and use the task's state to know when to step in.
 */
#include "stems/SourceSeparationProcessor.h"
#include "stems/StemSplitter.h"
#include "stems/Tessera_Backend.h"
#include "core/ProgressMonitorTask.h"
#include "StemTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

using stemtest::model;
using stemtest::widePath;

namespace
{
    // Bass, Drums, Vocals (left, right) of the generated gain models.
    const float gains3[3][2] = { { 0.5f, 0.375f }, { 0.25f, 0.1875f }, { 0.125f, 0.09375f } };

    // Splits one planar vector into two channel pointers: with 2000 floats, n is 1000 and the
    // right channel starts at index 1000. The pointers refer into planar, so it must outlive the
    // call.
    bool processPlanar (Tessera_Backend& backend, const std::vector<float>& planar, StemBufferMap& result,
                        std::shared_ptr<ProgressMonitorTask> task = {})
    {
        const int n = (int) planar.size() / 2;
        const float* channels[] = { planar.data(), planar.data() + n };
        return backend.Process (channels, n, result, std::move (task));
    }

    // Checks a planar stereo stem against the source times one gain per channel; indices below n
    // are left, the others right. The ASSERT macros need a void function and return from this
    // helper alone, so the calling test goes on to its next stem after a mismatch.
    void expectScaled (const std::vector<float>& stem, const std::vector<float>& source, float left, float right, const char* name)
    {
        ASSERT_EQ (stem.size(), source.size()) << name;
        const size_t n = source.size() / 2;
        for (size_t i = 0; i < source.size(); ++i)
            ASSERT_NEAR (stem[i], source[i] * (i < n ? left : right), 1e-6f) << name << " at " << i;
    }
}

TEST (Tessera_Backend, StemNamesAndCounts)
{
    Tessera_Backend backend;
    EXPECT_EQ (backend.getSupportedStemCounts(), (std::vector<int> { 4, 6 }));
    // This order starts with Drums, while the streaming callback tested further down delivers Bass
    // first, so a stem's index in one list must not be used in the other.
    EXPECT_EQ (backend.getStemNames (4), (std::vector<std::string> { "Drums", "Bass", "the rest", "Vocals" }));
    EXPECT_EQ (backend.getAllStemNames(), (std::vector<std::string> { "Drums", "Bass", "the rest", "Vocals", "Guitar", "Piano" }));
    EXPECT_TRUE (backend.getStemNames (5).empty());
    EXPECT_EQ (backend.reservedQuery(), 0);

    // Names are matched whole and with case: "piano" and "Pianos" leave the count at 4, while
    // "Guitar" or "Piano" raises it to 6. An empty list gives 4.
    struct Case { std::vector<std::string> names; int count; };
    const Case cases[] = { { { "Drums", "piano" }, 4 }, { { "Guitar" }, 6 }, { { "Bass", "Piano" }, 6 }, { { "Pianos" }, 4 }, { {}, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ (backend.getStemCountForNames (c.names), c.count);
}

TEST (Tessera_BackendModel, PathSelectsTheStemCountAndReloads)
{
    Tessera_Backend backend;
    // Without a path the count is 6, so a later 4 can only come from the chosen path.
    EXPECT_EQ (backend.getStemCount(), 6);
    EXPECT_TRUE (backend.isHighQuality());

    // The count follows from the path as soon as it is set; no audio is processed with these two
    // paths.
    backend.setModelPath (L"/opt/x/Resources/assets4.dat");
    EXPECT_EQ (backend.getStemCount(), 4);
    backend.setModelPath (L"/opt/x/Resources/six.onnx");
    EXPECT_EQ (backend.getStemCount(), 6);

    backend.setModelPath (widePath (model ("gain_assets4.dat")));
    StemBufferMap stems;
    // The session comes from processing, not from setting the path: after a changed path
    // hasSession is false until the next run.
    ASSERT_TRUE (processPlanar (backend, stemtest::noise (1000), stems));
    EXPECT_TRUE (backend.getEngine().hasSession());

    backend.setModelPath (widePath (model ("gain_assets4.dat")));
    EXPECT_TRUE (backend.getEngine().hasSession()) << "the same path keeps the session";
    backend.setModelPath (widePath (model ("fixed4096_assets4.dat")));
    EXPECT_FALSE (backend.getEngine().hasSession());

    ASSERT_TRUE (processPlanar (backend, stemtest::noise (1000), stems));
    // Releasing drops the session but keeps the path, which is why the count stays 4 instead of
    // going back to the default 6. Clearing the path, below, makes processing fail.
    backend.releaseEngine();
    EXPECT_FALSE (backend.getEngine().hasSession());
    EXPECT_EQ (backend.getStemCount(), 4);

    backend.clearModelPath();
    EXPECT_FALSE (processPlanar (backend, stemtest::noise (1000), stems));
}

TEST (Tessera_BackendModel, OverlapFollowsTheQuality)
{
    Tessera_Backend backend;
    backend.setHighQuality (1);
    // 352800 samples are 8 seconds at 44100 Hz. High quality overlaps half of that, 176400 samples
    // or 4 seconds; the lower quality overlaps 4410 samples, 0.1 seconds. Rounding absorbs the
    // error of going through seconds.
    EXPECT_EQ (juce::roundToInt (backend.overlapSecondsFor (352800) * 44100), 176400);
    backend.setHighQuality (0);
    EXPECT_EQ (juce::roundToInt (backend.overlapSecondsFor (352800) * 44100), 4410);
}

TEST (Tessera_BackendModel, FourStemsAreTheGainsAndTheRest)
{
    struct Case { const char* model; int quality; int numSamples; };
    const Case cases[] = {
        { "gain_assets4.dat", 1, 100000 },     // one chunk, mirror extended
        { "gain_assets4.dat", 0, 400000 },     // two chunks of the default length
        { "fixed4096_assets4.dat", 1, 30011 }, // many half-overlapping chunks
        { "fixed4096_assets4.dat", 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " quality " + juce::String (c.quality) + " samples " + juce::String (c.numSamples));
        Tessera_Backend backend;
        backend.setModelPath (widePath (model (c.model)));
        backend.setHighQuality (c.quality);
        const auto source = stemtest::noise (c.numSamples);
        auto task = std::make_shared<ProgressMonitorTask> ("Separate Tracks");
        StemBufferMap stems;
        ASSERT_TRUE (processPlanar (backend, source, stems, task));
        // Exact equality is meant: a finished run must set progress to 1.0, not merely come close
        // through summed steps.
        EXPECT_EQ (task->progress.load(), 1.0);

        ASSERT_EQ (stems.size(), 4u);
        expectScaled (*stems.at ("Bass"), source, gains3[0][0], gains3[0][1], "Bass");
        expectScaled (*stems.at ("Drums"), source, gains3[1][0], gains3[1][1], "Drums");
        expectScaled (*stems.at ("Vocals"), source, gains3[2][0], gains3[2][1], "Vocals");
        // The remainder gains are what the three model stems leave of 1: left 1 - 0.5 - 0.25 -
        // 0.125 = 0.125, right 1 - 0.375 - 0.1875 - 0.09375 = 0.34375.
        expectScaled (*stems.at ("the rest"), source, 0.125f, 0.34375f, "the rest");
    }
}

// The stems the backend streams out of its chunks are those of the whole-song
// sums divided by the window sums, "the rest" what the three leave of the
// song, bit for bit; and they come a stretch at a time, in order, covering
// the song exactly once.
TEST (Tessera_BackendModel, StreamedStemsAreTheWholeSongSeparation)
{
    for (int quality : { 1, 0 })
    {
        SCOPED_TRACE (quality);
        const int n = 30011;
        const auto source = stemtest::noise (n, 2, 11);
        Tessera_Backend backend;
        backend.setModelPath (widePath (model ("fixed4096_assets4.dat")));
        backend.setHighQuality (quality);
        StemBufferMap stems;
        ASSERT_TRUE (processPlanar (backend, source, stems));

        // A separate engine and splitter produce the reference. Stem order, chunk length and
        // overlap must match the backend's, because other chunk borders would change the float
        // sums and break the exact comparison.
        OnnxRuntimeEngine engine;
        ASSERT_TRUE (engine.loadModel (model ("fixed4096_assets4.dat").getFullPathName(), "Tessera").ok);
        StemSplitter splitter;
        splitter.stemNames = { "Bass", "Drums", "Vocals" };
        splitter.overlapSeconds = Tessera_Backend::overlapSeconds (splitter.chunkLengthFor (engine), quality != 0);
        const auto r = splitter.separateSourceToResult (engine, { &source, 2, n, 44100.0 }, {}, {}, nullptr);
        ASSERT_TRUE (r.ok) << r.message;
        // With more than two chunks there is at least one inner chunk that has a neighbour on both
        // sides.
        ASSERT_GT (r.chunksProcessed, 2);

        std::vector<float> expected[4];
        for (auto& e : expected)
            e.resize ((size_t) n * 2);
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < n; ++j)
            {
                // The sums cover the padded song, so sample j lies at padOffset + j. The floor of
                // 1e-8 keeps a zero window sum from causing a division by zero.
                const float w = 1.0f / std::max (r.weightSums[(size_t) (r.padOffset + j)], 1e-8f);
                const size_t i = (size_t) (c * n + j);
                for (int m = 0; m < 3; ++m)
                    expected[m][i] = r.stemSums[(size_t) m][(size_t) (c * r.paddedSamples + r.padOffset + j)] * w;
                // The brackets fix the order of addition. Float addition is not associative, so
                // another order could differ in the last bit and fail the equality check.
                expected[3][i] = source[i] - ((expected[0][i] + expected[1][i]) + expected[2][i]);
            }
        const char* names[] = { "Bass", "Drums", "Vocals", "the rest" };
        for (int m = 0; m < 4; ++m)
            EXPECT_TRUE (*stems.at (names[m]) == expected[m]) << names[m];

        // Holds the sample at which the next stretch must start. Checking start against it finds
        // gaps, repeats and swapped stretches, and the final comparison with n finds a missing
        // tail.
        int next = 0;
        const float* channels[] = { source.data(), source.data() + n };
        ASSERT_TRUE (backend.processStreaming (channels, n, [&] (const std::vector<std::string>& got, int start, int count,
                                                                 const float* const* stretch) -> std::string
        {
            EXPECT_EQ (got, (std::vector<std::string> { "Bass", "Drums", "Vocals", "the rest" }));
            EXPECT_EQ (start, next);
            // The pointers are ordered by stem, then channel: the right channel of Vocals is 2 * 2
            // + 1 = 5. Each points to the start of the stretch, while expected holds the whole
            // song and needs the offset c * n + start.
            for (int m = 0; m < 4; ++m)
                for (int c = 0; c < 2; ++c)
                    if (! std::equal (stretch[2 * m + c], stretch[2 * m + c] + count, expected[m].data() + c * n + start))
                        return std::string ("stretch differs: ") + names[m];
            next = start + count;
            return {};
        }, {}));
        EXPECT_EQ (next, n);
    }
}

TEST (Tessera_BackendModel, SixStemModel)
{
    Tessera_Backend backend;
    backend.setModelPath (widePath (model ("gain6.onnx")));
    const auto source = stemtest::noise (5000);
    StemBufferMap stems;
    ASSERT_TRUE (processPlanar (backend, source, stems));
    ASSERT_EQ (stems.size(), 6u);
    const char* order[] = { "Bass", "Drums", "the rest", "Vocals", "Guitar", "Piano" };
    // The left gain halves from stem to stem, 0.25 for Bass down to 0.0078125 for Piano, and the
    // right gain is half the left. "the rest" is expected at 0.0625 and not at the 0.5703125 the
    // other five would leave, so here it is a model output and not a remainder.
    float left = 0.25f;
    for (auto* name : order)
    {
        expectScaled (*stems.at (name), source, left, left * 0.5f, name);
        left *= 0.5f;
    }
}

TEST (Tessera_BackendModel, FailuresAreLoggedAndKeepTheResult)
{
    stemtest::CapturingLogger logger;
    StemBufferMap stems;
    // An entry from before the failures; finding it alone at the end shows that no failed call
    // cleared or added to the map.
    stems["old"] = std::make_shared<std::vector<float>> (4, 1.0f);

    Tessera_Backend backend;
    backend.setModelPath (widePath (model ("gain_assets4.dat")));
    const auto source = stemtest::noise (1000);
    const float* channels[] = { source.data(), source.data() + 500 };
    // Zero samples and a null channel are refused with false and without a log line, unlike the
    // model failures that follow.
    EXPECT_FALSE (backend.Process (channels, 0, stems, {}));
    const float* noRight[] = { source.data(), nullptr };
    EXPECT_FALSE (backend.Process (noRight, 500, stems, {}));
    EXPECT_TRUE (logger.get().isEmpty());

    const auto missing = model ("missing_assets4.dat");
    backend.setModelPath (widePath (missing));
    EXPECT_FALSE (processPlanar (backend, source, stems));
    // The log gains one line per failed load, so the fixed indices 1, 2 and 3 below depend on the
    // order of these calls.
    EXPECT_EQ (logger.get().joinIntoString ("|"), "Tessera model load failed: ONNX model file does not exist: " + missing.getFullPathName());

    backend.setModelPath (widePath (model ("garbage_assets4.dat")));
    EXPECT_FALSE (processPlanar (backend, source, stems));
    EXPECT_TRUE (logger.get()[1].startsWith ("Tessera model load failed: ONNX model load failed: ")) << logger.get()[1];
    EXPECT_TRUE (juce::String (backend.getLastFailure()).startsWith ("The stem separation model could not be loaded: "))
        << backend.getLastFailure();

    // A four-output model named as the four-stem model: refused and tried again next time.
    backend.setModelPath (widePath (model ("fourout_assets4.dat")));
    EXPECT_FALSE (processPlanar (backend, source, stems));
    // The mismatched model must not stay loaded. The second attempt therefore fails in the same
    // way and logs the same text again.
    EXPECT_FALSE (backend.getEngine().hasSession());
    EXPECT_FALSE (processPlanar (backend, source, stems));
    const juce::String mismatch = "Tessera model stem count mismatch: selected 4-stem model expects 3 ONNX output stems, but ONNX output shape is [1, 4, 2, ?]";
    EXPECT_EQ (logger.get()[2], mismatch);
    EXPECT_EQ (logger.get()[3], mismatch);
    EXPECT_EQ (backend.getLastFailure(), "The stem separation model gives 4 stems where 3 are needed: it is not a model for this separation.");

    ASSERT_EQ (stems.size(), 1u);
    EXPECT_EQ (stems.count ("old"), 1u);
}

TEST (Tessera_BackendModel, RefusesWhenMemoryIsShort)
{
    stemtest::CapturingLogger logger;
    Tessera_Backend backend;
    backend.setModelPath (widePath (model ("gain_assets4.dat")));
    // Replaces the memory query with a fixed 1 MiB, so the refusal does not depend on the machine.
    backend.availableMemoryBytes = [] { return (int64_t) 1 << 20; };
    StemBufferMap stems;
    EXPECT_FALSE (processPlanar (backend, stemtest::noise (441000), stems));
    EXPECT_TRUE (stems.empty());
    // The 441000 samples last 10 seconds, which the message rounds to 0.2 minutes.
    ASSERT_EQ (logger.get().size(), 1);
    EXPECT_TRUE (logger.get()[0].startsWith ("Tessera stem separation failed: separating 0.2 minutes of audio needs about "))
        << logger.get()[0];

    // A one-hour song needs the stems and little more.
    EXPECT_LT (Tessera_Backend::workingBytesFor (3600 * 44100, 4), (int64_t) 4 * 2 * 3600 * 44100 * 4 * 115 / 100);
}

TEST (Tessera_BackendModel, CancelDuringARunStopsItQuietly)
{
    stemtest::CapturingLogger logger;
    Tessera_Backend backend;
    backend.setModelPath (widePath (model ("slow_assets4.dat")));
    backend.setHighQuality (0);
    // Starts with a stale name so that the empty list after the cancel proves it was cleared.
    SourceSeparationProcessor processor { &backend, { "stale" } };
    auto task = std::make_shared<ProgressMonitorTask> ("Separate Tracks");
    // Connects the task to the backend, so that cancelling the task reaches the separation under
    // way. The lambda holds backend by reference, so backend must outlive its use.
    task->onAbort = [&] { backend.cancelProcessing(); };

    juce::AudioBuffer<float> audio (2, 352800 * 3);
    audio.clear();
    StemBufferMap stems;
    // Starts at -1, a value distinct from the results expected in these tests: 0 for success, 1
    // for cancelled, 3 for an exception.
    std::atomic<int> status { -1 };
    // The worker uses locals by reference, so stems may be read only after join. No ASSERT may
    // stand before the join: its early return would destroy a joinable thread and end the program.
    std::thread worker ([&] { status = extractStemsSafely (&processor, audio, stems, task); });

    // Wait until the model is loaded and running, then stop it.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // The deadline keeps a run that never reaches the running state from hanging the test here.
    while (task->state.load() != ProgressMonitorTask::running && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    const auto cancelledAt = juce::Time::getMillisecondCounterHiRes();
    task->cancel();
    worker.join();
    const auto stopMs = juce::Time::getMillisecondCounterHiRes() - cancelledAt;

    EXPECT_EQ (status.load(), 1);
    EXPECT_TRUE (stems.empty());
    EXPECT_TRUE (processor.stemNames.empty());
    EXPECT_FALSE (logger.anyStartsWith ("Tessera stem separation failed: ")) << logger.get().joinIntoString ("\n");
    // The stop time is recorded for information; no limit is asserted, so a slow machine does not
    // fail the test.
    RecordProperty ("cancel_ms", juce::String (stopMs, 1).toStdString());

    // The next run is not stopped by the old request.
    backend.setModelPath (widePath (model ("gain_assets4.dat")));
    // The processor and backend are reused on purpose, with a new task, so a cancel request left
    // behind in the backend would show up as a status other than 0.
    auto fresh = std::make_shared<ProgressMonitorTask> ("Separate Tracks");
    EXPECT_EQ (extractStemsSafely (&processor, audio, stems, fresh), 0);
    EXPECT_EQ (stems.size(), 4u);
}

TEST (Tessera_BackendModel, ReleaseDuringARunWaitsForItsEnd)
{
    Tessera_Backend backend;
    backend.setModelPath (widePath (model ("slow_assets4.dat")));
    backend.setHighQuality (0);
    const auto source = stemtest::noise (352800 * 2);
    StemBufferMap stems;
    std::atomic<bool> ok { false };
    auto task = std::make_shared<ProgressMonitorTask> ("Separate Tracks");
    std::thread worker ([&] { ok = processPlanar (backend, source, stems, task); });

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (task->state.load() != ProgressMonitorTask::running && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    // Called while the worker may still be separating. The run must nevertheless succeed with its
    // four stems, and the session must be gone afterwards.
    backend.releaseEngine();
    worker.join();

    EXPECT_TRUE (ok.load());
    EXPECT_EQ (stems.size(), 4u);
    EXPECT_FALSE (backend.getEngine().hasSession());
}

TEST (Tessera_BackendModel, SafeCallSeparatesOneChannelAsTwoAndCatchesExceptions)
{
    Tessera_Backend backend;
    backend.setModelPath (widePath (model ("gain_assets4.dat")));
    SourceSeparationProcessor processor { &backend, {} };
    juce::AudioBuffer<float> mono (1, 2000);
    for (int i = 0; i < 2000; ++i)
        mono.setSample (0, i, std::sin ((float) i * 0.01f));
    StemBufferMap stems;
    ASSERT_EQ (extractStemsSafely (&processor, mono, stems, {}), 0);
    // One input channel gives a stereo stem of 4000 values. Both halves come from the same mono
    // samples, but with the model's left gain 0.5 and right gain 0.375.
    const auto& bass = *stems.at ("Bass");
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_NEAR (bass[(size_t) i], mono.getSample (0, i) * 0.5f, 1e-6f);
        ASSERT_NEAR (bass[(size_t) (2000 + i)], mono.getSample (0, i) * 0.375f, 1e-6f);
    }

    // Throws a std::exception type first and a plain int after runtime is set to false, to reach
    // both ways of catching. The processor holds a pointer to this object, so changing the flag is
    // enough for the second call.
    struct Throwing : Tessera_Backend
    {
        bool runtime = true;
        bool Process (const float**, int, StemBufferMap&, std::shared_ptr<ProgressMonitorTask>) override
        {
            if (runtime)
                throw std::runtime_error ("boom");
            throw 42;
        }
    } throwing;
    SourceSeparationProcessor failing { &throwing, {} };

    std::ostringstream captured;
    // std::cout writes into captured until the old buffer is put back. That must happen before
    // captured is destroyed, or std::cout would keep a dangling pointer.
    auto* old = std::cout.rdbuf (captured.rdbuf());
    const int first = extractStemsSafely (&failing, mono, stems, {});
    throwing.runtime = false;
    const int second = extractStemsSafely (&failing, mono, stems, {});
    std::cout.rdbuf (old);

    EXPECT_EQ (first, 3);
    EXPECT_EQ (second, 3);
    EXPECT_EQ (captured.str(), "!!! Exception caught in extracting STEMS: boom\n!!! Unknown exception caught extracting STEMS\n");

    auto cancelled = std::make_shared<ProgressMonitorTask>();
    // A request made before the start counts too: the call returns 1 although the same processor
    // succeeded above.
    cancelled->cancelRequested = true;
    EXPECT_EQ (extractStemsSafely (&processor, mono, stems, cancelled), 1);
}
