// The question shown when a newer release exists: the two versions, the
// service's message, the release notes link, and download, ignore or later.
#pragma once

#include <JuceHeader.h>

class AppSettings;

class UpdateDialog : public juce::Component
{
public:
    static inline const juce::String applicationName { "Tune Forge 5" };
    static juce::String releaseNotesAddress();
    static juce::String downloadPageAddress();

    // Without settings nothing is stored.
    UpdateDialog (AppSettings* settings, const juce::String& newVersion, const juce::String& userMessage);
    ~UpdateDialog() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Writes the toggle's state to "DontAskIfAutoUpdate" and saves.
    void storeNoAutoCheckSetting();

    juce::Label headingLabel, versionInfoLabel, serverMessageLabel;
    juce::HyperlinkButton releaseNotesLink;
    juce::TextButton downloadPageButton { "Download Page" };
    juce::TextButton ignoreReleaseButton { "Ignore this release" };
    juce::TextButton laterButton { "Later" };
    juce::ToggleButton noAutoCheckToggle { "Don't check for updates automatically" };
    bool showsServerMessage = false;

private:
    void finish (int result);
    juce::PropertiesFile* settingsFile() const;

    AppSettings* settings;
    juce::String newVersion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateDialog)
};
