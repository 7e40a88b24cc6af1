/*
 * Checks how StemSplitter cuts a song into overlapping chunks, passes them through a network and
 * adds the weighted outputs back together. FakeEngine takes the network's place with a simple
 * formula, so each expected stem can be worked out from the input. A run goes from a SourceView
 * through the engine's run() to the splitter's output handler, and ends in a Result with sums,
 * weights and a message. The sums are not normalised: dividing them by the weights, as
 * normalisedStem does, gives the audio. Audio and sums are planar, one channel after the other.
 */
#include "stems/OnnxRuntimeEngine.h"
#include "stems/StemSplitter.h"
#include "StemTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Stands in for the network: every stem is the chunk input times (stem + 1),
    // and each chunk's input is kept.
    class FakeEngine : public OnnxRuntimeEngine
    {
    public:
        // A length of -1 leaves the model's last axis open, and the splitter's chunkSize applies.
        // A fixed length takes its place: tests with FakeEngine (1024) leave chunkSize at 352800
        // and still get chunks of 1024 samples.
        explicit FakeEngine (int64_t inputLength = -1)
        {
            info.inputs.push_back ({ "mix", "float32", "", { 1, 2, inputLength } });
            info.outputs.push_back ({ "stems", "float32", "", { 1, 3, 2, inputLength } });
        }

        bool hasSession() const noexcept override { return true; }
        const OnnxRuntimeModelInfo& getModelInfo() const noexcept override { return info; }

        OnnxRuntimeResult run (const std::vector<float>& input, const std::vector<int64_t>& inShape,
                               const std::vector<int64_t>& outShape, OnnxRuntimeRunContext*,
                               const OutputHandler& onOutput) override
        {
            // The input is stored before the hook runs, so the hook receives the chunk number
            // counted from 1.
            inputs.push_back (input);
            if (beforeOutput)
                beforeOutput ((int) inputs.size());
            // Only the reported shape changes; the buffer is still sized from the requested one.
            // This lets a test give a wrong shape without a read past the end.
            auto shape = overrideShape.empty() ? outShape : overrideShape;
            const auto L = (size_t) inShape[2];
            const auto C = (size_t) inShape[1];
            std::vector<float> out ((size_t) outShape[1] * C * L);
            // The output is ordered by stem, then channel, then sample. With no ramp, an input of
            // 0.5 gives 0.5, 1.0 and 1.5 for stems 0, 1 and 2. The ramp uses i % L, so it restarts
            // for each channel.
            for (size_t s = 0; s < (size_t) outShape[1]; ++s)
                for (size_t i = 0; i < C * L; ++i)
                    out[s * C * L + i] = input[i] * (float) (s + 1) + rampPerSample * (float) (i % L);
            // The buffer is local to this call, so the handler has to use or copy the data before
            // it returns.
            return onOutput (out.data(), out.size() - dropElements, shape.data(), shape.size());
        }

        OnnxRuntimeModelInfo info;
        std::vector<std::vector<float>> inputs;
        std::vector<int64_t> overrideShape;
        size_t dropElements = 0;
        std::function<void (int)> beforeOutput;
        // Added per sample of the chunk, so each chunk's place shows in the sums.
        float rampPerSample = 0.0f;
    };

    // The three names match the three stems in FakeEngine's output shape. The default chunk of
    // 352800 samples is 8 s at 44100 Hz.
    StemSplitter makeSplitter (double overlap, int chunk = 352800)
    {
        StemSplitter s;
        s.overlapSeconds = overlap;
        s.chunkSize = chunk;
        s.stemNames = { "Bass", "Drums", "Vocals" };
        return s;
    }

    // The view keeps a pointer to the vector, so the vector must outlive it. Its length is per
    // channel: 200 floats in two channels are 100 samples.
    StemSplitter::SourceView viewOf (const std::vector<float>& v, int channels, double rate = 44100.0)
    {
        return { &v, channels, (int) (v.size() / (size_t) channels), rate };
    }

    // Skips the padding and divides each sum by its weight, giving one channel of one stem on the
    // song's own time line. The floor of 1e-8 avoids a division by zero where no window has any
    // weight.
    std::vector<float> normalisedStem (const StemSplitter::Result& r, int stem, int channel)
    {
        std::vector<float> out;
        for (int j = 0; j < r.validSamples; ++j)
            out.push_back (r.stemSums[(size_t) stem][(size_t) (channel * r.paddedSamples + r.padOffset + j)]
                           / std::max (r.weightSums[(size_t) (r.padOffset + j)], 1e-8f));
        return out;
    }
}

