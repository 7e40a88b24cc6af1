/*
 * Turns doubles, ranges and rectangles into text and back without consulting the process locale.
 * Writing goes through std::to_chars; reading splits at the bars and passes each part to
 * parseDoubleC, so a missing or unreadable part becomes 0.
 */
#include "core/TreeValueConversions.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{
    // Created on the first call and kept for the life of the process, so parsing does not build a
    // locale each time.
    locale_t cLocale()
    {
        static const locale_t loc = newlocale (LC_ALL_MASK, "C", (locale_t) 0);
        return loc;
    }

    juce::String fixedSix (double value)
    {
        // Fixed notation writes out every integer digit: the largest double needs 309, plus sign,
        // point and six decimals, which fits.
        char buffer[400];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 6);
        if (result.ec != std::errc())
            return "0.000000";
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    // The parts of "a|b|..." text; reading past the last part gives an empty text.
    juce::StringArray splitAtBars (const juce::String& text)
    {
        juce::StringArray tokens;
        if (text.isNotEmpty())
            tokens.addTokens (text, "|", "");
        return tokens;
    }
}

namespace TreeValueConversions
{
    juce::String rangeToText (double start, double end)
    {
        return fixedSix (start) + "|" + fixedSix (end);
    }

    double parseDoubleC (const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        return strtod_l (utf8.c_str(), nullptr, cLocale());
    }

    juce::Range<double> textToRange (const juce::String& text)
    {
        const auto tokens = splitAtBars (text);
        const double start = parseDoubleC (tokens[0]);
        const double end = parseDoubleC (tokens[1]);
        // A reversed text collapses to an empty range at its start: "5|2" gives 5 to 5.
        return { start, juce::jmax (start, end) };
    }

    // Unlike the six-decimal forms, this loses nothing on reading back: 0.1 gives "0.1", and very
    // large or small values may use an exponent.
    juce::String doubleToText (double value)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
        if (result.ec != std::errc())
            return "0";
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    juce::String rectangleToText (const juce::Rectangle<double>& r)
    {
        return fixedSix (r.getX()) + "|" + fixedSix (r.getY()) + "|" + fixedSix (r.getWidth()) + "|" + fixedSix (r.getHeight());
    }

    juce::Rectangle<double> textToRectangle (const juce::String& text)
    {
        const auto tokens = splitAtBars (text);
        return { parseDoubleC (tokens[0]), parseDoubleC (tokens[1]), parseDoubleC (tokens[2]), parseDoubleC (tokens[3]) };
    }
}
