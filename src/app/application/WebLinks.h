// Opens web pages in the user's browser: only http and https addresses, with
// the desktop's opener started directly with an argument list (no shell).
#pragma once

#include <JuceHeader.h>

class WebLinks
{
public:
    // Pages of the maker's web site the program links to.
    static juce::URL documentationPage();
    static juce::URL keyboardShortcutsPage();
    static juce::URL videoTutorialsPage();
    static juce::URL makerHomePage();

    // False without starting anything when the address is not http/https or
    // the opener cannot be started.
    static bool open (const juce::URL& url);
    // Shows an existing folder in the file manager through the same opener,
    // with the folder's absolute path as its one argument; false otherwise.
    static bool openFolder (const juce::File& folder);

    // Tests replace the process start; it receives the full argument list.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;
    static void setLauncherForTests (Launcher launcher);
};

// A hyperlink button whose click goes through WebLinks instead of the
// framework's browser launch, which runs a shell command line on Linux.
class WebLinkButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;

protected:
    void clicked() override;
    void clicked (const juce::ModifierKeys&) override;
};
