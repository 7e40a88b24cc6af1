#include "document/core/DesktopOpener.h"

namespace
{
DesktopOpener::Launcher& launcherOverride()
{
    static DesktopOpener::Launcher launcher;
    return launcher;
}

juce::File findOpener()
{
    for (auto* path : { "/usr/bin/xdg-open", "/bin/xdg-open", "/usr/local/bin/xdg-open" })
        if (juce::File (path).existsAsFile())
            return juce::File (path);
    return {};
}

bool startOpener (const juce::StringArray& arguments)
{
    // The opener normally returns once the browser has the page; reap it off
    // the message thread so neither a zombie nor a hung opener is left behind.
    auto process = std::make_shared<juce::ChildProcess>();
    if (! process->start (arguments, 0))
        return false;

    juce::Thread::launch ([process] {
        if (! process->waitForProcessToFinish (30000))
            process->kill();
    });
    return true;
}
} // namespace

bool DesktopOpener::open (const juce::String& argument)
{
    if (argument.isEmpty())
        return false;
    if (auto& launcher = launcherOverride())
        return launcher ({ "xdg-open", argument });

    const auto opener = findOpener();
    if (opener == juce::File())
        return false;
    return startOpener ({ opener.getFullPathName(), argument });
}

void DesktopOpener::setLauncherForTests (Launcher launcher) { launcherOverride() = std::move (launcher); }
