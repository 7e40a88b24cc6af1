/*
 * Opens FloatingToolWindow objects over a real main window and checks their placement, closing,
 * key forwarding and stacking. A tool window puts itself into the slot it is given, stores its
 * bounds in settings->windowPosTree under its key when it goes, and a later window with the same
 * key reads them back. Key presses are handed to the window's peer and, when forwarded, reach
 * RecordingTarget through the main window's key mappings. Focus and stacking change
 * asynchronously, so the tests run the message loop between steps.
 */
#include "core/CommandIDs.h"
#include "application/FloatingToolWindow.h"
#include "document/AppSettings.h"

#include "support/MessageLoop.h"
#include "support/TestAppWindowHost.h"
#include "support/TestEnvironment.h"
#include "support/WindowStacking.h"

#include <gtest/gtest.h>

namespace
{
// Stands at the end of the command chain: with no next target, playResume can only be performed
// here. The space bar as its default key is what lets a key press be traced to a command.
struct RecordingTarget : juce::ApplicationCommandTarget
{
    juce::Array<juce::CommandID> performed;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (CommandIDs::playResume); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Play/Resume Audio", {}, "Transport", 0);
        info.addDefaultKeypress (juce::KeyPress::spaceKey, {});
        juce::ignoreUnused (id);
    }
    bool perform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return true;
    }
};

// Members are destroyed in reverse order, so a tool window left in the slot goes before the host,
// main window, commands and settings it was built on. Keep the slot last.
struct ToolWindowFixture : ::testing::Test
{
    std::unique_ptr<AppSettings> settings;
    juce::ApplicationCommandManager commands;
    RecordingTarget target;
    std::unique_ptr<juce::DocumentWindow> mainWindow;
    TestAppWindowHost host;
    std::unique_ptr<FloatingToolWindow> slot;

    ToolWindowFixture()
    {
        auto folder = testenv::makeTempFolder ("toolwin").getChildFile ("CorvaneSound").getChildFile ("TuneForge");
        folder.createDirectory();
        auto options = AppSettings::getDefaultFileOptions();
        options.folderName = folder.getFullPathName();
        settings = std::make_unique<AppSettings> (options);

        // Registration comes before resetToDefaultMappings, which builds the key mappings from the
        // registered commands. The other way round the space bar would be mapped to nothing.
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
        commands.getKeyMappings()->resetToDefaultMappings();

        mainWindow = std::make_unique<juce::DocumentWindow> ("main", juce::Colours::black, 0);
        // The main window takes ownership of the content, and the true makes it resize itself
        // around the 1000 x 700 content.
        auto* content = new juce::Component();
        content->setSize (1000, 700);
        mainWindow->setContentOwned (content, true);
        mainWindow->setTopLeftPosition (100, 100);
        mainWindow->setVisible (true);
        mainWindow->addKeyListener (commands.getKeyMappings());

        // The host is given plain pointers, so the settings, main window and key mappings must
        // outlive its use by the tool windows.
        host.appSettings = settings.get();
        host.window = mainWindow.get();
        host.keyMappings = commands.getKeyMappings();
    }

    ~ToolWindowFixture() override
    {
        // Deleting the window writes its bounds to the settings, so this happens while the
        // settings and main window still exist. The command manager then forgets the target, which
        // is declared after it and so destroyed before it.
        slot.reset();
        commands.setFirstCommandTarget (nullptr);
    }

    FloatingToolWindow* openKaraokeLike (std::function<void()> closeAction = {}, bool forwardKeys = true,
                                         const juce::String& key = "KaraokePos")
    {
        // The bare new does not leak: the constructor hands the object to the slot, which owns it
        // from then on. If the slot is occupied, the old window is deleted first.
        new FloatingToolWindow (host, "Karaoke Lyrics", key, new juce::Component(), slot, true, 400, 500, 100, 50, 10000,
                                10000, false, std::move (closeAction), false, forwardKeys, nullptr);
        return slot.get();
    }

