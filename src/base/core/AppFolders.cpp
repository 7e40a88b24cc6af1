/*
 * Works out paths only and creates no folder; an empty or relative XDG_CONFIG_HOME is passed over
 * in favour of .config in the user's home.
 */
#include "core/AppFolders.h"
#include "core/Identifiers.h"

juce::File AppFolders::getConfigHome()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::File AppFolders::getSettingsFolder()
{
    return getConfigHome().getChildFile ("CorvaneSound").getChildFile (IDs::TuneForge.toString());
}
