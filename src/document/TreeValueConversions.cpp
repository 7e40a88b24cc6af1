/*
 * Converts doubles, ranges and rectangles to text and back independently of the user's locale, so
 * the decimal separator is a dot on every system. Ranges and rectangles become six-decimal fields
 * joined by '|', while a single double gets the shortest text that reads back to the same value.
 */
#include "document/TreeValueConversions.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{
    locale_t cLocale()
    {
        static const locale_t loc = newlocale (LC_ALL_MASK, "C", (locale_t) 0);
        return loc;
    }

    juce::String fixedSix (double value)
    {
        // Large enough for any finite double in fixed form: at most 309 digits, a point, six
        // decimals and a sign, 317 in all.
        char buffer[400];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 6);
        if (result.ec != std::errc())
            return "0.000000";
        return juce::String (buffer, (size_t) (result.ptr - buffer));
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
        // Parsing stops at the first character that does not fit: "1.5x" reads as 1.5, and empty
        // text as 0.
        return strtod_l (utf8.c_str(), nullptr, cLocale());
    }

    juce::Range<double> textToRange (const juce::String& text)
    {
        // Tokens at every '|'; a missing token reads as an empty text.
        juce::StringArray tokens;
        if (text.isNotEmpty())
            tokens.addTokens (text, "|", "");
        const double start = parseDoubleC (tokens.size() > 0 ? tokens[0] : juce::String());
        const double end = parseDoubleC (tokens.size() > 1 ? tokens[1] : juce::String());
        // An end below the start collapses onto it, so "5|3" reads as 5 to 5, and "4" alone as 4
        // to 4.
        return { start, juce::jmax (start, end) };
    }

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
        juce::StringArray tokens;
        if (text.isNotEmpty())
            tokens.addTokens (text, "|", "");
        // Missing fields read as 0, so "10|20" gives a position with no size.
        auto part = [&tokens] (int i) { return parseDoubleC (i < tokens.size() ? tokens[i] : juce::String()); };
        return { part (0), part (1), part (2), part (3) };
    }
}
