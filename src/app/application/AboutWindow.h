// The about panel: logo, product name, version with build date, a link to the
// maker's web site and the credits.
#pragma once

#include <JuceHeader.h>

#include "application/WebLinks.h"

class AboutWindow : public juce::Component
{
public:
    AboutWindow();
    ~AboutWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // "Version 5.0.03    Build date: 12 Aug 2026"
    static juce::String versionLine (const juce::String& version, const juce::Time& buildTime);
    // The compiler's __DATE__ and __TIME__ texts as a local time; the epoch when unreadable.
    static juce::Time parseBuildTime (const char* date, const char* time);
    static juce::Image createLogo();

    juce::ImageComponent logo;
    juce::Label title { "title", "Tune Forge 5" };
    juce::Label version { "version", {} };
    WebLinkButton webLink { "www.corvanesound.com", WebLinks::makerHomePage() };
    juce::Label credits;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
