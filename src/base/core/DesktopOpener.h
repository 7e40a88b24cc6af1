// Hands an address or a folder to the desktop's opener, started directly with
// an argument list: the framework's browser launch goes through a shell.
#pragma once

#include <JuceHeader.h>
#include <functional>

class DesktopOpener
{
public:
    // Starts the opener with the one argument; false when it cannot be
    // started. Every failure is told to the user: an opener that ends with an
    // error later on, and one that is missing or cannot start unless the
    // caller says it tells the user itself.
    static bool open (const juce::String& argument, bool callerReportsStartFailure = false);

    // The message a failed open shows, for an opener's exit code (-1: the
    // opener is not installed or did not start).
    static juce::String failureMessage (const juce::String& argument, int exitCode);

    // Tests replace the process start; it receives the full argument list.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;
    static void setLauncherForTests (Launcher launcher);
};