    // A key that was never written gives an empty string, because a missing ValueTree property is
    // a void var.
    juce::String stored (const char* key) const { return settings->windowPosTree[key].toString(); }

    // What the window system would do with a key press while the tool window is in front.
    static bool pressKey (juce::Component& window, const juce::KeyPress& key)
    {
        // Keys go to the focused window; the window manager hands focus over
        // asynchronously, so wait for it as a user's key press would.
        window.toFront (true);
        // The result of the wait is not checked; if focus does not arrive within five seconds the
        // key is sent all the same. The return value tells whether something consumed the key, and
        // is false when the window has no peer.
        testenv::runMessageLoopUntil ([&] { return window.hasKeyboardFocus (true); }, 5000);
        auto* peer = window.getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }
};
} // namespace

TEST_F (ToolWindowFixture, FirstOpeningIsCentredOverTheMainContentAndMovedBoundsComeBack)
{
    auto* window = openKaraokeLike();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_EQ (window->getHeight(), 500);
    // The content is 1000 x 700 and the tool window 400 x 500, so its top-left belongs 300 to the
    // right of and 100 below the content's. One pixel of tolerance absorbs integer rounding.
    const auto contentCentre = mainWindow->getContentComponent()->getScreenBounds().getCentre();
    EXPECT_LE (std::abs (window->getBounds().getCentreX() - contentCentre.x), 1);
    EXPECT_LE (std::abs (window->getBounds().getCentreY() - contentCentre.y), 1);

    // Let the window manager finish placing the new window before moving it,
    // or its late placement would undo the move.
    testenv::runMessageLoopFor (300);
    window->setBounds (30, 40, 420, 380);
    testenv::runMessageLoopUntil ([&] { return window->getBounds() == juce::Rectangle<int> (30, 40, 420, 380); }, 3000);
    // The raw pointer would dangle after Escape. The SafePointer turns null once the component is
    // deleted, which tells deletion apart from hiding.
    const juce::Component::SafePointer<FloatingToolWindow> alive (window);
    EXPECT_TRUE (pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (alive.getComponent(), nullptr) << "Escape deletes the window, never hides it";
    EXPECT_EQ (slot, nullptr);
    EXPECT_TRUE (stored ("KaraokePos").startsWith ("30 40 420 380")) << stored ("KaraokePos");

    // Same key as before, so the stored bounds win over the 400 x 500 default and the centring.
    window = openKaraokeLike();
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (30, 40, 420, 380));
}

TEST_F (ToolWindowFixture, OpeningOnAnOccupiedSlotReplacesTheOldWindow)
{
    auto* first = openKaraokeLike();
    first->setBounds (60, 70, 300, 200);
    const juce::Component::SafePointer<FloatingToolWindow> firstAlive (first);

    // Building the second window is the only thing that ends the first one, so the stored bounds
    // checked below must have been written during that replacement.
    auto* second = openKaraokeLike();
    EXPECT_EQ (firstAlive.getComponent(), nullptr);
    EXPECT_EQ (slot.get(), second);
    EXPECT_TRUE (stored ("KaraokePos").startsWith ("60 70 300 200")) << stored ("KaraokePos");
}

TEST_F (ToolWindowFixture, CloseButtonRunsTheCloseActionThenDeletes)
{
    int closes = 0;
    auto* window = openKaraokeLike ([&] { ++closes; });
    window->closeButtonPressed();
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (slot, nullptr);

    // A close action that itself empties the slot leaves nothing to do afterwards.
    openKaraokeLike ([&] { ++closes; slot.reset(); });
    // The action deletes the window whose closeButtonPressed is still running, so that method must
    // not touch its own members once the action returns.
    slot->closeButtonPressed();
    EXPECT_EQ (closes, 2);
    EXPECT_EQ (slot, nullptr);
}

