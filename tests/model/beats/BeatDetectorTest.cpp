/*
 * Checks the path from audio to beat activations and on to bars: samples become 81 band values per
 * frame, the network turns these into one activation per frame, and the downbeat estimator finds
 * meter and phase from the bands around given beats. Network output is compared with a plain C++
 * version of the fixed graph, with a stored result and with a second run over part of the frames.
 * The network tests share one detector instance, so a test that sets its own model data has to
 * clear it again, and tests that count or observe loading release the network first.
 */
#include "support/TestEnvironment.h"
#include "beats/BeatDetector.h"
#include "beats/DownbeatEstimator.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

namespace
{
    juce::File testData() { return testenv::dataDir(); }

    // The network's features of the waltz clip the trained network's result is stored for.
    void waltzClipFeatures (std::vector<float>& features, int& frames)
    {
        const auto clip = testData().getChildFile ("corpus/waltz_d_90_nodrums.wav");
        auto reader = AudioFileLoader::CreateReaderFor (clip, 44100.0);
        ASSERT_NE (reader, nullptr);
        const int n = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> b (1, n);
        // The two flags make the reader use its left channel only, which fills the one-channel
        // buffer.
        ASSERT_TRUE (reader->read (&b, 0, n, 0, true, false));
        const auto audio = AudioDataModel::makeMonoAudio11k (b.getReadPointer (0), n, reader->sampleRate);
        ASSERT_TRUE (BeatDetector::computeFeatures (audio->data(), (int) audio->size(), features, frames));
    }

    // The fixed graph of tools/beat_model/make_beat_network.py, kept for comparison.
    juce::File fixedGraph() { return testData().getChildFile ("analysis/beats/FixedBeatNetwork.onnx"); }

    // A file that cannot be read gives an empty vector and no error, which is why the caller first
    // asserts that the file exists.
    std::vector<char> fileBytes (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        const auto* d = static_cast<const char*> (m.getData());
        return std::vector<char> (d, d + m.getSize());
    }

    // The fixed graph's function, written out plainly; its constants are
    // those of tools/beat_model/make_beat_network.py.
    std::vector<float> referenceActivation (const std::vector<float>& x, int T)
    {
        constexpr int F = 81, lag = 2, lowBands = 24, smooth = 3, meanWindow = 17, maxWindow = 259;
        constexpr float lowWeight = 2.0f, share = 0.2f, eps = 1e-6f, slope = 8.0f, centre = 0.5f;
        auto X = [&] (int t, int i) { return x[(size_t) t * F + (size_t) i]; };

        std::vector<float> xmax ((size_t) T * F);
        for (int t = 0; t < T; ++t)
            for (int i = 0; i < F; ++i)
            {
                // Maximum over the band and its direct neighbours; the first and last band have
                // only one neighbour. Energy that merely moves over by one band is then not
                // counted as a rise.
                float m = X (t, i);
                if (i > 0)
                    m = std::max (m, X (t, i - 1));
                if (i + 1 < F)
                    m = std::max (m, X (t, i + 1));
                xmax[(size_t) t * F + (size_t) i] = m;
            }
        std::vector<float> odf ((size_t) T, 0.0f);
        for (int t = 0; t < T; ++t)
        {
            // Frames 0 and 1 have no frame two steps back and are compared with frame 0. Frame 0
            // itself thus gets no flux, as its maximum is never below its own value.
            const int p = std::max (0, t - lag);
            for (int i = 0; i < F; ++i)
            {
                const float flux = std::max (0.0f, X (t, i) - xmax[(size_t) p * F + (size_t) i]);
                // A rise in the lowest 24 bands counts double.
                odf[(size_t) t] += flux * (i < lowBands ? lowWeight : 1.0f);
            }
        }
        // Moving mean or maximum with the window centred on t. At the ends the window is cut, not
        // padded, and the mean divides by the frames really used: for window 17 at t = 0 these are
        // frames 0 to 8, so the sum is divided by 9.
        auto centred = [T] (const std::vector<float>& v, int window, bool takeMax) {
            std::vector<float> out ((size_t) T);
            const int half = (window - 1) / 2;
            for (int t = 0; t < T; ++t)
            {
                const int a = std::max (0, t - half), b = std::min (T - 1, t + (window - 1 - half));
                float acc = takeMax ? v[(size_t) a] : 0.0f;
                for (int k = a; k <= b; ++k)
                    acc = takeMax ? std::max (acc, v[(size_t) k]) : acc + v[(size_t) k];
                out[(size_t) t] = takeMax ? acc : acc / (float) (b - a + 1);
            }
            return out;
        };
        const auto smoothed = centred (odf, smooth, false);
        const auto mean = centred (smoothed, meanWindow, false);
        std::vector<float> peaks ((size_t) T);
        for (int t = 0; t < T; ++t)
            peaks[(size_t) t] = std::max (0.0f, smoothed[(size_t) t] - mean[(size_t) t]);
        // 259 frames reach 129 to each side, about 1.5 s at 128 samples per frame and 11025 Hz.
        const auto lmax = centred (peaks, maxWindow, true);
        const float gmax = *std::max_element (peaks.begin(), peaks.end());
        std::vector<float> a ((size_t) T);
        for (int t = 0; t < T; ++t)
        {
            // The floor of a fifth of the global maximum keeps small peaks in a quiet stretch from
            // being scaled up to 1. The epsilon avoids 0 / 0 when there are no peaks at all.
            const float s = peaks[(size_t) t] / (std::max (lmax[(size_t) t], gmax * share) + eps);
            // s lies between 0 and 1, so the result runs from about 0.018 (s = 0) through 0.5 (s =
            // 0.5) to about 0.982 (s = 1), and never reaches 0 or 1.
            a[(size_t) t] = 1.0f / (1.0f + std::exp (-(s - centre) * slope));
        }
        return a;
    }

