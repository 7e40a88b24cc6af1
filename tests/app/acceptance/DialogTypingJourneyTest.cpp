// A musician types into each dialog that asks for text, on the keyboard as
// the window system delivers it: the text lands in the dialog's field and
// nowhere else (not in the main window's shortcut keys), and Return or Ok
// uses what was typed.
#include "JourneyFixture.h"

#include "application/RightSidebarContent.h"
#include "browser/FileBrowser.h"
#include "browser/FileListBoxItem.h"
#include "core/FileDialog.h"
#include "browser/PlaylistPropertiesDialog.h"
#include "browser/SongInfoDialog.h"
#include "lyricview/LyricImportDialog.h"
#include "lyricview/LyricTitleAlbumArtistDialog.h"
#include "markers/EditMarkerDialogWindow.h"
#include "practice/KeyTrainerComponent.h"
#include "practice/KeyTrainerDialog.h"
#include "markers/MarkerEditControl.h"
#include "views/MarkerTrack.h"

using journey::findChild;

class DialogTyping : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (! juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs xdotool (scripts/setup.sh installs it)";
        prompt.yesNoCancelAnswers.assign (8, UserPrompt::Answer::no);
    }

    // Keys typed on the keyboard: they go to the window the window system has active.
    void type (const juce::StringArray& xdotoolArgs)
    {
        juce::ChildProcess xdotool;
        juce::StringArray args { "/usr/bin/xdotool" };
        args.addArray (xdotoolArgs);
        ASSERT_TRUE (xdotool.start (args, 0));
        runUntil ([&] { return ! xdotool.isRunning(); }, 20000);
        runFor (300);
    }
    void typeText (const juce::String& text) { type ({ "type", "--delay", "40", text }); }
    void pressKey (const juce::String& key) { type ({ "key", key }); }

    // The modal dialog holding a T, once it is up and has had time to be activated.
    template <typename T>
    T* modalDialog (DialogPanelWithOkClose** panel = nullptr)
    {
        T* content = nullptr;
        runUntil ([&] {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            content = modal != nullptr ? findChild<T> (*modal) : nullptr;
            if (panel != nullptr)
                *panel = modal != nullptr ? findChild<DialogPanelWithOkClose> (*modal) : nullptr;
            return content != nullptr && content->isShowing();
        }, 5000);
        // Keys go to the active window: a user types once the dialog is in front.
        runUntil ([&] {
            auto* window = content != nullptr ? dynamic_cast<juce::TopLevelWindow*> (content->getTopLevelComponent()) : nullptr;
            return window != nullptr && window->isActiveWindow();
        }, 5000);
        waitForCaret (content);
        return content;
    }

    // A user types once the caret shows: a text field of the dialog has the keyboard.
    void waitForCaret (juce::Component* inside)
    {
        auto* window = inside != nullptr ? inside->getTopLevelComponent() : nullptr;
        runUntil ([window] {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return window != nullptr && dynamic_cast<juce::TextEditor*> (focused) != nullptr && window->isParentOf (focused);
        }, 5000);
        runFor (300);
    }

    bool playing() { return app->transportModel.playState.get() == PlayState::playing; }

    // The key trainer's settings, opened by its setup button on an analysed
    // song with a loop, in front and its key list open for typing.
    KeyTrainerDialog* openKeyTrainerSettings()
    {
        const auto wav = folder.getChildFile ("keys.wav");
        if (! testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").copyFileTo (wav) || ! app->openAudioFile (wav, false)
            || ! waitForSwitch() || ! waitForAnalysis())
            return nullptr;
        auto* trainer = findChild<KeyTrainerComponent> (window());
        if (trainer == nullptr)
            return nullptr;
        // The trainer works on a loop.
        app->transportModel.loopRegion = juce::Range<float> (2.0f, 4.0f);
        app->transportModel.SetLooping (true);
        if (! runUntil ([trainer] { return trainer->isEnabled() && trainer->setupButton.isEnabled(); }, 10000))
            return nullptr;
        trainer->setupButton.triggerClick();
        KeyTrainerDialog* settings = nullptr;
        if (! runUntil ([&] {
                for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows() && settings == nullptr; ++i)
                    settings = findChild<KeyTrainerDialog> (*juce::TopLevelWindow::getTopLevelWindow (i));
                return settings != nullptr && settings->isShowing();
            }, 5000))
            return nullptr;
        auto* settingsWindow = dynamic_cast<juce::TopLevelWindow*> (settings->getTopLevelComponent());
        if (! runUntil ([&] { return settingsWindow->isActiveWindow(); }, 5000))
            return nullptr;
        waitForCaret (settings);
        return settings;
    }

    // The key list as it stands in the combo box's own field while being edited.
    static juce::String typedKeys (KeyTrainerDialog& settings)
    {
        auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        return field != nullptr && settings.sequenceCombo.isParentOf (field) ? field->getText() : juce::String ("(no field)");
    }

    // Ok clicked with the mouse.
    void clickOk (juce::Component& dialogWindow)
    {
        auto* panel = findChild<DialogPanelWithOkClose> (dialogWindow);
        ASSERT_NE (panel, nullptr);
        const auto ok = panel->okButton.getScreenBounds().getCentre();
        type ({ "mousemove", juce::String (ok.x), juce::String (ok.y), "click", "1" });
    }

    void TearDown() override
    {
        // A dialog a failed step left open must not block the tests after this one.
        for (int i = 0; i < 5 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            runFor (100);
        }
        Journey::TearDown();
    }
};

