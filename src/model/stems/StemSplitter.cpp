/*
 * Separates a recording into stems by running the network on overlapping chunks and summing its
 * windowed outputs. runChunks holds the one loop: it checks the input, takes the layout from
 * geometryFor and the ramps from baseWindow, then hands each checked output to a callback. The two
 * public entry points differ only in that callback: one adds into sums as long as the padded song,
 * the other into a buffer one chunk long that slides forward by a hop. Both hand on the weighted
 * sums undivided, together with the window weights, so the receiver normalises and skips the
 * mirrored padding at each end.
 */
#include "StemSplitter.h"
#include "OnnxRuntimeEngine.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
    // Halves go away from zero, so a source rate of 44099.6 counts as 44100.
    int roundHalfAway (double v) { return (int) std::lround (v); }

    double msSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }
}

// Dimension 2 is the sample count because runChunks feeds the network the shape {1, C, L}. A
// dimension that is missing, below 1 or too big for an int falls back to chunkSize.
int StemSplitter::chunkLengthFor (const OnnxRuntimeEngine& engine) const
{
    const auto& inputs = engine.getModelInfo().inputs;
    if (! inputs.empty())
    {
        const auto& dims = inputs[0].dims;
        if (dims.size() >= 3 && dims[2] >= 1 && dims[2] <= std::numeric_limits<int>::max())
            return (int) dims[2];
    }
    return chunkSize;
}

// With the defaults (L 352800, 44100 Hz, 0.1 s) and N = 1000000: overlap and cross-fade are 4410,
// the hop 348390, P = 1008820, which makes 3 chunks. It accepts a bad chunk length too; the hop is
// then below 1, the chunk count 0, and runChunks refuses it.
StemSplitter::Geometry StemSplitter::geometryFor (int chunkLength, int numSourceSamples) const
{
    Geometry g;
    g.chunkLength = chunkLength;
    const int L = chunkLength;

    if (L >= 2 && sampleRate >= 1 && overlapSeconds > 0.0)
    {
        const double wanted = std::round (overlapSeconds * sampleRate);
        // Capping the overlap at L - 1 keeps the hop at 1 or more, without which the chunk loop
        // would not advance.
        g.overlap = (int) juce::jlimit (0.0, (double) (L - 1), wanted);
        g.hop = L - g.overlap;
        // At most a tenth of the chunk, so the two ramps of a window cannot meet; at most the
        // overlap, so a chunk fades only where its neighbour also adds.
        g.crossFade = g.overlap >= 1 ? std::min (g.overlap, L / 10) : 0;
    }
    else
    {
        g.overlap = 0;
        g.crossFade = 0;
        g.hop = L;
    }

    const int64_t N = numSourceSamples;
    const int64_t F = g.overlap;
    int64_t P = N;
    // Mirroring reads up to F samples inward from each end, so a source of 2F samples or fewer is
    // left unextended and P stays N.
    if (N > 2 * F && F > 0)
    {
        P = N + 2 * F;
        g.padOffset = g.overlap;
    }
    // The clamp only keeps the cast defined; runChunks rejects a source whose extended length
    // exceeds an int.
    g.paddedSamples = (int) std::min<int64_t> (P, std::numeric_limits<int>::max());
    g.numChunks = g.hop >= 1 ? (int) ((P + g.hop - 1) / g.hop) : 0;
    return g;
}

std::vector<float> StemSplitter::baseWindow (int chunkLength, int crossFade)
{
    std::vector<float> window ((size_t) std::max (chunkLength, 0), 1.0f);
    const int L = chunkLength;
    const int X = crossFade;
    // A ramp of one sample would divide by zero here, so X of 0 or 1 leaves the window all ones. X
    // = 5 gives 0, 0.25, 0.5, 0.75, 1 at the start and the same mirrored at the end. When X equals
    // the overlap, two neighbouring ramps add up to 1.
    if (X > 1)
    {
        const float step = 1.0f / (float) (X - 1);
        for (int j = 0; j < std::min (X, L); ++j)
        {
            const float r = step * (float) j;
            window[(size_t) j] *= r;
            window[(size_t) (L - 1 - j)] *= r;
        }
    }
    return window;
}

