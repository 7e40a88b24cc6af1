// A musician changes the colour theme and a key mapping in the settings
// window, as on screen: the theme is picked from the Themes page's list and
// loaded, a command's key is replaced on the Key Commands page by pressing the
// new key, the window closes with Ok; after a restart the theme colours the
// application and the new key runs the command while the old one does not.
#include "JourneyFixture.h"

#include "core/Identifiers.h"
#include "core/SafeXmlReader.h"
#include "document/ThemeFiles.h"
#include "look/ThemeColourTable.h"
#include "settings/KeystrokSettingsComponent.h"
#include "settings/ThemeSettings.h"
#include "support/ScreenCapture.h"
#include "support/Snapshot.h"
#include "support/WindowStacking.h"

using journey::findChild;

namespace
{
    // The theme colours a theme file gives, by colour index.
    std::map<int, juce::uint32> coloursOf (const juce::File& themeFile)
    {
        std::map<int, juce::uint32> colours;
        if (auto xml = SafeXmlReader::parse (themeFile, ThemeFiles::maxFileBytes))
            for (auto* c : xml->getChildWithTagNameIterator ("COLOR"))
                if (const int index = ThemeColourTable::indexOf (c->getStringAttribute ("name")); index >= 0)
                    colours[index] = ThemeColourTable::parseHex (c->getStringAttribute ("color"));
        return colours;
    }

    // The first button at or below root whose text (its name, for the key buttons) is text.
    juce::Button* buttonWithText (juce::Component& root, const juce::String& text)
    {
        if (auto* b = dynamic_cast<juce::Button*> (&root); b != nullptr && (b->getButtonText() == text || b->getName() == text))
            return b;
        for (auto* child : root.getChildren())
            if (auto* b = buttonWithText (*child, text))
                return b;
        return nullptr;
    }

    juce::TreeViewItem* subItemNamed (juce::TreeViewItem& parent, const juce::String& uniqueName)
    {
        for (int i = 0; i < parent.getNumSubItems(); ++i)
            if (auto* item = parent.getSubItem (i); item->getUniqueName() == uniqueName)
                return item;
        return nullptr;
    }
}

class SettingsJourney : public Journey
{
protected:
    void TearDown() override
    {
        // The settings outlive this test in the process's sandbox: later tests start from the defaults.
        if (app != nullptr)
        {
            SettingsDialog::closeOpenDialog();
            // The window's dismissal comes on the message loop and reports to
            // the application: it runs now, before the application goes.
            runFor (100);
            auto* settings = app->GetAppSettings();
            settings->settingsTree.removeProperty (IDs::ThemeFilename, nullptr);
            settings->windowPosTree.removeProperty (SettingsKeys::SettingsDlg, nullptr);
            settings->windowPosTree.removeProperty (SettingsKeys::SettingsDlg_ActiveTab, nullptr);
            app->getCommandManager().getKeyMappings()->resetToDefaultMappings();
        }
        Journey::TearDown();
    }

    // A key as the window system delivers it: to the focused component and up
    // through the main window's key listeners, where the key mappings sit.
    void pressKey (const juce::KeyPress& key)
    {
        ASSERT_NE (window().getPeer(), nullptr);
        window().getPeer()->handleKeyPress (key);
        runFor (50);
    }

    float speed() { return app->dspModel.speed.get(); }
};