    // Clicks every half second over a quiet chord, at 11025 Hz.
    std::vector<float> clickTrack (double seconds)
    {
        const int n = (int) (seconds * 11025);
        std::vector<float> x ((size_t) n);
        // The fixed seed gives the same noise in each run.
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 11025.0;
            x[(size_t) i] = (float) (0.05 * std::sin (2 * M_PI * 220 * t) + 0.05 * std::sin (2 * M_PI * 277 * t));
            const double sinceClick = std::fmod (t, 0.5);
            // The burst has decayed to about 1 % after 30 ms. Its noise raises all bands and its
            // 60 Hz tone the low ones.
            if (sinceClick < 0.03)
                x[(size_t) i] += (float) (0.6 * std::exp (-sinceClick * 150)) * (noise (rng) + (float) std::sin (2 * M_PI * 60 * t));
        }
        return x;
    }
}

TEST (BeatDetector, FeaturesAreTheLowestBandsLowestFirst)
{
    const int n = 11025 * 2 + 100;
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.5 * std::sin (2 * M_PI * 440.0 * i / 11025.0));
    std::vector<float> features;
    int frames = 0;
    ASSERT_TRUE (BeatDetector::computeFeatures (x.data(), n, features, frames));
    // One frame per 128 samples, rounded down: 22150 samples give 173 frames.
    EXPECT_EQ (frames, n / 128);
    ASSERT_EQ (features.size(), (size_t) frames * 81);
    // A frame from the middle is well away from the start and end of the signal.
    const float* middle = features.data() + (size_t) (frames / 2) * 81;
    EXPECT_EQ (std::max_element (middle, middle + 81) - middle, 47);
    // The band value is log10 (100 * magnitude + 1), here log10 (51), about 1.708, for a sine of
    // amplitude 0.5.
    EXPECT_NEAR (middle[47], std::log10 (0.5 * 100 + 1), 0.01);

    std::vector<float> none;
    // One sample less than a frame step is no error: the call succeeds with zero frames.
    ASSERT_TRUE (BeatDetector::computeFeatures (x.data(), 127, none, frames));
    EXPECT_EQ (frames, 0);
    EXPECT_TRUE (none.empty());
}

