// The numbers of a song file with their defaults and ranges. A song is
// repaired as it is read: a value that is not a finite number within its
// key's range becomes the key's default, a time range or list of times that
// holds one is dropped, and any other value reading as NaN or infinite is
// removed, so that no model, slider or view is fed NaN or huge values from a
// damaged or hand-edited file.
#pragma once

#include "document/SettingsNumbers.h"

#include <JuceHeader.h>

class SongNumbers
{
public:
    using Rule = SettingsNumbers::Rule;

    // Any time a song holds, in seconds (also the bound of time ranges and lists).
    static constexpr double maxSeconds = 1.0e6;
    // Any bar number or bar count.
    static constexpr double maxBars = 1.0e6;

    // The rules; a rule whose tree is "Marker" holds for markers of every list.
    static const std::vector<Rule>& rules();
    static const Rule* find (const juce::Identifier& treeType, const juce::Identifier& key);

    // Repairs the tree and every tree below it; returns "Type.key" of each value changed.
    static juce::StringArray repair (juce::ValueTree& song);
};