StemSplitter::Result StemSplitter::separateSourceToResult (OnnxRuntimeEngine& engine,
                                                          const SourceView& source,
                                                          std::function<void (const std::string&, int)> progress,
                                                          std::function<bool()> cancel,
                                                          OnnxRuntimeRunContext* runContext) const
{
    std::vector<float> weightSums;
    std::vector<std::vector<float>> stemSums;
    auto accumulate = [&] (const ChunkOutput& o) -> std::string
    {
        const int S = o.numStems, C = o.numChannels, P = o.paddedSamples, L = o.length, p = o.start;
        // The first chunk allocates the sums, as it brings the sizes; later chunks have the same
        // ones. Running out of memory becomes a failure message instead of an exception passing
        // through the engine.
        if (stemSums.empty())
        {
            try
            {
                weightSums.assign ((size_t) P, 0.0f);
                stemSums.resize ((size_t) S);
                for (auto& sums : stemSums)
                    sums.assign ((size_t) C * (size_t) P, 0.0f);
            }
            catch (const std::bad_alloc&)
            {
                stemSums.clear();
                return "Not enough memory to separate " + std::to_string (source.numSamples) + " samples";
            }
        }
        for (int s = 0; s < S; ++s)
            for (int c = 0; c < C; ++c)
            {
                // Sums are laid out [channel][P] per stem while the output is [stem][channel][L],
                // so the two rows have different strides. The chunk's start p shifts only the
                // destination.
                float* sums = stemSums[(size_t) s].data() + (size_t) c * (size_t) P + (size_t) p;
                const float* out = o.data + ((size_t) s * (size_t) C + (size_t) c) * (size_t) L;
                for (int k = 0; k < o.count; ++k)
                    sums[k] = std::fma (o.window[k], out[k], sums[k]);
            }
        // The window is the same for every stem and channel, so its weights are added once a
        // chunk.
        float* weights = weightSums.data() + p;
        for (int k = 0; k < o.count; ++k)
            weights[k] += o.window[k];
        return {};
    };

    auto r = runChunks (engine, source, accumulate, std::move (progress), std::move (cancel), runContext);
    // A failed or cancelled run returns no sums, so half-summed stems never reach the caller.
    if (r.ok)
    {
        r.stemSums = std::move (stemSums);
        r.weightSums = std::move (weightSums);
    }
    return r;
}

