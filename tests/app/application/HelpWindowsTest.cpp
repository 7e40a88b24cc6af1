/*
 * Exercises the web links, the keyboard help, the about window and the tip dialog by building the
 * real components and reading their bounds, texts and pixels. Link tests put a recording launcher
 * into WebLinks for the life of one object, so a click or an open ends in an array. Tip tests use
 * a fixture that gives a test host its own settings, shows the dialog and collects the result
 * passed to the callback. Clicks and modal results arrive through the message loop, so those tests
 * must run the loop before they read what was recorded.
 */
#include "application/AboutWindow.h"
#include "application/AppTipDialog.h"
#include "support/TestAppWindowHost.h"
#include "application/KeyboardHelpWindow.h"
#include "application/WebLinks.h"
#include "document/AppSettings.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"

#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
// The launcher captures this, so the object must stay where it was built and outlive the calls
// under test. Calls are kept in order, one StringArray of arguments per launch.
struct RecordedLaunches
{
    juce::Array<juce::StringArray> calls;
    RecordedLaunches()
    {
        WebLinks::setLauncherForTests ([this] (const juce::StringArray& args) {
            calls.add (args);
            return true;
        });
    }
    // Passing an empty function drops the lambda before the array it writes to is gone.
    ~RecordedLaunches() { WebLinks::setLauncherForTests ({}); }
};
} // namespace

TEST (WebLinks, OnlyWebAddressesReachTheOpenerAsOneArgument)
{
    RecordedLaunches launches;
    // The refused entries have another scheme, no host after the scheme, a bare path or nothing at
    // all. The accepted ones include an upper-case scheme and an address with a space and shell
    // characters.
    const std::pair<const char*, bool> cases[] = {
        { "https://www.corvanesound.com/pages/videos", true },
        { "http://example.org/a b?c=$(reboot)", true },
        { "HTTPS://example.org/", true },
        { "file:///etc/passwd", false },
        { "ftp://example.org/x", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "/usr/bin/xterm", false },
        { "", false },
    };
    for (auto [address, accepted] : cases)
    {
        launches.calls.clear();
        EXPECT_EQ (WebLinks::open (juce::URL (address)), accepted) << address;
        // ASSERT rather than EXPECT, because the checks below index calls[0]. A refused address
        // must leave the array empty, not merely return false.
        ASSERT_EQ (launches.calls.size(), accepted ? 1 : 0) << address;
        if (accepted)
        {
            EXPECT_EQ (launches.calls[0].size(), 2);
            EXPECT_EQ (launches.calls[0][0], "xdg-open");
            // The expected text is the escaped form from toString (true). The whole address is one
            // array element after the program name, so a space or $( in it does not split off a
            // further argument.
            EXPECT_EQ (launches.calls[0][1], juce::URL (address).toString (true));
        }
    }
}

TEST (WebLinks, HelpPagesAreWebPagesOfTheMakersSite)
{
    for (auto url : { WebLinks::documentationPage(), WebLinks::keyboardShortcutsPage(),
                      WebLinks::videoTutorialsPage(), WebLinks::makerHomePage() })
        EXPECT_TRUE (url.toString (false).startsWith ("https://")) << url.toString (false);
    EXPECT_TRUE (WebLinks::keyboardShortcutsPage().toString (false).endsWith ("/docs/more-topics/mouse-key-cmd"));
    EXPECT_TRUE (WebLinks::videoTutorialsPage().toString (false).endsWith ("/pages/videos"));
}

