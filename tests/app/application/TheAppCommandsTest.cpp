/*
 * Drives the application object's commands and checks what each one changes: flags, model values,
 * stored settings, prompts and windows. Some tests use a bare TheApp with its models registered,
 * adding a main window or audio engine by hand where one is needed; later ones use the whole
 * running application. Command ids go straight into perform(), or through ExplicitCommandState for
 * an explicit on or off, and results are read back from getCommandInfo, the models, the settings
 * tree or the private window pointers. The settings file is shared between tests, so the bare
 * harness deletes it before it builds its application. Tests that need a display, the JACK dummy
 * server or a readable window order skip themselves when it is missing.
 */
#include "core/CommandIDs.h"
#include "application/MainComponent.h"
#include "application/MainWindow.h"
#include "application/TheApp.h"
#include "document/AppSettings.h"
#include "core/ExplicitCommandState.h"
#include "song/SongDocument.h"
#include "lyricview/KaraokeWindow.h"
#include "look/AppTheme.h"
#include "settings/myAudioDeviceSelectorComponent.h"
#include "RunningAppFixture.h"

#include "support/TestAudioEngineHost.h"
#include "support/TestTransportHost.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/Snapshot.h"
#include "support/TestEnvironment.h"
#include "support/WindowStacking.h"

#include <gtest/gtest.h>

// Reaches the application object's private parts that start-up would fill.
class TheAppCommandsTestAccess
{
public:
    // These return the owning pointer by reference, so a test can install what start-up would have
    // made (a main window, an audio engine), destroy it with reset(), or see that the application
    // has let go of it.
    static std::unique_ptr<AppSettings>& settings (TheApp& app) { return app.settings; }
    static std::unique_ptr<AudioEngine>& audioEngine (TheApp& app) { return app.audioEngine; }
    static std::unique_ptr<MainWindow>& mainWindow (TheApp& app) { return app.mainWindow; }
    static std::unique_ptr<FloatingToolWindow>& karaokeWindow (TheApp& app) { return app.karaokeWindow; }
    static std::unique_ptr<FloatingToolWindow>& keyboardHelpWindow (TheApp& app) { return app.keyboardHelpWindow; }
    // The two dialogs are held through a weak pointer and not owned, so this gives null once the
    // dialog has been deleted. The audio settings test waits for exactly that.
    static juce::DialogWindow* aboutDialog (TheApp& app) { return app.aboutDialog.getComponent(); }
    static juce::DialogWindow* audioSettingsDialog (TheApp& app) { return app.audioSettingsDialog.getComponent(); }
};

namespace
{
using Access = TheAppCommandsTestAccess;
using Invocation = juce::ApplicationCommandTarget::InvocationInfo;

// An application object as start-up leaves it, before its window and
// audio: models made and registered, on settings that start from defaults.
struct AppHarness
{
    // Before the application object, which reads the settings when it is made.
    bool freshSettings = AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
    // Members are built in declaration order. Moved above freshSettings, this would start from
    // whatever the previous harness in the process had written.
    TheApp app;
    // Supplies paths for the recent-files entries. The files named in it are not created; the list
    // accepts them all the same.
    juce::File settingsFolder = testenv::makeTempFolder ("appcmds");

    AppHarness()
    {
        // Start-up goes no further than this, so the main window and audio engine pointers stay
        // null until a test fills them through Access.
        app.registerModels();
    }

    // Takes things down in order: tool windows and dialogs, then the main window, then the audio
    // device. The members, TheApp among them, are destroyed only after this body has run.
    ~AppHarness()
    {
        app.closeApplicationWindows();
        // Gives deferred work, such as the deletion of a dismissed dialog, a chance to run while
        // the application object still exists.
        testenv::runMessageLoopFor (20);
        Access::mainWindow (app).reset();
        // The engine is null unless a test installed one. Its device is closed here, before the
        // engine itself goes with the application object.
        if (auto& engine = Access::audioEngine (app); engine != nullptr && engine->getDeviceManager() != nullptr)
            engine->getDeviceManager()->closeAudioDevice();
    }

    // Dereferences without a check: the settings exist as soon as the application object has been
    // made.
    AppSettings& settings() { return *Access::settings (app); }

    // Calls the target directly and not through a command manager, so a greyed command still
    // reaches its handler. The test of trainer steps without a loop depends on that. The result
    // says whether the id was taken, not whether anything changed.
    bool perform (juce::CommandID id)
    {
        Invocation info (id);
        info.invocationMethod = Invocation::fromMenu;
        return app.perform (info);
    }

    // Asks for a definite state where perform() would flip. Asking twice for the same state leaves
    // the switch where it is.
    bool performWithState (juce::CommandID id, bool on)
    {
        return ExplicitCommandState::perform (app, id, on);
    }

    // Starts from a blank info whose flags are zero, so an id that getCommandInfo leaves untouched
    // reads as enabled, unticked and without a name. An "enabled" result therefore says little
    // about an unknown id.
    juce::ApplicationCommandInfo infoFor (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        app.getCommandInfo (id, info);
        return info;
    }

