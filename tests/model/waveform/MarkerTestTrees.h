// Marker parents for the tiling and clipboard tests, written and read back
// as "start-end:text" spans.
#pragma once

#include "core/Identifiers.h"

#include <JuceHeader.h>
#include <tuple>
#include <vector>

namespace markertrees
{
    using Spans = std::vector<std::tuple<float, float, const char*>>;

    // No undo manager is passed, so building a fixture adds no undo steps to the ones a test
    // counts.
    inline juce::ValueTree markerOf (float start, float end, const char* text)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        return m;
    }

    // Children keep the order given, even when their times do not ascend, so a test can start from
    // an unsorted track.
    inline juce::ValueTree parentOf (bool tiled, const Spans& spans)
    {
        juce::ValueTree parent (tiled ? IDs::Chords : IDs::Markers);
        for (auto [s, e, text] : spans)
            parent.appendChild (markerOf (s, e, text), nullptr);
        return parent;
    }

    inline juce::String spansOf (const juce::ValueTree& parent)
    {
        // Three decimals hide float noise. Zeros go first and then the dot, which protects the
        // zeros before it: 30.050 becomes 30.05, and 100.000 becomes 100, not 1.
        const auto number = [] (const juce::var& v)
        { return juce::String ((float) (double) v, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); };
        juce::StringArray out;
        for (const auto& m : parent)
            out.add (number (m[IDs::startTime]) + "-" + number (m[IDs::endTime]) + ":" + m[IDs::markerText].toString());
        return out.joinIntoString (" ");
    }
}