TEST (KeyboardHelpWindow, LayoutForItsFixedSizeAndLinkGoesThroughTheSafeOpener)
{
    RecordedLaunches launches;
    KeyboardHelpWindow help;
    // The rows are stacked with gaps of 20: title 20 to 60, picture 80 to 410, link 430 to 460,
    // which leaves 10 pixels below.
    help.setSize (830, 470);
    EXPECT_EQ (help.title.getBounds(), juce::Rectangle<int> (0, 20, 830, 40));
    EXPECT_EQ (help.keyboardPicture.getBounds(), juce::Rectangle<int> (0, 80, 830, 330));
    EXPECT_EQ (help.link.getBounds(), juce::Rectangle<int> (0, 430, 830, 30));
    EXPECT_EQ (help.title.getText(), "Keyboard Map");
    // This is the size of the image itself, which differs from the 830 x 330 component that shows
    // it.
    EXPECT_EQ (help.keyboardPicture.getImage().getBounds(), juce::Rectangle<int> (0, 0, 819, 347));

    help.setSize (200, 60); // smaller than designed: nothing negative
    for (auto* c : help.getChildren())
        EXPECT_GE (c->getHeight(), 0);

    // triggerClick only posts the click, so the launch is recorded once the loop has run; two
    // seconds is the limit for that.
    help.link.triggerClick();
    testenv::runMessageLoopUntil ([&] { return launches.calls.size() == 1; }, 2000);
    ASSERT_EQ (launches.calls.size(), 1);
    EXPECT_EQ (launches.calls[0][1], WebLinks::keyboardShortcutsPage().toString (true));
}

TEST (KeyboardHelpWindow, EveryKeyOfThePictureIsWholeAndClearOfTheSpaceBar)
{
    // The last row's "M" key ran past the picture's right edge, and the space
    // bar was drawn over the bottom of the last row.
    const auto picture = KeyboardHelpWindow::createKeyboardPicture();
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 819, 347));
    // A pixel counts as drawn as soon as it is not fully transparent, so soft edges count too.
    auto drawnAt = [&] (int x, int y) { return picture.getPixelAt (x, y).getAlpha() > 0; };
    for (int y = 0; y < picture.getHeight(); ++y)
        ASSERT_FALSE (drawnAt (picture.getWidth() - 1, y)) << "a key runs off the right edge at y " << y;

    // Between the last row of keys and the space bar, a row with nothing drawn.
    const int spaceTop = 330;
    // Confirms that the bar is where spaceTop says before that number limits the scan below.
    ASSERT_TRUE (drawnAt (400, spaceTop + 2)) << "the space bar";
    // Rows are scanned downwards, so the last assignment is the lowest drawn row. It must be under
    // 329, which leaves row 329 empty right above the bar at 330. Only columns 200 to 619 are
    // looked at.
    int lastKeyRow = -1;
    for (int y = 0; y < spaceTop; ++y)
        for (int x = 200; x < 620; ++x)
            if (drawnAt (x, y))
                lastKeyRow = y;
    EXPECT_LT (lastKeyRow, spaceTop - 1);

    KeyboardHelpWindow help;
    help.setSize (830, 470);
    testenv::writeSnapshot (help, testenv::snapshotFile ("keyboard-help.png"));
}

TEST (AboutWindow, VersionLineShowsTheBuildDay)
{
    struct Case
    {
        const char* date;
        const char* expected;
    };
    // The dates have the form of the __DATE__ macro, which pads a one-digit day with a space. The
    // padding must not reach the text: "Jan  2 2027" gives "2 Jan 2027".
    const Case cases[] = {
        { "Aug 12 2026", "Version 5.0.03    Build date: 12 Aug 2026" },
        { "Jan  2 2027", "Version 5.0.03    Build date: 2 Jan 2027" },
        { "Dec 31 2026", "Version 5.0.03    Build date: 31 Dec 2026" },
    };
    // The time is 30 seconds before midnight, so shifting the parsed time forward by one minute
    // would already show the next day.
    for (auto& c : cases)
        EXPECT_EQ (AboutWindow::versionLine ("5.0.03", AboutWindow::parseBuildTime (c.date, "23:59:30")),
                   juce::String (c.expected));

    AboutWindow about;
    about.setSize (550, 350);
    EXPECT_EQ (about.logo.getBounds(), juce::Rectangle<int> (20, 20, 110, 110));
    EXPECT_EQ (about.title.getBounds(), juce::Rectangle<int> (110, 10, 440, 60));
    EXPECT_EQ (about.credits.getBounds(), juce::Rectangle<int> (0, 210, 550, 100));
    // The real build date depends on when the program was built, so only the fixed text before it
    // is checked.
    EXPECT_TRUE (about.version.getText().contains ("    Build date: "));
    EXPECT_EQ (about.logo.getImage().getBounds(), juce::Rectangle<int> (0, 0, 128, 128));
}

