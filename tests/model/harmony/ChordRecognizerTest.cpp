/*
 * Feeds synthesised notes, silence and one 44.1 kHz tone to the chroma front end and checks what
 * comes out: chroma per frame and per beat, tuning, progress reports and dump files. The helpers
 * carry most tests: one builds a signal from MIDI notes, one averages a range of chroma rows, and
 * one names the strongest pitch classes of that average. A recogniser is constructed with its
 * parameters and tuning, then computeFeatures fills the results that the getters return. The last
 * tests call the free functions directly with small inputs whose results can be worked out by
 * hand.
 */
#include "harmony/ChordRecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace
{
    // Frame counts in these tests come from this rate and a hop of 1024 samples, rounded down: 2 s
    // at 11025 Hz is 22050 / 1024 = 21.5, so 21 frames.
    constexpr int rate = ChordRecognizer::inputRate;

    // Notes sounding together for `seconds`, each with five partials falling by 0.6.
    std::vector<double> chord (const std::vector<int>& notes, double seconds, double cents = 0.0)
    {
        // The length is cut to whole samples, and the buffer must start at zero because the
        // partials are added into it.
        std::vector<double> x ((size_t) (seconds * rate), 0.0);
        for (int note : notes)
        {
            // MIDI note 69 is A4 and 12 notes double the frequency, so note 60 gives 261.6 Hz.
            // `cents` moves all notes by hundredths of a semitone.
            const double f0 = 440.0 * std::exp2 ((note - 69 + cents / 100.0) / 12.0);
            for (int h = 1; h <= 5; ++h)
            {
                // A partial at or above half the rate would fold back as a false lower tone. For
                // note 91 (1568 Hz) the third partial at 4704 Hz stays and the fourth at 6272 Hz
                // ends the loop.
                if (h * f0 >= rate / 2.0)
                    break;
                // The amplitudes run 0.1, 0.06, 0.036, 0.0216 and 0.013, so the fundamental stays
                // the strongest partial.
                const double a = 0.1 * std::pow (0.6, h - 1);
                // The phase `note + h` differs from partial to partial but is fixed, so the same
                // arguments give the same samples on every run.
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] += a * std::sin (2 * M_PI * h * f0 * (double) i / rate + note + h);
            }
        }
        return x;
    }

    // Joins the parts end to end with no fade, so a chord change falls on an exact sample.
    std::vector<double> concat (std::initializer_list<std::vector<double>> parts)
    {
        std::vector<double> x;
        for (const auto& p : parts)
            x.insert (x.end(), p.begin(), p.end());
        return x;
    }

    // Switches off the printed report and the chroma files for tests that only look at results in
    // memory. Without an argument it starts from the built-in parameters; a caller can pass
    // another set, as the single-profile check does.
    ChordRecognitionParams quiet (ChordRecognitionParams p = ChordRecognitionParams::builtIn())
    {
        p.verbose = 0;
        p.writeChroma = 0;
        return p;
    }

    // Mean chroma of rows [first, last).
    std::array<float, 12> meanRow (const Block2d<float>& m, int first, int last)
    {
        // The rows are summed into this array, so it must start at zero. An empty range leaves it
        // at zero, because the division by the row count happens only inside the loop.
        std::array<float, 12> out {};
        for (int r = first; r < last; ++r)
            for (int c = 0; c < 12; ++c)
                out[(size_t) c] += m.at (r, c) / (float) (last - first);
        return out;
    }

    std::vector<int> strongest (const std::array<float, 12>& v, int count)
    {
        std::vector<int> idx (12);
        std::iota (idx.begin(), idx.end(), 0);
        // Only the first `count` places are put in order, largest value first; `count` must not
        // exceed 12.
        std::partial_sort (idx.begin(), idx.begin() + count, idx.end(), [&] (int a, int b) { return v[(size_t) a] > v[(size_t) b]; });
        idx.resize ((size_t) count);
        // Sorted again by class number, so a test can compare with a plain list such as 0, 4, 7
        // whichever of the notes is loudest.
        std::sort (idx.begin(), idx.end());
        return idx;
    }

    // C, E and G in five octaves from MIDI 36 to 91. The model sets are centred an octave apart
    // from 36 to 84, so each finds a full triad near its centre.
    const std::vector<int> cMajorAcrossOctaves { 36, 40, 43, 48, 52, 55, 60, 64, 67, 72, 76, 79, 84, 88, 91 };
}

