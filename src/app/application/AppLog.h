// The per-run log file: its place and name, its head, the description of the
// machine written at start, and the pruning of old logs at shut-down.
#pragma once

#include <JuceHeader.h>

namespace AppLog
{
    // $XDG_CONFIG_HOME/CorvaneSound/TuneForge/logs (default ~/.config/...).
    juce::File logFolder();

    // "<name> <version>  ---  Build date: <Mmm dd yyyy>"
    juce::String welcomeLine (const juce::String& appName, const juce::String& version, const juce::String& buildDate);

    // A new logger writing "<appName>_<YYYY-MM-DD_hh-mm-ss>.txt" in folder
    // (a number in parentheses when that name is taken); writes the head.
    std::unique_ptr<juce::FileLogger> createLogger (const juce::File& folder, const juce::String& appName,
                                                    const juce::String& welcome, juce::Time startTime);

    // "CPU: <MHz>MHz  Cores: <n>  <MB>MB"
    juce::String cpuLine();

    // The multi-line machine description, ending with an empty line.
    juce::String systemReport();

    // Keeps the `keep` most recently modified log files of this application
    // (names starting with "<appName>_" and ending in ".txt"); leaves all
    // other files in the folder alone.
    void pruneLogs (const juce::File& folder, const juce::String& appName, int keep = 10);
}