TEST_F (ToolWindowFixture, EmptyKeyNeitherReadsNorWritesAndDamagedStateFallsBack)
{
    settings->windowPosTree.setProperty ("KaraokePos", "garbage", nullptr);
    auto* window = openKaraokeLike ({}, true, "KaraokePos");
    EXPECT_EQ (window->getWidth(), 400) << "a damaged entry gives the default placement";
    slot.reset();

    // Clears what the first window may have left under its key, so that the count at the end
    // speaks for the window with the empty key alone.
    settings->windowPosTree.removeAllProperties (nullptr);
    const juce::Point<int> where (15, 25);
    new FloatingToolWindow (host, "Keyboard Help", {}, new juce::Component(), slot, false, 830, 470, 830, 470, 830, 470,
                            false, {}, false, false, &where);
    EXPECT_EQ (slot->getBounds(), juce::Rectangle<int> (15, 25, 830, 470));
    slot.reset();
    EXPECT_EQ (settings->windowPosTree.getNumProperties(), 0);
}

TEST_F (ToolWindowFixture, ShortcutKeysReachTheMainWindowOnlyWhenForwarded)
{
    auto* window = openKaraokeLike();
    EXPECT_TRUE (pressKey (*window, juce::KeyPress (juce::KeyPress::spaceKey)));
    // Comparing the whole array also proves that the command ran exactly once, and without another
    // turn of the message loop.
    EXPECT_EQ (target.performed, juce::Array<juce::CommandID> { CommandIDs::playResume });

    target.performed.clear();
    // The slot is still occupied, so this also deletes the forwarding window. The recorded
    // commands were cleared just before, and any new entry could only come from the second key
    // press.
    window = openKaraokeLike ({}, false);
    EXPECT_FALSE (pressKey (*window, juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (target.performed.isEmpty());
}

TEST_F (ToolWindowFixture, AnAlwaysOnTopWindowGivesWayToTheApplicationsOtherWindows)
{
    // The karaoke window stays above the main window, but Keyboard Help (or a
    // dialog) opened after it comes in front of it instead of behind.
    new FloatingToolWindow (host, "Karaoke Lyrics", "KaraokePos", new juce::Component(), slot, true, 400, 500, 100, 50, 10000,
                            10000, true, {}, true, true, nullptr);
    auto* karaoke = slot.get();
    ASSERT_TRUE (karaoke->isKeptAbove());
    // Focus that moves faster than the window manager hands it over can leave
    // the toolkit's idea of the focused window behind the real one, as no
    // user's hands would: let each change land before making the next.
    const auto settle = [] { testenv::runMessageLoopFor (300); };
    mainWindow->toFront (true);
    ASSERT_TRUE (testenv::runMessageLoopUntil ([&] { return mainWindow->isActiveWindow() && mainWindow->getPeer()->isFocused(); },
                                               5000));
    settle();
    EXPECT_TRUE (karaoke->isKeptAbove());

    // Keyboard Help needs a slot of its own; in the fixture's slot it would replace the karaoke
    // window instead of competing with it.
    std::unique_ptr<FloatingToolWindow> helpSlot;
    new FloatingToolWindow (host, "Keyboard Help", "KeyHelpPos", new juce::Component(), helpSlot, false, 830, 470, 830, 470,
                            830, 470, false, {}, false, false, nullptr);
    auto* help = helpSlot.get();
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return help->isActiveWindow(); }, 5000));
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return ! karaoke->isKeptAbove(); }, 3000))
        << "Keyboard Help opens behind the karaoke window";
    // The real stacking order is compared only where it can be read. The isKeptAbove checks cover
    // the window's own state everywhere else.
    if (testenv::canReadWindowStacking())
    {
        EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*help, *karaoke); }, 3000));
    }

    // Back in the main window, the karaoke window is above it again.
    helpSlot.reset();
    settle();
    mainWindow->toFront (true);
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return karaoke->isKeptAbove(); }, 5000));
    if (testenv::canReadWindowStacking())
    {
        EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*karaoke, *mainWindow); }, 3000));
    }
}
