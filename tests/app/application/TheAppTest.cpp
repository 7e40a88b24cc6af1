#include "application/MainPanels.h"
#include "application/TheApp.h"
#include "document/AppSettings.h"

#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (TheApp, SettingsFileOptionsReplaceTheNamesAndKeepTheCallersChoices)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "x";
    options.filenameSuffix = "y";
    options.folderName = "z";
    options.osxLibrarySubFolder = "w";
    options.millisecondsBeforeSaving = 123;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;

    TheApp::getSettingsFileOptions (options);

    EXPECT_EQ (options.applicationName, "Tune Forge");
    EXPECT_EQ (options.filenameSuffix, "settings.xml");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_EQ (options.getDefaultFile(), AppSettings::getDefaultFileOptions().getDefaultFile());
    EXPECT_EQ (options.millisecondsBeforeSaving, 123);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsBinary);
}

TEST (TheApp, FailingPlayerWarnsAndForgetsOnlyTheSavedDevice)
{
    auto folder = testenv::makeTempFolder ("player-failure");
    auto options = AppSettings::getDefaultFileOptions();
    options.folderName = folder.getFullPathName();
    const auto file = options.getDefaultFile();
    {
        AppSettings settings (options);
        settings.settingsTree.setProperty (IDs::ThemeFilename, "Prism.theme", nullptr);
        settings.getPropertiesFile()->setValue (SettingsKeys::AudioDeviceState, "<DEVICESETUP deviceType=\"ALSA\"/>");
    }
    ASSERT_TRUE (file.existsAsFile());

    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    {
        AppSettings settings (options);
        TheApp::reportPlayerFailure (&settings);

        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].kind, "message");
        EXPECT_EQ (prompt.asked[0].title, "Fatel error initializing audio player");
        EXPECT_TRUE (file.existsAsFile()) << "the settings file must never be deleted";
    }

    AppSettings reread (options);
    EXPECT_FALSE (reread.getPropertiesFile()->containsKey (SettingsKeys::AudioDeviceState));
    EXPECT_EQ (reread.settingsTree[IDs::ThemeFilename].toString(), "Prism.theme");
}

TEST (TheApp, PaneHeightsFollowTheScaleSettings)
{
    struct Case { float scale; int overview; int bottom; };
    for (auto c : { Case { 1.0f, 40, 260 }, Case { 1.25f, 43, 325 }, Case { 1.5f, 47, 390 }, Case { 2.0f, 53, 520 } })
    {
        EXPECT_EQ (MainPanels::overviewHeight (c.scale), c.overview) << c.scale;
        EXPECT_EQ (MainPanels::bottomPanelHeight (c.scale), c.bottom) << c.scale;
    }
    // Every part of the work area at its natural size, one line of notes.
    EXPECT_EQ (MainPanels::workAreaReferenceHeight (1.0f, 1, 0), 385);
    // Two notes lines of 24 pixels plus 8, and one reference track.
    EXPECT_EQ (MainPanels::workAreaReferenceHeight (1.5f, 2, 1), 385 - 24 + 56 + 30);
}