    // Greying is a set bit, so enabled means that isDisabled is clear.
    bool enabled (juce::CommandID id) { return (infoFor (id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; }
    bool ticked (juce::CommandID id) { return (infoFor (id).flags & juce::ApplicationCommandInfo::isTicked) != 0; }

    // Gives the beats model four entries with first values 0, 2, 4 and 6. That is enough for the
    // commands that stay greyed until there are bars.
    void giveBarLines()
    {
        auto bars = std::make_shared<BeatTimings>();
        for (int i = 0; i < 4; ++i)
            bars->push_back ({ 2.0f * (float) i, i, 1, 0 });
        app.beatsModel.replaceBarTimings (bars, false, nullptr, false);
    }

    // Reads the stored setting, not the window, and takes a missing property as off. Tests check
    // it beside the window pointer because the two can differ, as they do after shut-down.
    bool karaokeShown() { return (bool) settings().settingsTree.getProperty (IDs::KaraokeShown, false); }
};

// Bases are built left to right and destroyed in reverse, so the message loop base is in place
// before TheApp is made and until it is gone. Each test gets a new pair.
struct AppFixture : MessageLoopTest, AppHarness
{
};

} // namespace

// Pins down the exact command list: quit, then the application's own commands, then those of the
// beats and stems providers.
TEST_F (AppFixture, CommandListHoldsQuitTheOwnCommandsThenTheProvidersInOrder)
{
    using namespace CommandIDs;
    juce::Array<juce::CommandID> ids;
    app.getAllCommands (ids);

    juce::Array<juce::CommandID> expected { (juce::CommandID) juce::StandardApplicationCommandIDs::quit };
    // Here settings has to be qualified: inside the fixture the plain name would find the
    // harness's settings() method before the command id.
    expected.addArray (juce::Array<juce::CommandID> {
        openAudioFile, openSongFile, toggleKaraokeWindow, showKeyboardHelp, documentation, videoTutorials,
        checkForNewVersion, about, audioSettings, CommandIDs::settings, clearRecentFiles, toggleMetronome, toggleCountIn,
        metronomeOptions, metronomeOnPlay, togglePhraseTrainer, toggleKeyTrainer, phraseTrainerPreviousTempo,
        phraseTrainerNextTempo, keyTrainerPreviousKey, keyTrainerNextKey, windowSize1200x768, windowSize1920x1080,
        windowSize1366x768, windowSize1280x720,
        reRunAllAlgorithms, reAnalyzeSections, reAnalyzeBeats, reAnalyzeChords, reAnalyzeKey,
        halveBpm, doubleBpm, shiftBeatsLeft, shiftBeatsRight, editBarTimes, editAsFixedBpm, modifyBarsInLoop,
        toggleStemActivation, generateStems, saveStems, openStemsFolder,
        toggleStemMixer, enableStemMixer, disableStemMixer,
        stemTrackSolo1, stemTrackSolo2, stemTrackSolo3, stemTrackSolo4, stemTrackSolo5, stemTrackSolo6,
        stemTrackMute1, stemTrackMute2, stemTrackMute3, stemTrackMute4, stemTrackMute5, stemTrackMute6,
    });
    // Array equality compares order as well as content, so a command that is added, dropped or
    // moved shows up here and the expected list has to follow.
    EXPECT_EQ (ids, expected);

    // Every listed command is described by someone, so the manager can register it.
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&app);
    // The manager keeps one entry per id, so an equal count also shows that no id is listed twice.
    EXPECT_EQ (manager.getNumCommands(), expected.size());
    for (auto id : expected)
        EXPECT_TRUE (infoFor (id).shortName.isNotEmpty()) << juce::String::toHexString (id);

    // Samples from different groups: quit, a beats command and a stem mixer command, so the
    // descriptions are seen to come through from the providers too.
    EXPECT_EQ (infoFor (juce::StandardApplicationCommandIDs::quit).shortName, "Quit");
    EXPECT_EQ (infoFor (halveBpm).shortName, "Halve BPM");
    EXPECT_EQ (infoFor (toggleStemMixer).categoryName, "StemMixer");