TEST (ChordRecognizer, CMajorTriadPeaksAtCEAndGInEverySet)
{
    // Reference 440 Hz and offset 0 mean that no tuning correction is in play, here and in most
    // tests below.
    ChordRecognizer front (quiet(), 440.0, 0.0f);
    ASSERT_TRUE (front.computeFeatures (chord (cMajorAcrossOctaves, 6.0), "triad", {}, {}, 440.0f, 0.0f));
    ASSERT_EQ (front.getNumModelSets(), 5);
    for (int j = 0; j < 5; ++j)
    {
        SCOPED_TRACE (j);
        const auto& m = front.getFrameChroma (j);
        EXPECT_EQ (m.columns, 12);
        // 6 s give 66150 / 1024 = 64.6, hence 64 rows; the unfinished last hop yields no row.
        EXPECT_EQ (m.rows, 6 * rate / 1024);
        EXPECT_FLOAT_EQ (m.framePeriod, 1024.0f / 11025.0f);
        // Frames are evenly spaced, so the period alone places them. Beat chroma works the other
        // way round, with a period of 0 and a list of times.
        EXPECT_TRUE (m.frameTimes.empty());
        // Leaves out 20 rows (about 1.9 s) at either end, where the analysis reaches the edges of
        // the signal, and averages rows 20 to 43.
        EXPECT_EQ (strongest (meanRow (m, 20, m.rows - 20), 3), (std::vector<int> { 0, 4, 7 }));
    }
}

TEST (ChordRecognizer, AscendingScaleMovesUpTheChroma)
{
    const std::vector<int> scale { 60, 62, 64, 65, 67, 69, 71 };
    std::vector<double> x;
    for (int note : scale)
    {
        // Each note lasts 2 s, so note i sounds from 2i to 2i + 2 seconds.
        const auto n = chord ({ note }, 2.0);
        x.insert (x.end(), n.begin(), n.end());
    }
    ChordRecognizer front (quiet(), 440.0, 0.0f);
    ASSERT_TRUE (front.computeFeatures (x, "scale", {}, {}, 440.0f, 0.0f));
    const auto& m = front.getFrameChroma (2); // the set centred on middle C
    const double fps = front.getFramesPerSecond();
    for (size_t i = 0; i < scale.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Averages 0.6 s from the middle of the note, away from the changes. At 10.77 frames a
        // second the first note uses rows 7 to 12.
        const auto row = meanRow (m, (int) ((2.0 * i + 0.7) * fps), (int) ((2.0 * i + 1.3) * fps));
        // The expected class is the note number modulo 12: 67 gives 7, which is G.
        EXPECT_EQ (strongest (row, 1).front(), scale[i] % 12);
    }
}

TEST (ChordRecognizer, DetunedSongMatchesInTuneSongOnceTuningIsKnown)
{
    // The grid follows the estimated reference; shifting the rows by the offset
    // as well would put every triangle 35 cents off again.
    ChordRecognizer inTune (quiet(), 440.0, 0.0f);
    ASSERT_TRUE (inTune.computeFeatures (chord (cMajorAcrossOctaves, 4.0), "a", {}, {}, 440.0f, 0.0f));

    // The offset is in semitones, so -0.35 is 35 cents flat, the same detuning as the -35.0 given
    // to `chord` below. The matching reference is about 431.2 Hz.
    const float offset = -0.35f;
    const auto reference = (float) (440.0 * std::exp2 (offset / 12.0));
    ChordRecognizer flat (quiet(), reference, offset);
    ASSERT_TRUE (flat.computeFeatures (chord (cMajorAcrossOctaves, 4.0, -35.0), "b", {}, {}, reference, offset));
    EXPECT_FLOAT_EQ ((float) flat.getTuningReference(), reference);
    EXPECT_FLOAT_EQ (flat.getTuningOffset(), offset);

    for (int j = 0; j < 5; ++j)
    {
        // 4 s give 43 rows, so rows 10 to 29 lie well inside the signal in both songs.
        const auto a = meanRow (inTune.getFrameChroma (j), 10, 30);
        const auto b = meanRow (flat.getFrameChroma (j), 10, 30);
        for (int c = 0; c < 12; ++c)
            EXPECT_NEAR (a[(size_t) c], b[(size_t) c], 0.02) << "set " << j << " class " << c;
    }

    // Without the estimate (header switch off) the reference stays 440 Hz.
    auto off = quiet();
    off.useTuningEstimate = 0;
    ChordRecognizer ignoring (off, reference, offset);
    // Only the tuning getters are read here, so four frames of silence are enough input.
    ASSERT_TRUE (ignoring.computeFeatures (std::vector<double> (4096, 0.0), "c", {}, {}, reference, offset));
    EXPECT_EQ (ignoring.getTuningReference(), 440.0);
    EXPECT_EQ (ignoring.getTuningOffset(), 0.0f);
}

