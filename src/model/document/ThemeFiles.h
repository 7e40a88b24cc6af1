// The ".theme" files in the user's themes folder: where a named theme lives,
// and the built-in themes the settings put there on a first start.
#pragma once

#include <JuceHeader.h>

namespace ThemeFiles
{
    // A theme is a few hundred colours.
    inline constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    // The theme file that a name from the settings refers to, or an invalid
    // File when the name is not a plain file name.
    juce::File fileFor (const juce::File& folder, const juce::String& name);

    // Unpacks the built-in themes archive into `folder` (created when missing);
    // files of the same names are left alone, as the user may have edited them.
    void installBuiltIn (const juce::File& folder);
}