namespace
{
// A tip with body, details and an action. kind and offerSuppression keep their defaults, on which
// the heading "Helpful details" and the height of 274 rest.
AppTipSpec introLikeTip()
{
    AppTipSpec tip;
    tip.name = "project_files_intro";
    tip.windowTitle = "What's New";
    tip.heading = "Project Files";
    tip.body = "Songs now keep their analysis beside the audio.";
    tip.details = { "first detail", "second detail" };
    tip.actionText = "Open Settings...";
    return tip;
}

// The smallest tip: with no window title, show() looks for its window under "Tune Forge", and with
// no action text the OK button reads "Got it".
AppTipSpec headingOnlyTip (bool offerSuppression)
{
    AppTipSpec tip;
    tip.name = "plain";
    tip.heading = "Just a heading";
    tip.offerSuppression = offerSuppression;
    return tip;
}
} // namespace

TEST (AppTipDialog, SizeFollowsThePartsOfTheTip)
{
    auto bodyOnly = headingOnlyTip (true);
    bodyOnly.body = "text";
    auto manyDetails = introLikeTip();
    manyDetails.details = { "a", "b", "c", "d" };

    // The heights add up by part. The toggle adds 30 (100 to 130). Two more details raise 274 to
    // 322, so a detail takes 24: 2 * 24 + 38 = 86 and 4 * 24 + 38 = 134. A body takes 84 alone and
    // 94 with details after it.
    const std::pair<AppTipSpec, int> cases[] = {
        { introLikeTip(), 274 },          // 94 + 94 + 86
        { headingOnlyTip (false), 100 },  // 64 + 20 + 16
        { headingOnlyTip (true), 130 },
        { bodyOnly, 194 },                // 94 + 84 + 16
        { manyDetails, 94 + 94 + 96 + 38 },
    };
    for (auto& [tip, height] : cases)
    {
        EXPECT_EQ (AppTipDialog::getDialogSize (tip), juce::Rectangle<int> (0, 0, 500, height)) << tip.heading;
        AppTipDialog dialog (tip);
        EXPECT_EQ (dialog.getHeight(), height);
    }

    AppTipDialog intro (introLikeTip());
    EXPECT_TRUE (intro.bodyText.isVisible());
    EXPECT_TRUE (intro.detailsText.isVisible());
    EXPECT_EQ (intro.detailsText.getText(), "- first detail\n- second detail");
    EXPECT_EQ (intro.detailsHeadingLabel.getText(), "Helpful details");
    EXPECT_EQ (intro.bodyText.getY(), 56 + 14);

    auto why = introLikeTip();
    // Only kind differs from the intro tip, so the changed heading comes from it.
    why.kind = 0;
    EXPECT_EQ (AppTipDialog (why).detailsHeadingLabel.getText(), "Why this matters");

    AppTipDialog plain (headingOnlyTip (false));
    EXPECT_FALSE (plain.bodyText.isVisible());
    EXPECT_FALSE (plain.detailsText.isVisible());
    EXPECT_FALSE (plain.suppressToggle.isVisible());
}

namespace
{
// Runs a tip against settings in a temporary folder. host holds a plain pointer to settings and is
// declared after it, so host is destroyed first.
struct TipFixture : MessageLoopTest
{
    std::unique_ptr<AppSettings> settings;
    TestAppWindowHost host;
    juce::Array<AppTipResult> results;