    const auto karaoke = infoFor (toggleKaraokeWindow);
    EXPECT_EQ (karaoke.shortName, "Karaoke Lyrics Window");
    EXPECT_EQ (karaoke.categoryName, "View");
    ASSERT_EQ (karaoke.defaultKeypresses.size(), 1);
    EXPECT_EQ (karaoke.defaultKeypresses[0], juce::KeyPress ('k', juce::ModifierKeys::altModifier, 0));
}

// Runs a table in which each row makes its own application object, so state set for one row cannot
// reach the next.
TEST (TheAppCommands, StateRulesGreyAndTickTheApplicationCommands)
{
    using namespace CommandIDs;
    struct Case
    {
        const char* what;
        // May be empty, written {} in the table, which leaves the harness as it was built. Calling
        // an empty std::function throws, so the loop tests it first.
        std::function<void (AppHarness&)> setUp;
        juce::CommandID id;
        // Both flags are checked in every row, so a greyed command is also shown to be unticked.
        bool enabled, ticked;
    };
    // The greying rules read the transport's fields, so the set-ups assign them directly and need
    // no player.
    auto playingWithoutBars = [] (AppHarness& f) { f.app.transportModel.playState = PlayState::playing; };
    // The metronome commands need both halves. Playing without bars stays greyed, and so do bars
    // without a play state that implies a song; paused with bars is usable.
    auto pausedWithBars = [] (AppHarness& f) {
        f.app.transportModel.playState = PlayState::paused;
        f.giveBarLines();
    };
    auto looping = [] (AppHarness& f) { f.app.transportModel.isLooping = true; };

    // A trainer's switch needs only a loop, while its step commands need the loop and that trainer
    // switched on. Looping with just the phrase trainer enabled, for example, leaves
    // keyTrainerNextKey greyed. Rows that build on a shared set-up capture it by copy and call it
    // first.
    const std::vector<Case> cases {
        { "metronome greyed before beats, even while playing", playingWithoutBars, toggleMetronome, false, false },
        { "count-in greyed before beats", playingWithoutBars, toggleCountIn, false, false },
        { "metronome on play greyed before beats", playingWithoutBars, metronomeOnPlay, false, false },
        { "metronome options greyed before beats", playingWithoutBars, metronomeOptions, false, false },
        { "bars but no song audio", [] (AppHarness& f) { f.giveBarLines(); }, toggleMetronome, false, false },
        { "metronome usable", pausedWithBars, toggleMetronome, true, false },
        { "metronome ticked", [=] (AppHarness& f) { pausedWithBars (f); f.app.metronomeModel.setMetronomeEnabled (true); },
          toggleMetronome, true, true },
        { "count-in ticked", [=] (AppHarness& f) { pausedWithBars (f); f.app.metronomeModel.setCountIn (true); },
          toggleCountIn, true, true },
        { "metronome on play ticked", [=] (AppHarness& f) { pausedWithBars (f); f.app.metronomeModel.setAutoOnPlay (true); },
          metronomeOnPlay, true, true },
        { "phrase trainer switch needs a loop", {}, togglePhraseTrainer, false, false },
        { "phrase trainer switch while looping", looping, togglePhraseTrainer, true, false },
        { "key trainer switch while looping", looping, toggleKeyTrainer, true, false },
        { "tempo step: trainer on, not looping", [] (AppHarness& f) { f.app.phraseTrainerModel.setEnabled (true); },
          phraseTrainerNextTempo, false, false },
        { "tempo step: looping, trainer off", looping, phraseTrainerPreviousTempo, false, false },
        { "tempo step: looping with the trainer", [=] (AppHarness& f) { looping (f); f.app.phraseTrainerModel.setEnabled (true); },
          phraseTrainerNextTempo, true, false },
        { "key step: looping with the phrase trainer only", [=] (AppHarness& f) { looping (f); f.app.phraseTrainerModel.setEnabled (true); },
          keyTrainerNextKey, false, false },
        { "key step: looping with the key trainer", [=] (AppHarness& f) { looping (f); f.app.keyTrainerModel.setEnabled (true); },
          keyTrainerPreviousKey, true, false },
        { "clear recent files with an empty list", {}, clearRecentFiles, false, false },
        { "clear recent files with a song in the list",
          [] (AppHarness& f) { f.settings().recentFiles.addFile (f.settingsFolder.getChildFile ("a.tfsong")); },
          clearRecentFiles, true, false },
        { "karaoke closed", {}, toggleKaraokeWindow, true, false },
        { "window sizes always", {}, windowSize1366x768, true, false },
        { "about always", {}, about, true, false },
    };

    for (const auto& c : cases)
    {
        // Made inside the loop, so its destructor closes windows and runs the message loop briefly
        // before the next row deletes the settings file again.
        AppHarness f;
        if (c.setUp)
            c.setUp (f);
        EXPECT_EQ (f.enabled (c.id), c.enabled) << c.what;
        EXPECT_EQ (f.ticked (c.id), c.ticked) << c.what;
    }
}

// A running count-in overrides the individual rules: everything listed is greyed, quit and the
// providers' commands included.
TEST_F (AppFixture, EveryCommandIsGreyedWhileACountInRuns)
{
    using namespace CommandIDs;
    app.transportModel.playState = PlayState::paused;
    giveBarLines();
    // Usable beforehand, so the greyed result below is due to the count-in and not to missing bars
    // or audio.
    ASSERT_TRUE (enabled (toggleMetronome));

    app.metronomeModel.countInRunning = true;
    juce::Array<juce::CommandID> ids;
    app.getAllCommands (ids);
    for (auto id : ids)
        EXPECT_FALSE (enabled (id)) << juce::String::toHexString (id);

    // Clearing the flag is enough to bring the commands back, because the state is worked out
    // afresh at each query.
    app.metronomeModel.countInRunning = false;
    EXPECT_TRUE (enabled (toggleMetronome));
    EXPECT_TRUE (enabled (juce::StandardApplicationCommandIDs::quit));
}

// Takes each switch through on, on, off, off, then two plain menu choices. The repeated requests
// tell an explicit state from a flip: a flip would turn the second "on" into off.
TEST_F (AppFixture, SwitchesTakeAnExplicitStateOrFlip)
{
    using namespace CommandIDs;
    struct Switch
    {
        juce::CommandID id;
        // Reads the model and not the ticked flag, so the test sees the switch itself.
        std::function<bool (TheApp&)> read;
    };
    const std::vector<Switch> switches {
        { toggleMetronome, [] (TheApp& a) { return a.metronomeModel.enabled.get(); } },
        { toggleCountIn, [] (TheApp& a) { return a.metronomeModel.countInEnabled; } },
        { metronomeOnPlay, [] (TheApp& a) { return a.metronomeModel.autoOnPlay.get(); } },
        { togglePhraseTrainer, [] (TheApp& a) { return a.phraseTrainerModel.enabled.get(); } },
        { toggleKeyTrainer, [] (TheApp& a) { return a.keyTrainerModel.enabled.get(); } },
    };

    // There are neither bars nor a loop here, the conditions under which the table test sees these
    // commands greyed. They still act, because this path does not consult the flag.
    for (const auto& s : switches)
    {
        const auto name = juce::String::toHexString (s.id);
        EXPECT_TRUE (performWithState (s.id, true)) << name;
        EXPECT_TRUE (s.read (app)) << name;
        EXPECT_TRUE (performWithState (s.id, true)) << name;
        EXPECT_TRUE (s.read (app)) << name << ": asking for on again keeps it on";
        EXPECT_TRUE (performWithState (s.id, false)) << name;
        EXPECT_FALSE (s.read (app)) << name;
        EXPECT_TRUE (performWithState (s.id, false)) << name;
        EXPECT_FALSE (s.read (app)) << name << ": asking for off again keeps it off";

        // The switch is off at this point, so the first flip gives on and the second returns it to
        // off.
        EXPECT_TRUE (perform (s.id)) << name;
        EXPECT_TRUE (s.read (app)) << name << ": a menu choice flips";
        EXPECT_TRUE (perform (s.id)) << name;
        EXPECT_FALSE (s.read (app)) << name;
    }

    // The count-in command writes its setting as well.
    performWithState (toggleCountIn, true);
    // The loop left the count-in off, so a true value here comes from the call just above.
    EXPECT_TRUE ((bool) settings().settingsTree.getProperty ("CountIn"));
}

TEST_F (AppFixture, ProvidersTakeTheirCommandsAndUnknownIdsAreNotPerformed)
{
    using namespace CommandIDs;
    // No song or stems are loaded, so success here means that a provider recognised the id, not
    // that it had something to work on.
    EXPECT_TRUE (perform (reAnalyzeChords));
    EXPECT_TRUE (perform (modifyBarsInLoop));
    EXPECT_TRUE (perform (stemTrackMute3));
    EXPECT_TRUE (perform (toggleStemMixer));
    EXPECT_FALSE (perform (playResume)) << "a main component command";
    EXPECT_FALSE (perform (0x7777777));
}

// Performs the four step commands with the phrase trainer on but no loop. They report success, yet
// tempo, repeat count and playhead must stay as they were.
TEST_F (AppFixture, TrainerStepsWithoutLoopingChangeNothing)
{
    using namespace CommandIDs;
    app.phraseTrainerModel.setEnabled (true);
    const double tempo = app.phraseTrainerModel.currentBpm;
    const int repeats = app.phraseTrainerModel.repeatCounter;
    // A marker value: a step inside a loop moves this to the loop start, so a step that rewound
    // anyway would replace the 12.
    app.transportModel.lastPlayheadStartTime = 12.0;
    const double playhead = app.transportModel.playheadTime.get();

    for (auto id : { phraseTrainerNextTempo, phraseTrainerPreviousTempo, keyTrainerNextKey, keyTrainerPreviousKey })
        EXPECT_TRUE (perform (id));

    // Exact comparison suits these doubles, since the values must not have been recalculated at
    // all.
    EXPECT_EQ (app.phraseTrainerModel.currentBpm, tempo);
    EXPECT_EQ (app.phraseTrainerModel.repeatCounter, repeats);
    EXPECT_EQ (app.transportModel.playheadTime.get(), playhead);
    EXPECT_EQ (app.transportModel.lastPlayheadStartTime.get(), 12.0);
}

TEST_F (AppFixture, ClearRecentFilesEmptiesTheListAndWritesItOnceStartUpIsComplete)
{
    auto& s = settings();
    // The path is kept so that the file on disk can be read apart from the live settings object.
    const auto file = s.getPropertiesFile()->getFile();
    s.recentFiles.addFile (settingsFolder.getChildFile ("one.tfsong"));
    s.SaveRecentFiles();
    // Puts a filled list on disk first; without it the later checks of the file could not tell
    // cleared from never written.
    s.getPropertiesFile()->saveIfNeeded();

    // Before start-up completes only the list in memory is cleared.
    perform (CommandIDs::clearRecentFiles);
    EXPECT_EQ (s.recentFiles.getNumFiles(), 0);
    // A second PropertiesFile on the same path reads what is on disk, while the live object may
    // hold values it has not written yet.
    EXPECT_TRUE (juce::PropertiesFile (file, AppSettings::getDefaultFileOptions()).getValue ("RecentFiles").isNotEmpty());
    EXPECT_FALSE (enabled (CommandIDs::clearRecentFiles));

    // This flag decides whether clearing also writes. Setting it by hand stands in for a completed
    // start-up.
    s.m_keyMappingsRestored = true;
    s.recentFiles.addFile (settingsFolder.getChildFile ("two.tfsong"));
    perform (CommandIDs::clearRecentFiles);
    EXPECT_EQ (s.recentFiles.getNumFiles(), 0);
    // Nothing calls saveIfNeeded() after the second clear, so the emptied entry was written by the
    // command itself.
    EXPECT_TRUE (juce::PropertiesFile (file, AppSettings::getDefaultFileOptions()).getValue ("RecentFiles").isEmpty());
}

// Builds the metronome model without an application, so its listener calls and its setting can be
// checked alone.
TEST (MetronomeCountIn, SetCountInStoresTheSettingAndNotifiesEveryTime)
{
    struct Counter : MetronomeDataModel::Listener
    {
        // Keeps each value in the order received, which shows repeats as well as the last state.
        std::vector<bool> calls;
        void countInEnabledChanged (bool on) override { calls.push_back (on); }
    };
    juce::ValueTree appSettings ("AppSettings");
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures };
    // Each model is handed the ones declared before it. Declaration order therefore matters, and
    // destruction runs the other way round, dependants first.
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    MetronomeDataModel model { appSettings, transport, bars, signatures };
    Counter counter;
    model.addListener (&counter);

