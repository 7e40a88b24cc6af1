/*
 * Both functions walk the text once from left to right, moving an offset past each delimiter they
 * meet and copying every piece into its own string.
 */
#include "music/StringSplitting.h"

std::vector<std::string> splitString (const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    std::string::size_type offset = 0;
    for (;;)
    {
        const auto pos = text.find (delimiter, offset);
        if (pos == std::string::npos)
            break;
        fields.emplace_back (text, offset, pos - offset);
        offset = pos + 1;
    }
    // What follows the last delimiter is a field even when empty: "3/" gives "3" and "", and an
    // empty text gives one empty field.
    fields.emplace_back (text, offset);
    return fields;
}

void tokenizeString (const std::string& text, char delimiter, std::vector<std::string>& tokens)
{
    tokens.clear();
    std::string::size_type offset = 0;
    while (offset < text.size())
    {
        const auto begin = text.find_first_not_of (delimiter, offset);
        if (begin == std::string::npos)
            break;
        auto end = text.find (delimiter, begin);
        if (end == std::string::npos)
            end = text.size();
        tokens.emplace_back (text, begin, end - begin);
        offset = end;
    }
}