TEST_F (SettingsJourney, ChosenThemeAndChangedKeyMappingPersistAcrossARestart)
{
    const auto chosenName = juce::String ("In the Navy");
    const auto newKey = juce::KeyPress ('u', juce::ModifierKeys(), 'u');
    const auto oldKey = juce::KeyPress ('2', juce::ModifierKeys(), '2');
    auto* mappings = app->getCommandManager().getKeyMappings();
    ASSERT_EQ (mappings->findCommandForKeyPress (oldKey), CommandIDs::setSpeed075);
    ASSERT_EQ (mappings->findCommandForKeyPress (newKey), 0) << "the new key must be free";

    auto* dialog = openSettings();
    ASSERT_NE (dialog, nullptr);

    // Themes page: the theme's row clicked in the list, then Load.
    auto* themes = dynamic_cast<ThemeSettings*> (showSettingsPage (*dialog, SettingsDialog::themesTab));
    ASSERT_NE (themes, nullptr);
    const int row = themes->listModel.names.indexOf (chosenName);
    ASSERT_GE (row, 0) << themes->listModel.names.joinIntoString (", ");
    const auto chosenFile = themes->theme.themeFiles[row];
    const auto expected = coloursOf (chosenFile);
    ASSERT_EQ ((int) expected.size(), ThemeColourTable::numColours);
    ASSERT_NE (journey::colourInForce (ThemeColourTable::surface0), expected.at (ThemeColourTable::surface0))
        << "the chosen theme must differ from the one in force";

    juce::Component* rowComponent = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (rowComponent = journey::listRow (themes->list, row)) != nullptr; }));
    journey::click (*rowComponent);
    ASSERT_EQ (themes->list.getSelectedRow(), row);
    themes->loadButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return journey::colourInForce (ThemeColourTable::surface0) == expected.at (ThemeColourTable::surface0); }))
        << "Load did not apply the theme";
    runFor (100);
    EXPECT_TRUE (journey::saveSnapshot (*dialog, "settings-themes-page").existsAsFile());

    // Key Commands page: the key of "Set speed = 0.75" changed through its
    // button's menu, the new key pressed into the window that waits for it.
    auto* keysPage = showSettingsPage (*dialog, SettingsDialog::keyCommandsTab);
    ASSERT_NE (dynamic_cast<KeystrokSettingsComponent*> (keysPage), nullptr);
    auto* tree = findChild<juce::TreeView> (*keysPage);
    ASSERT_NE (tree, nullptr);
    ASSERT_NE (tree->getRootItem(), nullptr);
    auto* tools = subItemNamed (*tree->getRootItem(), "Tools_cat");
    ASSERT_NE (tools, nullptr);
    tools->setOpen (true);
    auto* item = subItemNamed (*tools, juce::String ((int) CommandIDs::setSpeed075) + "_id");
    ASSERT_NE (item, nullptr);
    tree->scrollToKeepItemVisible (item);
    juce::Component* row75 = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (row75 = tree->getItemComponent (item)) != nullptr; }));
    auto* keyButton = buttonWithText (*row75, oldKey.getTextDescription());
    ASSERT_NE (keyButton, nullptr) << "no button for the old key";
    keyButton->triggerClick();
    ASSERT_TRUE (journey::chooseFromOpenMenu ({ "Change this key-mapping" }));

    juce::AlertWindow* keyWindow = nullptr;
    ASSERT_TRUE (runUntil ([&] {
        keyWindow = journey::findOnDesktop<juce::AlertWindow>();
        return keyWindow != nullptr && keyWindow->isCurrentlyModal();
    }));
    // The window takes the key as its keyboard focus would deliver it.
    EXPECT_TRUE (static_cast<juce::Component*> (keyWindow)->keyPressed (newKey));
    auto* ok = buttonWithText (*keyWindow, "OK");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return mappings->findCommandForKeyPress (newKey) == CommandIDs::setSpeed075; }))
        << "the new key was not assigned";
    EXPECT_EQ (mappings->findCommandForKeyPress (oldKey), 0) << "the page replaced the old key";

    // The page rebuilds its rows after a change: the items found before are gone.
    tools = subItemNamed (*tree->getRootItem(), "Tools_cat");
    ASSERT_NE (tools, nullptr);
    item = subItemNamed (*tools, juce::String ((int) CommandIDs::setSpeed075) + "_id");
    ASSERT_NE (item, nullptr);
    tree->scrollToKeepItemVisible (tree->getRootItem()->getSubItem (0));
    tree->scrollToKeepItemVisible (item);
    runFor (100);
    EXPECT_TRUE (journey::saveSnapshot (*dialog, "settings-key-commands-page").existsAsFile());
    ASSERT_TRUE (closeDialog (*dialog, true));
    ASSERT_TRUE (runUntil ([] { return SettingsDialog::getOpenDialog() == nullptr; }));
    EXPECT_EQ (app->GetAppSettings()->settingsTree[IDs::ThemeFilename].toString(), chosenFile.getFileName());

    restart();

    EXPECT_EQ (app->GetAppSettings()->settingsTree[IDs::ThemeFilename].toString(), chosenFile.getFileName());
    for (auto& [index, colour] : expected)
        EXPECT_EQ (journey::colourInForce (index), colour) << ThemeColourTable::name (index);

    mappings = app->getCommandManager().getKeyMappings();
    EXPECT_EQ (mappings->findCommandForKeyPress (newKey), CommandIDs::setSpeed075);
    EXPECT_EQ (mappings->findCommandForKeyPress (oldKey), 0);

    // The keys as typed in the main window, on an open song.
    openSong ("keys", 2.0);
    ASSERT_TRUE (waitForAnalysis());
    ASSERT_FLOAT_EQ (speed(), 1.0f);
    pressKey (oldKey);
    EXPECT_FLOAT_EQ (speed(), 1.0f) << "the replaced key still sets the speed";
    pressKey (newKey);
    EXPECT_TRUE (runUntil ([&] { return speed() == 0.75f; })) << "the new key did not set the speed: " << speed();

    runFor (200);
    EXPECT_TRUE (journey::saveSnapshot (window(), "settings-main-window-after-restart").existsAsFile());
    EXPECT_TRUE (prompt.asked.empty()) << prompt.asked.front().title << ": " << prompt.asked.front().message;
}

