// Turns cover picture bytes from tags and picture files, which are outside
// input, into an image: size and declared dimensions are checked before any
// decoding, and PNG and JPEG are decoded by their libraries directly, with
// error handlers that leave the decoder, so that a damaged picture gives no
// image instead of a crash.
#pragma once

#include <JuceHeader.h>

class CoverImageDecoder
{
public:
    // Larger pictures are refused unread.
    static constexpr size_t maxBytes = 16 * 1024 * 1024;
    // Dimensions the picture may declare; a JPEG is decoded at a reduced scale
    // until it fits maxPixels.
    static constexpr int maxDeclaredSide = 8192;
    // The most pixels a decoded cover may hold (and a PNG may declare).
    static constexpr juce::int64 maxPixels = 4096 * 4096;

    // An invalid image when the bytes are not a PNG or JPEG picture within
    // the limits, or do not decode.
    static juce::Image decode (const void* data, size_t size);
    static juce::Image decodeFile (const juce::File& file);
};
