/*
 * Drives the ONNX Runtime wrapper through loading, running, resetting and refusing, using small
 * model files. Failures come back as results with a message, so the tests compare texts, exactly
 * where the wrapper words them and by prefix where the runtime adds its own reason. The gain model
 * takes a mix shaped [1, 2, n] and gives stems shaped [1, 3, 2, n]. Each test that needs an engine
 * builds its own, so no session or tensor carries over from one test to another.
 */
#include "stems/OnnxRuntimeEngine.h"
#include "StemTestSupport.h"

#include <gtest/gtest.h>

using stemtest::model;

TEST (OnnxRuntimeEngine, IntraOpThreadsFollowTheProcessorCount)
{
    // The cases pin both edges of the rule: up to 8 processors no count is given, from 9 on it is
    // half, rounded down (9 gives 4), and it stops at 16, so 40 gives 16 and not 20.
    struct Case { unsigned processors; std::optional<int> threads; };
    const Case cases[] = { { 1, std::nullopt }, { 8, std::nullopt }, { 9, 4 }, { 12, 6 }, { 32, 16 }, { 40, 16 } };
    for (const auto& c : cases)
        EXPECT_EQ (OnnxRuntimeEngine::intraOpThreadsFor (c.processors), c.threads) << c.processors;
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
    // The open length dimension is -1 in dims and a question mark in the text form.
    EXPECT_EQ (info.inputs[0].dims, (std::vector<int64_t> { 1, 2, -1 }));
    EXPECT_EQ (info.outputs[0].shapeText, "[1, 3, 2, ?]");
}

TEST (OnnxRuntimeEngine, LoadFailuresAreMessagesAndLeaveNoSession)
{
    OnnxRuntimeEngine engine;
    const auto folder = model ("gain_assets4.dat").getParentDirectory().getFullPathName();
    // A folder exists as a path but is refused like a missing file, so the check must ask for a
    // file.
    auto r = engine.loadModel (folder, "Tessera");
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.message, "ONNX model file does not exist: " + folder);

    const auto missing = folder + "/missing_assets4.dat";
    r = engine.loadModel (missing, "Tessera");
    EXPECT_EQ (r.message, "ONNX model file does not exist: " + missing);

    r = engine.loadModel (model ("garbage_assets4.dat").getFullPathName(), "Tessera");
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.message.startsWith ("ONNX model load failed: ")) << r.message;
    // The prefix alone is not enough; some reason has to follow it.
    EXPECT_GT (r.message.length(), juce::String ("ONNX model load failed: ").length());
    EXPECT_FALSE (engine.hasSession());
    // The environment is set up before the model is read, so it outlives a failed load while the
    // session does not come to exist.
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
    EXPECT_TRUE (engine.getModelInfo().inputs.empty());
    // After a reset the missing model is what gets reported, even though the handler passed here
    // is empty.
    EXPECT_EQ (engine.run ({ 1.0f }, { 1 }, { 1 }, nullptr, {}).message, "ONNX model is not loaded");

    ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);
    EXPECT_EQ (engine.getVersion(), version);
}

TEST (OnnxRuntimeEngine, RunGivesTheOutputAndReusesTensors)
{
    OnnxRuntimeEngine engine;
    ASSERT_TRUE (engine.loadModel (model ("gain_assets4.dat").getFullPathName(), "Tessera").ok);

    // Four left samples followed by four right ones, matching the input shape [1, 2, 4].
    const std::vector<float> input { 1, 2, 3, 4, -1, -2, -3, -4 };
    std::vector<float> seen;
    auto keep = [&] (const float* data, size_t count, const int64_t* shape, size_t rank) -> OnnxRuntimeResult
    {
        EXPECT_EQ (rank, 4u);
        EXPECT_EQ (shape[1], 3);
        // The handler copies the values, so they can be checked after run has returned and when
        // the output tensor is used again.
        seen.assign (data, data + count);
        return { true, "kept" };
    };

    auto r = engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 4 }, nullptr, keep);
    ASSERT_TRUE (r.ok) << r.message;
    EXPECT_EQ (r.message, "ONNX inference completed");
    // The output holds 1 * 3 * 2 * 4 = 24 values. Value i of a stem's channel is at stem * 8 +
    // channel * 4 + i, so index 4 is the first stem's first right sample and index 23 the third
    // stem's last right one.
    ASSERT_EQ (seen.size(), 24u);
    // Bass left 0.5, right 0.375; Vocals right 0.09375.
    EXPECT_FLOAT_EQ (seen[0], 0.5f);
    EXPECT_FLOAT_EQ (seen[4], -0.375f);
    EXPECT_FLOAT_EQ (seen[23], -4 * 0.09375f);

    // The addresses after the first run are the reference: a second run with equal shapes must
    // keep both tensors, with or without a run context.
    const auto* in = engine.getInputTensor();
    const auto* out = engine.getOutputTensor();
    OnnxRuntimeRunContext context;
    ASSERT_TRUE (engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 4 }, &context, keep).ok);
    EXPECT_EQ (engine.getInputTensor(), in);
    EXPECT_EQ (engine.getOutputTensor(), out);

    // Another output shape replaces only the output tensor (the run itself fails).
    r = engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 2, 2 }, nullptr, keep);
    // The five dimensions also multiply to 24, so it is the shape and not the element count that
    // decides whether the tensor can be kept.
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.message.startsWith ("ONNX inference failed: ")) << r.message;
    EXPECT_EQ (engine.getInputTensor(), in);
    EXPECT_NE (engine.getOutputTensor(), out);

    // A handler's refusal is passed on.
    r = engine.run (input, { 1, 2, 4 }, { 1, 3, 2, 4 }, nullptr,
                    [] (const float*, size_t, const int64_t*, size_t) { return OnnxRuntimeResult { false, "refused" }; });
    EXPECT_EQ (r.message, "refused");

    // This drops the tensors but keeps the session, so the model need not be loaded again.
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
    // Each case breaks one rule and expects the message for it. Shape [1, 2, 2] asks for 4 values
    // where 2 are given; in [1, 0, 2] the zero itself is reported, not the size mismatch it also
    // causes.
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
    // The shape is passed as a begin and end pointer, the word goes into the message, and the
    // element count comes back through the last argument: 1 * 3 * 2 * 5 = 30.
    auto r = validateTensorShape (good.data(), good.data() + good.size(), "output", count);
    EXPECT_TRUE (r.ok);
    EXPECT_EQ (r.message, "ONNX tensor shape is valid");
    EXPECT_EQ (count, 30u);

    // The product would be 2 to the power of 80, beyond a 64-bit count, so the multiplication must
    // be checked before it wraps.
    const std::vector<int64_t> huge { 1LL << 40, 1LL << 40 };
    r = validateTensorShape (huge.data(), huge.data() + huge.size(), "input", count);
    EXPECT_EQ (r.message, "ONNX input tensor shape is too large");

    const std::vector<int64_t> negative { 2, -1 };
    r = validateTensorShape (negative.data(), negative.data() + 2, "input", count);
    EXPECT_EQ (r.message, "ONNX input tensor shape contains an invalid dimension");
    // Equal begin and end pointers make an empty shape, which is reported before any dimension is
    // looked at.
    r = validateTensorShape (negative.data(), negative.data(), "input", count);
    EXPECT_EQ (r.message, "ONNX input tensor shape is empty");
}
