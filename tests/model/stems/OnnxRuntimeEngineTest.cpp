/*
 * Tests the engine that wraps an ONNX Runtime session, mostly with a small gain model whose output
 * can be worked out by hand. The tests follow the engine's life: loading makes an environment and
 * a session, a run fills an input and an output tensor and hands the result to a handler, and
 * reset drops the session but keeps the environment. Failures are checked by their exact message
 * or its prefix, since the engine reports them as results. Thread count and processor affinity are
 * checked through Linux's own view of the process.
 */
#include "stems/OnnxRuntimeEngine.h"
#include "StemTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <set>
#include <thread>

using stemtest::model;

namespace
{
    // Linux lists each thread of the process as a folder named by its id under /proc/self/task.
    // Names starting with a dot are the folder's own entries, not threads.
    std::set<int> threadIds()
    {
        std::set<int> ids;
        if (DIR* d = opendir ("/proc/self/task"))
        {
            while (auto* e = readdir (d))
                if (e->d_name[0] != '.')
                    ids.insert (std::atoi (e->d_name));
            closedir (d);
        }
        return ids;
    }
}

TEST (OnnxRuntimeEngine, IntraOpThreadsFollowTheProcessorCount)
{
    struct Case { unsigned processors; int threads; };
    // Up to 8 processors the count is one thread each, with 0 raised to 1. Above 8 it is half,
    // rounded down and capped at 16: 9 gives 4, and 40 gives 16 rather than 20.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 8, 8 }, { 9, 4 }, { 12, 6 }, { 32, 16 }, { 40, 16 } };
    for (const auto& c : cases)
        EXPECT_EQ (OnnxRuntimeEngine::intraOpThreadsFor (c.processors), c.threads) << c.processors;
}

// Under a two-processor mask (taskset, a cpuset) the session runs two threads,
// and its own thread may use both processors: none pinned to one, none outside.
TEST (OnnxRuntimeEngine, ThreadsFollowTheAffinityMaskUnpinned)
{
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    ASSERT_EQ (sched_getaffinity (0, sizeof (allowed), &allowed), 0);
    if (CPU_COUNT (&allowed) < 2)
        GTEST_SKIP() << "needs two processors";
    cpu_set_t two;
    CPU_ZERO (&two);
    // Takes the first two processors this thread may use, which needn't be 0 and 1: a mask of 3, 5
    // and 6 gives 3 and 5.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET ((size_t) cpu, &allowed))
        {
            CPU_SET ((size_t) cpu, &two);
            ++taken;
        }

    std::set<int> added;
    std::vector<cpu_set_t> masks;
    // Affinity belongs to a thread, so narrowing it on a separate thread leaves the test runner's
    // own mask alone. A failed ASSERT in here leaves only the lambda. The results are read after
    // join, so they need no lock.
    std::thread loader ([&] {
        // The mask must be set before the engine loads, because new threads inherit the mask of
        // the thread that creates them.
        ASSERT_EQ (sched_setaffinity (0, sizeof (two), &two), 0);
        OnnxRuntimeEngine engine;
        // The environment's own threads come with the first load.
        ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);
        // Ends the first session but keeps the environment, so the snapshot holds the
        // environment's threads and the second load adds only the session's.
        engine.reset();
        const auto before = threadIds();
        ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);
        ASSERT_TRUE (engine.run (std::vector<float> (64, 0.5f), { 1, 2, 32 }, { 1, 3, 2, 32 }, nullptr, {}).ok);
        for (int id : threadIds())
            if (before.count (id) == 0)
            {
                cpu_set_t mask;
                CPU_ZERO (&mask);
                // A thread that ended after being listed makes this call fail and is left out.
                if (sched_getaffinity (id, sizeof (mask), &mask) == 0)
                {
                    added.insert (id);
                    masks.push_back (mask);
                }
            }
    });
    loader.join();

    EXPECT_EQ (added.size(), 1u);  // the caller's thread is the other one
    for (auto& mask : masks)
        EXPECT_TRUE (CPU_EQUAL (&mask, &two)) << CPU_COUNT (&mask) << " processors";
}

