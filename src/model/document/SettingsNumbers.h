// The numeric settings with their defaults and ranges: a stored value that is
// not a finite number within its key's range reads as the key's default, so a
// damaged or hand-edited settings file cannot feed NaN or huge values to layout.
// A settings page that adds a numeric key adds its row to the table.
#pragma once

#include <JuceHeader.h>

class SettingsNumbers
{
public:
    struct Rule
    {
        juce::Identifier tree;   // type of the settings tree that holds the key
        juce::Identifier key;
        double defaultValue;
        double minimum, maximum;
        bool integer;
    };

    static const std::vector<Rule>& rules();
    // The rule for a key of the tree of this type, or nullptr.
    static const Rule* find (const juce::Identifier& treeType, const juce::Identifier& key);

    // The value as a number when it is a finite one (an integral one for an
    // integer key) within the range; text is read locale-independently.
    static std::optional<double> check (const juce::var& value, const Rule& rule);
    // The text of a number, read strictly and locale-independently, or nothing.
    static std::optional<double> parse (const juce::String& text);

    // The key's value in the tree, or its default when missing or out of rule.
    static double get (const juce::ValueTree& tree, const juce::Identifier& key);
    static int getInt (const juce::ValueTree& tree, const juce::Identifier& key);

    // Sets every value of the tree that breaks its key's rule back to the
    // default, and removes any other value that reads as NaN or infinite, so
    // its reader's default applies; returns the keys changed.
    static juce::StringArray repair (juce::ValueTree& tree);
};