TEST (BeatDetector, TheFixedGraphMatchesItsReference)
{
    auto& detector = BeatDetector::instance();
    ASSERT_TRUE (fixedGraph().existsAsFile());
    // The data has to be set before loadModel so that the fixed graph is the one that gets loaded.
    detector.setModelData (fileBytes (fixedGraph()));
    detector.loadModel();
    const auto audio = clickTrack (12.0);
    std::vector<float> features;
    int frames = 0;
    ASSERT_TRUE (BeatDetector::computeFeatures (audio.data(), (int) audio.size(), features, frames));
    const auto expected = referenceActivation (features, frames);
    auto input = features;
    const auto actual = detector.runNetwork (input, frames);
    ASSERT_EQ (actual.size(), expected.size());
    float worst = 0;
    for (size_t t = 0; t < actual.size(); ++t)
        worst = std::max (worst, std::abs (actual[t] - expected[t]));
    // Single-precision sums taken in another order differ slightly, so exact equality is not asked
    // for.
    EXPECT_LT (worst, 1e-4f);
    // Activations lie strictly inside (0, 1) and peak on the clicks.
    EXPECT_GT (*std::min_element (actual.begin(), actual.end()), 0.0f);
    EXPECT_LT (*std::max_element (actual.begin(), actual.end()), 1.0f);
    const int click = (int) std::lround (6.0 * BeatDetector::framesPerSecond);
    // Clicks are about 43 frames apart, so 10 frames to each side hold only the click at 6 s
    // (frame 517).
    const auto peak = std::max_element (actual.begin() + click - 10, actual.begin() + click + 10) - actual.begin();
    EXPECT_NEAR ((double) peak, click, 2.0);
    EXPECT_GT (actual[(size_t) peak], 0.5f);
    // Clears the fixed graph from the shared instance, because the tests that follow expect the
    // built-in network.
    detector.setModelData ({});
}

// The trained network gives, through ONNX Runtime, what it gave in training
// (tools/beat_model/train_beat_network.py stores its output on this clip).
TEST (BeatDetector, TheBuiltInNetworkGivesItsStoredResultOnAClip)
{
    std::vector<float> features;
    int frames = 0;
    ASSERT_NO_FATAL_FAILURE (waltzClipFeatures (features, frames));

    auto& detector = BeatDetector::instance();
    detector.loadModel();
    const auto actual = detector.runNetwork (features, frames);

    juce::StringArray lines;
    lines.addLines (testData().getChildFile ("analysis/beats/waltz_d_90_nodrums.activation").loadFileAsString());
    // Line t is compared with frame t, so blank lines would upset both the count and the pairing.
    lines.removeEmptyStrings();
    ASSERT_EQ ((int) actual.size(), lines.size());
    float worst = 0;
    for (int t = 0; t < lines.size(); ++t)
        worst = std::max (worst, std::abs (actual[(size_t) t] - lines[t].getFloatValue()));
    EXPECT_LT (worst, 1e-4f);

    // And it finds the clip's beats: the strongest frame near each true beat
    // stands well above the frames between beats.
    juce::StringArray truth;
    truth.addLines (testData().getChildFile ("corpus/waltz_d_90_nodrums.beats").loadFileAsString());
    truth.removeEmptyStrings();
    ASSERT_GE (truth.size(), 4);
    for (auto& line : truth)
    {
        const int f = (int) std::lround (line.getDoubleValue() * BeatDetector::framesPerSecond);
        // Beats too near the start or end are left out, since the search below reads three frames
        // to each side.
        if (f < 5 || f + 5 >= frames)
            continue;
        EXPECT_GT (*std::max_element (actual.begin() + f - 3, actual.begin() + f + 4), 0.3f) << line;
        // Half a beat at the clip's 90 BPM: 86.13 * 60 / 90 / 2, rounded to 29 frames.
        const int between = f + (int) std::lround (BeatDetector::framesPerSecond * 60.0 / 90.0 / 2.0);
        if (between < frames)
        {
            EXPECT_LT (actual[(size_t) between], 0.1f) << line;
        }
    }
}