TEST (OnnxRuntimeEngine, LoadDescribesTheModel)
{
    OnnxRuntimeEngine engine;
    EXPECT_EQ (engine.getStatus(), "ONNX Runtime not initialized");

    const auto path = model ("gain_assets4.dat").getFullPathName();
    const auto loaded = engine.loadModel (path, "Tessera");
    ASSERT_TRUE (loaded.ok) << loaded.message;
    EXPECT_TRUE (engine.hasSession());
    EXPECT_TRUE (engine.getVersion().isNotEmpty());
    EXPECT_EQ (engine.getStatus(), "Loaded ONNX model: gain_assets4.dat\nExecution provider: CPUExecutionProvider");

    const auto& info = engine.getModelInfo();
    EXPECT_EQ (info.modelPath, path);
    EXPECT_EQ (info.inputCount, 1u);
    EXPECT_EQ (info.outputCount, 1u);
    ASSERT_EQ (info.inputs.size(), 1u);
    EXPECT_EQ (info.inputs[0].name, "mix");
    EXPECT_EQ (info.inputs[0].typeName, "float32");
    EXPECT_EQ (info.inputs[0].shapeText, "[1, 2, ?]");
    // A free dimension is -1 in dims and a question mark in the text.
    EXPECT_EQ (info.inputs[0].dims, (std::vector<int64_t> { 1, 2, -1 }));
    EXPECT_EQ (info.outputs[0].shapeText, "[1, 3, 2, ?]");
}

TEST (OnnxRuntimeEngine, LoadFailuresAreMessagesAndLeaveNoSession)
{
    OnnxRuntimeEngine engine;
    const auto folder = model ("gain_assets4.dat").getParentDirectory().getFullPathName();
    // A folder exists but is not a file, and gets the same message as a missing path.
    auto r = engine.loadModel (folder, "Tessera");
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.message, "ONNX model file does not exist: " + folder);

    const auto missing = folder + "/missing_assets4.dat";
    r = engine.loadModel (missing, "Tessera");
    EXPECT_EQ (r.message, "ONNX model file does not exist: " + missing);

    r = engine.loadModel (model ("garbage_assets4.dat").getFullPathName(), "Tessera");
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.message.startsWith ("ONNX model load failed: ")) << r.message;
    // The message must carry a reason after the prefix, not the prefix alone.
    EXPECT_GT (r.message.length(), juce::String ("ONNX model load failed: ").length());
    EXPECT_FALSE (engine.hasSession());
    // The environment outlives a failed load, so hasEnvironment() says nothing about whether a
    // model is ready.
    EXPECT_TRUE (engine.hasEnvironment());
}

TEST (OnnxRuntimeEngine, ResetKeepsTheEnvironment)
{
    OnnxRuntimeEngine engine;
    ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);
    const auto version = engine.getVersion();
    engine.reset();
    EXPECT_FALSE (engine.hasSession());
    EXPECT_TRUE (engine.hasEnvironment());
    // The description goes with the session, so no stale model info is left behind.
    EXPECT_TRUE (engine.getModelInfo().inputs.empty());
    EXPECT_EQ (engine.run ({ 1.0f }, { 1 }, { 1 }, nullptr, {}).message, "ONNX model is not loaded");

    ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);
    EXPECT_EQ (engine.getVersion(), version);
}

