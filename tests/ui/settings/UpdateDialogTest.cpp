// The update dialog, shown for real under the test display: its layout, its
// three answers, the toggle and the pages it opens; rendered to PNG.
#include "document/AppSettings.h"
#include "core/DesktopOpener.h"
#include "look/AppLookAndFeel.h"
#include "look/ThemeColourTable.h"
#include "settings/LatestVersionCheckerAndUpdater.h"
#include "settings/UpdateDialog.h"
#include "support/Snapshot.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/TestSettingsDialogHost.h"

#include <gtest/gtest.h>

namespace
{
// Fixture that runs the real checker and dialog against a settings file emptied before each test.
// Two outside effects are replaced: programs are not launched but recorded in `launched`, and
// questions to the user go to `prompt`. A test opens a dialog with open(), clicks it, then looks
// at `launched`, `prompt` or the stored keys.
struct UpdateDialogs : MessageLoopTest
{
    void SetUp() override
    {
        // Skipping in SetUp() leaves out the test body, but googletest still calls TearDown(),
        // which therefore has to cope with `checker` and `settings` being null.
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "needs a display";
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        // The file must go before AppSettings is constructed on it, otherwise keys stored by an
        // earlier test, such as the toggle's, would decide how the dialog starts.
        AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
        settings = std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
        host.appSettings = settings.get();
        DesktopOpener::setLauncherForTests ([this] (const juce::StringArray& args) {
            // A command and its arguments become one entry, so { "xdg-open", url } is recorded as
            // "xdg-open|url". The entry is added even when launchWorks makes the launch report
            // failure.
            launched.add (args.joinIntoString ("|"));
            return launchWorks;
        });
    }
    void TearDown() override
    {
        // The checker goes first, while the host and the settings it was given still exist; the
        // loop then runs briefly so that messages already posted are delivered before those are
        // taken away. The launcher is replaced because it captures this fixture, and the default
        // look is cleared because `lnf` dies with the fixture.
        checker.reset();
        runFor (30);
        DesktopOpener::setLauncherForTests ({});
        host.appSettings = nullptr;
        settings.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Returns the dialog inside the checker's window, or null when there is no window or its
    // content is something else. The window owns the dialog, so the pointer is dead once the
    // window closes or a further open() replaces the checker.
    UpdateDialog* open (const juce::String& message = {})
    {
        checker = std::make_unique<LatestVersionCheckerAndUpdater> (host);
        checker->askUserAboutNewVersion ("5.1.0", message);
        auto* window = checker->getUpdateWindow();
        return window != nullptr ? dynamic_cast<UpdateDialog*> (window->getContentComponent()) : nullptr;
    }

    void closeWith (juce::Button& button)
    {
        // triggerClick() only posts the click, so the message loop has to run before the window
        // can disappear. The button belongs to the dialog and must not be used after this returns.
        // A failed ASSERT here leaves this helper, not the calling test.
        button.triggerClick();
        runUntil ([this] { return checker->getUpdateWindow() == nullptr; });
        ASSERT_EQ (checker->getUpdateWindow(), nullptr);
    }

    // A missing key reads as "", so an empty result cannot tell "never stored" from "stored
    // empty"; use containsKey() where that matters.
    juce::String stored (const juce::String& key) { return settings->getPropertiesFile()->getValue (key); }

    static void writePng (juce::Component& c, const juce::String& name)
    {
        testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-info-dialogs").getChildFile (name));
    }

    AppLookAndFeel lnf;
    TestSettingsDialogHost host;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<LatestVersionCheckerAndUpdater> checker;
    ScriptedPrompt prompt;
    // Built from `prompt`, so it has to be declared after it; members are destroyed in reverse
    // order, which ends the scope before the prompt goes.
    ScopedUserPrompt scopedPrompt { prompt };
    juce::StringArray launched;
    bool launchWorks = true;
};
} // namespace

TEST_F (UpdateDialogs, LaysOutTheVersionsTheMessageAndTheButtons)
{
    // The blanks in front and the line break at the end are expected to be trimmed, while the tags
    // must come through as typed.
    auto* dialog = open ("  <b>Please</b> read the notes.\n");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->headingLabel.getText(), "A new version of Tune Forge 5 is available!");
    EXPECT_EQ (dialog->versionInfoLabel.getText(), "Version 5.1.0 is available.  You have version 5.0.3");
    EXPECT_EQ (dialog->serverMessageLabel.getText(), "<b>Please</b> read the notes."); // plain text
    EXPECT_EQ (dialog->getBounds().getWidth(), 600);
    // The message makes the dialog 50 pixels taller: 250 here against 200 for the plain one below.
    EXPECT_EQ (dialog->getHeight(), 250);
    EXPECT_EQ (dialog->headingLabel.getBounds(), juce::Rectangle<int> (10, 10, 580, 45));
    EXPECT_EQ (dialog->serverMessageLabel.getBounds(), juce::Rectangle<int> (10, 95, 580, 44));
    EXPECT_EQ (dialog->noAutoCheckToggle.getBottom(), 240);
    // The button row is symmetrical: this one starts 18 pixels from the left, and Later ends at
    // 404 + 178 = 582, which is 18 short of the width of 600.
    EXPECT_EQ (dialog->downloadPageButton.getBounds(), juce::Rectangle<int> (18, 177, 177, 28));
    EXPECT_EQ (dialog->laterButton.getBounds(), juce::Rectangle<int> (404, 177, 178, 28));
    EXPECT_EQ (dialog->noAutoCheckToggle.getBounds().getCentreX(), 300);
    EXPECT_EQ (dialog->releaseNotesLink.getTooltip(), "");
    EXPECT_EQ (dialog->laterButton.findColour (juce::TextButton::buttonColourId),
               dialog->findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface)));
    writePng (*checker->getUpdateWindow(), "update-with-message.png");

    // The link must leave the dialog open, since its Later button is clicked next. The click
    // arrives through the message loop, hence the wait for the first recorded launch.
    dialog->releaseNotesLink.triggerClick();
    runUntil ([this] { return ! launched.isEmpty(); });
    EXPECT_EQ (launched, juce::StringArray ("xdg-open|https://www.corvanesound.com/pages/tune-forge-release-notes"));

    closeWith (dialog->laterButton);
    EXPECT_EQ (launched.size(), 1); // Later opens nothing

    // Replaces the checker and with it the dialog, so the old pointer is overwritten rather than
    // reused.
    dialog = open();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getHeight(), 200);
    EXPECT_FALSE (dialog->serverMessageLabel.isVisible());
    writePng (*checker->getUpdateWindow(), "update-plain.png");
}