// A long song's network runs in stretches; around the edge between two of
// them the activations are those of one run over the frames about it. The
// features repeat the clip's, so the network has music to answer.
TEST (BeatDetector, ALongSongRunsInStretchesThatGiveTheSameActivations)
{
    std::vector<float> clipFeatures;
    int clipFrames = 0;
    ASSERT_NO_FATAL_FAILURE (waltzClipFeatures (clipFeatures, clipFrames));
    // The clip's length is the divisor of the modulo below, so it must not be zero.
    ASSERT_GT (clipFrames, 0);

    // Longer than one stretch, so runNetwork has to split the frames and an edge falls at
    // networkStretch.
    const int frames = BeatDetector::networkStretch + 3 * BeatDetector::networkContext;
    std::vector<float> features ((size_t) frames * BeatDetector::numFeatures);
    // The clip holds whole frames, so wrapping around keeps each value in its own band.
    for (size_t i = 0; i < features.size(); ++i)
        features[i] = clipFeatures[i % clipFeatures.size()];

    auto& detector = BeatDetector::instance();
    detector.loadModel();
    const auto stretched = detector.runNetwork (features, frames);
    ASSERT_EQ ((int) stretched.size(), frames);

    // The window needs 1500 frames on both sides of the edge, so networkStretch and 3 *
    // networkContext must each be at least that large.
    const int edge = BeatDetector::networkStretch, from = edge - 1500, count = 3000;
    std::vector<float> around (features.begin() + (std::ptrdiff_t) from * BeatDetector::numFeatures,
                               features.begin() + (std::ptrdiff_t) (from + count) * BeatDetector::numFeatures);
    const auto once = detector.runNetwork (around, count);
    float worst = 0.0f;
    // The first and last 500 frames are left out because the short run lacks the frames beyond its
    // ends. What remains is 1000 frames on each side of the edge.
    for (int t = 500; t < count - 500; ++t)
        worst = std::max (worst, std::abs (once[(size_t) t] - stretched[(size_t) (from + t)]));
    // The same up to the order the runtime sums in, as for the stored result.
    EXPECT_LT (worst, 1e-4f);
    // Makes sure that real beats were compared near the edge, not two flat outputs that agree
    // trivially.
    EXPECT_GT (*std::max_element (stretched.begin() + edge - 200, stretched.begin() + edge + 200), 0.3f);
}

TEST (BeatDetector, TheGeneratorRemakesTheFixedGraph)
{
    const juce::File python ("/usr/bin/python3");
    const auto tool = testenv::dataDir()
                          .getParentDirectory().getParentDirectory().getChildFile ("tools/beat_model/make_beat_network.py");
    juce::ChildProcess probe;
    // The comma expression waits for the probe to end before its exit code is read. Without Python
    // or its onnx module the test is skipped, not failed.
    if (! python.existsAsFile() || ! probe.start (juce::StringArray { python.getFullPathName(), "-c", "import onnx" })
        || (probe.waitForProcessToFinish (20000), probe.getExitCode() != 0))
        GTEST_SKIP() << "python3-onnx is not installed";
    ASSERT_TRUE (tool.existsAsFile());
    // The temporary file is deleted when this object goes out of scope.
    juce::TemporaryFile out (".onnx");
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { python.getFullPathName(), tool.getFullPathName(),
                                                out.getFile().getFullPathName() }));
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    ASSERT_EQ (run.getExitCode(), 0u);
    juce::MemoryBlock made;
    ASSERT_TRUE (out.getFile().loadFileAsData (made));
    juce::MemoryBlock stored;
    ASSERT_TRUE (fixedGraph().loadFileAsData (stored));
    // The comparison is byte for byte, so a change to the script that alters its output also needs
    // a new stored graph.
    EXPECT_EQ (made, stored);
}