    TipFixture()
    {
        auto folder = testenv::makeTempFolder ("tips").getChildFile ("CorvaneSound").getChildFile ("TuneForge");
        folder.createDirectory();
        auto options = AppSettings::getDefaultFileOptions();
        options.folderName = folder.getFullPathName();
        settings = std::make_unique<AppSettings> (options);
        host.appSettings = settings.get();
    }
    ~TipFixture() override
    {
        // An open tip would still hold a callback that captures this. Cancelling only queues the
        // modal result, so the loop runs for 50 ms while results still exists.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runFor (50);
    }

    // The window is looked up by title among the visible top-level windows, from the end of the
    // list. The result is nullptr when none matches, so callers assert on it before use.
    juce::DialogWindow* show (const AppTipSpec& tip)
    {
        AppTipDialog::ShowDialog (host, tip, nullptr, [this] (const AppTipResult& r) { results.add (r); });
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* w = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (w->getName() == (tip.windowTitle.isNotEmpty() ? tip.windowTitle : "Tune Forge") && w->isVisible())
                    return w;
        return nullptr;
    }

    // Depth-first search that tests a child before its descendants and never tests root itself.
    // With several matches the first in child order wins.
    template <typename T>
    static T* find (juce::Component& root)
    {
        for (auto* c : root.getChildren())
        {
            if (auto* hit = dynamic_cast<T*> (c))
                return hit;
            if (auto* deeper = find<T> (*c))
                return deeper;
        }
        return nullptr;
    }

    // Asks whether the key exists, not for its value, so a stored false would count as stored too.
    bool flagStored (const juce::String& name) const
    {
        return settings->uiStateTree.hasProperty (makeTipSuppressedKey (name));
    }

    bool waitForResult() { return runUntil ([this] { return ! results.isEmpty(); }); }
};
} // namespace

TEST_F (TipFixture, TickedToggleAndCloseRecordsTheSuppression)
{
    auto* window = show (headingOnlyTip (true));
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isAlwaysOnTop());
    auto* panel = find<DialogPanelWithOkClose> (*window);
    auto* tip = find<AppTipDialog> (*window);
    ASSERT_TRUE (panel != nullptr && tip != nullptr);
    EXPECT_EQ (panel->okButton.getButtonText(), "Got it");
    EXPECT_FALSE (panel->cancelButton.isVisible());

    tip->suppressToggle.setToggleState (true, juce::sendNotification);
    panel->okButton.triggerClick();
    ASSERT_TRUE (waitForResult());
    // Without an action text the OK button only closes the tip, so it must not count as choosing
    // the action.
    EXPECT_FALSE (results[0].actionChosen);
    EXPECT_TRUE (results[0].suppress);
    EXPECT_TRUE (flagStored ("plain"));
    EXPECT_TRUE ((bool) settings->uiStateTree[makeTipSuppressedKey ("plain")]);
}

TEST_F (TipFixture, ActionWithoutTheToggleWritesNothing)
{
    auto* window = show (introLikeTip());
    ASSERT_NE (window, nullptr);
    auto* panel = find<DialogPanelWithOkClose> (*window);
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->okButton.getButtonText(), "Open Settings...");
    EXPECT_EQ (panel->cancelButton.getButtonText(), "Got it");

    panel->okButton.triggerClick();
    ASSERT_TRUE (waitForResult());
    EXPECT_TRUE (results[0].actionChosen);
    EXPECT_FALSE (results[0].suppress);
    EXPECT_FALSE (flagStored ("project_files_intro"));
}