TEST_F (UpdateDialogs, DownloadOpensThePageOrSaysWhereItIs)
{
    auto* dialog = open();
    ASSERT_NE (dialog, nullptr);
    closeWith (dialog->downloadPageButton);
    EXPECT_EQ (launched, juce::StringArray ("xdg-open|https://www.corvanesound.com/pages/download"));
    EXPECT_TRUE (prompt.asked.empty());

    // From here the launcher reports failure, which must lead to exactly one message naming the
    // address to visit by hand.
    launchWorks = false;
    dialog = open();
    ASSERT_NE (dialog, nullptr);
    closeWith (dialog->downloadPageButton);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "App Update");
    EXPECT_EQ (prompt.asked[0].message,
               "Unable to open the download page.\nPlease visit www.corvanesound.com/pages/download in your browser.");
    // Choosing the download must not mark the version as one to ignore.
    EXPECT_EQ (stored (SettingsKeys::IgnoreThisReleaseVersion), "");
}

TEST_F (UpdateDialogs, TheToggleStoresAtOnceAndEscapeOpensNothing)
{
    auto* dialog = open();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (dialog->noAutoCheckToggle.getToggleState());
    dialog->noAutoCheckToggle.triggerClick();
    // The setting is checked while the dialog is still open, so it has to be written by the click
    // itself and not on closing.
    runUntil ([&dialog] { return dialog->noAutoCheckToggle.getToggleState(); });
    EXPECT_EQ (stored (SettingsKeys::DontAskIfAutoUpdate), "1");

    // Calls the window's close handler directly instead of sending a key press.
    checker->getUpdateWindow()->closeButtonPressed();
    runUntil ([this] { return checker->getUpdateWindow() == nullptr; });
    EXPECT_TRUE (launched.isEmpty());
    EXPECT_EQ (stored (SettingsKeys::DontAskIfAutoUpdate), "1");

    settings->getPropertiesFile()->setValue (SettingsKeys::DontAskIfAutoUpdate, "0"); // any text counts as on
    dialog = open();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->noAutoCheckToggle.getToggleState());
    dialog->noAutoCheckToggle.triggerClick();
    runUntil ([&dialog] { return ! dialog->noAutoCheckToggle.getToggleState(); });
    // Switching off has to remove the key. Storing "0" would not do, because the dialog has just
    // shown that value as on.
    EXPECT_FALSE (settings->getPropertiesFile()->containsKey (SettingsKeys::DontAskIfAutoUpdate));
}

TEST_F (UpdateDialogs, AnEmptyVersionShowsNothingAndTheCheckerTakesItsWindowAlong)
{
    // The checker is made by hand because open() always passes a version. A message without a
    // version must not bring up a window.
    checker = std::make_unique<LatestVersionCheckerAndUpdater> (host);
    checker->askUserAboutNewVersion ("", "hi");
    EXPECT_EQ (checker->getUpdateWindow(), nullptr);

    ASSERT_NE (open(), nullptr);
    checker.reset(); // shut-down with the window open
    runFor (50);
    // A modal component left behind would keep blocking input to the rest of the program after the
    // checker is gone.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
