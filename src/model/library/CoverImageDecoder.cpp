/*
 * Recognises a picture by its leading bytes and decodes it with libpng or libjpeg into a
 * premultiplied ARGB image. Each decoder works in two phases, header and then rows, and between
 * them the caller checks the size and allocates the buffers. Each phase sets its own jump target,
 * because a target is dead once the function that set it returns. Both formats meet as straight
 * RGBA rows in one shared conversion, and a failure at any phase leads to an invalid image after
 * the library's state is destroyed.
 */
#include "library/CoverImageDecoder.h"
#include "core/BoundedFileReader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
#include <jpeglib.h>

// The decoders report errors by a long jump back into the function that set
// it up. The functions holding a setjmp keep no objects with destructors, and
// every buffer they fill is made by their caller.
namespace
{
    // Takes 64-bit values so that the libraries' unsigned 32-bit dimensions cannot turn negative
    // on the way in. Zero is refused as well.
    bool withinLimits (juce::int64 width, juce::int64 height)
    {
        return width > 0 && height > 0 && width <= CoverImageDecoder::maxDeclaredSide
               && height <= CoverImageDecoder::maxDeclaredSide;
    }

    // Straight RGBA rows into the framework's premultiplied image.
    juce::Image imageFromRgba (const std::vector<juce::uint8>& rgba, int width, int height)
    {
        // The image memory is not cleared, since the loop below writes every pixel.
        juce::Image image (juce::Image::ARGB, width, height, false);
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            const auto* in = rgba.data() + (size_t) y * (size_t) width * 4;
            for (int x = 0; x < width; ++x, in += 4)
            {
                // The pixel constructor takes alpha first, while the rows hold it last.
                juce::PixelARGB pixel (in[3], in[0], in[1], in[2]);
                pixel.premultiply();
                *reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y)) = pixel;
            }
        }
        return image;
    }

    //==============================================================================
    struct PngSource
    {
        // Borrowed from the caller; the bytes must stay alive until decoding ends.
        const juce::uint8* data;
        size_t size;
        // Never exceeds size; the length check in pngRead depends on that.
        size_t position;
        std::jmp_buf jump;
    };

    // libpng requires that its error handler does not return. The jump makes the active setjmp
    // return 1, which ends that phase with false.
    void pngError (png_structp png, png_const_charp)
    {
        std::longjmp (static_cast<PngSource*> (png_get_error_ptr (png))->jump, 1);
    }

    // Replaces the default handler, which would print to stderr.
    void pngWarning (png_structp, png_const_charp) {}

    void pngRead (png_structp png, png_bytep out, png_size_t length)
    {
        auto* source = static_cast<PngSource*> (png_get_io_ptr (png));
        // Written as a subtraction because position + length could overflow. png_error does not
        // return, so the copy below runs only with enough bytes left.
        if (length > source->size - source->position)
            png_error (png, "truncated");
        std::memcpy (out, source->data + source->position, length);
        source->position += length;
    }

    // Reads the header and sets the transforms to 8-bit RGBA; false on error.
    bool readPngHeader (png_structp png, png_infop info, PngSource& source, png_uint_32& width, png_uint_32& height)
    {
        if (setjmp (source.jump) != 0)
            return false;
        // The limits must be in place before png_read_info, so that an oversized picture fails
        // while its header is being read.
        png_set_user_limits (png, CoverImageDecoder::maxDeclaredSide, CoverImageDecoder::maxDeclaredSide);
        png_set_chunk_malloc_max (png, 4 * 1024 * 1024);
        png_set_chunk_cache_max (png, 256);
        png_set_read_fn (png, &source, pngRead);
        png_read_info (png, info);

        int bitDepth = 0, colourType = 0;
        png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
        // Turns palette entries into RGB, widens grey below 8 bits, and turns a transparency chunk
        // into real alpha.
        png_set_expand (png);
        png_set_strip_16 (png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);
        // Affects only pictures that have no alpha by now; their pixels become opaque.
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (png);
        // Must follow all the transforms, as it makes the row size below describe the converted
        // output.
        png_read_update_info (png, info);
        // The caller allocates four bytes per pixel, so a width of 100 must give rows of exactly
        // 400 bytes or the picture is refused.
        return png_get_rowbytes (png, info) == (png_size_t) width * 4;
    }

    bool readPngRows (png_structp png, png_infop info, PngSource& source, png_bytepp rows)
    {
        if (setjmp (source.jump) != 0)
            return false;
        png_read_image (png, rows);
        // Reads on past the last row, so a picture cut off after its pixels still counts as
        // damaged.
        png_read_end (png, nullptr);
        juce::ignoreUnused (info);
        return true;
    }

    // Owns the pixel and row vectors itself, so that a long jump out of libpng never skips their
    // destructors.
    juce::Image decodePng (const juce::uint8* data, size_t size)
    {
        PngSource source { data, size, 0, {} };
        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &source, pngError, pngWarning);
        if (png == nullptr)
            return {};
        png_infop info = png_create_info_struct (png);
        juce::Image image;
        png_uint_32 width = 0, height = 0;
        // The side check alone is not enough: 8192 by 8192 is 67,108,864 pixels, four times
        // maxPixels. The product is formed in 64 bits.
        if (info != nullptr && readPngHeader (png, info, source, width, height) && withinLimits (width, height)
            && (juce::int64) width * height <= CoverImageDecoder::maxPixels)
        {
            std::vector<juce::uint8> rgba ((size_t) width * height * 4);
            std::vector<png_bytep> rows (height);
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = rgba.data() + (size_t) y * width * 4;
            if (readPngRows (png, info, source, rows.data()))
                image = imageFromRgba (rgba, (int) width, (int) height);
        }
        // Reached after success and failure alike, so the read struct is released exactly once.
        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
        return image;
    }

    //==============================================================================
    struct JpegErrors
    {
        // Must stay the first member: libjpeg knows only this address, and jpegError casts it back
        // to the whole struct.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    // libjpeg's default handler would end the process; this one returns to the active setjmp
    // instead.
    void jpegError (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
    }

    void jpegMessage (j_common_ptr) {}

    // Reads the header and picks the largest scale that fits; false on error.
    bool readJpegHeader (jpeg_decompress_struct& info, JpegErrors& errors, const juce::uint8* data, size_t size)
    {
        if (setjmp (errors.jump) != 0)
            return false;
        jpeg_create_decompress (&info);
        // Without a backing store the library fails rather than exceed this.
        info.mem->max_memory_to_use = 512L * 1024 * 1024;
        jpeg_mem_src (&info, data, (unsigned long) size);
        if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
            return false;
        if (! withinLimits (info.image_width, info.image_height))
            return false;
        // libjpeg can turn YCCK into CMYK but neither of them into RGB, so these stay at four
        // channels and decodeJpeg converts them.
        info.out_color_space = (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) ? JCS_CMYK : JCS_RGB;
        info.scale_num = 1;
        // Halves the scale until the pixels fit: 8000 by 6000 is 48 million, and at one half 4000
        // by 3000 is 12 million. With sides up to 8192, one half is always enough.
        for (info.scale_denom = 1;; info.scale_denom *= 2)
        {
            jpeg_calc_output_dimensions (&info);
            if ((juce::int64) info.output_width * info.output_height <= CoverImageDecoder::maxPixels || info.scale_denom >= 8)
                break;
        }
        return (juce::int64) info.output_width * info.output_height <= CoverImageDecoder::maxPixels
               && info.output_width > 0 && info.output_height > 0;
    }

    bool readJpegRows (jpeg_decompress_struct& info, JpegErrors& errors, juce::uint8* out, size_t rowBytes)
    {
        if (setjmp (errors.jump) != 0)
            return false;
        jpeg_start_decompress (&info);
        // Confirms that a decoded row fits the caller's buffer before the first one is written.
        if ((size_t) info.output_width * (size_t) info.output_components > rowBytes)
            return false;
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = out + (size_t) info.output_scanline * rowBytes;
            if (jpeg_read_scanlines (&info, &row, 1) != 1)
                return false;
        }
        jpeg_finish_decompress (&info);
        return true;
    }

    juce::Image decodeJpeg (const juce::uint8* data, size_t size)
    {
        // Zeroed so that the destroy call at the end finds no memory manager if creation failed
        // before making one.
        jpeg_decompress_struct info {};
        JpegErrors errors {};
        // Fills in the default handlers, so the two replacements must come after it, and all of it
        // before the decompressor is created.
        info.err = jpeg_std_error (&errors.manager);
        errors.manager.error_exit = jpegError;
        errors.manager.output_message = jpegMessage;

        juce::Image image;
        if (readJpegHeader (info, errors, data, size))
        {
            const int width = (int) info.output_width, height = (int) info.output_height;
            const bool cmyk = info.out_color_space == JCS_CMYK;
            const size_t rowBytes = (size_t) width * (cmyk ? 4 : 3);
            std::vector<juce::uint8> samples (rowBytes * (size_t) height);
            if (readJpegRows (info, errors, samples.data(), rowBytes))
            {
                std::vector<juce::uint8> rgba ((size_t) width * (size_t) height * 4);
                for (size_t i = 0, n = (size_t) width * (size_t) height; i < n; ++i)
                {
                    auto* px = rgba.data() + i * 4;
                    if (cmyk)
                    {
                        // Stored inverted, as the pictures of layout programs are.
                        const auto* s = samples.data() + i * 4;
                        // Multiplies each colour by black, rounding to nearest: 200 with black 128
                        // gives (25600 + 127) / 255 = 100. Full values of 255 stay 255.
                        for (int c = 0; c < 3; ++c)
                            px[c] = (juce::uint8) ((s[c] * s[3] + 127) / 255);
                    }
                    else
                    {
                        std::memcpy (px, samples.data() + i * 3, 3);
                    }
                    px[3] = 0xff;
                }
                image = imageFromRgba (rgba, width, height);
            }
        }
        jpeg_destroy_decompress (&info);
        return image;
    }
}

juce::Image CoverImageDecoder::decode (const void* data, size_t size)
{
    // Eight bytes are the length of the PNG signature, and also cover the three bytes tested for
    // JPEG.
    if (data == nullptr || size < 8 || size > maxBytes)
        return {};
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (png_sig_cmp (bytes, 0, 8) == 0)
        return decodePng (bytes, size);
    if (bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg (bytes, size);
    return {};
}

// A failed read and a picture that does not decode give the same invalid image, so callers cannot
// tell them apart.
juce::Image CoverImageDecoder::decodeFile (const juce::File& file)
{
    const auto read = BoundedFileReader::read (file, (juce::int64) maxBytes);
    if (! read.ok())
        return {};
    return decode (read.data.getData(), read.data.getSize());
}
