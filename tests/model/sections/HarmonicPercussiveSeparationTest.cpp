/*
 * Checks the separation of steady tones from clicks in a spectrogram whose rows are frames and
 * whose columns are bands. The two mask functions are first tested alone on hand-worked pairs of
 * estimates, then the whole separation runs on synthetic input and on reference arrays. The
 * reference test also passes a folder, and reads the dumps written there back through readBlok to
 * compare them with the input, the masks and the returned magnitudes.
 */
#include "sections/HarmonicPercussiveSeparation.h"

#include "GoldenArrays.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
    Block2d<float> toBlock (const GoldenArray& a)
    {
        Block2d<float> b (a.rows, a.columns);
        b.data = a.asFloats();
        return b;
    }

    // A file that cannot be opened gives an empty vector, which readBlok then reports as a wrong
    // size.
    std::vector<char> readFile (const juce::File& f)
    {
        std::ifstream in (f.getFullPathName().toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    // The float elements of a "blok" dump, after checking its header.
    std::vector<float> readBlok (const juce::File& f, int rows, int columns)
    {
        const auto bytes = readFile (f);
        EXPECT_EQ (bytes.size(), 19u + 4u * (size_t) rows * (size_t) columns) << f.getFileName();
        // Without this return the header copy would read past the buffer, and the size minus 19
        // below would wrap around, being unsigned.
        if (bytes.size() < 19)
            return {};
        int32_t header[3];
        // The three integers start at byte 7, which is not aligned for int32_t, so they are copied
        // out. 7 + 3 * 4 gives the 19 header bytes.
        std::memcpy (header, bytes.data() + 7, sizeof (header));
        EXPECT_EQ (std::string (bytes.data(), 4), "blok");
        EXPECT_EQ (bytes[4], 1);
        EXPECT_EQ (bytes[5], 0);
        EXPECT_EQ (bytes[6], '2');
        EXPECT_EQ (header[0], rows);
        EXPECT_EQ (header[1], columns);
        EXPECT_EQ (header[2], columns);
        // The count comes from the bytes really present, so a file of the wrong length gives a
        // vector of another size, not a read past its end.
        std::vector<float> values ((bytes.size() - 19) / 4);
        std::memcpy (values.data(), bytes.data() + 19, values.size() * 4);
        return values;
    }
}

TEST (HarmonicPercussiveSeparation, MaskCases)
{
    struct Case
    {
        const char* what;
        float h, p;
        double harmonic, percussive;
    };
    const float nan = std::nanf ("");
    // The expected values follow from squared estimates, with 5e-10 added above and 1e-9 below the
    // fraction line. The harmonic mask weighs the percussive estimate 8 times: equal estimates of
    // 1 give 1 / (1 + 64), and a click of 2 gives 16 * 16 = 256 in the divisor. The percussive
    // mask has no such weight, hence 0.5 for equal estimates. An unknown estimate must give 0 and
    // not spread into the result.
    const Case cases[] = {
        { "both zero", 0.0f, 0.0f, 0.0, 0.0 },
        { "both below the silence threshold", 9e-11f, 5e-11f, 0.0, 0.0 },
        { "just above it, squares negligible", 2e-10f, 2e-10f, 0.5, 0.5 },
        { "steady tone", 1.0f, 0.0f, (1.0 + 5e-10) / (1.0 + 1e-9), 5e-10 / (1.0 + 1e-9) },
        { "broadband click", 0.0f, 2.0f, 5e-10 / (256.0 + 1e-9), (4.0 + 5e-10) / (4.0 + 1e-9) },
        { "equal estimates", 1.0f, 1.0f, 1.0 / 65.0, 0.5 },
        { "unknown harmonic estimate, silent percussive", nan, 0.0f, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        // The absolute 1e-12 is needed where 0 is expected, since the relative part vanishes
        // there.
        EXPECT_NEAR (harmonicMask (c.h, c.p), c.harmonic, 1e-6 * c.harmonic + 1e-12) << c.what;
        EXPECT_NEAR (percussiveMask (c.h, c.p), c.percussive, 1e-6 * c.percussive + 1e-12) << c.what;
    }
}

TEST (HarmonicPercussiveSeparation, SilenceStaysSilentAndShapeIsKept)
{
    const Block2d<float> zeros (30, 50, 0.0f);
    const auto harmonic = separateHarmonicPercussive (zeros, {});
    ASSERT_NE (harmonic, nullptr);
    EXPECT_EQ (harmonic->rows, 30);
    EXPECT_EQ (harmonic->columns, 50);
    EXPECT_EQ (harmonic->data, zeros.data);
}

TEST (HarmonicPercussiveSeparation, KeepsSteadyTonesAndDropsClicks)
{
    Block2d<float> s (40, 80, 0.0f);
    for (int r = 0; r < s.rows; ++r)
        s.at (r, 12) = 2.0f;                // a tone in band 12
    for (int c = 0; c < s.columns; ++c)
        s.at (25, c) += 3.0f;               // a click in frame 25
    // Kept to show that the separation leaves its input unchanged.
    const auto original = s.data;

    const auto harmonic = separateHarmonicPercussive (s, {});
    EXPECT_EQ (s.data, original);
    EXPECT_NEAR (harmonic->at (5, 12), 2.0f, 1e-6f);
    // The last frame has no later neighbours, so this also covers the edge in time.
    EXPECT_NEAR (harmonic->at (39, 12), 2.0f, 1e-6f);
    // These are both edge bands, the two next to the tone and one far away. The bound is not 0
    // because the mask is not: estimates of 0 and 3 give 5e-10 / 576, which times 3 is about
    // 3e-12.
    for (int c : { 0, 11, 13, 40, 79 })
        EXPECT_LT (harmonic->at (25, c), 1e-9f) << "band " << c;
}

TEST (HarmonicPercussiveSeparation, MatchesNumpyReference)
{
    auto golden = loadGoldenArrays ("hpss.txt");
    // operator[] below would insert an empty array for a missing name, so the first one is checked
    // before use. Such inserts do not invalidate the references h and p, as map nodes stay in
    // place.
    ASSERT_EQ (golden.count ("spectrogram"), 1u);
    const auto s = toBlock (golden["spectrogram"]);
    const auto& h = golden["timeFiltered"];
    const auto& p = golden["frequencyFiltered"];

    for (size_t i = 0; i < h.values.size(); ++i)
    {
        const auto hm = golden["harmonicMask"].values[i], pm = golden["percussiveMask"].values[i];
        // The tolerance is purely relative, so a reference of exactly 0 demands exactly 0.
        ASSERT_NEAR (harmonicMask ((float) h.values[i], (float) p.values[i]), hm, 2e-7 * hm) << i;
        ASSERT_NEAR (percussiveMask ((float) h.values[i], (float) p.values[i]), pm, 2e-7 * pm) << i;
    }

    const auto folder = testenv::makeTempFolder ("hpss");
    const auto harmonic = separateHarmonicPercussive (s, folder.getFullPathName().toStdString());
    const auto& expected = golden["harmonicMagnitudes"];
    ASSERT_EQ (harmonic->data.size(), expected.values.size());
    for (size_t i = 0; i < expected.values.size(); ++i)
        ASSERT_NEAR (harmonic->data[i], expected.values[i], 4e-7 * expected.values[i]) << i;

    // The dumps hold the input, both masks and the harmonic magnitudes.
    EXPECT_EQ (readBlok (folder.getChildFile ("origPower.mat"), s.rows, s.columns), s.data);
    EXPECT_EQ (readBlok (folder.getChildFile ("harmMag.mat"), s.rows, s.columns), harmonic->data);
    const auto harmMask = readBlok (folder.getChildFile ("harmMask.mat"), s.rows, s.columns);
    const auto percMask = readBlok (folder.getChildFile ("percMask.mat"), s.rows, s.columns);
    const auto percMag = readBlok (folder.getChildFile ("percMag.mat"), s.rows, s.columns);
    ASSERT_EQ (percMag.size(), s.data.size());
    for (size_t i = 0; i < s.data.size(); ++i)
    {
        ASSERT_NEAR (harmMask[i], golden["harmonicMask"].values[i], 2e-7 * golden["harmonicMask"].values[i]) << i;
        ASSERT_NEAR (percMask[i], golden["percussiveMask"].values[i], 2e-7 * golden["percussiveMask"].values[i]) << i;
        // The percussive magnitudes are the input times the percussive mask, checked here from the
        // dumped values themselves.
        ASSERT_FLOAT_EQ (percMag[i], s.data[i] * percMask[i]) << i;
    }
}