TEST (StemSplitter, ChunkGeometry)
{
    struct Case { double overlap; int L, N; int F, H, X, P, O, K; };
    // In the first case the overlap is 0.1 * 44100 = 4410 samples, the hop 352800 - 4410 = 348390,
    // and the song is extended at both ends to 44100 + 2 * 4410 = 52920. The cross-fade is held to
    // a tenth of the chunk, as in 35280, and the overlap to one less than the chunk, as in 4095. A
    // song no longer than twice the overlap, such as 8000, is not extended. Chunks are the padded
    // length over the hop, rounded up: 10241 / 2048 gives 6.
    const Case cases[] = {
        { 0.1, 352800, 44100, 4410, 348390, 4410, 52920, 4410, 1 },
        { 4.0, 352800, 10584000, 176400, 176400, 35280, 10936800, 176400, 62 },
        { 0.1, 352800, 8000, 4410, 348390, 4410, 8000, 0, 1 },
        { 0.0, 352800, 44100, 0, 352800, 0, 44100, 0, 1 },
        { 0.1, 4096, 4096 * 3, 4095, 1, 409, 4096 * 3 + 8190, 4095, 4096 * 3 + 8190 },
        { 0.5 * 4096 / 44100, 4096, 2049 + 4096, 2048, 2048, 409, 2049 + 4096 + 4096, 2048, 6 },
    };
    for (const auto& c : cases)
    {
        const auto g = makeSplitter (c.overlap).geometryFor (c.L, c.N);
        EXPECT_EQ (g.overlap, c.F) << c.N;
        EXPECT_EQ (g.hop, c.H) << c.N;
        EXPECT_EQ (g.crossFade, c.X) << c.N;
        EXPECT_EQ (g.paddedSamples, c.P) << c.N;
        EXPECT_EQ (g.padOffset, c.O) << c.N;
        EXPECT_EQ (g.numChunks, c.K) << c.N;
    }

    // One sample past a whole hop takes a second chunk.
    const auto g = makeSplitter (0.0, 1000).geometryFor (1000, 1001);
    EXPECT_EQ (g.numChunks, 2);
}

TEST (StemSplitter, BaseWindowRampsBothEnds)
{
    // A fade of 3 goes 0, 0.5, 1 and includes both end values, so the outermost samples have no
    // weight. A fade of one sample has no room for a ramp, and the window stays at 1.
    const auto w = StemSplitter::baseWindow (10, 3);
    const std::vector<float> expected { 0.0f, 0.5f, 1.0f, 1, 1, 1, 1, 1.0f, 0.5f, 0.0f };
    EXPECT_EQ (w, expected);
    EXPECT_EQ (StemSplitter::baseWindow (4, 1), (std::vector<float> (4, 1.0f)));
}

