/*
 * Parses label and beat text line by line, and turns beat numbers into meters and bar lines. The
 * readers share the same helpers: linesOf keeps blank lines so that an index still gives the line
 * number, nextField cuts off fields and parseNumber accepts a field only as a whole. Any
 * unreadable line empties the result and sets badLine. For beats the order is readBeats, then
 * timeSignaturesFromNumbers, then barLines, which takes the results of both.
 */
#include "beats/LabelFileImport.h"

#include "core/Identifiers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
    // A fixed ASCII set, independent of the locale; the bytes of multi-byte UTF-8 characters never
    // match it, so labels are not cut inside one.
    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    // Reads the next white-space separated field; false at the end of the text.
    bool nextField (const std::string& line, std::size_t& pos, std::string& field)
    {
        while (pos < line.size() && isSpace (line[pos]))
            ++pos;
        if (pos >= line.size())
            return false;
        const auto start = pos;
        while (pos < line.size() && ! isSpace (line[pos]))
            ++pos;
        // pos stays at the white space after the field, which lets readLabels take the rest of the
        // line as the label.
        field = line.substr (start, pos - start);
        return true;
    }

    // Numbers as the classic C locale writes them, whatever the process locale.
    template <typename T>
    bool parseNumber (std::string text, T& value)
    {
        // from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
        if (! text.empty() && text[0] == '+')
            text.erase (0, 1);
        const auto* first = text.data();
        const auto* last = text.data() + text.size();
        const auto [end, error] = std::from_chars (first, last, value);
        // The whole field must be a number: "1.5s" stops at the s and is refused, as is a value
        // out of range.
        if (error != std::errc() || end != last)
            return false;
        // from_chars also reads "inf" and "nan", which are no usable times.
        if constexpr (std::is_floating_point_v<T>)
            return std::isfinite (value);
        return true;
    }

    std::vector<std::string> linesOf (const juce::String& text)
    {
        std::vector<std::string> lines;
        const auto all = text.toStdString();
        std::size_t start = 0;
        // The comparison includes the end, so empty text gives one empty line and "a\n" gives "a"
        // and an empty line.
        while (start <= all.size())
        {
            auto end = all.find ('\n', start);
            if (end == std::string::npos)
                end = all.size();
            lines.push_back (all.substr (start, end - start));
            start = end + 1;
        }
        return lines;
    }

    juce::ValueTree makeMarker (float start, float end, const std::string& label)
    {
        juce::ValueTree marker (IDs::Marker);
        marker.setProperty (IDs::startTime, (double) start, nullptr);
        marker.setProperty (IDs::endTime, (double) end, nullptr);
        marker.setProperty (IDs::markerText, juce::String::fromUTF8 (label.c_str()), nullptr);
        return marker;
    }

    bool isBlank (const std::string& line)
    {
        for (char c : line)
            if (! isSpace (c))
                return false;
        return true;
    }
}

// Finds the end first, so text of nothing but white space leaves end at 0 and becomes empty.
void LabelFileImport::trimWhitespace (std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && isSpace (text[end - 1]))
        --end;
    std::size_t start = 0;
    while (start < end && isSpace (text[start]))
        ++start;
    text = text.substr (start, end - start);
}

bool LabelFileImport::isSectionFile (const juce::File& file)
{
    if (file.getFileExtension().contains ("sec"))
        return true;
    const auto marks = [] (const juce::String& name)
    {
        const auto lower = name.toLowerCase();
        return lower.contains ("section") || lower.contains ("seglab") || lower.contains ("segment");
    };
    if (marks (file.getFileNameWithoutExtension()))
        return true;
    // The root is its own parent, which ends the walk; its name is not tested.
    for (auto folder = file.getParentDirectory(); folder.getParentDirectory() != folder; folder = folder.getParentDirectory())
        if (marks (folder.getFileName()))
            return true;
    return false;
}

