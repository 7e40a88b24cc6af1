/*
 * Exercises the colour quantiser in its two steps: quantizeColours() cuts the pixels into boxes,
 * and paletteFromColourMap() turns the boxes into colours. Input is a flat run of bytes, three to
 * a pixel. The expected colours follow from bins 8 levels wide, each represented by its centre, so
 * level v comes out as v / 8 * 8 + 4 in integer arithmetic.
 */
#include "library/ColourQuantizer.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using ColourQuantizer::Rgb;

namespace
{
    std::vector<uint8_t> pixels (std::initializer_list<std::pair<Rgb, int>> runs)
    {
        std::vector<uint8_t> out;
        for (const auto& [rgb, n] : runs)
            for (int i = 0; i < n; ++i)
                out.insert (out.end(), rgb.begin(), rgb.end());
        return out;
    }

    ColourQuantizer::ColourMap quantize (const std::vector<uint8_t>& px, unsigned int maxColours)
    {
        // The size is passed in bytes, not in pixels.
        return quantizeColours (px.data(), px.size(), maxColours);
    }

    // Every 8th level of each channel: enough distinct colours that no cut runs dry.
    std::vector<uint8_t> rainbow()
    {
        // Steps of 8 visit each bin once, 32 * 32 * 32 = 32768 colours. The repeat count varies
        // from 1 to 5 so that boxes differ in weight: (8, 8, 8) gives 88 % 5 = 3 and is added 4
        // times.
        std::vector<uint8_t> out;
        for (int r = 0; r < 256; r += 8)
            for (int g = 0; g < 256; g += 8)
                for (int b = 0; b < 256; b += 8)
                    for (int k = 0; k < 1 + (r + 3 * g + 7 * b) % 5; ++k)
                        out.insert (out.end(), { (uint8_t) r, (uint8_t) g, (uint8_t) b });
        return out;
    }
}

TEST (ColourQuantizerTest, EmptyInputIsRefused)
{
    EXPECT_THROW (quantizeColours (nullptr, 0, 10), std::runtime_error);
    const uint8_t two[2] = { 1, 2 }; // less than one pixel
    try
    {
        quantizeColours (two, 2, 10);
        // Reached if nothing was thrown; the try block is needed because EXPECT_THROW alone does
        // not check the message.
        FAIL() << "expected an exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "Empty pixels when quantize");
    }
}

TEST (ColourQuantizerTest, SingleColoursComeOutAtTheirBinCentre)
{
    // entries is the number of boxes in the map, which can be far above the one colour that the
    // palette must come down to.
    struct Case { Rgb in; int count; unsigned int maxColours; size_t entries; Rgb out; };
    const std::vector<Case> cases {
        { { 0, 0, 0 }, 100, 30, 29, { 4, 4, 4 } },
        { { 255, 255, 255 }, 100, 30, 29, { 252, 252, 252 } },
        { { 100, 150, 200 }, 50, 30, 29, { 100, 148, 204 } }, // bins 12, 18, 25
        { { 100, 150, 200 }, 1, 30, 1, { 100, 148, 204 } },   // one pixel: never cut
        { { 10, 20, 30 }, 9, 10, 9, { 12, 20, 28 } },
        { { 10, 20, 30 }, 9, 4, 4, { 12, 20, 28 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << (int) c.in[0] << "," << (int) c.in[1] << "," << (int) c.in[2] << " x" << c.count
                                           << " max " << c.maxColours);
        const auto map = quantize (pixels ({ { c.in, c.count } }), c.maxColours);
        EXPECT_EQ (map.size(), c.entries);
        const auto palette = paletteFromColourMap (map);
        ASSERT_EQ (palette.size(), 1u);
        EXPECT_EQ (palette[0], c.out);
    }
}

TEST (ColourQuantizerTest, TwoFarColoursInEqualAmountsLeadThePalette)
{
    const auto palette = paletteFromColourMap (quantize (pixels ({ { { 250, 10, 10 }, 40 }, { { 10, 10, 250 }, 40 } }), 10));
    // The size is checked first because the set below would hide a duplicate. The set itself is
    // there because equal amounts leave the order open.
    ASSERT_EQ (palette.size(), 2u);
    const std::set<Rgb> got (palette.begin(), palette.end());
    EXPECT_EQ (got, (std::set<Rgb> { { 252, 12, 12 }, { 12, 12, 252 } }));
}

TEST (ColourQuantizerTest, BoxCountsFollowTheRequestedColours)
{
    const auto px = rainbow();
    // The map may hold one box fewer than requested, as 30 gives 29 and 10 gives 9, while 4 is met
    // exactly.
    for (auto [maxColours, total] : std::vector<std::pair<unsigned int, size_t>> { { 30, 29 }, { 10, 9 }, { 4, 4 } })
    {
        SCOPED_TRACE (maxColours);
        const auto map = quantize (px, maxColours);
        EXPECT_EQ (map.size(), total);
        EXPECT_EQ (paletteFromColourMap (map).size(), total); // every box holds pixels

        // Entries come largest count x volume first, and together hold every pixel.
        int64_t previous = INT64_MAX;
        int pixelsSeen = 0;
        for (const auto& e : map)
        {
            // Widened before multiplying: the uncut cube would give roughly 98000 pixels times a
            // volume of 32768, which is more than a 32-bit int can hold.
            const auto key = (int64_t) e.box.getCount() * e.box.volume();
            EXPECT_LE (key, previous);
            previous = key;
            pixelsSeen += e.box.getCount();
        }
        // An equal sum means that cutting neither lost a pixel nor counted one twice.
        EXPECT_EQ (pixelsSeen, (int) (px.size() / 3));
    }
}

TEST (ColourQuantizerTest, BoxColourIsThePixelWeightedMeanOfBinCentres)
{
    // One box after cutting holds both shades of dark red: 3 of bin 2 and 1 of bin 3.
    const auto map = quantize (pixels ({ { { 16, 0, 0 }, 3 }, { { 24, 0, 0 }, 1 }, { { 0, 0, 255 }, 4 } }), 2);
    const auto palette = paletteFromColourMap (map);
    ASSERT_FALSE (palette.empty());
    bool found = false;
    // Blue is 252 in the other box and 4 in the red one, so this picks out the red box. Had the
    // two reds been cut apart, 20 or 28 would turn up instead of 22.
    for (const auto& c : palette)
        if (c[2] < 128)
        {
            // red mean: (3 * 20 + 1 * 28) / 4 = 22
            EXPECT_EQ (c, (Rgb { 22, 4, 4 }));
            found = true;
        }
    // Without this the test would pass on a palette that has no red at all.
    EXPECT_TRUE (found);
}

TEST (ColourQuantizerTest, SameInputSamePalette)
{
    const auto px = rainbow();
    // Comparing vectors includes the order, so ties between boxes must also be settled the same
    // way each time.
    EXPECT_EQ (paletteFromColourMap (quantize (px, 10)), paletteFromColourMap (quantize (px, 10)));
}
