// Damaged and oversized cover pictures, and an MP3 carrying one as its cover,
// for the tests of every place that decodes pictures from files and tags.
#pragma once

#include <JuceHeader.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace hostile
{
    inline std::vector<juce::uint8> encode (juce::ImageFileFormat&& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        const auto* p = static_cast<const juce::uint8*> (out.getData());
        return { p, p + out.getDataSize() };
    }

    // A picture of noise, so that its compressed data is not trivially short.
    inline juce::Image noiseImage (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Random random (99);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
        return image;
    }

    inline std::vector<juce::uint8> validPng (int width = 64, int height = 64)
    {
        return encode (juce::PNGImageFormat(), noiseImage (width, height));
    }

    inline std::vector<juce::uint8> validJpeg (int width = 64, int height = 64)
    {
        return encode (juce::JPEGImageFormat(), noiseImage (width, height));
    }

    // The image data overwritten in the middle: its check sum and its stream fail.
    inline std::vector<juce::uint8> corruptPng()
    {
        auto bytes = validPng();
        for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i)
            bytes[i] = (juce::uint8) (i * 7919u);
        return bytes;
    }

    inline std::vector<juce::uint8> truncatedPng()
    {
        auto bytes = validPng();
        bytes.resize (bytes.size() * 3 / 5);
        return bytes;
    }

    // A JPEG start followed by noise.
    inline std::vector<juce::uint8> randomJpeg (size_t size = 20000)
    {
        std::vector<juce::uint8> bytes { 0xff, 0xd8, 0xff, 0xe0 };
        juce::Random random (1234);
        while (bytes.size() < size)
            bytes.push_back ((juce::uint8) random.nextInt (256));
        return bytes;
    }

    // A PNG of the chunks given as type and data, each with its length and check sum.
    inline std::vector<juce::uint8> pngOfChunks (const std::vector<std::pair<const char*, std::vector<juce::uint8>>>& chunks)
    {
        std::vector<juce::uint8> bytes { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        for (const auto& [type, data] : chunks)
        {
            const auto n = (juce::uint32) data.size();
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back ((juce::uint8) (n >> shift));
            const auto start = bytes.size();
            bytes.insert (bytes.end(), type, type + 4);
            bytes.insert (bytes.end(), data.begin(), data.end());
            const auto crc = (juce::uint32) crc32 (0, bytes.data() + start, (uInt) (bytes.size() - start));
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back ((juce::uint8) (crc >> shift));
        }
        return bytes;
    }

    inline std::vector<juce::uint8> pngHeader (juce::uint32 width, juce::uint32 height, juce::uint8 colourType)
    {
        std::vector<juce::uint8> header;
        for (const auto side : { width, height })
            for (int shift = 24; shift >= 0; shift -= 8)
                header.push_back ((juce::uint8) (side >> shift));
        header.insert (header.end(), { 8, colourType, 0, 0, 0 });   // 8 bits a sample, not interlaced
        return header;
    }

    // An 8-bit greyscale PNG of a gradient (the framework writes no such PNG:
    // its writer reads a one-channel image as four bytes a pixel).
    inline std::vector<juce::uint8> greyPng (int width, int height)
    {
        std::vector<juce::uint8> rows;
        for (int y = 0; y < height; ++y)
        {
            rows.push_back (0);   // no filter
            for (int x = 0; x < width; ++x)
                rows.push_back ((juce::uint8) ((x * 255) / juce::jmax (1, width - 1)));
        }
        std::vector<juce::uint8> packed (compressBound ((uLong) rows.size()));
        auto packedSize = (uLongf) packed.size();
        compress (packed.data(), &packedSize, rows.data(), (uLong) rows.size());
        packed.resize (packedSize);
        return pngOfChunks ({ { "IHDR", pngHeader ((juce::uint32) width, (juce::uint32) height, 0) },
                              { "IDAT", packed },
                              { "IEND", {} } });
    }

    // A PNG whose header declares 60000 x 60000 pixels (14 GB decoded), with a
    // few bytes of image data.
    inline std::vector<juce::uint8> oversizedPng()
    {
        return pngOfChunks ({ { "IHDR", pngHeader (60000, 60000, 6) },   // RGBA
                              { "IDAT", { 0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01 } },
                              { "IEND", {} } });
    }

    // A real JPEG followed by 50 MB of padding.
    inline std::vector<juce::uint8> hugeJpeg()
    {
        auto bytes = validJpeg();
        bytes.resize (bytes.size() + 50 * 1024 * 1024, 0);
        return bytes;
    }

    struct Picture
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        const char* mimeType;
    };

    inline std::vector<Picture> hostilePictures()
    {
        return { { "corrupt PNG", corruptPng(), "image/png" },
                 { "truncated PNG", truncatedPng(), "image/png" },
                 { "random JPEG bytes", randomJpeg(), "image/jpeg" },
                 { "PNG declaring 60000 x 60000 pixels", oversizedPng(), "image/png" },
                 { "50 MB JPEG", hugeJpeg(), "image/jpeg" } };
    }

    // Replaces the MP3's ID3v2 front cover with the bytes.
    inline bool setMp3Cover (const juce::File& mp3, const std::vector<juce::uint8>& bytes, const char* mimeType)
    {
        TagLib::MPEG::File file (mp3.getFullPathName().toRawUTF8());
        if (! file.isValid())
            return false;
        auto* tag = file.ID3v2Tag (true);
        tag->removeFrames ("APIC");
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
        frame->setMimeType (mimeType);
        frame->setType (TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture (TagLib::ByteVector (reinterpret_cast<const char*> (bytes.data()), (unsigned int) bytes.size()));
        tag->addFrame (frame);
        tag->setTitle ("Cover test");
        return file.save();
    }
}
