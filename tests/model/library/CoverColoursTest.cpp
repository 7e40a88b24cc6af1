/*
 * Paints small images with known areas and checks the five colours that extractCoverColours()
 * picks from them. Entry 0 is the background, taken from the left edge, entries 1 and 2 are the
 * text colours on it, and entries 3 and 4 repeat those two with alpha 0x99. Colours found in the
 * image come back as bin centres, such as 252 for 255, while defaults are exact black or white, so
 * the expected values show which path was taken.
 */
#include "library/CoverColours.h"

#include <gtest/gtest.h>

namespace
{
    juce::Image image (juce::Image::PixelFormat format, int w, int h, juce::Colour fill)
    {
        juce::Image im (format, w, h, true);
        im.clear (im.getBounds(), fill);
        return im;
    }
}

TEST (CoverColoursTest, WhiteEdgeRedBody)
{
    auto im = image (juce::Image::RGB, 40, 20, juce::Colours::red);
    im.clear ({ 0, 0, 3, 20 }, juce::Colours::white);
    const auto c = extractCoverColours (im);
    EXPECT_EQ (c[0], juce::Colour (252, 252, 252));          // the only edge colour, though it is white
    EXPECT_EQ (c[1], juce::Colour (252, 4, 4));              // red contrasts with the light background
    EXPECT_EQ (c[2], juce::Colours::black);                  // no second candidate: the default
    EXPECT_EQ (c[3], juce::Colour (252, 4, 4).withAlpha ((juce::uint8) 0x99));
    EXPECT_EQ (c[4], juce::Colours::black.withAlpha ((juce::uint8) 0x99));
}

TEST (CoverColoursTest, BlackCoverWithLightGreyArea)
{
    auto im = image (juce::Image::ARGB, 30, 30, juce::Colours::black);
    // The square starts at column 10, so the left edge stays black and decides the background.
    im.clear ({ 10, 10, 15, 15 }, juce::Colour (200, 200, 200));
    const auto c = extractCoverColours (im);
    EXPECT_EQ (c[0], juce::Colour (4, 4, 4));
    EXPECT_EQ (c[1], juce::Colour (204, 204, 204));
    // On a dark background the default is white, where the light one above gave black.
    EXPECT_EQ (c[2], juce::Colours::white);
    EXPECT_EQ (c[3], juce::Colour (204, 204, 204).withAlpha ((juce::uint8) 0x99));
    EXPECT_EQ (c[4], juce::Colours::white.withAlpha ((juce::uint8) 0x99));
}

TEST (CoverColoursTest, TransparentOrMissingImagesNeverQuantiseNothing)
{
    const auto none = extractCoverColours ({});
    EXPECT_EQ (none[0], juce::Colours::white);
    EXPECT_EQ (none[1], juce::Colours::black);
    // A missing image gets its own fixed set, with a white background and a transparent third
    // colour, unlike the transparent cover below.
    EXPECT_EQ (none[2], juce::Colour());

    // A fully transparent cover: no pixel qualifies anywhere.
    const auto clear = extractCoverColours (image (juce::Image::ARGB, 10, 10, juce::Colours::transparentBlack));
    EXPECT_EQ (clear[0], juce::Colours::black);
    EXPECT_EQ (clear[1], juce::Colours::white);
    EXPECT_EQ (clear[2], juce::Colours::white);
    EXPECT_EQ (clear[3], juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    EXPECT_EQ (clear[4], juce::Colours::white.withAlpha ((juce::uint8) 0x99));

    // Transparent left edge, opaque body: black background, the body as text.
    auto im = image (juce::Image::ARGB, 20, 20, juce::Colours::yellow);
    // clear() replaces pixels instead of blending, so the strip really ends up with alpha 0.
    im.clear ({ 0, 0, 3, 20 }, juce::Colours::transparentBlack);
    EXPECT_EQ (extractCoverColours (im)[0], juce::Colours::black);
}

TEST (CoverColoursTest, TwoGreysNeverServeAsPrimaryAndSecondary)
{
    auto im = image (juce::Image::RGB, 30, 30, juce::Colour (20, 20, 90)); // dark blue edge
    im.clear ({ 5, 0, 12, 30 }, juce::Colour (250, 250, 250));
    im.clear ({ 17, 0, 13, 30 }, juce::Colour (160, 160, 160));
    const auto c = extractCoverColours (im);
    // Exact white is the default; the lighter grey, 250, would have come out as 252.
    EXPECT_EQ (c[2], juce::Colours::white); // the second grey is passed over
}

TEST (CoverColoursTest, SamplingUnpremultipliesAndSkipsFaintPixels)
{
    juce::Image im (juce::Image::ARGB, 3, 1, true);
    im.setPixelAt (0, 0, juce::Colour ((juce::uint8) 200, 100, 50, (juce::uint8) 128));
    im.setPixelAt (1, 0, juce::Colour ((juce::uint8) 200, 100, 50, (juce::uint8) 100));
    im.setPixelAt (2, 0, juce::Colour ((juce::uint8) 10, 20, 30, (juce::uint8) 255));
    const auto px = sampleCoverPixels (im, 125);
    // Alpha 128 and 255 pass the threshold of 125 and alpha 100 does not, which leaves two pixels
    // of three bytes.
    ASSERT_EQ (px.size(), 6u);
    // ARGB pixels are stored premultiplied: 200 becomes about 200 * 128 / 255 = 100, and dividing
    // back gives 199, hence the tolerance. The opaque pixel loses nothing and is compared exactly.
    EXPECT_NEAR (px[0], 200, 2);
    EXPECT_NEAR (px[1], 100, 2);
    EXPECT_NEAR (px[2], 50, 2);
    EXPECT_EQ (std::vector<uint8_t> (px.begin() + 3, px.end()), (std::vector<uint8_t> { 10, 20, 30 }));

    auto grey = image (juce::Image::SingleChannel, 2, 1, juce::Colours::transparentBlack);
    grey.setPixelAt (0, 0, juce::Colours::white.withAlpha ((juce::uint8) 200));
    // A single-channel image has just alpha, so 200 is both tested against the threshold and
    // returned as grey; the second pixel, at 0, is skipped.
    EXPECT_EQ (sampleCoverPixels (grey, 125), (std::vector<uint8_t> { 200, 200, 200 }));
}