TEST (BeatDetector, ConcurrentFirstLoadsBuildOneSession)
{
    auto& detector = BeatDetector::instance();
    detector.release();
    // The counter keeps running across tests, so only its increase is checked. Releasing first
    // makes sure that the threads meet an unloaded detector.
    const int before = detector.getLoadCount();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back ([&] { detector.loadModel(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (detector.getLoadCount(), before + 1);
    // Loading again when a session exists must not build another.
    detector.loadModel();
    EXPECT_EQ (detector.getLoadCount(), before + 1);
    EXPECT_TRUE (detector.isLoaded());
}

TEST (DownbeatEstimator, MeterAndPhaseFromLowBandAccents)
{
    struct Case
    {
        int meter, phase;
    };
    for (auto c : { Case { 3, 1 }, Case { 4, 0 }, Case { 4, 3 }, Case { 3, 0 } })
    {
        SCOPED_TRACE (testing::Message() << c.meter << "/" << c.phase);
        // One period more than there are beats leaves room after the last one: it starts at frame
        // 1900 of 1960.
        const int F = 81, period = 40, numBeats = 48, T = period * (numBeats + 1);
        std::vector<float> features ((size_t) T * F, 0.1f);
        std::vector<double> beats;
        for (int b = 0; b < numBeats; ++b)
        {
            const int t0 = 20 + b * period;
            beats.push_back (t0 / BeatDetector::framesPerSecond);
            // For beats before the phase the remainder is negative or zero, and it is zero only on
            // whole bars: with phase 3 and meter 4, beat 0 gives -3 and is no downbeat.
            const bool down = (b - c.phase) % c.meter == 0;
            for (int t = t0; t < t0 + 6; ++t)
                for (int f = 0; f < F; ++f)
                    features[(size_t) t * F + (size_t) f] = f < 24 ? (down ? 2.0f : 0.4f) : 0.6f;
        }
        const auto bars = DownbeatEstimator::estimate (features, T, F, BeatDetector::framesPerSecond, beats);
        EXPECT_EQ (bars.beatsPerBar, c.meter);
        EXPECT_EQ (bars.firstDownbeat, c.phase);
    }
    DownbeatEstimator::Bars bars { 4, 3 };
    // With the first downbeat on beat 3, the beats before it count as 2, 3, 4 of an incomplete
    // bar.
    EXPECT_EQ (DownbeatEstimator::beatNumber (bars, 0), 2);
    EXPECT_EQ (DownbeatEstimator::beatNumber (bars, 3), 1);
    EXPECT_EQ (DownbeatEstimator::beatNumber (bars, 6), 4);
    // Too few beats: the default 4/4 from the first beat.
    const auto few = DownbeatEstimator::estimate ({}, 0, 81, BeatDetector::framesPerSecond, { 1.0, 2.0 });
    EXPECT_EQ (few.beatsPerBar, 4);
    EXPECT_EQ (few.firstDownbeat, 0);
}

// Loading the network leaves the user's folders alone: ONNX Runtime's usage
// reporting would write a device id and an event database into the user's
// cache folder (and upload them later); the application keeps it off.
TEST (BeatDetector, LoadingTheNetworkWritesNothingIntoTheUsersHome)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    auto filesInHome = [&home]
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (home));
        // The iterator promises no order, so the names are sorted to make the two lists
        // comparable.
        names.sort (false);
        return names;
    };
    const auto before = filesInHome();

    auto& detector = BeatDetector::instance();
    // An earlier test may have loaded the network already; releasing it makes the load happen
    // between the two listings.
    detector.release();
    detector.loadModel();
    std::vector<float> features ((size_t) BeatDetector::numFeatures * 50, 0.1f);
    EXPECT_EQ (detector.runNetwork (features, 50).size(), 50u);
    // The reporter writes from a thread of its own.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (filesInHome().joinIntoString (" "), before.joinIntoString (" "));
}
