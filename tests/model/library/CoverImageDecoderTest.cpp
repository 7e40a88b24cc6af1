/*
 * Feeds encoded pictures to CoverImageDecoder from memory and from disk, and checks the size and
 * pixels of what comes back. Input that cannot be used has to give an invalid juce::Image, so
 * isValid() is the one failure signal these tests read. The byte arrays come from the shared
 * hostile helpers or are written inline, and the last test sends two of them through decodeFile.
 */
#include "library/CoverImageDecoder.h"

#include "support/HostilePictures.h"

#include <gtest/gtest.h>

TEST (CoverImageDecoder, DecodesPngAndJpegCoversOfAnyLayout)
{
    // The final true clears the image, so pixels not set below stay fully transparent; the check
    // at (0, 0) depends on it.
    juce::Image withAlpha (juce::Image::ARGB, 20, 10, true);
    withAlpha.setPixelAt (3, 4, juce::Colour (0x80ff0000));
    withAlpha.setPixelAt (5, 6, juce::Colours::blue);

    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        int width, height;
    };
    const Case cases[] {
        { "PNG", hostile::validPng (33, 17), 33, 17 },
        { "PNG with alpha", hostile::encode (juce::PNGImageFormat(), withAlpha), 20, 10 },
        { "grey PNG", hostile::greyPng (12, 12), 12, 12 },
        { "JPEG", hostile::validJpeg (40, 30), 40, 30 },
    };
    for (const auto& c : cases)
    {
        const auto image = CoverImageDecoder::decode (c.bytes.data(), c.bytes.size());
        // ASSERT ends the whole test here, so the pixel checks after the loop do not run on an
        // invalid image.
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
    }

    // Picked by position: entry 1 must stay the alpha PNG and entry 2 the grey one if the table is
    // reordered.
    const auto alpha = CoverImageDecoder::decode (cases[1].bytes.data(), cases[1].bytes.size());
    EXPECT_EQ (alpha.getPixelAt (5, 6), juce::Colours::blue);
    EXPECT_EQ (alpha.getPixelAt (3, 4).getAlpha(), 0x80);
    EXPECT_NEAR (alpha.getPixelAt (3, 4).getRed(), 0xff, 8);   // premultiplied and back
    EXPECT_EQ (alpha.getPixelAt (0, 0).getAlpha(), 0);

    const auto grey = CoverImageDecoder::decode (cases[2].bytes.data(), cases[2].bytes.size());
    // The grey picture runs from black at column 0 to white at column 11. Reading red at one end
    // and green at the other shows that the single grey value reaches more than one colour
    // channel.
    EXPECT_EQ (grey.getPixelAt (0, 6).getRed(), 0);
    EXPECT_EQ (grey.getPixelAt (11, 6).getGreen(), 255);
}

TEST (CoverImageDecoder, DamagedAndOversizedPicturesGiveNoImage)
{
    auto pictures = hostile::hostilePictures();
    pictures.push_back ({ "empty", {}, "" });
    pictures.push_back ({ "GIF", { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0 }, "image/gif" });
    pictures.push_back ({ "JPEG header only", { 0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0 }, "image/jpeg" });
    // Only the bytes and their count reach decode; the MIME type in the third field is not passed
    // on.
    for (const auto& p : pictures)
        EXPECT_FALSE (CoverImageDecoder::decode (p.bytes.data(), p.bytes.size()).isValid()) << p.name;
}

// A cover larger than the pixel budget is decoded at a reduced scale, not refused.
TEST (CoverImageDecoder, ALargeJpegIsDecodedScaledDown)
{
    const auto bytes = hostile::encode (juce::JPEGImageFormat(), juce::Image (juce::Image::RGB, 4200, 4100, true));
    const auto image = CoverImageDecoder::decode (bytes.data(), bytes.size());
    ASSERT_TRUE (image.isValid());
    // Both sides are halved, 4200 to 2100 and 4100 to 2050, so the aspect ratio is kept.
    EXPECT_EQ (image.getWidth(), 2100);
    EXPECT_EQ (image.getHeight(), 2050);
}

TEST (CoverImageDecoder, PictureFilesAreReadWithinTheSameLimits)
{
    // createTempFile only picks an unused name; nothing exists at that path until createDirectory
    // makes the folder.
    const auto dir = juce::File::createTempFile ("covers");
    ASSERT_TRUE (dir.createDirectory());
    const auto good = hostile::validPng (9, 7);
    const auto bad = hostile::truncatedPng();
    dir.getChildFile ("good.png").replaceWithData (good.data(), good.size());
    dir.getChildFile ("bad.png").replaceWithData (bad.data(), bad.size());
    EXPECT_EQ (CoverImageDecoder::decodeFile (dir.getChildFile ("good.png")).getWidth(), 9);
    EXPECT_FALSE (CoverImageDecoder::decodeFile (dir.getChildFile ("bad.png")).isValid());
    EXPECT_FALSE (CoverImageDecoder::decodeFile (dir.getChildFile ("missing.png")).isValid());
    dir.deleteRecursively();
}