TEST (ChordRecognizer, FailedTuningEstimateKeepsTheStandardGrid)
{
    // Zero, a negative value and NaN are no usable reference. The grid then stays at 440 Hz, and
    // the offset of -99999 that comes along is dropped for 0.
    for (float bad : { 0.0f, -1.0f, NAN })
    {
        ChordRecognizer front (quiet(), bad, 0.0f);
        ASSERT_TRUE (front.computeFeatures (chord ({ 60 }, 1.0), "x", {}, {}, bad, -99999.0f));
        EXPECT_EQ (front.getTuningReference(), 440.0);
        EXPECT_EQ (front.getTuningOffset(), 0.0f);
    }
}

TEST (ChordRecognizer, SilenceGivesZeroChroma)
{
    // Silence is run with local normalisation off and on. Dividing by the zero norm of a silent
    // frame would give NaN, which does not equal 0 and would fail the comparison below.
    for (auto local : { 0, 1 })
    {
        auto p = quiet();
        p.localNormalisation = (uint8_t) local;
        ChordRecognizer front (p, 440.0, 0.0f);
        ASSERT_TRUE (front.computeFeatures (std::vector<double> (rate * 2, 0.0), "silence", {}, {}, 440.0f, 0.0f));
        for (int j = 0; j < 5; ++j)
            for (float v : front.getFrameChroma (j).data)
                ASSERT_EQ (v, 0.0f);
    }
}

TEST (ChordRecognizer, PitchProfilesCentreOneSetPerOctave)
{
    ChordRecognizer five (quiet(), 440.0, 0.0f);
    EXPECT_EQ (five.getLowPitch(), 24);
    EXPECT_EQ (five.getHighPitch(), 108);
    for (int j = 0; j < 5; ++j)
    {
        const auto& w = five.getPitchProfile (j);
        // One weight per pitch from 24 up to 107; the high pitch 108 is excluded, so index 0
        // stands for pitch 24.
        ASSERT_EQ (w.size(), 84u);
        // Set j is centred on pitch 36 + 12j, and subtracting the low pitch gives the index. Set 2
        // is centred on 60, at index 36.
        EXPECT_EQ (std::max_element (w.begin(), w.end()) - w.begin(), 36 + 12 * j - 24);
        // Five semitones from the centre the weight has fallen to exp(-0.5), so the standard
        // deviation is five semitones.
        EXPECT_FLOAT_EQ (w[(size_t) (36 + 12 * j - 24 + 5)], (float) std::exp (-0.5));
    }
    double sum = 0;
    for (int j = 0; j < 5; ++j)
        sum += five.getParams().modelSetWeights[j];
    // The set weights must add up to 1, with the middle set at 1.2 / 5 = 0.24, a little above an
    // equal share of 0.2.
    EXPECT_NEAR (sum, 1.0, 1e-12);
    EXPECT_NEAR (five.getParams().modelSetWeights[2], 1.2 / 5.0, 1e-12);

    // Default-constructed parameters differ from the built-in ones: the single profile is flat and
    // weighs all pitches alike. Half of 11025 Hz lies near pitch 112.8, which gives the limit of
    // 113.
    ChordRecognizer one (quiet (ChordRecognitionParams()), 440.0, 0.0f);
    EXPECT_EQ (one.getHighPitch(), 113); // 8372 Hz limited to half the analysis rate
    const auto& w = one.getPitchProfile (0);
    EXPECT_TRUE (std::all_of (w.begin(), w.end(), [] (float v) { return v == 1.0f; }));
}

