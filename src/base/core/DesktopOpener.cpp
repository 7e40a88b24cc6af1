/*
 * Starts xdg-open on an address or folder and turns a failure into a warning for the user. open
 * picks the launcher set by a test, if there is one, or else the installed opener, which a
 * background thread then waits for. A failure to start is known at once and reported from open; a
 * bad exit code comes later and is posted back to the message thread.
 */
#include "core/DesktopOpener.h"

#include "core/UserPrompt.h"

namespace
{
DesktopOpener::Launcher& launcherOverride()
{
    // Empty until a test sets it, and an empty launcher means the real process start.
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

void reportFailure (const juce::String& argument, int exitCode)
{
    UserPrompt::get().showMessageAsync ("Cannot Open", DesktopOpener::failureMessage (argument, exitCode),
                                        UserPrompt::Icon::warning);
}

bool startOpener (const juce::StringArray& arguments)
{
    // The opener normally returns once the browser has the page; reap it off
    // the message thread so neither a zombie nor a hung opener is left behind.
    auto process = std::make_shared<juce::ChildProcess>();
    // The 0 asks for no output pipes, so nobody has to read the opener's output.
    if (! process->start (arguments, 0))
        return false;

    // The thread shares ownership of the process and holds its own copy of the argument, as this
    // function returns before the opener ends.
    juce::Thread::launch ([process, argument = arguments[arguments.size() - 1]] {
        if (! process->waitForProcessToFinish (30000))
        {
            process->kill();
            return;
        }
        // An opener without a program for the address or folder ends with an error.
        if (const auto code = (int) process->getExitCode(); code != 0)
            juce::MessageManager::callAsync ([argument, code] { reportFailure (argument, code); });
    });
    return true;
}
} // namespace

juce::String DesktopOpener::failureMessage (const juce::String& argument, int exitCode)
{
    // The prefix covers https as well; any other argument is called a folder.
    const auto what = argument.startsWithIgnoreCase ("http") ? "the web page" : "the folder";
    if (exitCode < 0)
        return "Tune Forge could not open " + juce::String (what) + " \"" + argument
               + "\": it opens them with xdg-open, which is not installed here (Debian's package xdg-utils).";
    return "Tune Forge could not open " + juce::String (what) + " \"" + argument
           + "\": the desktop has no program for it (xdg-open ended with code " + juce::String (exitCode) + ").";
}

bool DesktopOpener::open (const juce::String& argument, bool callerReportsStartFailure)
{
    if (argument.isEmpty())
        return false;
    bool started = false;
    if (auto& launcher = launcherOverride())
        started = launcher ({ "xdg-open", argument });
    else if (const auto opener = findOpener(); opener != juce::File())
        started = startOpener ({ opener.getFullPathName(), argument });
    if (! started && ! callerReportsStartFailure)
        reportFailure (argument, -1);
    return started;
}

// Passing an empty launcher brings the real start back.
void DesktopOpener::setLauncherForTests (Launcher launcher) { launcherOverride() = std::move (launcher); }
