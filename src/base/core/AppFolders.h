// Where the application keeps its own files: the settings folder under the
// XDG config folder, which the settings store and the themes share.
#pragma once

#include <JuceHeader.h>

namespace AppFolders
{
    // $XDG_CONFIG_HOME (when absolute) or ~/.config.
    juce::File getConfigHome();
    // <config home>/CorvaneSound/TuneForge.
    juce::File getSettingsFolder();
}