TEST_F (DialogTyping, EachTextDialogGetsWhatIsTyped)
{
    // A song with beats, so that its bars and sections are found and its tracks take the mouse.
    const auto wav = folder.getChildFile ("typing.wav");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").copyFileTo (wav));
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    auto song = current();
    ASSERT_NE (song, nullptr);
    ASSERT_TRUE (waitForAnalysis());

    // --- The lyric text import: lines typed, Return starts a new line, Ok imports them.
    ASSERT_TRUE (invoke (CommandIDs::importLyricText));
    DialogPanelWithOkClose* panel = nullptr;
    auto* importer = modalDialog<LyricImportDialog> (&panel);
    ASSERT_NE (importer, nullptr);
    journey::saveSnapshot (*importer->getTopLevelComponent(), "typing-lyric-import");
    const juce::Component::SafePointer<LyricImportDialog> stillOpen (importer);
    typeText ("Hello there");
    pressKey ("Return");
    typeText ("second line");
    ASSERT_NE (stillOpen, nullptr) << "Return closed the dialog";
    // The window system may hand the keys on a little later on a busy machine.
    EXPECT_TRUE (runUntil ([&] { return importer->textBox.getText() == "Hello there\nsecond line"; }, 5000)) << importer->textBox.getText();
    EXPECT_FALSE (playing()) << "the space reached the main window's keys";
    ASSERT_NE (panel, nullptr);
    journey::saveSnapshot (*importer->getTopLevelComponent(), "typing-lyric-import-typed");
    panel->okButton.triggerClick();
    ASSERT_TRUE (runUntil ([this] { return app->lyricModel.ExportText (false).contains ("second line"); }, 5000))
        << app->lyricModel.ExportText (false);

    // --- Song information: typed onto the end of the title, Return is Ok.
    ASSERT_TRUE (invoke (CommandIDs::songInfo));
    auto* info = modalDialog<SongInfoDialog>();
    ASSERT_NE (info, nullptr);
    const auto title = info->titleEditor.getText();
    typeText (" Live");
    // The window system may hand the keys on a little later on a busy machine.
    EXPECT_TRUE (runUntil ([&] { return info->titleEditor.getText() == title + " Live"; }, 5000)) << info->titleEditor.getText();
    pressKey ("Return");
    ASSERT_TRUE (runUntil ([this] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    EXPECT_EQ (current()->GetSongName(), title + " Live");

    // --- The track details asked before a lyric download: typed, then cancelled (no download here).
    ASSERT_TRUE (invoke (CommandIDs::downloadLyrics));
    auto* details = modalDialog<LyricTitleAlbumArtistDialog>();
    ASSERT_NE (details, nullptr);
    const auto proposed = details->titleEditor.getText();
    typeText (" for Two");
    // The window system may hand the keys on a little later on a busy machine.
    EXPECT_TRUE (runUntil ([&] { return details->titleEditor.getText() == proposed + " for Two"; }, 5000)) << details->titleEditor.getText();
    if (auto* detailsPanel = findChild<DialogPanelWithOkClose> (*details->getTopLevelComponent()))
        detailsPanel->cancelButton.triggerClick();
    ASSERT_TRUE (runUntil ([this] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));

    // --- A section's name in its edit window, opened by a double-click on the section.
    showChordAndSectionTracks();
    auto* sections = app->workArea->getMarkerTrack (WaveformWorkArea::sectionTrack);
    ASSERT_NE (sections, nullptr);
    ASSERT_GE (sections->getNumMarkers(), 1);
    // The tracks take the mouse once the analysis has filled them.
    ASSERT_TRUE (runUntil ([sections] { return sections->isEnabled() && sections->isShowing(); }, 30000));
    const juce::Point<float> at ((float) sections->timeToX (0.5), (float) sections->getHeight() / 2.0f);
    sections->mouseDown (journey::mouseEvent (*sections, at, juce::ModifierKeys::leftButtonModifier));
    sections->mouseUp (journey::mouseEvent (*sections, at, juce::ModifierKeys::leftButtonModifier));
    sections->mouseDoubleClick (journey::mouseEvent (*sections, at, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_TRUE (runUntil ([sections] { return sections->getEditDialog() != nullptr && sections->getEditDialog()->isShowing(); }, 10000));
    waitForCaret (sections->getEditDialog());
    typeText ("Chorus");
    const auto section = sections->getMarker (0)->state;
    EXPECT_TRUE (runUntil ([&section] { return section[IDs::markerText].toString() == "Chorus"; }, 3000))
        << section[IDs::markerText].toString();
    EXPECT_FALSE (playing());
    if (auto* window = dynamic_cast<EditMarkerDialogWindow*> (sections->getEditDialog()))
        window->closeButtonPressed();
    runFor (200);

    // --- A new playlist named as typed, from the file browser's menu.
    const auto music = folder.getChildFile ("Music");
    const auto playlistsFolder = folder.getChildFile ("Playlists");
    playlistsFolder.createDirectory();
    writeTestWav (music.getChildFile ("alpha.wav"), 1.0);
    auto& settingsTree = app->GetAppSettings()->settingsTree;
    settingsTree.setProperty (IDs::PlaylistDir, playlistsFolder.getFullPathName(), nullptr);
    settingsTree.setProperty (IDs::AudioDir, music.getFullPathName(), nullptr);
    auto* side = findChild<RightSidebarContent> (window());
    ASSERT_NE (side, nullptr);
    if (! side->isShowing())
        invoke (CommandIDs::toggleSidePanel);
    ASSERT_TRUE (runUntil ([side] { return side->isShowing() && side->getWidth() > 100; }, 3000));
    side->getTabbedButtonBar().getTabButton (0)->triggerClick();
    auto& browser = side->browserPage;
    browser.getTabButton (FileBrowser::audioTab).triggerClick();
    auto& box = browser.getBrowser().getListBox();
    ASSERT_TRUE (runUntil ([&] { return box.getNumRows() == 1 && box.getComponentForRowNumber (0) != nullptr; }, 5000));
    auto* row = dynamic_cast<FileListBoxItem*> (box.getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);
    row->mouseDown (journey::mouseEvent (*row, { 10.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    row->mouseDown (journey::mouseEvent (*row, { 10.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (journey::chooseFromOpenMenu ({ "Add to playlist", "Create new playlist..." }));
    auto* properties = modalDialog<PlaylistPropertiesDialog>();
    ASSERT_NE (properties, nullptr);
    typeText ("Evening Set");
    // The window system may hand the keys on a little later on a busy machine.
    EXPECT_TRUE (runUntil ([&] { return properties->nameEditor.getText() == "Evening Set"; }, 5000)) << properties->nameEditor.getText();
    journey::saveSnapshot (*properties->getTopLevelComponent(), "typing-new-playlist");
    pressKey ("Return");
    ASSERT_TRUE (runUntil ([&] { return playlistsFolder.getChildFile ("Evening Set.tfpl").existsAsFile(); }, 5000));
    EXPECT_FALSE (playlistsFolder.getChildFile ("playlist.tfpl").exists());
    EXPECT_FALSE (playing());
}

// The key trainer's settings open with the key list ready for typing.
TEST_F (DialogTyping, KeyTrainerSettingsTakeTheKeyList)
{
    auto* settings = openKeyTrainerSettings();
    ASSERT_NE (settings, nullptr);
    auto* settingsWindow = settings->getTopLevelComponent();
    journey::saveSnapshot (*settingsWindow, "typing-key-trainer");
    typeText ("D G A");
    EXPECT_TRUE (runUntil ([&] { return typedKeys (*settings) == "D G A"; }, 5000)) << typedKeys (*settings);
    journey::saveSnapshot (*settingsWindow, "typing-key-trainer-typed");
    EXPECT_FALSE (playing()) << "the space reached the main window's keys";
    // One click on Ok, with the mouse, takes the list as typed.
    clickOk (*settingsWindow);
    ASSERT_TRUE (runUntil ([this] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    EXPECT_EQ (app->keyTrainerModel.keySequence.get(), "D G A");
}

TEST_F (DialogTyping, KeyTrainerSettingsRefuseAMistypedKeyListStillBeingTyped)
{
    auto* settings = openKeyTrainerSettings();
    ASSERT_NE (settings, nullptr);
    const auto before = app->keyTrainerModel.keySequence.get();
    const juce::Component::SafePointer<juce::Component> settingsWindow (settings->getTopLevelComponent());
    typeText ("D H");
    ASSERT_TRUE (runUntil ([&] { return typedKeys (*settings) == "D H"; }, 5000)) << typedKeys (*settings);
    // Ok clicked with the list still in its field: the check sees the typed
    // list, warns and keeps the dialog open.
    prompt.asked.clear();
    clickOk (*settingsWindow);
    ASSERT_TRUE (runUntil ([this] { return ! prompt.asked.empty(); }, 5000)) << "no warning";
    EXPECT_EQ (prompt.asked[0].title, "Invalid Key Entered");
    EXPECT_TRUE (prompt.asked[0].message.startsWith ("'H' is NOT a valid Key.")) << prompt.asked[0].message;
    runFor (300);
    ASSERT_NE (settingsWindow, nullptr) << "the dialog closed";
    EXPECT_TRUE (settingsWindow->isShowing());
    EXPECT_EQ (app->keyTrainerModel.keySequence.get(), before);
    journey::saveSnapshot (*settingsWindow, "typing-key-trainer-refused");

    // The list is open again, selected, for the mended keys.
    typeText ("E F");
    ASSERT_TRUE (runUntil ([&] { return typedKeys (*settings) == "E F"; }, 5000)) << typedKeys (*settings);
    clickOk (*settingsWindow);
    ASSERT_TRUE (runUntil ([this] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    EXPECT_EQ (app->keyTrainerModel.keySequence.get(), "E F");
    EXPECT_EQ (prompt.asked.size(), 1u);
}

// The menus without the mouse: F10 opens the first menu and Escape closes it,
// Alt and a menu's first letter opens that menu, and the arrow keys and Return
// choose an item, so a song is opened from the keyboard alone. A letter whose
// Alt shortcut is a command (Alt+B, the bottom panel) keeps its command.
TEST_F (DialogTyping, MenusOpenFromTheKeyboard)
{
    window().toFront (true);
    ASSERT_TRUE (runUntil ([this] { return window().isActiveWindow(); }, 5000));
    auto menuShows = [] (const juce::String& item) { return journey::openMenuItem (item) != nullptr; };

    pressKey ("F10");
    EXPECT_TRUE (runUntil ([&] { return menuShows ("Open audio file..."); }, 3000)) << "F10 opens File";
    pressKey ("Escape");
    EXPECT_TRUE (runUntil ([&] { return ! menuShows ("Open audio file..."); }, 3000));

    pressKey ("alt+v");
    EXPECT_TRUE (runUntil ([&] { return menuShows ("Lyric track"); }, 3000)) << "Alt+V opens View";
    pressKey ("Escape");
    EXPECT_TRUE (runUntil ([&] { return ! menuShows ("Lyric track"); }, 3000));

    auto& bottomShown = window().getMainComponent()->workspace->bottomPanelVisible;
    const bool shownBefore = bottomShown.get();
    pressKey ("alt+b");
    EXPECT_TRUE (runUntil ([&] { return bottomShown.get() != shownBefore; }, 3000)) << "Alt+B stays the bottom panel's key";
    EXPECT_FALSE (menuShows ("Halve BPM"));
    pressKey ("alt+b");
    EXPECT_TRUE (runUntil ([&] { return bottomShown.get() == shownBefore; }, 3000));

    const auto wav = writeTestWav (folder.getChildFile ("typed.wav"), 2.0);
    prompt.fileAnswers.push_back (wav);
    pressKey ("alt+f");
    ASSERT_TRUE (runUntil ([&] { return menuShows ("Open audio file..."); }, 3000));
    journey::saveSnapshot (*journey::openMenuItem ("Open audio file...")->getComponent().getTopLevelComponent(), "keyboard-file-menu");
    pressKey ("Down");
    pressKey ("Return");
    ASSERT_TRUE (runUntil ([&] { return current() != nullptr && current()->GetAudioFile() == wav.getFullPathName(); }, 10000))
        << "Open audio file... chosen with Down and Return";
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_EQ (prompt.asked.front().kind, "open");
}

// The file dialogs from the keyboard: the name typed at once lands in the name
// field, Return takes it, and Escape cancels.
TEST_F (DialogTyping, FileDialogsTakeATypedName)
{
    for (auto name : { "tune.wav", "other.wav" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
    struct Case
    {
        FileDialog::Kind kind;
        const char* typed;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        { FileDialog::Kind::open, "tune.wav", "Return", 1 },
        { FileDialog::Kind::save, "new.beats", "Return", 1 },
        { FileDialog::Kind::open, "tune.wav", "Escape", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed + juce::String (" ") + c.key);
        FileDialog dialog (c.kind, "Choose", folder, "*.wav;*.beats");
        int result = -1;
        dialog.show ([&result] (int r) { result = r; });
        auto& box = dialog.dialogBox();
        ASSERT_TRUE (runUntil ([&] { return box.isActiveWindow(); }, 5000));
        waitForCaret (&box);
        ASSERT_NE (dialog.nameField(), nullptr);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), dialog.nameField());
        typeText (c.typed);
        EXPECT_EQ (dialog.nameField()->getText(), c.typed);
        if (c.kind == FileDialog::Kind::save)
            journey::saveSnapshot (box, "file-dialog-typed-name");
        pressKey (c.key);
        ASSERT_TRUE (runUntil ([&] { return result != -1; }, 5000));
        EXPECT_EQ (result, c.expected);
        if (c.expected == 1)
        {
            EXPECT_EQ (dialog.result(), folder.getChildFile (c.typed));
        }
    }
}

TEST_F (DialogTyping, AFocusedBrowserListLeavesTheCommandKeysToTheWindow)
{
    const auto music = folder.getChildFile ("Music");
    for (auto name : { "alpha", "bravo", "charlie" })
        writeTestWav (music.getChildFile (juce::String (name) + ".wav"), 1.0);
    ASSERT_TRUE (app->openAudioFile (music.getChildFile ("alpha.wav"), false));
    ASSERT_TRUE (waitForSwitch());
    app->GetAppSettings()->settingsTree.setProperty (IDs::AudioDir, music.getFullPathName(), nullptr);

    auto* side = findChild<RightSidebarContent> (window());
    ASSERT_NE (side, nullptr);
    if (! side->isShowing())
    {
        ASSERT_TRUE (invoke (CommandIDs::toggleSidePanel));
    }
    ASSERT_TRUE (runUntil ([side] { return side->isShowing() && side->getWidth() > 100; }, 3000));
    if (auto* tab = side->getTabbedButtonBar().getTabButton (0))
        tab->triggerClick();
    auto& browser = side->browserPage;
    browser.getTabButton (FileBrowser::audioTab).triggerClick();
    auto& box = browser.getBrowser().getListBox();
    ASSERT_TRUE (runUntil ([&] { return box.getNumRows() == 3 && box.getComponentForRowNumber (0) != nullptr; }, 5000));

    // A click on the first row gives the list the keyboard (on a busy
    // machine the window may take the click before it is active: then the
    // list is given the keyboard as the click would).
    const auto row = box.getComponentForRowNumber (0)->getScreenBounds().getCentre();
    type ({ "mousemove", juce::String (row.x), juce::String (row.y), "click", "1" });
    ASSERT_TRUE (runUntil ([this] { return window().isActiveWindow(); }, 5000));
    if (! runUntil ([&] { auto* f = juce::Component::getCurrentlyFocusedComponent(); return f == &box || box.isParentOf (f); }, 2000))
        box.grabKeyboardFocus();
    ASSERT_TRUE (runUntil ([&] {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && (focused == &box || box.isParentOf (focused));
    }, 5000));
    journey::saveSnapshot (window(), "typing-browser-list-focused");

    // A letter finds a name; the commands' keys reach the window.
    pressKey ("c");
    EXPECT_TRUE (runUntil ([&] { return juce::File (box.getSelectedFile (0)).getFileName() == "charlie.wav"; }, 5000))
        << box.getSelectedFile (0);
    prompt.asked.clear();
    pressKey ("ctrl+o");
    EXPECT_TRUE (runUntil ([this] { return ! prompt.asked.empty(); }, 5000)) << "Ctrl+O opened nothing";
    if (! prompt.asked.empty())
    {
        EXPECT_EQ (prompt.asked[0].kind, "open");
    }
    pressKey ("space");
    EXPECT_TRUE (runUntil ([this] { return playing(); }, 5000)) << "Space did not play";
    app->transportModel.SetPlayState (PlayState::paused);
    EXPECT_EQ (juce::File (box.getSelectedFile (0)).getFileName(), "charlie.wav");
}

// The keypad's digits are keys of their own: keypad 1 sets 0.1x where the
// digit row's 1 sets 1.0x, and keypad 5 to 9 set their speeds.
TEST_F (DialogTyping, KeypadDigitsSetTheKeypadSpeeds)
{
    const auto wav = folder.getChildFile ("keypad.wav");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").copyFileTo (wav));
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return window().isActiveWindow(); }, 5000));

    struct Case { const char* key; double speed; };
    const Case cases[] = { { "KP_1", 0.1 }, { "1", 1.0 }, { "KP_5", 0.5 }, { "KP_9", 0.9 }, { "2", 0.75 },
                           { "KP_6", 0.6 }, { "KP_0", 1.0 }, { "KP_4", 0.4 } };
    for (const auto& c : cases)
    {
        pressKey (c.key);
        EXPECT_TRUE (runUntil ([&] { return std::abs (app->dspModel.speed.get() - c.speed) < 1e-6; }, 5000))
            << c.key << " gave " << app->dspModel.speed.get();
    }
}

// Open Song takes a song package as one song: clicked and Return, double-
// clicked, clicked and Open, or its name typed and Return opens the song
// inside it, where a plain folder beside it (or a package without its song)
// is still gone into. The real
// dialog is up in its own modal loop meanwhile, so the user is played from a
// thread of their own that looks at the windows on the message thread.
TEST_F (DialogTyping, OpenSongOpensAPackageAsOneSong)
{
    app->GetAppSettings()->settingsTree.setProperty (IDs::SongDir, folder.getChildFile ("Songs").getFullPathName(), nullptr);
    auto ballad = openSong ("Ballad");
    ASSERT_NE (ballad, nullptr);
    ASSERT_EQ (ballad->save (false, false), juce::FileBasedDocument::savedOk);
    const auto songFile = ballad->getFile();
    const auto package = songFile.getParentDirectory();
    ASSERT_EQ (package.getFileName(), "Ballad.tfsong") << songFile.getFullPathName();
    ballad.reset();
    // Open Song starts in the folder the songs were saved in, with a plain folder beside them.
    const auto songs = package.getParentDirectory();
    ASSERT_TRUE (songs.getChildFile ("Live").createDirectory());
    // A package without its song file is only a folder.
    ASSERT_TRUE (songs.getChildFile ("Empty.tfsong").createDirectory());
    app->GetAppSettings()->settingsTree.setProperty (IDs::SongDir, songs.getFullPathName(), nullptr);

    enum class Gesture { clickAndReturn, doubleClick, clickAndOpen, typeAndReturn };
    struct Case
    {
        const char* what;
        juce::File row;
        Gesture gesture;
        bool opens;   // else the dialog goes into the row's folder
    };
    const Case cases[] = {
        { "package, Return", package, Gesture::clickAndReturn, true },
        { "package, double-click", package, Gesture::doubleClick, true },
        { "package, Open", package, Gesture::clickAndOpen, true },
        { "package, typed name", package, Gesture::typeAndReturn, true },
        { "folder, Return", songs.getChildFile ("Live"), Gesture::clickAndReturn, false },
        { "folder, double-click", songs.getChildFile ("Live"), Gesture::doubleClick, false },
        { "package without its song, Return", songs.getChildFile ("Empty.tfsong"), Gesture::clickAndReturn, false },
    };

    // On the message thread, from the user's thread.
    auto onMessageThread = [] (std::function<void()> f)
    {
        juce::MessageManager::getInstance()->callFunctionOnMessageThread (
            [] (void* p) -> void* { (*static_cast<std::function<void()>*> (p))(); return nullptr; }, &f);
    };
    auto waitFor = [&] (std::function<bool()> condition, int ms)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;;)
        {
            bool met = false;
            onMessageThread ([&] { met = condition(); });
            if (met)
                return true;
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::sleep (50);
        }
    };
    auto xdotool = [] (const juce::StringArray& args)
    {
        juce::ChildProcess process;
        juce::StringArray command { "/usr/bin/xdotool" };
        command.addArray (args);
        if (process.start (command, 0))
            process.waitForProcessToFinish (20000);
        juce::Thread::sleep (300);
    };
    auto dialog = [] { return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()); };
    auto browserIn = [] (juce::Component& box) { return findChild<juce::FileBrowserComponent> (box); };
    auto buttonIn = [] (juce::Component& in, const juce::String& text)
    {
        return testenv::findChild<juce::TextButton> (in, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    };

    // The application's own file dialog; the other questions (save the song
    // before another opens?) are answered by the script.
    struct OwnFileDialogs : ScriptedPrompt
    {
        juce::File chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns) override
        {
            asked.push_back ({ "open", title, {}, start });
            UserPrompt::set (nullptr);
            const auto chosen = UserPrompt::get().chooseFileToOpen (title, start, patterns);
            UserPrompt::set (this);
            return chosen;
        }
    } ownDialogs;
    ownDialogs.yesNoCancelAnswers.assign (32, UserPrompt::Answer::no);
    UserPrompt::set (&ownDialogs);
    struct Restore
    {
        ScriptedPrompt& fixture;
        ~Restore() { UserPrompt::set (&fixture); }
    } restore { prompt };

    // Another song is open before each case, so that the package's song is seen to open.
    auto other = openSong ("Other");
    ASSERT_NE (other, nullptr);
    ASSERT_EQ (other->save (false, false), juce::FileBasedDocument::savedOk);
    const auto otherFile = other->getFile();
    other.reset();

    bool snapshotTaken = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (current() == nullptr || current()->getFile() != otherFile)
        {
            ASSERT_NE (app->openSongFile (otherFile, 0), nullptr);
            ASSERT_TRUE (waitForSwitch());
        }

        // What the user saw, told back to the test.
        std::atomic<bool> done { false };
        bool shown = false, rowClicked = false, closedByGesture = false;
        juce::File rootAfter;
        std::thread user ([&] {
            shown = waitFor ([&] {
                auto* box = dialog();
                auto* field = juce::Component::getCurrentlyFocusedComponent();
                return box != nullptr && box->isActiveWindow() && dynamic_cast<juce::TextEditor*> (field) != nullptr
                       && box->isParentOf (field);
            }, 10000);
            // The row's place on screen once the folder is listed.
            juce::Point<int> row, open;
            if (shown)
                waitFor ([&] {
                    auto* box = dialog();
                    auto* browser = box != nullptr ? browserIn (*box) : nullptr;
                    auto* list = browser != nullptr ? dynamic_cast<juce::FileListComponent*> (browser->getDisplayComponent()) : nullptr;
                    if (list == nullptr || browser->getRoot() != songs)
                        return false;
                    auto* rows = list->getModel();
                    int index = -1;
                    for (int i = 0; rows != nullptr && i < rows->getNumRows() && index < 0; ++i)
                        if (rows->getNameForRow (i) == c.row.getFileName())
                            index = i;
                    if (index < 0)
                        return false;
                    row = list->localPointToGlobal (list->getRowPosition (index, true).getCentre());
                    if (auto* button = buttonIn (*box, "Open"))
                        open = button->getScreenBounds().getCentre();
                    if (! snapshotTaken)
                        journey::saveSnapshot (*box, "open-song-package-beside-folder");
                    snapshotTaken = true;
                    return true;
                }, 5000);
            if (row != juce::Point<int>())
            {
                const juce::StringArray at { "mousemove", juce::String (row.x), juce::String (row.y) };
                switch (c.gesture)
                {
                    case Gesture::clickAndReturn:
                    case Gesture::clickAndOpen:
                        xdotool (at);
                        xdotool ({ "click", "1" });
                        rowClicked = waitFor ([&] {
                            auto* box = dialog();
                            auto* list = box != nullptr ? browserIn (*box)->getDisplayComponent() : nullptr;
                            return list != nullptr && list->getSelectedFile (0) == c.row;
                        }, 5000);
                        if (! rowClicked)
                            break;
                        if (c.gesture == Gesture::clickAndReturn)
                        {
                            if (c.opens)
                                onMessageThread ([&] { journey::saveSnapshot (*dialog(), "open-song-package-selected"); });
                            xdotool ({ "key", "Return" });
                        }
                        else
                        {
                            xdotool ({ "mousemove", juce::String (open.x), juce::String (open.y) });
                            xdotool ({ "click", "1" });
                        }
                        break;
                    case Gesture::doubleClick:
                        xdotool (at);
                        xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" });
                        rowClicked = true;
                        break;
                    case Gesture::typeAndReturn:
                        xdotool ({ "type", "--delay", "40", c.row.getFileName() });
                        xdotool ({ "key", "Return" });
                        rowClicked = true;
                        break;
                }
            }
            closedByGesture = waitFor ([&] { return dialog() == nullptr; }, c.opens ? 5000 : 1500);
            onMessageThread ([&] {
                if (auto* box = dialog())
                    rootAfter = browserIn (*box)->getRoot();
                // Whatever is still up must not hold the test.
                if (auto* modal = juce::Component::getCurrentlyModalComponent())
                    modal->exitModalState (0);
            });
            done = true;
        });

        invoke (CommandIDs::openSongFile);
        // The user's thread may still be waiting for the message thread: it
        // ends by itself, each of its waits being bounded.
        while (! done.load())
            runUntil ([&] { return done.load(); }, 1000);
        user.join();

        ASSERT_TRUE (shown) << "Open Song did not come up with its name field ready";
        ASSERT_TRUE (rowClicked) << c.row.getFileName() << " was not found or not selected";
        ASSERT_TRUE (waitForSwitch());
        if (c.opens)
        {
            EXPECT_TRUE (closedByGesture) << "the dialog stayed open, in " << rootAfter.getFullPathName();
            ASSERT_NE (current(), nullptr);
            EXPECT_EQ (current()->getFile(), songFile);
        }
        else
        {
            EXPECT_FALSE (closedByGesture);
            EXPECT_EQ (rootAfter, c.row) << "the folder was not gone into: " << rootAfter.getFullPathName();
            ASSERT_NE (current(), nullptr);
            EXPECT_EQ (current()->getFile(), otherFile);
        }
    }
}
