// Figures for the section-analysis numerics at the sizes of a 4-minute song
// (11025 Hz, hop 256: 10335 frames of 252 constant-Q bands, about 480 beats),
// and the Laplacian eigen-decomposition at 250 to 2000 beat frames.
// Run by hand: build/bench/section_numerics_bench
#include "sections/HarmonicPercussiveSeparation.h"
#include "sections/KMeans.h"
#include "sections/MedianFilter.h"
#include "sections/Mfcc.h"
#include "sections/SpectralClustering.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
    constexpr int songSamples = 240 * 11025;
    // 2,646,000 samples hold 10335 whole hops of 256.
    constexpr int songFrames = 10335;
    constexpr int bands = 252;
    constexpr int songBeats = 480;

    // Random levels from a gamma distribution: never negative, with many small values and a few
    // large ones. The fixed seed gives each benchmark the same matrix.
    Block2d<float> spectrogram()
    {
        std::mt19937 rng (1);
        std::gamma_distribution<float> level (0.6f, 1.0f);
        Block2d<float> s (songFrames, bands);
        for (auto& v : s.data)
            v = level (rng);
        return s;
    }

    // Selection per position, the way the filter was first written: the
    // figure the sliding window is compared with.
    void medianBySelection (const float* in, int n, int w, float* out)
    {
        // The window has a values before the centre and b after it, and a + 1 + b = w: 4 and 4 for
        // w = 9, 2 and 1 for w = 4.
        const int a = w / 2, b = (w - 1) / 2;
        std::vector<float> padded ((size_t) (a + n + b)), window ((size_t) w);
        // The input is copied before any output is written, so in and out may be the same array,
        // as they are in the calls below.
        std::copy (in, in + n, padded.begin() + a);
        // Mirrors with the edge value repeated: for a = 4 the padding is in[3], in[2], in[1],
        // in[0], followed by in[0]. This needs n to be at least a.
        for (int j = 0; j < a; ++j)
            padded[(size_t) j] = in[a - 1 - j];
        for (int j = 0; j < b; ++j)
            padded[(size_t) (a + n + j)] = in[n - 1 - j];
        for (int i = 0; i < n; ++i)
        {
            // Selection reorders its range, so it works on a copy; the next position still needs
            // the padded values in order.
            std::copy (padded.begin() + i, padded.begin() + i + w, window.begin());
            std::nth_element (window.begin(), window.begin() + w / 2, window.end());
            out[i] = window[(size_t) w / 2];
        }
    }

    template <typename Filter>
    void filterLikeTheSeparation (benchmark::State& state, Filter filter)
    {
        // Built before the timed loop, so generating random numbers does not enter the figure.
        auto s = spectrogram();
        std::vector<float> column (songFrames);
        for (auto _ : state)
        {
            // Rows are contiguous but a band over time is not, so each band is gathered into a
            // scratch column first. That copying is part of the measured time for both filters.
            for (int c = 0; c < bands; ++c)
            {
                for (int r = 0; r < songFrames; ++r)
                    column[(size_t) r] = s.at (r, c);
                filter (column.data(), songFrames, 9, column.data());
            }
            for (int r = 0; r < songFrames; ++r)
                filter (s.row (r), bands, 41, s.row (r));
            // Marks the result as used, so the compiler cannot drop the filtering.
            benchmark::DoNotOptimize (s.data.data());
        }
    }

    void MedianFilters_SlidingWindow (benchmark::State& state) { filterLikeTheSeparation (state, medianFilter); }
    void MedianFilters_SelectionPerPosition (benchmark::State& state) { filterLikeTheSeparation (state, medianBySelection); }

    void HarmonicPercussiveSeparation (benchmark::State& state)
    {
        // Stays constant over the iterations, so each one separates the same input.
        const auto s = spectrogram();
        for (auto _ : state)
            benchmark::DoNotOptimize (separateHarmonicPercussive (s, {}));
    }

    void Mfcc (benchmark::State& state)
    {
        std::vector<float> x (songSamples);
        std::mt19937 rng (2);
        std::normal_distribution<float> noise (0.0f, 0.05f);
        // A sine of 0.125 radians per sample, about 219 Hz at 11025 Hz, under weak noise. All of
        // it is prepared outside the timing.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.3f * (float) std::sin (0.125 * (double) i) + noise (rng);
        for (auto _ : state)
            benchmark::DoNotOptimize (computeMfcc (x.data(), x.data() + x.size(), 11025, 1024, 256, "reflect", 128, 5512, 13));
    }

    // A recurrence of four repeating sections with noise, and MFCC-like features.
    std::pair<Block2d<float>, Block2d<float>> beatMatrices (int n)
    {
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        std::normal_distribution<float> noise;
        Block2d<float> r (n, n), m (n, 13);
        // Cuts the beats into eight equal stretches labelled 0 1 2 3 0 1 2 3. With n = 480 each is
        // 60 beats long, so beats 0 to 59 and 240 to 299 share label 0.
        auto section = [n] (int i) { return (i * 8 / n) % 4; };
        for (int i = 0; i < n; ++i)
        {
            // One draw fills both mirrored cells, which keeps the matrix exactly symmetric. Beats
            // of the same section get 0.5 to 0.7, others 0 to 0.2.
            for (int j = 0; j <= i; ++j)
                r.at (i, j) = r.at (j, i) = (section (i) == section (j) ? 0.5f : 0.0f) + 0.2f * uniform (rng);
            for (int c = 0; c < 13; ++c)
                m.at (i, c) = (float) section (i) + noise (rng);
        }
        return { r, m };
    }

    void LaplacianEigenvectors (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        auto [r, m] = beatMatrices (n);
        // Changes r in place, and must come before the copy into the Eigen matrix. Here it is not
        // timed.
        combineRecurrenceAndPath (r, m, -1.0f);
        const RowMajorMatrixXf a = Eigen::Map<const RowMajorMatrixXf> (r.data.data(), n, n);
        for (auto _ : state)
        {
            // A fresh object in each iteration keeps results of the previous one from being
            // reused.
            SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf> clustering (13);
            benchmark::DoNotOptimize (clustering.computeLaplacianEigenvectors (a, 13));
        }
    }

    // Everything after the recurrence for one song: combination, eigenvectors,
    // smoothing and the twelve levels of k-means.
    void SpectralStages (benchmark::State& state)
    {
        const auto [r0, m] = beatMatrices (songBeats);
        for (auto _ : state)
        {
            // The combination overwrites its matrix, so each iteration starts from a copy of the
            // untouched recurrence.
            auto r = r0;
            combineRecurrenceAndPath (r, m, -1.0f);
            const RowMajorMatrixXf a = Eigen::Map<const RowMajorMatrixXf> (r.data.data(), songBeats, songBeats);
            SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf> clustering (13);
            clustering.computeLaplacianEigenvectors (a, 13);
            // Smooths the stored eigenvectors in place. It has to run after they are computed and
            // before the embeddings read them.
            smoothEigenvectors (clustering.eigenvectors(), 13);
            // Levels 2 to 13 make twelve, and the highest equals the number of eigenvectors
            // requested above.
            for (int level = 2; level <= 13; ++level)
            {
                const auto embedding = levelEmbedding (clustering.eigenvectors(), level);
                benchmark::DoNotOptimize (kmeansCluster (embedding.points, embedding.clusterCount));
            }
        }
    }

    void KMeansLevels (benchmark::State& state)
    {
        // Everything up to the smoothing runs once, untimed, so the figure is the share of
        // embeddings and k-means in SpectralStages.
        auto [r, m] = beatMatrices (songBeats);
        combineRecurrenceAndPath (r, m, -1.0f);
        SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf> clustering (13);
        clustering.computeLaplacianEigenvectors (Eigen::Map<const RowMajorMatrixXf> (r.data.data(), songBeats, songBeats), 13);
        smoothEigenvectors (clustering.eigenvectors(), 13);
        for (auto _ : state)
            for (int level = 2; level <= 13; ++level)
            {
                const auto embedding = levelEmbedding (clustering.eigenvectors(), level);
                benchmark::DoNotOptimize (kmeansCluster (embedding.points, embedding.clusterCount));
            }
    }
}

BENCHMARK (MedianFilters_SlidingWindow)->Unit (benchmark::kMillisecond);
BENCHMARK (MedianFilters_SelectionPerPosition)->Unit (benchmark::kMillisecond);
BENCHMARK (HarmonicPercussiveSeparation)->Unit (benchmark::kMillisecond);
BENCHMARK (Mfcc)->Unit (benchmark::kMillisecond);
// The arguments are numbers of beats. The matrix is n by n, so each step up holds four times the
// values.
BENCHMARK (LaplacianEigenvectors)->Arg (250)->Arg (500)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
BENCHMARK (KMeansLevels)->Unit (benchmark::kMillisecond);
BENCHMARK (SpectralStages)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