TEST_F (SettingsJourney, CancelInTheThemeEditorPutsTheSettingsWindowBackInItsColours)
{
    auto* dialog = openSettings();
    ASSERT_NE (dialog, nullptr);
    auto* themes = dynamic_cast<ThemeSettings*> (showSettingsPage (*dialog, SettingsDialog::themesTab));
    ASSERT_NE (themes, nullptr);
    runFor (200);
    // The pixels of the Settings window on screen in the colour every theme
    // colour is edited to: what the window last painted, as the user sees it.
    const auto picked = juce::Colour (0xff20c040);
    auto pixelsInPicked = [&]
    {
        const auto image = testenv::captureScreen (dialog->getScreenBounds());
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y) == picked ? 1 : 0;
        return count;
    };
    ASSERT_TRUE (testenv::captureScreen (dialog->getScreenBounds()).isValid()) << "the screen cannot be read";
    ASSERT_EQ (pixelsInPicked(), 0) << "a theme already has the edit colour";

    themes->editButton.triggerClick();
    juce::DialogWindow* editor = nullptr;
    ASSERT_TRUE (runUntil ([&] {
        editor = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        return editor != nullptr && editor->getName() == "Theme Editor" && editor->isShowing();
    }, 5000));
    // Every colour picked anew, as the editor's swatches write them.
    for (const auto& name : themes->theme.getColourNames())
        themes->theme.getColourAsValue (name) = picked.toDisplayString (true);
    runFor (300);
    // The user moves the editor aside to look: the part of the Settings window
    // it uncovers paints itself in the edited colours.
    editor->setTopLeftPosition (dialog->getScreenX() + dialog->getWidth() - 150, editor->getScreenY());
    // Once the uncovered part has painted itself (the editor's trail shows until then).
    runFor (800);
    ASSERT_GT (pixelsInPicked(), 1000) << "the edit did not reach the settings window";
    testenv::writePng (testenv::captureScreen (dialog->getScreenBounds()), testenv::snapshotFile ("settings-theme-edited.png"));

    auto* panel = findChild<DialogPanelWithOkClose> (*editor);
    ASSERT_NE (panel, nullptr);
    const juce::Component::SafePointer<juce::Component> editorWindow (editor);
    panel->cancelButton.triggerClick();
    // The Settings window, itself modal, is in front again.
    ASSERT_TRUE (runUntil ([&] { return editorWindow == nullptr && juce::Component::getCurrentlyModalComponent() == dialog; }, 5000));
    EXPECT_TRUE (runUntil ([&] { return pixelsInPicked() == 0; }, 3000))
        << "the settings window kept edited colours in " << pixelsInPicked() << " pixels";
    testenv::writePng (testenv::captureScreen (dialog->getScreenBounds()), testenv::snapshotFile ("settings-theme-cancelled.png"));
}