    model.setCountIn (true);
    // Repeats the same value on purpose. The model does not filter it out, so listeners must cope
    // with being told "on" twice.
    model.setCountIn (true);
    EXPECT_EQ (counter.calls, (std::vector<bool> { true, true }));
    EXPECT_TRUE (model.countInEnabled);
    EXPECT_TRUE ((bool) appSettings.getProperty ("CountIn"));

    model.setCountIn (false);
    EXPECT_EQ (counter.calls.size(), 3u);
    EXPECT_FALSE ((bool) appSettings.getProperty ("CountIn"));
    // The counter is declared after the model and so destroyed first. Left registered, the model
    // would hold a pointer to a dead listener.
    model.removeListener (&counter);
}

namespace
{
// Collects messages in memory so that a test can look for a line, or for there being none.
struct CapturingLogger : juce::Logger
{
    juce::StringArray lines;
    void logMessage (const juce::String& message) override { lines.add (message); }
};

// Swaps JUCE's global logger for the length of a scope. JUCE takes no ownership, so the logger
// passed in has to outlive this object; the tests declare it outside the inner block.
struct ScopedLogger
{
    // The initialiser saves the current logger before the body replaces it. In the opposite order
    // the test logger would be restored as the "previous" one.
    explicit ScopedLogger (juce::Logger* logger) : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (logger);
    }
    ~ScopedLogger() { juce::Logger::setCurrentLogger (previous); }
    // May be null when no logger was set, and null is a valid value to restore.
    juce::Logger* previous;
};

// Asks TheApp for its own options, so the tests prepare and inspect the very file that
// resetSettingsFile() works on.
juce::File defaultSettingsFile()
{
    juce::PropertiesFile::Options options;
    TheApp::getSettingsFileOptions (options);
    return options.getDefaultFile();
}
} // namespace

TEST (ResetSettingsFile, KeepsTheOldFileAsABackupBesideIt)
{
    const auto file = defaultSettingsFile();
    // An ASSERT and not an EXPECT: a path outside the sandbox ends the test before anything is
    // written or removed.
    ASSERT_TRUE (file.isAChildOf (testenv::sandboxRoot())) << "never touch the real settings";
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"x\" val=\"1\"/></PROPERTIES>"));
    // Read back from disk, so the later comparison sets file content against file content and does
    // not depend on how the text was written.
    const auto content = file.loadFileAsString();

    CapturingLogger log;
    {
        ScopedLogger scoped (&log);
        TheApp::resetSettingsFile();
    }

    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (log.lines.contains ("Resetting the settings file..."));
    // The backup keeps the full file name and adds a suffix, so the wildcard finds it whatever
    // follows ".reset-".
    auto backups = file.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                             file.getFileName() + ".reset-*");
    ASSERT_EQ (backups.size(), 1);
    EXPECT_EQ (backups[0].loadFileAsString(), content) << "nothing the user set is lost";
    // The check above expects exactly one match, so a backup left behind would make the next run
    // in the same sandbox fail.
    backups[0].deleteFile();
}