// The program's look draws button texts in capitals at its button font: each
// text fits its button, so none is shrunk (the intro tip's long action text was
// squeezed into the usual width until it could not be read).
TEST_F (TipFixture, ButtonTextsFitTheirButtons)
{
    AppLookAndFeel lnf;
    // Set before the dialog is built, so that its buttons are laid out under the look they are
    // measured with below.
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    auto* window = show (introLikeTip());
    ASSERT_NE (window, nullptr);
    auto* panel = find<DialogPanelWithOkClose> (*window);
    ASSERT_NE (panel, nullptr);
    for (auto* button : { &panel->okButton, &panel->cancelButton })
    {
        const auto font = lnf.getTextButtonFont (*button, button->getHeight());
        const auto text = button->getButtonText().toUpperCase();
        EXPECT_GE ((float) button->getWidth() - 6.0f, font.getStringWidthFloat (text)) << text;
        EXPECT_TRUE (panel->getLocalBounds().contains (button->getBounds())) << text;
    }
    EXPECT_LT (panel->okButton.getRight(), panel->cancelButton.getX()) << "the buttons do not overlap";
    testenv::writeSnapshot (*window, juce::File ("/tmp/tip-dialog.png"));
    // The dialog must be gone before lnf leaves its scope. Cancelling is asynchronous, hence the
    // short run of the loop before the default look is reset.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runFor (50);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// The tip can come up while a song plays: the space bar and the other shortcut
// keys typed then still reach the main window, while Escape closes the tip.
TEST_F (TipFixture, ShortcutKeysGoOnToTheMainWindow)
{
    struct Recorder : juce::KeyListener
    {
        juce::Array<juce::KeyPress> keys;
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            // Returning true below marks the key as used, so it is passed on to no further
            // listener.
            keys.add (key);
            return true;
        }
    } mainWindowKeys;
    juce::ResizableWindow main ("main", true);
    main.setBounds (100, 100, 800, 600);
    host.window = &main;
    host.keyMappings = &mainWindowKeys;

    auto* window = show (introLikeTip());
    ASSERT_NE (window, nullptr);
    ASSERT_NE (window->getPeer(), nullptr);
    // Keys enter through the window's peer, as real ones do, so the dialog gets the first chance
    // at them.
    for (auto key : { juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0) })
        window->getPeer()->handleKeyPress (key);
    runFor (50);
    EXPECT_TRUE (results.isEmpty()) << "the tip stays open";
    ASSERT_EQ (mainWindowKeys.keys.size(), 2);
    EXPECT_EQ (mainWindowKeys.keys[0], juce::KeyPress (juce::KeyPress::spaceKey));

    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitForResult());
    EXPECT_FALSE (results[0].actionChosen);
    EXPECT_EQ (mainWindowKeys.keys.size(), 2) << "Escape is the tip's own";
    // main is a local and is destroyed before the fixture's teardown runs, so the host must not
    // keep its address.
    host.window = nullptr;
}

TEST_F (TipFixture, CloseButtonNextToAnActionIsNoAction)
{
    auto* window = show (introLikeTip());
    ASSERT_NE (window, nullptr);
    find<DialogPanelWithOkClose> (*window)->cancelButton.triggerClick();
    ASSERT_TRUE (waitForResult());
    EXPECT_FALSE (results[0].actionChosen);
}

TEST_F (TipFixture, UnnamedTipReportsSuppressionButStoresNothing)
{
    auto tip = headingOnlyTip (true);
    // With no name there is nothing to store the flag under: the caller still learns of the tick,
    // while the fresh settings tree stays without properties.
    tip.name = {};
    auto* window = show (tip);
    ASSERT_NE (window, nullptr);
    find<AppTipDialog> (*window)->suppressToggle.setToggleState (true, juce::sendNotification);
    find<DialogPanelWithOkClose> (*window)->okButton.triggerClick();
    ASSERT_TRUE (waitForResult());
    EXPECT_TRUE (results[0].suppress);
    EXPECT_EQ (settings->uiStateTree.getNumProperties(), 0) << settings->uiStateTree.toXmlString();
}

TEST_F (TipFixture, EscapeIsNoActionButKeepsATickedSuppression)
{
    auto* window = show (introLikeTip());
    ASSERT_NE (window, nullptr);
    find<AppTipDialog> (*window)->suppressToggle.setToggleState (true, juce::sendNotification);
    ASSERT_NE (window->getPeer(), nullptr);
    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitForResult());
    // Closing by Escape must report once, not a second time when the window goes.
    EXPECT_EQ (results.size(), 1);
    EXPECT_FALSE (results[0].actionChosen);
    EXPECT_TRUE (results[0].suppress);
    EXPECT_TRUE (flagStored ("project_files_intro"));
}