TEST (OnnxRuntimeEngine, RunGivesTheOutputAndReusesTensors)
{
    OnnxRuntimeEngine engine;
    ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);

    // In the shape 1, 2, 4 the left channel is 1 to 4 and the right is -1 to -4.
    const std::vector<float> input { 1, 2, 3, 4, -1, -2, -3, -4 };
    std::vector<float> seen;
    // Copies the output into seen, so the values don't depend on a tensor that later runs reuse.
    auto keep = [&] (const float* data, size_t count, const int64_t* shape, size_t rank) -> OnnxRuntimeResult
    {
        EXPECT_EQ (rank, 4u);
        EXPECT_EQ (shape[1], 3);
        seen.assign (data, data + count);
        return { true, "kept" };
    };

    auto r = engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 4 }, nullptr, keep);
    ASSERT_TRUE (r.ok) << r.message;
    // On success the engine's own message comes back, not the handler's "kept".
    EXPECT_EQ (r.message, "ONNX inference completed");
    ASSERT_EQ (seen.size(), 24u);
    // Bass left 0.5, right 0.375; Vocals right 0.09375.
    EXPECT_FLOAT_EQ (seen[0], 0.5f);
    EXPECT_FLOAT_EQ (seen[4], -0.375f);
    // The index is stem * 8 + channel * 4 + sample, so 23 is stem 2, right channel, last sample,
    // whose input is -4.
    EXPECT_FLOAT_EQ (seen[23], -4 * 0.09375f);

    // These pointers serve only for comparing identity: equal addresses after the next run show
    // that no new tensors were made.
    const auto* in = engine.getInputTensor();
    const auto* out = engine.getOutputTensor();
    OnnxRuntimeRunContext context;
    ASSERT_TRUE (engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 4 }, &context, keep).ok);
    EXPECT_EQ (engine.getInputTensor(), in);
    EXPECT_EQ (engine.getOutputTensor(), out);

    // Another output shape replaces only the output tensor (the run itself fails).
    r = engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 2, 2 }, nullptr, keep);
    // The shape 1, 3, 2, 2, 2 also holds 24 values and passes the shape check, so the refusal
    // comes from the inference itself, which finds a different rank.
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.message.startsWith ("ONNX inference failed: ")) << r.message;
    EXPECT_EQ (engine.getInputTensor(), in);
    EXPECT_NE (engine.getOutputTensor(), out);

    // A handler's refusal is passed on.
    r = engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 4 }, nullptr,
                    [] (const float*, size_t, const int64_t*, size_t) { return OnnxRuntimeResult { false, "refused" }; });
    EXPECT_EQ (r.message, "refused");

    // Lighter than reset(): both tensors go, but the session stays.
    engine.releaseRunState();
    EXPECT_EQ (engine.getInputTensor(), nullptr);
    EXPECT_EQ (engine.getOutputTensor(), nullptr);
    EXPECT_TRUE (engine.hasSession());
}

TEST (OnnxRuntimeEngine, RunRefusesBadInputs)
{
    OnnxRuntimeEngine engine;
    ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);

    struct Case { std::vector<float> input; std::vector<int64_t> in, out; const char* message; };
    // The fourth case fixes the order of the checks: 1 * 0 * 2 doesn't match two values either,
    // yet the message names the dimension, so dimensions are checked before the size is compared.
    const Case cases[] = {
        { {}, { 1, 2, 1 }, { 1, 3, 2, 1 }, "ONNX input tensor is empty" },
        { { 1, 2 }, {}, { 1, 3, 2, 1 }, "ONNX input tensor shape is empty" },
        { { 1, 2 }, { 1, 2, 2 }, { 1, 3, 2, 2 }, "ONNX input tensor shape does not match the input buffer size" },
        { { 1, 2 }, { 1, 0, 2 }, { 1, 3, 2, 1 }, "ONNX input tensor shape contains an invalid dimension" },
        { { 1, 2 }, { 1, 2, 1 }, { 1, 3, 0, 1 }, "ONNX output tensor shape contains an invalid dimension" },
        { { 1, 2 }, { 1, 2, 1 }, {}, "ONNX output tensor shape is empty" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (engine.run (c.input, c.in, c.out, nullptr, {}).message, c.message) << c.message;
}

TEST (OnnxRuntimeEngine, ShapeValidation)
{
    size_t count = 0;
    const std::vector<int64_t> good { 1, 3, 2, 5 };
    // Takes the shape as a begin and end pointer, puts the label into its error messages and
    // returns the element count through the last argument: 1 * 3 * 2 * 5 is 30.
    auto r = validateTensorShape (good.data(), good.data() + good.size(), "output", count);
    EXPECT_TRUE (r.ok);
    EXPECT_EQ (r.message, "ONNX tensor shape is valid");
    EXPECT_EQ (count, 30u);

    // The product is 2 to the power 80, which would wrap to 0 in 64 bits, so the overflow has to
    // be caught while multiplying.
    const std::vector<int64_t> huge { 1LL << 40, 1LL << 40 };
    r = validateTensorShape (huge.data(), huge.data() + huge.size(), "input", count);
    EXPECT_EQ (r.message, "ONNX input tensor shape is too large");

    // The -1 that a loaded model reports for a free dimension is refused here: a tensor needs
    // concrete sizes.
    const std::vector<int64_t> negative { 2, -1 };
    r = validateTensorShape (negative.data(), negative.data() + 2, "input", count);
    EXPECT_EQ (r.message, "ONNX input tensor shape contains an invalid dimension");
    // Equal begin and end pointers make an empty range.
    r = validateTensorShape (negative.data(), negative.data(), "input", count);
    EXPECT_EQ (r.message, "ONNX input tensor shape is empty");
}