// A section line becomes one marker. Chord lines are gathered in a run that is written when the
// label changes: "0 1 C", "1 2 C", "2 3 G" give C from 0 to 2 and G from 2 to 3.
LabelFileImport::Labels LabelFileImport::readLabels (const juce::String& text, bool sectionFile)
{
    Labels result;
    result.tree = juce::ValueTree (sectionFile ? IDs::SectionTimings : IDs::Chords);

    std::string runLabel;
    float runStart = 0.0f, previousEnd = 0.0f;
    const auto lines = linesOf (text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        if (isBlank (line))
            continue;
        std::size_t pos = 0;
        std::string field;
        float start = 0.0f, end = 0.0f;
        if (! nextField (line, pos, field) || ! parseNumber (field, start) || ! nextField (line, pos, field)
            || ! parseNumber (field, end))
        {
            result.badLine = (int) i + 1;
            // Markers already built are dropped, so a caller gets either the whole file or none of
            // it.
            result.tree.removeAllChildren (nullptr);
            return result;
        }
        auto label = line.substr (pos);
        trimWhitespace (label);

        if (sectionFile)
        {
            result.tree.appendChild (makeMarker (start, end, label), nullptr);
            continue;
        }
        if (label != runLabel)
        {
            // An empty runLabel means no open run, both before the first chord and after a line
            // without a label, so no marker is made for it.
            if (! runLabel.empty())
                result.tree.appendChild (makeMarker (runStart, previousEnd, runLabel), nullptr);
            runStart = start;
            runLabel = label;
        }
        previousEnd = end;
    }
    // The last run has no following label to close it.
    if (! sectionFile && ! runLabel.empty())
        result.tree.appendChild (makeMarker (runStart, previousEnd, runLabel), nullptr);
    return result;
}

LabelFileImport::Beats LabelFileImport::readBeats (const juce::String& text)
{
    Beats result;
    int number = -1;
    const auto lines = linesOf (text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        if (isBlank (line))
            continue;
        std::size_t pos = 0;
        std::string field;
        float time = 0.0f;
        bool ok = nextField (line, pos, field) && parseNumber (field, time);
        if (ok && nextField (line, pos, field))
            // A beat's place in its bar: from 1 up to a plausible bar length.
            ok = parseNumber (field, number) && number >= 1 && number <= 64 && ! nextField (line, pos, field);
        // Covers a missing or bad time, a number outside 1 to 64 and a third field.
        if (! ok)
        {
            result = {};
            result.badLine = (int) i + 1;
            return result;
        }
        result.times.push_back ((double) time);
        result.numbers.push_back (number);
    }
    return result;
}

// A bar's length is the number of the beat before the next 1, so the last bar, which no 1 follows,
// is not measured. Numbers 1 2 3 4 1 2 3 4 1 2 3 1 give 4/4 from the first beat and 3/4 from the
// ninth.
std::vector<TimeSignature> LabelFileImport::timeSignaturesFromNumbers (const Beats& beats)
{
    std::vector<TimeSignature> signatures;
    int recorded = -1, previous = -1;
    double changeTime = 0.0;
    for (std::size_t i = 0; i < beats.times.size() && i < beats.numbers.size(); ++i)
    {
        if (beats.numbers[i] == 1)
        {
            if (recorded == previous)
            {
                // The bar just ended had the recorded length, so a change could start here at the
                // earliest.
                changeTime = beats.times[i];
            }
            else
            {
                if (previous >= 1)
                {
                    TimeSignature ts;
                    ts.startTime = changeTime;
                    ts.numerator = previous;
                    ts.denominator = 4;
                    ts.barNumber = -1;
                    signatures.push_back (ts);
                }
                // The new length is on record; the bar starting now is the next candidate for a
                // change.
                recorded = previous;
                changeTime = beats.times[i];
            }
        }
        previous = beats.numbers[i];
    }
    // Numbers that never give a first beat say nothing of the meter.
    if (signatures.empty())
        signatures.push_back (TimeSignature {});
    return signatures;
}

BeatTimings LabelFileImport::barLines (const Beats& beats, const std::vector<TimeSignature>& signatures)
{
    BeatTimings bars;
    if (beats.times.empty())
        return bars;
    constexpr double never = std::numeric_limits<double>::max();
    std::size_t current = 0;
    int numerator = signatures.empty() ? 4 : juce::jmax (1, signatures[0].numerator);
    double nextChange = signatures.size() > 1 ? signatures[1].startTime : never;
    // Starts at the file's first number, so a pickup 3 4 1 in 4/4 gets its first bar line on the
    // third beat. Without numbers the first beat is a bar line.
    int count = beats.hasNumbers() ? beats.numbers.front() : 1;
    int barNumber = 1;

    for (double t : beats.times)
    {
        bool barLine = false;
        // A new signature forces a bar line even in the middle of a bar. nextChange is finite only
        // while another signature exists, so the index below stays in range.
        if (t >= nextChange)
        {
            ++current;
            numerator = juce::jmax (1, signatures[current].numerator);
            nextChange = current + 1 < signatures.size() ? signatures[current + 1].startTime : never;
            barLine = true;
        }
        else
        {
            barLine = count == 1;
        }
        if (barLine)
        {
            bars.push_back (BarBeat { (float) t, barNumber++, 1, 0 });
            count = 1;
        }
        // A count beyond the bar (a first number larger than the meter) starts a new bar.
        count = count >= numerator ? 1 : count + 1;
    }
    return bars;
}
