/*
 * Builds the addresses of the linked pages and passes web pages and folders to DesktopOpener after
 * checking them; button clicks take the same path through open.
 */
#include "application/WebLinks.h"

#include "core/DesktopOpener.h"

namespace
{
// Has no trailing slash, since the paths bring their own.
const juce::String siteRoot { "https://www.corvanesound.com" };

} // namespace

juce::URL WebLinks::documentationPage() { return juce::URL (siteRoot + "/docs"); }
juce::URL WebLinks::keyboardShortcutsPage() { return juce::URL (siteRoot + "/docs/more-topics/mouse-key-cmd"); }
juce::URL WebLinks::videoTutorialsPage() { return juce::URL (siteRoot + "/pages/videos"); }
juce::URL WebLinks::makerHomePage() { return juce::URL (siteRoot); }

bool WebLinks::open (const juce::URL& url)
{
    const auto address = url.toString (true);
    // Lower-cased, so "HTTPS:" passes while "mailto:" and "file:" are refused before the opener is
    // reached.
    const auto scheme = address.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    if ((scheme != "http" && scheme != "https") || ! url.isWellFormed() || url.getDomain().isEmpty())
        return false;

    return DesktopOpener::open (address);
}

bool WebLinks::openFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
    return DesktopOpener::open (folder.getFullPathName());
}

void WebLinks::setLauncherForTests (Launcher launcher) { DesktopOpener::setLauncherForTests (std::move (launcher)); }

void WebLinkButton::clicked()
{
    WebLinks::open (getURL());
}

// Drops the modifier keys, so both overloads end in WebLinks::open.
void WebLinkButton::clicked (const juce::ModifierKeys&)
{
    clicked();
}