TEST (StemSplitter, InputChecksFailInOrder)
{
    FakeEngine engine;
    auto splitter = makeSplitter (0.1);
    const auto audio = stemtest::noise (100);

    auto r = splitter.separateSourceToResult (engine, viewOf (audio, 2, 48000.0), {}, {}, nullptr);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.message, "Expected 44100 Hz audio, got 48000 Hz");

    // A length of 0 is refused even though the vector itself holds samples.
    r = splitter.separateSourceToResult (engine, { &audio, 2, 0, 44100.0 }, {}, {}, nullptr);
    EXPECT_EQ (r.message, "Audio buffer is empty");

    // Two channels of 101 samples need 202 floats, and the vector holds 200.
    r = splitter.separateSourceToResult (engine, { &audio, 2, 101, 44100.0 }, {}, {}, nullptr);
    EXPECT_EQ (r.message, "Audio sample vector is smaller than the supplied channel/sample dimensions");

    // From here the faults pile up, which is what tests the order: the stem names stay empty, yet
    // missing tensor metadata is reported before them, and an engine without a session is too.
    splitter.stemNames.clear();
    r = splitter.separateSourceToResult (engine, viewOf (audio, 2), {}, {}, nullptr);
    EXPECT_EQ (r.message, "Invalid stem splitter chunk configuration");

    engine.info.inputs.clear();
    r = splitter.separateSourceToResult (engine, viewOf (audio, 2), {}, {}, nullptr);
    EXPECT_EQ (r.message, "ONNX model does not expose input/output tensor metadata");

    OnnxRuntimeEngine unloaded;
    r = splitter.separateSourceToResult (unloaded, viewOf (audio, 2), {}, {}, nullptr);
    EXPECT_EQ (r.message, "ONNX model is not loaded");
}

TEST (StemSplitter, WrongNetworkOutputsFail)
{
    const auto audio = stemtest::noise (1000);
    auto splitter = makeSplitter (0.0, 512);

    FakeEngine rank3;
    rank3.overrideShape = { 1, 3, 512 };
    EXPECT_EQ (splitter.separateSourceToResult (rank3, viewOf (audio, 2), {}, {}, nullptr).message,
               "Expected ONNX output rank 4, got rank 3");

    FakeEngine wrongShape;
    wrongShape.overrideShape = { 1, 4, 2, 512 };
    const auto r = splitter.separateSourceToResult (wrongShape, viewOf (audio, 2), {}, {}, nullptr);
    EXPECT_EQ (r.message, "Unexpected ONNX output shape: [1, 4, 2, 512]");
    // A failed run hands back no partial sums.
    EXPECT_TRUE (r.stemSums.empty());

    // The shape is right and only the element count is one short, so the count has to be checked
    // separately from the shape.
    FakeEngine shortOutput;
    shortOutput.dropElements = 1;
    EXPECT_EQ (splitter.separateSourceToResult (shortOutput, viewOf (audio, 2), {}, {}, nullptr).message,
               "ONNX output tensor element count does not match the expected stem output");
}

TEST (StemSplitter, OverlapAddRebuildsEveryStem)
{
    // Mirror extension, several chunks with cross-fades, a mirror-filled last chunk.
    for (int N : { 5000, 5300, 6000 })
    {
        FakeEngine engine (1024);
        auto splitter = makeSplitter (221.0 / 44100); // F = 221, X = 102
        const auto audio = stemtest::noise (N);
        std::vector<int> percents;
        const auto r = splitter.separateSourceToResult (engine, viewOf (audio, 2),
                                                        [&] (const std::string& status, int percent)
                                                        {
                                                            EXPECT_EQ (status, "Processing");
                                                            percents.push_back (percent);
                                                        },
                                                        {}, nullptr);
        ASSERT_TRUE (r.ok) << r.message;
        EXPECT_EQ (r.message, "Separated 3 stems");
        EXPECT_EQ (r.padOffset, 221);
        EXPECT_EQ (r.validSamples, N);
        EXPECT_EQ (r.chunksProcessed, (int) engine.inputs.size());
        EXPECT_EQ (percents.back(), 100);

        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 2; ++c)
            {
                const auto stem = normalisedStem (r, s, c);
                // FakeEngine only scales its input, so the windows cancel out after the division
                // by the weights, and each stem is the source times (stem + 1). A misplaced chunk
                // or a wrong weight would show as a difference.
                for (int j = 0; j < N; ++j)
                    ASSERT_NEAR (stem[(size_t) j], audio[(size_t) (c * N + j)] * (float) (s + 1), 1e-5f) << N << " " << s << " " << c << " " << j;
            }

        // The first chunk starts with the mirror of the source around its first sample.
        EXPECT_EQ (engine.inputs[0][0], audio[221]);
        EXPECT_EQ (engine.inputs[0][220], audio[1]);
        EXPECT_EQ (engine.inputs[0][221], audio[0]);
    }
}