TEST (ResetSettingsFile, WithoutAFileNothingHappensAndNothingIsLogged)
{
    const auto file = defaultSettingsFile();
    ASSERT_TRUE (file.isAChildOf (testenv::sandboxRoot()));
    file.deleteFile();

    CapturingLogger log;
    {
        // Both resets below share this capture, so one check for an empty log covers the missing
        // file and the folder.
        ScopedLogger scoped (&log);
        TheApp::resetSettingsFile();

        // A folder in the file's place is left alone too.
        ASSERT_TRUE (file.createDirectory());
        TheApp::resetSettingsFile();
    }
    EXPECT_TRUE (log.lines.isEmpty());
    EXPECT_TRUE (file.isDirectory());
    // Clears the path again; a folder left here would block later tests from creating the settings
    // file.
    file.deleteRecursively();
}

//==============================================================================
// Windows: these need a display.

TEST_F (AppFixture, KaraokeToggledTwiceLeavesNoWindowAndTheSettingOff)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    using CommandIDs::toggleKaraokeWindow;

    EXPECT_TRUE (perform (toggleKaraokeWindow));
    // Valid until the second toggle destroys the window. After that the test asks the owning
    // pointer instead.
    auto* window = Access::karaokeWindow (app).get();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Karaoke Lyrics");
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_TRUE (window->isAlwaysOnTop());
    // KaraokeWindow is the content component; the window around it is a FloatingToolWindow.
    EXPECT_NE (dynamic_cast<KaraokeWindow*> (window->getContentComponent()), nullptr);
    EXPECT_TRUE (karaokeShown());
    EXPECT_TRUE (ticked (toggleKaraokeWindow));

    EXPECT_TRUE (perform (toggleKaraokeWindow));
    EXPECT_EQ (Access::karaokeWindow (app), nullptr);
    EXPECT_FALSE (karaokeShown());
    EXPECT_FALSE (ticked (toggleKaraokeWindow));
}

TEST_F (AppFixture, KaraokeOpenedTwiceLeavesOneWindowAndItsCloseButtonClearsTheSetting)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";

    app.showKaraokeWindow();
    // A safe pointer turns null when the window is deleted. A raw address would prove less, since
    // a new window could be given the same one.
    juce::Component::SafePointer<FloatingToolWindow> first (Access::karaokeWindow (app).get());
    app.showKaraokeWindow();
    EXPECT_EQ (first.getComponent(), nullptr) << "the first window was replaced";
    ASSERT_NE (Access::karaokeWindow (app), nullptr);
    EXPECT_TRUE (karaokeShown());

    // Takes the route of a user's click. The owning pointer is already empty when the call
    // returns, so the window must not be touched afterwards.
    Access::karaokeWindow (app)->closeButtonPressed();
    EXPECT_EQ (Access::karaokeWindow (app), nullptr);
    EXPECT_FALSE (karaokeShown()) << "the next start must not reopen it";
    EXPECT_TRUE (settings().windowPosTree.hasProperty ("KaraokePos"));
}

TEST_F (AppFixture, KaraokeWindowShowsTheCurrentLyricLine)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    // Two lines stamped 0 and 5 seconds. The first is current straight after the import, before
    // any index has been set.
    app.lyricModel.ImportLrcLyrics ("[00:00.00]first line\n[00:05.00]second line\n", 60.0f);
    app.showKaraokeWindow();
    auto* content = dynamic_cast<KaraokeWindow*> (Access::karaokeWindow (app)->getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getCurrentLineText(), "first line");
    app.lyricModel.setCurrentLineIndex (1);
    EXPECT_EQ (content->getCurrentLineText(), "second line");
    // An index of -1 stands for no current line, and the window then shows empty text instead of
    // keeping the last one.
    app.lyricModel.setCurrentLineIndex (-1);
    EXPECT_EQ (content->getCurrentLineText(), "");
}

TEST_F (AppFixture, WindowSizeCommandsKeepTheTopLeftCorner)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    auto& window = Access::mainWindow (app);
    // Stored through the application's own pointer, so the commands find it and the harness
    // destructor deletes it.
    window = std::make_unique<MainWindow> ("main", juce::Colours::black, juce::DocumentWindow::allButtons);
    window->setBounds (60, 70, 800, 600);

    struct Case { juce::CommandID id; int w, h; };
    // Every size differs from the one before, beginning with 800 by 600, so a command that did
    // nothing would fail. The first turns (60, 70, 800, 600) into (60, 70, 1920, 1080).
    for (auto c : { Case { CommandIDs::windowSize1920x1080, 1920, 1080 }, Case { CommandIDs::windowSize1200x768, 1200, 768 },
                    Case { CommandIDs::windowSize1366x768, 1366, 768 }, Case { CommandIDs::windowSize1280x720, 1280, 720 } })
    {
        EXPECT_TRUE (perform (c.id));
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (60, 70, c.w, c.h)) << c.w << "x" << c.h;
    }
}

TEST_F (AppFixture, KeyboardHelpOpensOnceAndAboutOpensCentred)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";

    perform (CommandIDs::showKeyboardHelp);
    auto* help = Access::keyboardHelpWindow (app).get();
    ASSERT_NE (help, nullptr);
    EXPECT_EQ (help->getName(), "Keyboard Help");
    EXPECT_FALSE (help->isResizable());
    perform (CommandIDs::showKeyboardHelp);
    // Unlike the karaoke window, which is replaced when shown again, an open help window is kept.
    EXPECT_EQ (Access::keyboardHelpWindow (app).get(), help) << "no second window";

    perform (CommandIDs::about);
    auto* about = Access::aboutDialog (app);
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getName(), "About");
    EXPECT_EQ (about->getWidth(), 550);
    EXPECT_EQ (about->getHeight(), 350);
    EXPECT_TRUE (about->isAlwaysOnTop());
    EXPECT_EQ (about->getBackgroundColour(), juce::Colour (0xFF0E345A));
}