StemSplitter::Result StemSplitter::separateSourceStreaming (OnnxRuntimeEngine& engine,
                                                           const SourceView& source,
                                                           const FinishedHandler& onFinished,
                                                           std::function<void (const std::string&, int)> progress,
                                                           std::function<bool()> cancel,
                                                           OnnxRuntimeRunContext* runContext) const
{
    // The sums of the chunk being run, [stem][channel][L] from its first
    // position on: what lies before the next chunk's start is final after it,
    // and the rest moves to the front for the next chunk.
    std::vector<float> sums, weights;
    // Index 0 of the buffers stands for padded position o.start, which holds only because the
    // shift at the end moves them by exactly one hop.
    auto accumulate = [&] (const ChunkOutput& o) -> std::string
    {
        const size_t rows = (size_t) o.numStems * (size_t) o.numChannels;
        const size_t L = (size_t) o.length;
        if (sums.empty())
        {
            try
            {
                sums.assign (rows * L, 0.0f);
                weights.assign (L, 0.0f);
            }
            catch (const std::bad_alloc&)
            {
                sums.clear();
                return "Not enough memory to separate " + std::to_string (source.numSamples) + " samples";
            }
        }
        for (size_t row = 0; row < rows; ++row)
        {
            float* rowSums = sums.data() + row * L;
            const float* out = o.data + row * L;
            for (int k = 0; k < o.count; ++k)
                rowSums[k] = std::fma (o.window[k], out[k], rowSums[k]);
        }
        for (int k = 0; k < o.count; ++k)
            weights[(size_t) k] += o.window[k];

        Finished finished;
        finished.start = o.start;
        // The next chunk starts one hop on and still adds to the rest, so only a hop is final; the
        // last chunk gives all it has. In the example of geometryFor that is 348390 + 348390 +
        // 312040 = 1008820, covering the padded song without gap or repeat.
        finished.count = o.last ? o.count : o.hop;
        finished.stride = o.length;
        finished.numStems = o.numStems;
        finished.numChannels = o.numChannels;
        finished.paddedSamples = o.paddedSamples;
        finished.padOffset = o.padOffset;
        // These point into the working buffers, which are shifted right after the call: the
        // handler must use or copy the data before it returns.
        finished.sums = sums.data();
        finished.weights = weights.data();
        if (auto refused = onFinished ? onFinished (finished) : std::string(); ! refused.empty())
            return refused;

        // What is kept is the overlap. The extra pass (row == rows) shifts the weights along with
        // the sums. memmove is needed since source and target overlap when the hop is shorter than
        // the kept part, and the freed tail must be zero because the next chunk adds to it.
        const size_t kept = L - (size_t) o.hop;
        for (size_t row = 0; row <= rows; ++row)
        {
            float* r = row < rows ? sums.data() + row * L : weights.data();
            std::memmove (r, r + o.hop, kept * sizeof (float));
            std::fill (r + kept, r + L, 0.0f);
        }
        return {};
    };
    return runChunks (engine, source, accumulate, std::move (progress), std::move (cancel), runContext);
}

