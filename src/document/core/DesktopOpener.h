// Hands an address or a folder to the desktop's opener, started directly with
// an argument list: the framework's browser launch goes through a shell.
#pragma once

#include <JuceHeader.h>
#include <functional>

class DesktopOpener
{
public:
    // Starts the opener with the one argument; false when it cannot be started.
    static bool open (const juce::String& argument);

    // Tests replace the process start; it receives the full argument list.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;
    static void setLauncherForTests (Launcher launcher);
};