TEST_F (AppFixture, AudioSettingsDialogStoresTheChosenDeviceWhenDismissed)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "no JACK dummy server in this run";

    auto& engine = Access::audioEngine (app);
    // The harness has no engine of its own, so one is installed with a host that has no saved
    // device, and the JACK device is then opened on it.
    engine = std::make_unique<AudioEngine> (nothingSavedEngineHost());
    ASSERT_EQ (openOnJack (*engine), "");
    auto& dm = *engine->getDeviceManager();
    auto* props = settings().getPropertiesFile();
    const auto file = props->getFile();

    // One round of opening and dismissing the dialog, used before and after the device set-up
    // changes. An ASSERT inside a lambda returns from the lambda alone, so the test carries on
    // after such a failure.
    auto openAndDismiss = [&]
    {
        EXPECT_TRUE (perform (CommandIDs::audioSettings));
        auto* dialog = Access::audioSettingsDialog (app);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Audio Settings");
        EXPECT_TRUE (dialog->isCurrentlyModal());
        EXPECT_NE (dynamic_cast<myAudioDeviceSelectorComponent*> (dialog->getContentComponent()), nullptr);
        dialog->exitModalState (0);
        // Ending the modal state only schedules the deletion, so the message loop has to run
        // before the pointer turns null.
        EXPECT_TRUE (runUntil ([&] { return Access::audioSettingsDialog (app) == nullptr; }))
            << "the dialog is deleted with its dismissal";
    };

    // No device chosen by the user yet: nothing to store.
    openAndDismiss();
    EXPECT_FALSE (props->containsKey (SettingsKeys::AudioDeviceState));

    // The user picks another output set-up while the dialog is open.
    auto setup = dm.getAudioDeviceSetup();
    // With the default-channels flag still set, the device manager would put its own choice in
    // place of the mask below.
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();
    setup.outputChannels.setBit (0);
    // The second argument marks the set-up as chosen by the user. Until that has happened
    // createStateXml() returns null, which is why the first round stored nothing.
    ASSERT_EQ (dm.setAudioDeviceSetup (setup, true), "");
    ASSERT_NE (dm.createStateXml(), nullptr);
    openAndDismiss();
    EXPECT_TRUE (props->containsKey (SettingsKeys::AudioDeviceState));

    auto stored = juce::PropertiesFile (file, AppSettings::getDefaultFileOptions()).getXmlValue (SettingsKeys::AudioDeviceState);
    ASSERT_NE (stored, nullptr) << "written to the file at once, not only at shut-down";
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), "JACK");
    // The channel mask is saved in binary, so bit 0 alone reads "1".
    EXPECT_EQ (stored->getStringAttribute ("audioDeviceOutChans"), "1");
}

//==============================================================================
// The whole application object in this process, with its main window.

namespace
{
class RunningAppCommands : public RunningApp
{
protected:
    // The counterpart of the harness's helper for the running application. It also bypasses the
    // command manager, and it needs app to be alive, so it cannot be used after app.reset().
    bool perform (juce::CommandID id)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (id);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        return app->perform (info);
    }

    // Counts from the start of the test and does not reset between commands, so expected values
    // add up: the second save prompt makes it 2.
    int asked (const char* kind) const
    {
        return (int) std::count_if (prompt.asked.begin(), prompt.asked.end(),
                                    [kind] (const ScriptedPrompt::Asked& a) { return a.kind == kind; });
    }
};
} // namespace

TEST_F (RunningAppCommands, OpenCommandsOfferToSaveFirstAndStopWhenTheUserCancels)
{
    auto song = openSong ("first", 4.0);
    ASSERT_NE (song, nullptr);
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    // Switches the save prompt on. Together with the change mark set on the next line, after the
    // save, it gives the command a reason to ask.
    app->GetAppSettings()->settingsTree.setProperty (IDs::PromptToSave, 1, nullptr);
    song->changed();

    // Answers are put in place before the command, because the question is asked and answered
    // while perform() runs.
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::cancel };
    perform (CommandIDs::openSongFile);
    EXPECT_EQ (asked ("yesNoCancel"), 1);
    EXPECT_EQ (asked ("open"), 0) << "no chooser after a cancelled save prompt";

    prompt.yesNoCancelAnswers = { UserPrompt::Answer::no };
    // An empty File stands for a chooser closed without a choice, so the song stays as it is.
    prompt.fileAnswers = { juce::File() };
    perform (CommandIDs::openAudioFile);
    EXPECT_EQ (asked ("yesNoCancel"), 2);
    EXPECT_EQ (asked ("open"), 1) << "the chooser opens once the user has answered";

    // Nothing at all while a dialog is modal.
    juce::Component modal;
    modal.setSize (10, 10);
    modal.addToDesktop (0);
    modal.enterModalState (false);
    // Counts prompts of every kind, so neither a save question nor a file chooser can slip past.
    const auto before = prompt.asked.size();
    perform (CommandIDs::openSongFile);
    perform (CommandIDs::settings);
    EXPECT_EQ (prompt.asked.size(), before);
    // The one modal component is the test's own; a settings window would make it two.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "no settings dialog either";
    modal.exitModalState (0);
}

TEST_F (RunningAppCommands, TrainerStepsMoveThePhraseTrainerFromTheLoopStart)
{
    ASSERT_NE (openSong ("looped", 4.0), nullptr);
    auto& transport = app->transportModel;
    transport.SetLoopRegion ({ 1.0f, 3.0f }, nullptr);
    transport.SetLooping (true);

    auto& trainer = app->GetPhraseTrainerDataModel();
    // The tempo has to be in place before the range that it bounds. With 80 to 100 and an
    // increment of 5, the steps below stay clear of both limits.
    trainer.avgBpm = 120.0f; // the song's tempo bounds the trainer's range
    trainer.setBpmRange (80.0f, 100.0f);
    trainer.setIncrementBpm (5.0f);
    trainer.setNumRepeats (2);
    trainer.setEnabled (true);   // the practice controller rewinds to the loop start
    // Moves the playhead off the loop start after enabling the trainer, so that the rewind made by
    // the next step can be seen.
    transport.SetPlayheadTime (true, 2.5);
    ASSERT_DOUBLE_EQ (trainer.currentBpm, 80.0);
    ASSERT_TRUE (transport.isLooping.get());
    ASSERT_DOUBLE_EQ (transport.playheadTime.get(), 2.5);

    // One step adds the increment, 80 + 5 = 85, and takes the playhead from 2.5 back to the loop
    // start at 1.0.
    perform (CommandIDs::phraseTrainerNextTempo);
    EXPECT_DOUBLE_EQ (trainer.currentBpm, 85.0);
    EXPECT_DOUBLE_EQ (transport.playheadTime.get(), 1.0);
    EXPECT_DOUBLE_EQ (transport.lastPlayheadStartTime.get(), 1.0);

    // The table test shows this command greyed when only the phrase trainer is on, but a direct
    // perform() still steps that trainer: 85 becomes 90.
    perform (CommandIDs::keyTrainerNextKey); // the same step for whichever trainer runs
    EXPECT_DOUBLE_EQ (trainer.currentBpm, 90.0);
    perform (CommandIDs::phraseTrainerPreviousTempo);
    EXPECT_DOUBLE_EQ (trainer.currentBpm, 85.0);

    transport.SetLooping (false);   // switches the trainer off and back to its start tempo
    // Taken after looping stops, because stopping already changes the tempo. The comparison below
    // then sees the step alone.
    const double tempo = trainer.currentBpm;
    perform (CommandIDs::phraseTrainerNextTempo);
    EXPECT_DOUBLE_EQ (trainer.currentBpm, tempo) << "no step without a loop";
}

