/*
 * Turns a cover picture into one background colour and four text colours. Pixels are sampled to
 * plain RGB bytes, reduced to a short palette by the quantiser, and then chosen in palette order
 * by tests of brightness, contrast and difference. The background comes from a narrow strip at the
 * left edge, the text colours from the whole picture. Nothing is kept between calls, and a picture
 * that yields too few usable colours falls back to black or white text.
 */
#include "library/CoverColours.h"
#include "library/ColourQuantizer.h"

namespace
{
    // Weights the stored channel values directly, without linearising them first, and gives 0 for
    // black up to 1 for white. The limits used below are tuned to this scale.
    double luminance (juce::Colour c)
    {
        return 0.2126 * c.getRed() / 255.0 + 0.7152 * c.getGreen() / 255.0 + 0.0722 * c.getBlue() / 255.0;
    }

    // Pure red has luminance 0.2126 and counts as dark; mid grey 128 has about 0.50 and does not.
    bool isDark (juce::Colour c) { return luminance (c) < 0.35; }

    // All three channels must pass the same limit, 233 and up for white or 22 and down for black,
    // so a strong yellow is neither.
    bool isBlackOrWhite (juce::Colour c)
    {
        const auto r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
        return (r > 0.91 && g > 0.91 && b > 0.91) || (r < 0.09 && g < 0.09 && b < 0.09);
    }

    // Symmetric in its arguments. The 0.05 keeps the divisor above zero; against black (0.05) a
    // text colour needs a luminance above 0.03 to pass 1.6.
    bool isContrasting (juce::Colour text, juce::Colour background)
    {
        const auto a = luminance (text), b = luminance (background);
        return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05) > 1.6;
    }

    // The limit is 7 steps of 255, measured from red to each of the other two channels.
    bool isGrey (juce::Colour c)
    {
        const auto r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
        return std::abs (r - g) < 0.03 && std::abs (r - b) < 0.03;
    }

    // One channel must differ by at least 64 steps. Two greys are never distinct, not even black
    // and white.
    bool isDistinct (juce::Colour a, juce::Colour b)
    {
        const bool apart = std::abs (a.getRed() - b.getRed()) / 255.0 > 0.25
                           || std::abs (a.getGreen() - b.getGreen()) / 255.0 > 0.25
                           || std::abs (a.getBlue() - b.getBlue()) / 255.0 > 0.25;
        return apart && ! (isGrey (a) && isGrey (b));
    }

    std::vector<juce::Colour> paletteOf (const std::vector<uint8_t>& samples, unsigned int maxColours)
    {
        std::vector<juce::Colour> colours;
        // The quantiser throws on empty input, so a picture without usable pixels is answered here
        // with an empty palette.
        if (samples.empty())
            return colours;
        for (const auto& rgb : paletteFromColourMap (quantizeColours (samples.data(), samples.size(), maxColours)))
            colours.push_back (juce::Colour (rgb[0], rgb[1], rgb[2]));
        return colours;
    }
}

std::vector<uint8_t> sampleCoverPixels (const juce::Image& image, int minAlpha, juce::Rectangle<int> region)
{
    std::vector<uint8_t> out;
    if (! image.isValid())
        return out;
    if (region.isEmpty())
        region = image.getBounds();
    // Pixel addresses below are computed without a bounds check, so the region must lie inside the
    // image.
    region = region.getIntersection (image.getBounds());
    if (region.isEmpty())
        return out;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto format = image.getFormat();
    out.reserve ((size_t) region.getWidth() * (size_t) region.getHeight() * 3);
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto* p = data.getPixelPointer (x, y);
            if (format == juce::Image::RGB)
            {
                const auto* px = reinterpret_cast<const juce::PixelRGB*> (p);
                out.insert (out.end(), { px->getRed(), px->getGreen(), px->getBlue() });
            }
            else if (format == juce::Image::ARGB)
            {
                const auto* px = reinterpret_cast<const juce::PixelARGB*> (p);
                const int a = px->getAlpha();
                if (a < minAlpha)
                    continue;
                // Undoes the alpha scaling: at alpha 128 a stored 64 becomes 64 * 255 / 128 = 127.
                // Zero alpha is handled apart to avoid dividing by it.
                auto unpremultiply = [a] (int c) { return (uint8_t) (a == 255 ? c : a == 0 ? 0 : std::min (255, c * 255 / a)); };
                out.insert (out.end(), { unpremultiply (px->getRed()), unpremultiply (px->getGreen()), unpremultiply (px->getBlue()) });
            }
            else if (format == juce::Image::SingleChannel)
            {
                // The one channel serves both as the alpha tested against minAlpha and as the grey
                // level.
                const uint8_t v = *p;
                if (v < minAlpha)
                    continue;
                out.insert (out.end(), { v, v, v });
            }
        }
    return out;
}

