// A settings store in a folder of its own, the application look-and-feel as
// the default, a settings window's host pointed at them, and helpers to render a
// component to a PNG in the run's snapshot folder (or TF_SETTINGS_PNG_DIR).
#pragma once

#include "document/AppSettings.h"
#include "core/DataModelStore.h"
#include "look/AppLookAndFeel.h"
#include "look/AppTheme.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestSettingsDialogHost.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

class SettingsPagesTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        folder = testenv::makeTempFolder ("settings-pages");
        auto options = AppSettings::getDefaultFileOptions();
        options.folderName = folder.getFullPathName();
        settings = std::make_unique<AppSettings> (options);
        appTheme = std::make_unique<AppTheme>();
        appTheme->initialiseTree (lookAndFeel);
        appTheme->setThemesFolder (settings->getThemesFolder());
        appTheme->loadStartupTheme ({});
        host.appSettings = settings.get();
        host.appTheme = appTheme.get();
        host.store = &models;
    }

    void TearDown() override
    {
        host.appSettings = nullptr;
        host.appTheme = nullptr;
        settings.reset();
        appTheme.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Writes the component's picture for a person to look at.
    static juce::File writePng (juce::Component& c, const juce::String& name)
    {
        auto out = juce::File (juce::SystemStats::getEnvironmentVariable ("TF_SETTINGS_PNG_DIR", {}));
        if (out.getFullPathName().isEmpty())
            out = testenv::snapshotFile ("settings");
        out.createDirectory();
        const auto file = out.getChildFile (name + ".png");
        EXPECT_TRUE (testenv::writeSnapshot (c, file));
        return file;
    }

    AppLookAndFeel lookAndFeel;
    juce::File folder;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AppTheme> appTheme;
    DataModelStore models;
    TestSettingsDialogHost host;
    ScriptedPrompt prompt;
    ScopedUserPrompt scopedPrompt { prompt };
};