TEST_F (RunningAppCommands, TheSettingsCommandOpensOneModalSettingsWindow)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    // A dialog left over from elsewhere would upset the counts that follow, so the test stops at
    // once if there is one.
    ASSERT_EQ (modal.getNumModalComponents(), 0);

    perform (CommandIDs::settings);
    ASSERT_EQ (modal.getNumModalComponents(), 1);
    auto* dialog = dynamic_cast<juce::DialogWindow*> (modal.getModalComponent (0));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Settings");

    // Its second key (Ctrl+Shift+S, or Ctrl+comma again) finds it open and does nothing.
    perform (CommandIDs::settings);
    EXPECT_EQ (modal.getNumModalComponents(), 1);

    // Dismissed, the dialog is deleted later by the modal manager: wait for that, so it
    // cannot outlive the application's device manager that its audio page listens to.
    juce::Component::SafePointer<juce::DialogWindow> deleted (dialog);
    dialog->exitModalState (0);
    // Leaving the modal state and being deleted are separate events, so the wait asks for both.
    EXPECT_TRUE (runUntil ([&] { return modal.getNumModalComponents() == 0 && deleted == nullptr; }));
}

TEST_F (RunningAppCommands, MetronomeOptionsOpenInOneToolWindow)
{
    // Looks through all top-level windows by title, so it notices a second window that the
    // application no longer points to and still works once the application is gone.
    auto windowsTitled = [] (const juce::String& title)
    {
        int n = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (juce::TopLevelWindow::getTopLevelWindow (i)->getName() == title)
                ++n;
        return n;
    };
    perform (CommandIDs::metronomeOptions);
    EXPECT_EQ (windowsTitled ("Metronome Options"), 1);
    perform (CommandIDs::metronomeOptions);   // the old window makes room for the new one
    EXPECT_EQ (windowsTitled ("Metronome Options"), 1);
    // Shut-down comes before the object is destroyed. The count afterwards shows that the options
    // window did not survive them.
    app->shutdown();
    app.reset();
    EXPECT_EQ (windowsTitled ("Metronome Options"), 0);
}

// The karaoke window floats above the main window, but Keyboard Help opened
// after it comes up in front of it, as the window manager stacks them.
TEST_F (RunningAppCommands, KeyboardHelpOpensInFrontOfTheKaraokeWindow)
{
    if (! testenv::canReadWindowStacking())
        GTEST_SKIP() << "needs xprop (scripts/setup.sh installs it)";
    // Returns the first window with this title that is on the desktop, or null. Callers check for
    // null before using it.
    auto windowTitled = [] (const juce::String& title) -> juce::TopLevelWindow* {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w->getName() == title && w->isOnDesktop())
                return w;
        return nullptr;
    };

    auto* main = app->getMainWindow();
    ASSERT_NE (main, nullptr);
    // Raising a window that is not on screen yet would say nothing about the stacking, so this
    // comes first.
    ASSERT_TRUE (testenv::runMessageLoopUntil ([main] { return main->isShowing(); }, 5000));
    perform (CommandIDs::toggleKaraokeWindow);
    auto* karaoke = windowTitled ("Karaoke Lyrics");
    ASSERT_NE (karaoke, nullptr);
    // Raises the main window on purpose. The karaoke window must then be above it because it
    // floats, not because it opened last. The window manager restacks in its own time, hence the
    // wait.
    main->toFront (true);
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*karaoke, *main); }, 5000))
        << "the karaoke window floats above the main window";

    perform (CommandIDs::showKeyboardHelp);
    auto* help = windowTitled ("Keyboard Help");
    ASSERT_NE (help, nullptr);
    // If the two did not overlap, their order would make no visible difference, so this is a
    // precondition of the check.
    ASSERT_TRUE (help->getScreenBounds().intersects (karaoke->getScreenBounds())) << "they overlap where they open";
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return help->isActiveWindow(); }, 5000));
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*help, *karaoke); }, 5000))
        << "Keyboard Help opened behind the karaoke window";

    // Back in the main window, the karaoke window floats above it again.
    main->toFront (true);
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*karaoke, *main); }, 5000));

    // Giving way and coming back again and again leaves it where it was and
    // as large as it was.
    testenv::runMessageLoopUntil ([] { return false; }, 300);
    const auto placed = karaoke->getScreenBounds();
    // Several rounds, because a small shift in each would add up: one pixel a round is three by
    // the end, and the final comparison is exact.
    for (int round = 0; round < 3; ++round)
    {
        help->toFront (true);
        EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*help, *karaoke); }, 5000));
        main->toFront (true);
        EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return testenv::stackedAbove (*karaoke, *main); }, 5000));
    }
    testenv::runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (karaoke->getScreenBounds(), placed);
}