TEST (ChordRecognizer, BeatChromaAveragesEachBeatOfTheSong)
{
    auto p = quiet();
    p.beatSynchronous = 1;
    ChordRecognizer front (p, 440.0, 0.0f);
    // C major fills the first second and A minor the next, so beat intervals 0 and 1 hold one
    // chord and intervals 2 and 3 the other.
    const auto x = concat ({ chord ({ 60, 64, 67 }, 1.0), chord ({ 57, 60, 64 }, 1.0) });
    ASSERT_TRUE (front.computeFeatures (x, "beats", { 0.5, 1.0, 1.5 }, {}, 440.0f, 0.0f));

    // The song start is added as a beat of its own, so the audio before the first given beat gets
    // a row too.
    EXPECT_EQ (front.getKeptBeatTimes(), (std::vector<double> { 0.0, 0.5, 1.0, 1.5 }));
    // Beat times are rounded to the nearest frame: 0.5 s is 5.4 and becomes 5, 1.0 s is 10.8 and
    // becomes 11.
    const int bounds[] = { 0, 5, 11, 16, 21 }; // 2 s has 21 frames, so the last interval ends there
    for (int j = 0; j < 5; ++j)
    {
        const auto& beat = front.getBeatChroma (j);
        const auto& frames = front.getFrameChroma (j);
        ASSERT_EQ (beat.rows, 4);
        EXPECT_EQ (beat.framePeriod, 0.0f);
        EXPECT_EQ (beat.frameTimes, front.getKeptBeatTimes());
        for (int i = 0; i < 4; ++i)
        {
            // The order matters: the frames are averaged first and the mean is then scaled to
            // length 1. Scaling each frame first would weigh quiet and loud frames alike and give
            // other values.
            auto mean = meanRow (frames, bounds[i], bounds[i + 1]);
            normaliseChromaVector (mean.data(), 2);
            for (int c = 0; c < 12; ++c)
                EXPECT_NEAR (beat.at (i, c), mean[(size_t) c], 1e-5);
        }
    }
    // The last beat lies wholly in the A minor half, so its strongest classes are C, E and A.
    EXPECT_EQ (strongest (meanRow (front.getBeatChroma (2), 3, 4), 3), (std::vector<int> { 0, 4, 9 }));
}