TEST (StemSplitter, ShortLastChunkIsMirroredOrZeroFilled)
{
    // Without extension (N ≤ 2F) the one chunk covers the source alone.
    auto splitter = makeSplitter (400.0 / 44100); // F = 400, H = 624
    const auto audio = stemtest::noise (500);
    FakeEngine engine (1024);
    auto r = splitter.separateSourceToResult (engine, viewOf (audio, 2), {}, {}, nullptr);
    ASSERT_TRUE (r.ok);
    ASSERT_EQ (engine.inputs.size(), 1u);
    EXPECT_EQ (r.paddedSamples, 500);
    EXPECT_EQ (r.padOffset, 0);
    EXPECT_EQ (engine.inputs[0][499], audio[499]);
    // 1024 / 2 + 1 = 513, so 500 samples are zero-filled, while the 600 below are enough to
    // mirror.
    EXPECT_EQ (engine.inputs[0][500], 0.0f); // 500 ≤ L / 2 + 1: zero fill

    const auto longer = stemtest::noise (600);
    FakeEngine engine2 (1024);
    r = splitter.separateSourceToResult (engine2, viewOf (longer, 2), {}, {}, nullptr);
    ASSERT_TRUE (r.ok);
    // The last sample is 599, so position p takes sample 2 * 599 - p: 600 takes 598, and 1023
    // takes 175.
    EXPECT_EQ (engine2.inputs[0][600], longer[598]); // mirrored about the last sample
    EXPECT_EQ (engine2.inputs[0][1023], longer[175]);
    EXPECT_EQ (engine2.inputs[0][1024 + 600], longer[600 + 598]); // right channel
}

TEST (StemSplitter, OneChannelFeedsBothAndNoOverlapWeighsOne)
{
    const auto mono = stemtest::noise (3000, 1);
    FakeEngine engine (1000);
    auto splitter = makeSplitter (0.0);
    const auto r = splitter.separateSourceToResult (engine, viewOf (mono, 1), {}, {}, nullptr);
    ASSERT_TRUE (r.ok);
    EXPECT_EQ (engine.inputs.size(), 3u);
    for (const auto& in : engine.inputs)
        EXPECT_TRUE (std::equal (in.begin(), in.begin() + 1000, in.begin() + 1000));
    // Without an overlap there is no fade and no sample is covered twice, so every weight is
    // exactly 1.
    for (auto w : r.weightSums)
        ASSERT_EQ (w, 1.0f);
}

TEST (StemSplitter, CancelEndsBetweenChunks)
{
    const auto audio = stemtest::noise (10000);
    FakeEngine engine (1000);
    auto splitter = makeSplitter (0.0);
    bool stop = false;
    // The flag is raised during the third of ten chunks and would fall again during a fourth. That
    // third chunk is still finished and counted, which gives 3 processed and 30 percent, and the
    // run has to stop before the next.
    engine.beforeOutput = [&] (int chunk) { stop = chunk == 3; };
    std::string lastStatus;
    int lastPercent = -1;
    const auto r = splitter.separateSourceToResult (engine, viewOf (audio, 2),
                                                    [&] (const std::string& s, int p) { lastStatus = s; lastPercent = p; },
                                                    [&] { return stop; }, nullptr);
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.cancelled);
    EXPECT_EQ (r.message, "Aborted");
    EXPECT_EQ (r.chunksProcessed, 3);
    EXPECT_EQ (lastStatus, "Aborted");
    EXPECT_EQ (lastPercent, 30);
    EXPECT_TRUE (r.stemSums.empty());

    // The run context's flag stops it as well, before the first chunk.
    OnnxRuntimeRunContext context;
    context.cancelRequested = true;
    FakeEngine engine2 (1000);
    const auto r2 = splitter.separateSourceToResult (engine2, viewOf (audio, 2), {}, {}, &context);
    EXPECT_TRUE (r2.cancelled);
    EXPECT_EQ (r2.chunksProcessed, 0);
    // No input was stored, so the network was never called.
    EXPECT_TRUE (engine2.inputs.empty());
}