TEST_F (RunningAppCommands, ShutDownRemembersAnOpenKaraokeWindow)
{
    // Start-up gives the tool windows and tips the settings and the main window.
    AppWindowHost& host = app->getContext();
    EXPECT_EQ (host.settings(), app->GetAppSettings());
    EXPECT_EQ (host.mainWindow(), app->getMainWindow());

    perform (CommandIDs::toggleKaraokeWindow);
    ASSERT_TRUE (app->isKaraokeWindowOpen());
    perform (CommandIDs::showKeyboardHelp);
    // With a device the piano bar decodes its recordings when it is shown.
    app->pianoBarModel.setShown (true);
    // Without an audio device the piano bar does not become active and there is no sample count to
    // check.
    if (app->pianoBarModel.active)
    {
        EXPECT_EQ (PianoBarDataModel::cachedSampleCount(), 4);
    }

    // The path is copied now, because the settings object is no longer available after shut-down.
    const auto settingsFile = app->GetAppSettings()->getPropertiesFile()->getFile();
    app->shutdown();
    EXPECT_EQ (host.settings(), nullptr);
    EXPECT_EQ (host.mainWindow(), nullptr);
    app.reset();

    // The piano's decoded recordings are released with the synthesiser.
    EXPECT_EQ (PianoBarDataModel::cachedSampleCount(), 0);

    auto xml = juce::XmlDocument::parse (settingsFile);
    ASSERT_NE (xml, nullptr);
    const auto text = xml->toString();
    // Shutting down closes the window but leaves the setting on. Only closing it by command or by
    // its close button switches the setting off.
    EXPECT_TRUE (text.contains ("KaraokeShown=\"1\"")) << "the next start reopens it";
    EXPECT_TRUE (text.contains ("KaraokePos")) << "and where it was";
    EXPECT_TRUE (text.contains ("KeyHelpPos"));
}

// A first start with no settings file: a playlist does not advance on its own,
// and the default theme is the one an empty "ThemeFilename" stands for.
TEST_F (RunningAppCommands, AFirstStartTakesTheOneDefaultForEachSetting)
{
    EXPECT_FALSE (app->playlistsModel.getAutoAdvance());
    EXPECT_FALSE (app->playlistsModel.getRandomize());
    EXPECT_EQ (app->GetAppSettings()->settingsTree[IDs::ThemeFilename].toString(), "");

    auto* theme = app->getTheme();
    ASSERT_NE (theme, nullptr);
    // The expected colours come from the default theme's own file, so a colour edited there needs
    // no change here.
    auto loaded = juce::XmlDocument::parse (theme->getThemesFolder().getChildFile ("Orange Crush.theme"));
    ASSERT_NE (loaded, nullptr);
    int compared = 0;
    for (auto* c : loaded->getChildIterator())
        if (c->hasAttribute ("name") && c->hasAttribute ("color"))
        {
            EXPECT_EQ (theme->getColourAsValue (c->getStringAttribute ("name")).toString(), c->getStringAttribute ("color"))
                << c->getStringAttribute ("name");
            ++compared;
        }
    // Guards against an empty pass: if the attribute names changed, the loop would compare nothing
    // and still succeed.
    EXPECT_GT (compared, 20);
}

// A theme chosen while the karaoke, keyboard-help and about windows are open
// reaches them too, not only the main window.
TEST_F (RunningAppCommands, AThemeChangeReachesTheWindowsOfTheirOwn)
{
    perform (CommandIDs::toggleKaraokeWindow);
    perform (CommandIDs::showKeyboardHelp);
    perform (CommandIDs::about);
    auto* karaoke = TheAppCommandsTestAccess::karaokeWindow (*app).get();
    auto* help = TheAppCommandsTestAccess::keyboardHelpWindow (*app).get();
    auto* about = TheAppCommandsTestAccess::aboutDialog (*app);
    ASSERT_NE (karaoke, nullptr);
    ASSERT_NE (help, nullptr);
    ASSERT_NE (about, nullptr);
    auto* lyrics = dynamic_cast<KaraokeWindow*> (karaoke->getContentComponent());
    ASSERT_NE (lyrics, nullptr);
    lyrics->setTheme (1, false); // follows the application's theme

    // Reads the colour from the theme at each call, so the same lambda gives the value before and
    // after the change.
    auto surface2 = [this] { return juce::Colour::fromString (app->getTheme()->getColourAsValue ("Surface 2").toString()); };
    const auto before = surface2();
    ASSERT_TRUE (app->getTheme()->loadTheme ("Prism"));
    const auto after = surface2();
    // If both themes had the same colour here, the checks below would pass even with windows that
    // ignored the change.
    ASSERT_NE (before, after) << "the two themes differ where this looks";

    EXPECT_EQ (lyrics->lyricView.backgroundColour, after);
    EXPECT_EQ (karaoke->getBackgroundColour(), after);
    EXPECT_EQ (help->getBackgroundColour(), after);

    // Images to look at; nothing in this test compares them.
    testenv::writeSnapshot (*karaoke, testenv::snapshotFile ("theme-change-karaoke.png"));
    testenv::writeSnapshot (*help, testenv::snapshotFile ("theme-change-keyboard-help.png"));
    testenv::writeSnapshot (*about, testenv::snapshotFile ("theme-change-about.png"));
}

// OpenGL switched on in the settings: the window renders through it once its
// render thread runs, and the setting stays on; where it cannot run here, the
// failure is logged and the setting goes off (the smoke test forces that case).
TEST_F (RunningAppCommands, OpenGLThatStartsStaysSwitchedOn)
{
    auto& tree = app->GetAppSettings()->settingsTree;
    ASSERT_TRUE (testenv::runMessageLoopUntil ([this] { return window().isShowing(); }, 5000));
    tree.setProperty (IDs::UseOpenGL, true, nullptr);
    // Reads the live property each time, since the application itself may switch it off while the
    // test waits.
    const auto on = [&] { return (bool) tree.getProperty (IDs::UseOpenGL, false); };
    // Ends on either outcome, OpenGL running or the setting gone off, so a machine that cannot run
    // it does not sit out the full 30 seconds.
    ASSERT_TRUE (runUntil ([&] { return window().isOpenGLRunning() || ! on(); }, 30000));
    if (window().isOpenGLRunning())
    {
        // Runs on for half a second to catch a setting that goes off shortly after a successful
        // start.
        runFor (500);
        EXPECT_TRUE (on());
        EXPECT_TRUE (window().isOpenGLRunning());
    }
    tree.setProperty (IDs::UseOpenGL, false, nullptr);
    // Checked without running the message loop, so switching the setting off has to stop OpenGL
    // within the property change itself.
    EXPECT_FALSE (window().isOpenGLRunning());
}