// The theme editor stays in front of the Settings window it was opened from
// when the user clicks another program's window and then back on the Settings
// window: clicks as the window system and its window manager hand them out.
TEST_F (SettingsJourney, TheThemeEditorStaysAboveTheSettingsWindowAfterAClickElsewhere)
{
    for (auto* tool : { "/usr/bin/xdotool", "/usr/bin/xmessage", "/usr/bin/xprop" })
        if (! juce::File (tool).existsAsFile())
            GTEST_SKIP() << "needs " << tool << " (scripts/setup.sh installs it)";

    auto run = [this] (const juce::StringArray& args)
    {
        juce::ChildProcess process;
        if (! process.start (args))
            return juce::String();
        juce::String output;
        runUntil ([&] { output += process.readAllProcessOutput(); return ! process.isRunning(); }, 20000);
        return output + process.readAllProcessOutput();
    };
    auto clickAt = [&] (juce::Point<int> p)
    {
        run ({ "/usr/bin/xdotool", "mousemove", "--sync", juce::String (p.x), juce::String (p.y), "click", "1" });
        runFor (600);
    };

    auto* dialog = openSettings();
    ASSERT_NE (dialog, nullptr);
    // Where this user keeps it: off to the left, so part of it shows beside the editor.
    dialog->setTopLeftPosition (20, 40);
    auto* themes = dynamic_cast<ThemeSettings*> (showSettingsPage (*dialog, SettingsDialog::themesTab));
    ASSERT_NE (themes, nullptr);
    runFor (500);

    clickAt (themes->editButton.getScreenBounds().getCentre());
    juce::DialogWindow* editor = nullptr;
    ASSERT_TRUE (runUntil ([&] {
        editor = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        return editor != nullptr && editor->getName() == "Theme Editor" && editor->isShowing();
    }, 5000));
    const juce::Component::SafePointer<juce::Component> editorWindow (editor);
    runFor (500);
    ASSERT_TRUE (testenv::stackedAbove (*editor, *dialog)) << "the editor opened behind the Settings window";
    // A part of the Settings window the editor leaves free.
    const auto settingsArea = dialog->getScreenBounds(), editorArea = editor->getScreenBounds();
    ASSERT_LT (settingsArea.getX(), editorArea.getX() - 20) << "the editor hides the whole Settings window";
    const juce::Point<int> backOnSettings (settingsArea.getX() + 10, settingsArea.getCentreY());

    // Another program's window, clicked; then the Settings window, clicked.
    juce::ChildProcess other;
    ASSERT_TRUE (other.start ({ "/usr/bin/xmessage", "-geometry", "360x160+1400+200", "Another program" }));
    juce::String otherId;
    runUntil ([&] {
        otherId = run ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--classname", "xmessage" }).trim();
        return otherId.isNotEmpty();
    }, 10000);
    ASSERT_TRUE (otherId.isNotEmpty()) << "the other program's window did not show";
    otherId = juce::StringArray::fromLines (otherId)[0];
    const auto geometry = juce::StringArray::fromLines (run ({ "/usr/bin/xdotool", "getwindowgeometry", "--shell", otherId }));
    auto valueOf = [&] (const juce::String& key)
    {
        for (const auto& line : geometry)
            if (line.startsWith (key + "="))
                return line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        return 0;
    };
    clickAt ({ valueOf ("X") + valueOf ("WIDTH") / 2, valueOf ("Y") + 20 });
    EXPECT_FALSE (dialog->isActiveWindow() || editor->isActiveWindow()) << "the click outside did not take the focus";

    clickAt (backOnSettings);
    runFor (500);
    const auto file = testenv::snapshotFile ("settings-theme-editor-after-click-outside.png");
    testenv::writePng (testenv::captureScreen (settingsArea.getUnion (editorArea).expanded (10)), file);
    EXPECT_TRUE (editorWindow != nullptr && juce::Component::getCurrentlyModalComponent() == editor);
    EXPECT_TRUE (testenv::stackedAbove (*editor, *dialog)) << "the theme editor fell behind the Settings window";
    EXPECT_TRUE (testenv::stackedAbove (*editor, window())) << "the theme editor fell behind the main window";

    other.kill();
    closeDialog (*editor, false);
}