CoverColours extractCoverColours (const juce::Image& image)
{
    if (! image.isValid())
        return { juce::Colours::white, juce::Colours::black, juce::Colour(), juce::Colour(), juce::Colour() };

    const auto edge = paletteOf (sampleCoverPixels (image, 128, { 0, 0, std::min (3, image.getWidth()), image.getHeight() }), 4);
    juce::Colour background = juce::Colours::black;
    if (! edge.empty())
    {
        background = edge.front();
        // The first edge colour that is neither near black nor near white wins; if there is none,
        // the first palette entry stays.
        for (auto c : edge)
            if (! isBlackOrWhite (c))
            {
                background = c;
                break;
            }
    }
    background = background.withAlpha ((juce::uint8) 255);

    const auto whole = paletteOf (sampleCoverPixels (image, 128), 10);
    const auto defaultText = isDark (background) ? juce::Colours::white : juce::Colours::black;

    std::vector<juce::Colour> candidates;
    for (auto c : whole)
    {
        // Weak colours are judged with their saturation raised to 0.1, but the unchanged colour
        // becomes the candidate.
        const auto judged = c.getSaturation() < 0.1f ? juce::Colour (c.getHue(), 0.1f, c.getBrightness(), (juce::uint8) 255) : c;
        if (isDark (judged) != isDark (background))
            candidates.push_back (c.withAlpha ((juce::uint8) 255));
    }

    juce::Colour primary = defaultText, secondary = defaultText, detail = defaultText;
    bool havePrimary = false, haveSecondary = false, haveDetail = false;
    // Fills primary, secondary and detail in that order in one pass. A colour too close to primary
    // is dropped and not looked at again.
    for (auto c : candidates)
    {
        if (! isContrasting (c, background))
            continue;
        if (! havePrimary)
        {
            primary = c;
            havePrimary = true;
        }
        else if (! haveSecondary)
        {
            if (isDistinct (c, primary))
            {
                secondary = c;
                haveSecondary = true;
            }
        }
        else if (isDistinct (c, primary) && isDistinct (c, secondary))
        {
            detail = c;
            haveDetail = true;
            break;
        }
    }

    // Alpha 0x99 is 153 of 255, or 60 percent. It marks the faint colour, and the detail colour
    // when that has to be borrowed from primary.
    const auto faint = secondary.withAlpha ((juce::uint8) 0x99);
    if (! haveDetail)
        detail = primary.withAlpha ((juce::uint8) 0x99);
    return { background, primary, secondary, detail, faint };
}

namespace
{
    constexpr double shade = 0.71428573;
}

juce::Colour lighterStep (juce::Colour c)
{
    // Shrinks the distance to 255, so 0 becomes 72 and 255 stays 255; repeated steps approach
    // white.
    auto up = [] (juce::uint8 v) { return (juce::uint8) (int) (255 - (255 - v) * shade); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour darkerStep (juce::Colour c)
{
    // Scales towards 0, so 255 becomes 182 and black stays black.
    auto down = [] (juce::uint8 v) { return (juce::uint8) (int) (v * shade); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}
