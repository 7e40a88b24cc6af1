/*
 * Hands web pages and folders to the desktop through xdg-open. Both ways in check their argument
 * first, then prefer a launcher set by setLauncherForTests(), and only then look for the real
 * program and start it. A true result means that the opener was started, or is the launcher's own
 * answer, not that a page appeared.
 */
#include "app/WebLinks.h"

namespace
{
const juce::String siteRoot { "https://www.corvanesound.com" };

// A function-local static exists from its first use, whatever the order in which other statics are
// set up. While it is empty, the real opener is used.
WebLinks::Launcher& launcherOverride()
{
    static WebLinks::Launcher launcher;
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
    // Stream flags of zero leave the output uncaptured, so no unread pipe can stall the opener.
    if (! process->start (arguments, 0))
        return false;

    juce::Thread::launch ([process] {
        if (! process->waitForProcessToFinish (30000))
            process->kill();
    });
    return true;
}
} // namespace

juce::URL WebLinks::documentationPage() { return juce::URL (siteRoot + "/docs"); }
juce::URL WebLinks::keyboardShortcutsPage() { return juce::URL (siteRoot + "/docs/more-topics/mouse-key-cmd"); }
juce::URL WebLinks::videoTutorialsPage() { return juce::URL (siteRoot + "/pages/videos"); }
juce::URL WebLinks::makerHomePage() { return juce::URL (siteRoot); }

bool WebLinks::open (const juce::URL& url)
{
    // The true keeps the query parameters in the address.
    const auto address = url.toString (true);
    const auto scheme = address.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    if ((scheme != "http" && scheme != "https") || ! url.isWellFormed() || url.getDomain().isEmpty())
        return false;

    // Asked before findOpener(), so a launcher works on a machine without xdg-open, yet it never
    // sees a refused address.
    if (auto& launcher = launcherOverride())
        return launcher ({ "xdg-open", address });

    const auto opener = findOpener();
    if (opener == juce::File())
        return false;
    return startOpener ({ opener.getFullPathName(), address });
}

bool WebLinks::openFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
    if (auto& launcher = launcherOverride())
        return launcher ({ "xdg-open", folder.getFullPathName() });

    const auto opener = findOpener();
    if (opener == juce::File())
        return false;
    return startOpener ({ opener.getFullPathName(), folder.getFullPathName() });
}

void WebLinks::setLauncherForTests (Launcher launcher) { launcherOverride() = std::move (launcher); }

void WebLinkButton::clicked()
{
    WebLinks::open (getURL());
}

void WebLinkButton::clicked (const juce::ModifierKeys&)
{
    clicked();
}