// The streamed sums are the whole-song sums bit for bit, handed on in order,
// every padded position exactly once, while one chunk of them is held.
TEST (StemSplitter, StreamedStretchesCoverTheSongOnceAndEqualTheWholeSums)
{
    struct Case { int L; double overlap; int N; };
    const Case cases[] = {
        { 1024, 221.0 / 44100, 5000 },   // extended, cross-fades, mirror-filled last chunk
        { 1024, 221.0 / 44100, 6000 },
        { 1024, 512.0 / 44100, 1024 * 4 }, // half-chunk hops
        { 1024, 400.0 / 44100, 700 },    // too short to extend: one chunk
        { 1000, 0.0, 3000 },             // no overlap, whole hops
        { 1000, 0.0, 3001 },             // one sample into a last, zero-filled chunk
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.N) + " samples, chunk " + juce::String (c.L) + ", overlap " + juce::String (c.overlap * 44100));
        auto splitter = makeSplitter (c.overlap);
        const auto audio = stemtest::noise (c.N);

        FakeEngine whole (c.L);
        // Both engines use the same ramp. Without it the output would depend only on the source
        // sample, and a chunk added in from the wrong place within its window could go unnoticed.
        whole.rampPerSample = 1e-3f;
        const auto r = splitter.separateSourceToResult (whole, viewOf (audio, 2), {}, {}, nullptr);
        ASSERT_TRUE (r.ok) << r.message;

        FakeEngine streamed (c.L);
        streamed.rampPerSample = 1e-3f;
        int next = 0;
        const auto s = splitter.separateSourceStreaming (streamed, viewOf (audio, 2), [&] (const StemSplitter::Finished& f) -> std::string
        {
            // Each stretch must start where the last one ended, which rules out gaps and repeats;
            // the check against paddedSamples after the run shows that the end was reached.
            EXPECT_EQ (f.start, next);
            EXPECT_GT (f.count, 0);
            EXPECT_LE (f.count, f.stride);
            EXPECT_EQ (f.paddedSamples, r.paddedSamples);
            EXPECT_EQ (f.padOffset, r.padOffset);
            for (int k = 0; k < f.count; ++k)
            {
                const auto q = (size_t) (f.start + k);
                // Compared without a tolerance, so both ways have to add the same numbers in the
                // same order. A change that only reorders the additions can fail here.
                if (f.weights[k] != r.weightSums[q])
                    return "weight differs at " + std::to_string (q);
                for (int stem = 0; stem < 3; ++stem)
                    for (int ch = 0; ch < 2; ++ch)
                        if (f.sums[(size_t) (stem * 2 + ch) * (size_t) f.stride + (size_t) k]
                            != r.stemSums[(size_t) stem][(size_t) ch * (size_t) r.paddedSamples + q])
                            return "sum differs at " + std::to_string (q);
            }
            next = f.start + f.count;
            // An empty string tells the splitter to go on; any other text ends the run and becomes
            // its message.
            return {};
        }, {}, {}, nullptr);
        ASSERT_TRUE (s.ok) << s.message;
        EXPECT_EQ (next, r.paddedSamples);
        EXPECT_EQ (s.chunksProcessed, r.chunksProcessed);
        // The sums went out through the receiver, so the result does not carry them as well.
        EXPECT_TRUE (s.stemSums.empty());
        EXPECT_EQ (streamed.inputs, whole.inputs);
    }

    // A receiver that refuses a stretch ends the run with its reason.
    FakeEngine engine (1024);
    const auto audio = stemtest::noise (5000);
    const auto refused = makeSplitter (0.0).separateSourceStreaming (engine, viewOf (audio, 2),
                                                                    [] (const StemSplitter::Finished&) { return std::string ("disk full"); },
                                                                    {}, {}, nullptr);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, "disk full");
    // The first stretch was refused, so no second chunk reached the network.
    EXPECT_EQ (engine.inputs.size(), 1u);
}