StemSplitter::Result StemSplitter::runChunks (OnnxRuntimeEngine& engine, const SourceView& source,
                                             const std::function<std::string (const ChunkOutput&)>& onChunk,
                                             std::function<void (const std::string&, int)> progress,
                                             std::function<bool()> cancel, OnnxRuntimeRunContext* runContext) const
{
    auto fail = [] (std::string message)
    {
        Result r;
        r.message = std::move (message);
        return r;
    };

    if (! engine.hasSession())
        return fail ("ONNX model is not loaded");
    if (engine.getModelInfo().inputs.empty() || engine.getModelInfo().outputs.empty())
        return fail ("ONNX model does not expose input/output tensor metadata");

    // Nothing is resampled here: a rate that differs after rounding ends the run.
    const int sourceRate = roundHalfAway (source.sampleRate);
    if (sampleRate != sourceRate)
        return fail ("Expected " + std::to_string (sampleRate) + " Hz audio, got " + std::to_string (sourceRate) + " Hz");
    if (source.numChannels < 1 || source.numSamples < 1)
        return fail ("Audio buffer is empty");
    // The size test is in 64 bits so that channels times samples cannot overflow an int. It is
    // skipped when channel pointers are given, as these take precedence over the vector.
    if (source.channels == nullptr
        && (source.samples == nullptr
            || (uint64_t) source.samples->size() < (uint64_t) source.numChannels * (uint64_t) source.numSamples))
        return fail ("Audio sample vector is smaller than the supplied channel/sample dimensions");

    const int L = chunkLengthFor (engine);
    const auto g = geometryFor (L, source.numSamples);
    const int F = g.overlap, H = g.hop, X = g.crossFade;
    const int S = stemNames.size();
    const int C = numChannels;
    const int N = source.numSamples;
    const bool extended = g.padOffset > 0;

    if (L < 1 || H < 1 || S < 1 || C < 1)
        return fail ("Invalid stem splitter chunk configuration");
    // From here on P, and each p that the loop reaches, fits an int.
    if ((int64_t) N + 2 * (int64_t) F > std::numeric_limits<int>::max())
        return fail ("Audio buffer is too long to separate");

    const int P = g.paddedSamples;
    const int K = g.numChunks;
    const std::vector<int64_t> inputShape { 1, C, L };
    const std::vector<int64_t> outputShape { 1, S, C, L };
    const size_t E = (size_t) S * (size_t) C * (size_t) L;

    std::vector<float> base, window, chunkInput;
    try
    {
        base = baseWindow (L, X);
        window.resize ((size_t) L);
        chunkInput.resize ((size_t) C * (size_t) L);
    }
    catch (const std::bad_alloc&)
    {
        return fail ("Not enough memory to separate " + std::to_string (N) + " samples");
    }

    const auto start = std::chrono::steady_clock::now();
    const int srcChannels = source.numChannels;
    auto channelSamples = [&] (int channel)
    {
        return source.channels != nullptr ? source.channels[channel] : source.samples->data() + (size_t) channel * (size_t) N;
    };
    // A mono source feeds every network channel. A source with several channels, but fewer than
    // the network takes, leaves the remaining ones silent, and source channels beyond C are not
    // read.
    bool someChannelSilent = false;
    for (int c = 0; c < C; ++c)
        if (srcChannels > 1 && c >= srcChannels)
            someChannelSilent = true;

    auto isCancelled = [&]
    {
        // Either the callback or the flag in the run context cancels; it is asked before a chunk,
        // when its output arrives and after the run.
        return (cancel && cancel()) || (runContext != nullptr && runContext->cancelRequested.load());
    };
    auto percentOf = [K] (int done) { return K < 1 ? 0 : roundHalfAway ((double) done * 100.0 / (double) K); };
    auto endCancelled = [&] (int done)
    {
        if (progress)
            progress ("Aborted", percentOf (done));
        Result r;
        r.cancelled = true;
        r.message = "Aborted";
        r.chunksProcessed = done;
        r.elapsedMs = msSince (start);
        return r;
    };

    // Padded position q to source sample.
    auto sourceIndex = [&] (int64_t q) -> int64_t
    {
        // The mirror does not repeat the edge sample. With N = 10 and F = 3, positions 0, 1, 2
        // read samples 3, 2, 1, position 3 reads sample 0, position 12 reads 9, and 13, 14, 15
        // read 8, 7, 6.
        if (! extended)
            return q;
        if (q < F)
            return F - q;
        if (q < (int64_t) N + F)
            return q - F;
        return 2 * ((int64_t) N - 1) - (q - F);
    };

    int p = 0;
    for (int i = 0;; ++i)
    {
        if (isCancelled())
            return endCancelled (i);

        const int T = std::min (P - p, L);

        // Window of this chunk.
        if (p > 0 && (int64_t) p + L < P)
        {
            std::copy (base.begin(), base.end(), window.begin());
        }
        else
        {
            // Only the first T entries are set; what lies beyond them is left from earlier chunks
            // and must not be read, which is why the callbacks stop at count.
            std::copy (base.begin(), base.begin() + T, window.begin());
            if (p == 0)
            {
                // No earlier chunk covers the start of the song, so a ramp there would leave
                // position 0 with weight 0 and nothing to divide by.
                std::fill (window.begin(), window.begin() + std::min ({ T, X, L }), 1.0f);
            }
            else
            {
                // The closing ramp is lifted only where the chunk reaches it: with L = 100, X = 10
                // and T = 95, entries 90 to 94 become 1.
                const int from = L - std::min (X, L);
                if (from < T)
                    std::fill (window.begin() + from, window.begin() + T, 1.0f);
            }
        }

        // Input of this chunk, [channel][L].
        const int R = P - p;
        const bool isShort = R < L;
        // A short chunk is mirrored about its last sample only when it has enough samples to fill
        // the rest. With L = 8, T = 6 copies indexes 4 and 3 to 6 and 7, while T = 5 is filled up
        // with zeros.
        const bool mirrorFill = isShort && R > L / 2 + 1;
        // The buffer is reused, so without this the tail would still hold the previous chunk's
        // samples.
        if ((isShort && ! mirrorFill) || someChannelSilent)
            std::fill (chunkInput.begin(), chunkInput.end(), 0.0f);

        for (int c = 0; c < C; ++c)
        {
            int sc = c;
            if (srcChannels == 1)
                sc = 0;
            else if (c >= srcChannels)
                continue;

            const float* channel = channelSamples (sc);
            float* dst = chunkInput.data() + (size_t) c * (size_t) L;

            // The part inside the source is one block copy; the mirrored ends go sample by sample.
            const int64_t innerFrom = std::max<int64_t> (p, extended ? F : 0);
            // Both bounds are padded positions. In a chunk wholly inside the end padding innerTo
            // lies before innerFrom, so the block copy is skipped and the last loop starts at p.
            const int64_t innerTo = std::min<int64_t> ((int64_t) p + T, (int64_t) N + (extended ? F : 0));
            for (int64_t q = p; q < std::min<int64_t> (innerFrom, (int64_t) p + T); ++q)
                dst[q - p] = channel[sourceIndex (q)];
            if (innerTo > innerFrom)
                std::memcpy (dst + (innerFrom - p), channel + sourceIndex (innerFrom), (size_t) (innerTo - innerFrom) * sizeof (float));
            for (int64_t q = std::max (innerTo, innerFrom); q < (int64_t) p + T; ++q)
                dst[q - p] = channel[sourceIndex (q)];

            if (mirrorFill)
                for (int m = 0; m < L - T; ++m)
                    dst[T + m] = dst[T - 2 - m];
        }

        auto onOutput = [&] (const float* data, size_t count, const int64_t* shape, size_t rank) -> OnnxRuntimeResult
        {
            if (isCancelled())
                return { false, "Aborted" };
            // The rank is tested before the shape is indexed, and shape and count before a
            // callback walks the data by S, C and L.
            if (rank != 4)
                return { false, "Expected ONNX output rank 4, got rank " + juce::String ((juce::int64) rank) };
            if (shape == nullptr)
                return { false, "ONNX output shape is empty" };
            if (shape[0] != 1 || shape[1] != S || shape[2] != C || shape[3] != L)
                return { false, "Unexpected ONNX output shape: [" + juce::String (shape[0]) + ", " + juce::String (shape[1]) + ", "
                                    + juce::String (shape[2]) + ", " + juce::String (shape[3]) + "]" };
            if (data == nullptr || count != E)
                return { false, "ONNX output tensor element count does not match the expected stem output" };

            ChunkOutput o;
            o.start = p;
            o.count = T;
            o.length = L;
            o.numStems = S;
            o.numChannels = C;
            o.paddedSamples = P;
            o.padOffset = extended ? F : 0;
            o.hop = H;
            // Must stay the same test as the one that ends the loop, or the streaming sums would
            // lose their tail or hand it on early.
            o.last = (int64_t) p + H >= P;
            o.window = window.data();
            o.data = data;
            if (auto refused = onChunk (o); ! refused.empty())
                return { false, juce::String (refused) };
            return { true, "ONNX inference completed" };
        };

        const auto ran = engine.run (chunkInput, inputShape, outputShape, runContext, onOutput);
        const int done = i + 1;

        if (! ran.ok)
        {
            // Cancelling can itself make the run fail, so it is asked first and reported as
            // aborted, not as an error. The chunk just run counts as done.
            if (isCancelled())
                return endCancelled (done);
            return fail (ran.message.toStdString());
        }
        if (isCancelled())
            return endCancelled (done);
        if (progress)
            progress ("Processing", percentOf (done));

        if ((int64_t) p + H >= P)
            break;
        p += H;
    }

    Result r;
    r.ok = true;
    r.message = "Separated " + std::to_string (S) + " stems";
    r.numChannels = C;
    r.sourceSamples = N;
    r.paddedSamples = P;
    r.padOffset = extended ? F : 0;
    // This comes back to N with or without padding: 1008820 - 2 * 4410 = 1000000.
    r.validSamples = P - 2 * r.padOffset;
    r.chunksProcessed = K;
    r.elapsedMs = msSince (start);
    return r;
}