TEST (ChordRecognizer, SlowBeatsAreHalved)
{
    auto p = quiet();
    p.beatSynchronous = 1;
    // The tempo lies below the minimum, so a beat is put halfway into each interval, which doubles
    // it to 150 BPM.
    p.minBeatTempo = 90; // beats 0.8 s apart are 75 BPM
    ChordRecognizer front (p, 440.0, 0.0f);
    ASSERT_TRUE (front.computeFeatures (chord ({ 60 }, 3.2), "slow", { 0.8, 1.6, 2.4 }, {}, 440.0f, 0.0f));
    // The start at 0.0 is added before halving, which gives 0.4. The last beat at 2.4 has the song
    // end at 3.2 as its far side, which gives 2.8; the end itself is no beat.
    const std::vector<double> expected { 0.0, 0.4, 0.8, 1.2, 1.6, 2.0, 2.4, 2.8 };
    ASSERT_EQ (front.getKeptBeatTimes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (front.getKeptBeatTimes()[i], expected[i], 1e-12);
    EXPECT_EQ (front.getBeatChroma (0).rows, 8);
}

TEST (ChordRecognizer, ProgressReportsAndStops)
{
    auto p = quiet();
    p.beatSynchronous = 1;
    const auto x = chord ({ 60 }, 1.0);
    std::vector<int> seen;
    ChordRecognizer front (p, 440.0, 0.0f);
    // The callback's return value is a stop request: false lets the work go on. Other tests pass
    // an empty callback, which must work as well.
    ASSERT_TRUE (front.computeFeatures (x, "p", { 0.5 }, [&] (int v) { seen.push_back (v); return false; }, 440.0f, 0.0f));
    // Values may repeat but never fall. The 30 comes five times, as many as there are model sets.
    EXPECT_EQ (seen, (std::vector<int> { 5, 10, 20, 30, 30, 30, 30, 30, 40, 40 }));

    // Covers each distinct value from the list above. Returning true at that point must make
    // computeFeatures return false.
    for (int stopAt : { 5, 10, 20, 30, 40 })
    {
        SCOPED_TRACE (stopAt);
        ChordRecognizer stopped (p, 440.0, 0.0f);
        EXPECT_FALSE (stopped.computeFeatures (x, "p", { 0.5 }, [&] (int v) { return v == stopAt; }, 440.0f, 0.0f));
    }
}

TEST (ChordRecognizer, AnalyseTakesAudioAtItsOwnRate)
{
    // One second of A4 at 44.1 kHz, beats every half second.
    std::vector<float> mono (44100);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (float) (0.3 * std::sin (2 * M_PI * 440.0 * (double) i / 44100.0));
    auto p = quiet();
    p.beatSynchronous = 1;
    // Unlike computeFeatures, this static call takes float samples at any rate named by the caller
    // and returns a finished recogniser, or null when stopped.
    const auto front = ChordRecognizer::analyse (mono.data(), (int) mono.size(), 44100.0, p, 440.0, 0.0f, { 0.5 });
    ASSERT_NE (front, nullptr);
    // One second becomes 11025 samples at the analysis rate, so 10 rows. Counting hops at 44.1 kHz
    // would give 43.
    EXPECT_EQ (front->getFrameChroma (3).rows, 10);
    // A4 is pitch 69, class 9, and set 3 is centred close by on pitch 72.
    EXPECT_EQ (strongest (meanRow (front->getFrameChroma (3), 3, 7), 1).front(), 9);
    EXPECT_EQ (front->getBeatChroma (3).rows, 2);
    EXPECT_EQ (ChordRecognizer::analyse (mono.data(), (int) mono.size(), 44100.0, p, 440.0, 0.0f, { 0.5 },
                                         [] (int) { return true; }),
               nullptr);
}

TEST (ChordRecognizer, DebugDumpsStayInTheirFolder)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("chroma-dumps", "");
    // The destructor removes the folder even when a failed ASSERT leaves the test early.
    const struct Cleanup { juce::File f; ~Cleanup() { f.deleteRecursively(); } } cleanup { root };
    const auto folder = root.getChildFile ("out");
    // Taken without `quiet`, because this test needs the printed report and the files.
    auto p = ChordRecognitionParams::builtIn();
    p.verbose = 1;
    p.beatSynchronous = 1;
    const auto x = chord ({ 60, 64, 67 }, 2.0);

    // Capturing starts before the constructor, so text printed there and in computeFeatures is
    // collected alike.
    testing::internal::CaptureStdout();
    ChordRecognizer front (p, 440.0, 0.0f, folder);
    ASSERT_TRUE (front.computeFeatures (x, "song", { 1.0 }, {}, 440.0f, 0.0f));
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_NE (printed.find ("Tuning Estimate  : 440\n"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("Number of pitches: 444\n"), std::string::npos);
    EXPECT_NE (printed.find ("cqt    : 444 x 21\n"), std::string::npos);
    EXPECT_NE (printed.find ("chroma : 21 x 12\n"), std::string::npos);

    for (auto name : { "song.spectrum", "song.psp", "song_0.chroma", "song_4.chroma", "song_0.beatchroma", "song_4.beatchroma" })
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
    // Pitch spectrum: tag, version, three floats, bins value 60, then 21 x 85 floats.
    EXPECT_EQ (folder.getChildFile ("song.psp").getSize(), 4 + 2 + 12 + 4 + 13 + 21 * 85 * 4);
    // The 23 bytes before the data are followed by 21 frames of 12 four-byte floats: 23 + 1008 =
    // 1031 bytes.
    EXPECT_EQ (folder.getChildFile ("song_1.chroma").getSize(), 4 + 2 + 4 + 13 + 21 * 12 * 4);
    // Beats at 0.0 and 1.0 s give two rows. The 2 * 8 bytes have room for the two beat times as
    // doubles, which a plain chroma file does not need.
    EXPECT_EQ (folder.getChildFile ("song_1.beatchroma").getSize(), 4 + 2 + 5 + 2 * 8 + 13 + 2 * 12 * 4);

    // A song name that would climb out of the folder writes nothing anywhere.
    testing::internal::CaptureStderr();
    // The analysis itself still succeeds with such a name; only the dumps are left out.
    ChordRecognizer escaping (p, 440.0, 0.0f, folder);
    ASSERT_TRUE (escaping.computeFeatures (x, "../escape", { 1.0 }, {}, 440.0f, 0.0f));
    testing::internal::GetCapturedStderr();
    juce::Array<juce::File> stray;
    // Searches from `root` and not from `folder`, because "../escape" seen from `out` would land
    // one level up.
    root.findChildFiles (stray, juce::File::findFiles, true, "*escape*");
    EXPECT_TRUE (stray.isEmpty());
}

TEST (ChromaFunctions, BeatTimesToFrames)
{
    std::vector<int32_t> frames;
    std::vector<double> kept;
    const double fps = 11025.0 / 1024.0;
    beatTimesToFrames ({ 0.0, 0.5, 1.0, 1.5, 2.0 }, frames, kept, fps);
    // At 10.77 frames a second the times are rounded, not cut: 2.0 s is 21.5 and becomes frame 22.
    EXPECT_EQ (frames, (std::vector<int32_t> { 0, 5, 11, 16, 22 }));
    EXPECT_EQ (kept.size(), 5u);

    // A time on the frame of its predecessor is dropped; the outputs are appended to.
    beatTimesToFrames ({ 2.5, 2.55, 2.6, 3.0 }, frames, kept, fps);
    // 2.5 s is 26.9 and 2.55 s is 27.5 just under the half, so both fall on frame 27 and the
    // second goes. 2.6 s gives 28. Frames and kept times must drop the same entry to stay in step.
    EXPECT_EQ (frames, (std::vector<int32_t> { 0, 5, 11, 16, 22, 27, 28, 32 }));
    EXPECT_EQ (kept, (std::vector<double> { 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 2.6, 3.0 }));
}

TEST (ChromaFunctions, SyncFramesToBeatsRangesAndAggregates)
{
    // Column 0 holds the row number and column 1 its square. The mean of rows 12 to 17 and of rows
    // 10 to 19 is 14.5 in column 0 either way, so only the squares (213.2 against 218.5) show
    // which rows were used.
    Block2d<float> source (30, 2);
    for (int r = 0; r < 30; ++r)
    {
        source.at (r, 0) = (float) r;
        source.at (r, 1) = (float) (r * r);
    }
    auto meanOf = [&] (int first, int last) {
        float s = 0;
        for (int r = first; r < last; ++r)
            s += (float) (r * r);
        return s / (float) (last - first);
    };

    struct Case { float coverage; int useMean; std::vector<int32_t> frames; std::vector<std::array<float, 2>> rows; };
    // The frames are boundaries, so n of them give n - 1 rows. The upper median of rows 10 to 19
    // is the sixth value, 15. An interval that runs past row 29 uses the rows that exist, and one
    // wholly beyond gives zeros.
    const Case cases[] = {
        { 0.5f, 1, { 10, 20 }, { { 14.5f, meanOf (12, 18) } } },    // central share 12 … 17
        { 1.0f, 1, { 10, 20 }, { { 14.5f, meanOf (10, 20) } } },    // the whole interval
        { 1.0f, 0, { 10, 20 }, { { 15.0f, 225.0f } } },             // upper median
        { 1.0f, 1, { 5, 5, 7 }, { { 5.0f, 25.0f }, { 5.5f, 30.5f } } }, // an empty interval takes its frame
        { -1.0f, 1, { 5, 5, 7 }, { { 0.0f, 0.0f }, { 5.5f, 30.5f } } }, // …or is skipped
        { 1.0f, 1, { 28, 40, 50 }, { { 28.5f, meanOf (28, 30) }, { 0.0f, 0.0f } } }, // past the song
    };
    for (const auto& c : cases)
    {
        Block2d<float> out;
        syncFramesToBeats (source, out, c.frames, c.useMean, 0, c.coverage);
        ASSERT_EQ (out.rows, (int) c.rows.size());
        ASSERT_EQ (out.columns, 2);
        for (int i = 0; i < out.rows; ++i)
            for (int col = 0; col < 2; ++col)
                EXPECT_FLOAT_EQ (out.at (i, col), c.rows[(size_t) i][(size_t) col]) << "coverage " << c.coverage << " row " << i;
    }
}

TEST (ChromaFunctions, NormaliseChromaVector)
{
    struct Case { int type; std::array<float, 3> in; std::array<float, 3> out; };
    // Type 0 leaves the vector alone, 1 divides by the sum of magnitudes (4 here), 2 by the
    // Euclidean length (5 here), and 3 maps the smallest value to 0 and the largest to 1. An
    // unknown type such as 7 clears the vector.
    const Case cases[] = {
        { 0, { 2, 1, 3 }, { 2, 1, 3 } },
        { 1, { 2, -1, 1 }, { 0.5f, -0.25f, 0.25f } },
        { 2, { 3, 4, 0 }, { 0.6f, 0.8f, 0 } },
        { 3, { 2, 1, 3 }, { 2 / 3.0f, 1 / 3.0f, 1 } },   // minimum 0 among the other nine
        { 4, { -4, 2, 0 }, { 0, 1.5f, 1 } },             // by max (2, |−4|) after subtracting −4
        { 7, { 2, 1, 3 }, { 0, 0, 0 } },
        { 2, { 0.0005f, 0, 0 }, { 0, 0, 0 } },           // norm not above 0.001
    };
    for (const auto& c : cases)
    {
        // The other nine entries stay 0 and take part in the minimum and maximum, though only the
        // first three are compared.
        std::array<float, 12> v {};
        std::copy (c.in.begin(), c.in.end(), v.begin());
        normaliseChromaVector (v.data(), c.type);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ (v[(size_t) i], c.out[(size_t) i]) << "type " << c.type << " value " << i;
    }
}

TEST (ChromaFunctions, ConvolveSameAndGaussianProfile)
{
    // The result is as long as the signal. Full overlaps give 6, 9, 12 and 15, and the ends repeat
    // the nearest of these where zero padding would give 3 and 11.
    EXPECT_EQ (convolveSame ({ 1, 2, 3, 4, 5, 6 }, { 1, 1, 1 }), (std::vector<float> { 6, 6, 9, 12, 15, 15 }));
    EXPECT_EQ (convolveSame ({ 1, 2, 3 }, { 1, 2, 3 }), (std::vector<float> { 10, 10, 10 }));
    // A kernel longer than the signal never overlaps it fully, so all values are 0.
    EXPECT_EQ (convolveSame ({ 1, 2 }, { 1, 1, 1 }), (std::vector<float> { 0, 0 }));
    EXPECT_EQ (convolveSame ({ 1, 2, 3 }, { 2 }), (std::vector<float> { 2, 4, 6 }));
    // A true convolution: the kernel is reversed.
    EXPECT_EQ (convolveSame ({ 0, 1, 0, 0 }, { 1, 2, 3 }), (std::vector<float> { 2, 2, 3, 3 }));

    const auto g = gaussianProfile (60, 5, 24, 108);
    ASSERT_EQ (g.size(), 84u);
    // Index 36 is the centre, pitch 60, with weight 1. Index 26 lies ten semitones away, two
    // standard deviations, hence exp(-2).
    EXPECT_FLOAT_EQ (g[36], 1.0f);
    EXPECT_FLOAT_EQ (g[41], (float) std::exp (-0.5));
    EXPECT_FLOAT_EQ (g[26], (float) std::exp (-2.0));
}
