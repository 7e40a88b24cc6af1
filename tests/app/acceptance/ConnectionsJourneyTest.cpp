// Features that only work when the application connects its parts, driven as
// a musician drives them: by commands, keys and clicks, heard on the JACK
// dummy device and read back from the saved song.
#include "JourneyFixture.h"

#include "application/BottomPanelContent.h"
#include "application/MainPanels.h"
#include "application/RightSidebarContent.h"
#include "application/WorkspaceComponent.h"
#include "analyzer/AnalyzersPanel.h"
#include "beats/ExtraMarkerTrack.h"
#include "rt/TfSynth.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/NotesMarkerTrack.h"
#include "markers/SectionMarkerTrack.h"
#include "markers/TimeSigMarkerTrack.h"
#include "lyricview/LyricMarkerTrack.h"
#include "music/PianoBarDataModel.h"
#include "practice/PitchModifyComponent.h"
#include "music/ChordsDataModel.h"
#include "practice/ControlBar.h"
#include "practice/KeyTrainerComponent.h"
#include "practice/MetronomeComponent.h"
#include "practice/TimeAndOverviewItem.h"
#include "practice/ToolsPanel.h"
#include "mixer/GenerateStemsDialog.h"
#include "mixer/MixPanel.h"
#include "views/BarTrack.h"
#include "views/MarkerTrack.h"
#include "views/WaveformViewHost.h"
#include "audio/AudioEngine.h"

#include <set>

namespace
{
    // The work area's track of the given name (reference tracks are named "Chord 2", "Section 2", ...).
    MarkerTrack* trackNamed (juce::Component& root, const juce::String& name)
    {
        if (auto* track = dynamic_cast<MarkerTrack*> (&root); track != nullptr && track->getName() == name)
            return track;
        for (auto* child : root.getChildren())
            if (auto* found = trackNamed (*child, name))
                return found;
        return nullptr;
    }
}

class AppConnections : public Journey
{
protected:
    // The settings file outlives each test: what these tests switch on is
    // switched off again for the journeys after them.
    void TearDown() override
    {
        if (app != nullptr)
        {
            auto& settings = app->GetAppSettings()->settingsTree;
            settings.setProperty (IDs::DevMode, 0, nullptr);
            settings.setProperty (SettingsKeys::AutoPlayChords, false, nullptr);
            app->GetAppSettings()->uiStateTree.setProperty (SettingsKeys::CB_ShowBpm, true, nullptr);
            app->metronomeModel.setCountIn (false);
            app->pianoBarModel.setShown (false);
        }
        Journey::TearDown();
    }

    // The loudest block the device played over ms, polled from a thread of
    // its own so that no short click is missed.
    float peakLevel (int ms)
    {
        auto& processor = app->getPlayer()->getProcessor();
        std::atomic<bool> done { false };
        std::atomic<float> peak { 0.0f };
        std::thread poll ([&] {
            while (! done)
            {
                peak = std::max (peak.load(), processor.getRmsLevel (0));
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
        runFor (ms);
        done = true;
        poll.join();
        return peak;
    }

    BottomPanelContent& showBottomTab (int index)
    {
        auto& panels = main().workspace->mainPanels;
        if (! panels.bottomPanelVisible)
            invoke (CommandIDs::toggleBottomPanel);
        panels.bottomPanel.setCurrentTabIndex (index);
        runFor (100);
        return panels.bottomPanel;
    }
};

// Every connection the application makes to the layers below it, checked in
// the running application with a song open: an empty one is a feature that
// silently does nothing. Hooks that are optional by design are not listed, nor
// what the layers below receive as an interface when they are made (the
// compiler checks those).
TEST_F (AppConnections, TheApplicationMakesEveryConnection)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    showBottomTab (0);

    WaveformViewHost& views = app->getContext();
    auto& settings = *app->GetAppSettings();
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    const auto trackIs = [area] (int type, auto* kind)
    {
        return dynamic_cast<std::remove_pointer_t<decltype (kind)>*> (area->getMarkerTrack (type)) != nullptr;
    };

    std::vector<std::pair<const char*, bool>> connections {
        // What the views' host answers with a song open.
        { "views' player", views.player() != nullptr },
        { "views' job pool", views.jobPool() != nullptr },
        { "views' commands", views.commands() != nullptr },
        { "views' settings", views.settingsTree().isValid() },
        { "views' ui state", views.uiStateTree().isValid() },
        { "views' models", views.models().Contains ("Chords") },
        { "views' song open", views.isSongOpen() },
        { "views' undo history", views.currentUndoManager() != nullptr },
        { "views' work area view", views.workAreaView() != nullptr },
        // The work area's tracks are the kinds its host makes, not plain stand-ins.
        { "time signature track", trackIs (WaveformWorkArea::timeSignatureTrack, (TimeSigMarkerTrack*) nullptr) },
        { "section track", trackIs (WaveformWorkArea::sectionTrack, (SectionMarkerTrack*) nullptr) },
        { "sub-section track", trackIs (WaveformWorkArea::subSectionTrack, (SectionMarkerTrack*) nullptr) },
        { "chord track", trackIs (WaveformWorkArea::chordTrack, (ChordMarkerTrack*) nullptr) },
        { "notes track", trackIs (WaveformWorkArea::noteTrack, (NotesMarkerTrack*) nullptr) },
        { "lyric track", trackIs (WaveformWorkArea::lyricTrack, (LyricMarkerTrack*) nullptr) },
        // The models made with each other and with the settings.
        { "bars' time signatures", app->beatsModel.getTimeSignatureModel() == &app->timeSignatureModel },
        { "time signatures' bars", app->timeSignatureModel.getBarsModel() == &app->beatsModel },
        { "label sets over the settings", app->markerLabelSets.tree == settings.markerLabelSetsTree },
        { "piano bar's settings", app->pianoBarModel.settingsTree == settings.pianoBarTree },
        // What the audio engine and the window bring once they are made.
        { "piano bar's device manager", app->pianoBarModel.deviceManager != nullptr
                                            && app->pianoBarModel.deviceManager == app->getAudioEngine()->getDeviceManager() },
        { "piano bar's synthesiser", app->pianoBarModel.synth != nullptr },
        { "settings' key mappings", settings.keyMappings == app->getCommandManager().getKeyMappings() },
    };
    // Every track of the work area draws its bar track's grid.
    for (const auto& [type, name] : { std::pair { WaveformWorkArea::timeSignatureTrack, "time signature grid" },
                                      { WaveformWorkArea::sectionTrack, "section grid" },
                                      { WaveformWorkArea::subSectionTrack, "sub-section grid" },
                                      { WaveformWorkArea::chordTrack, "chord grid" }, { WaveformWorkArea::noteTrack, "notes grid" },
                                      { WaveformWorkArea::lyricTrack, "lyric grid" } })
        connections.push_back ({ name, area->getMarkerTrack (type)->getGridBarTrack() == area->getBarTrack() });
    juce::StringArray missing;
    for (const auto& [name, connected] : connections)
        if (! connected)
            missing.add (name);
    EXPECT_TRUE (missing.isEmpty()) << "not connected: " << missing.joinIntoString (", ");
}

// The browser's filter searches the whole folder tree of the tab: the search
// is built on the application's job pool.
TEST_F (AppConnections, TheBrowserFilterFindsAudioInSubFolders)
{
    const auto music = folder.getChildFile ("Music");
    writeTestWav (music.getChildFile ("Live/alpha take.wav"), 0.5);
    writeTestWav (music.getChildFile ("beta.wav"), 0.5);
    app->GetAppSettings()->settingsTree.setProperty (IDs::AudioDir, music.getFullPathName(), nullptr);
    auto* side = journey::findChild<RightSidebarContent> (window());
    ASSERT_NE (side, nullptr);
    if (! side->isShowing())
        invoke (CommandIDs::toggleSidePanel);
    ASSERT_TRUE (runUntil ([side] { return side->isShowing(); }, 3000));
    side->getTabbedButtonBar().getTabButton (0)->triggerClick();
    auto& browser = side->browserPage;
    browser.getTabButton (FileBrowser::audioTab).triggerClick();
    auto& box = browser.getBrowser().getListBox();
    ASSERT_TRUE (runUntil ([&] { return box.getNumRows() == 2; }, 5000));   // "Live" and "beta.wav"
    runFor (200);   // the click arrives as a message, and showing a tab sets the filter text

    browser.getFilterEditor().setText ("alpha", true);
    auto list = browser.getList (FileBrowser::audioTab);
    ASSERT_NE (list, nullptr);
    ASSERT_TRUE (runUntil ([&] { return ! list->isCachingNow() && list->getNumFiles() == 1
                                        && ! browser.getBrowser().getBlankingWindow().isVisible(); }, 10000));
    EXPECT_EQ (list->getFilePath (0), music.getChildFile ("Live/alpha take.wav").getFullPathName());
    EXPECT_EQ (list->getSearchText(), "alpha");
    journey::saveSnapshot (*side, "connections-browser-search");
}

// Chords and sections analysed into new reference tracks: the tracks show what the analysis found.
TEST_F (AppConnections, AnalysesIntoNewReferenceTracksShowTheirMarkers)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    // The "new Track" options are developer options: on in the settings, then started again.
    app->GetAppSettings()->settingsTree.setProperty (IDs::DevMode, 1, nullptr);
    restart();
    if (HasFatalFailure())
        return;
    window().setSize (1500, 900);
    ASSERT_NE (openPopSong(), nullptr);

    auto& analyzers = showBottomTab (2).analyzersPanel;
    ASSERT_TRUE (analyzers.developerMode);
    ASSERT_NE (analyzers.chordsNewTrack, nullptr);
    ASSERT_NE (analyzers.sectionsNewTrack, nullptr);
    analyzers.chordsNewTrack->triggerClick();
    analyzers.sectionsNewTrack->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return app->chordsModel.analyzeIntoNewTrack && app->sectionsModel.analyzeIntoNewTrack; }));

    ASSERT_TRUE (runUntil ([&] { return analyzers.analyzeChords.isEnabled(); }, 5000));
    analyzers.analyzeChords.triggerClick();
    // The newest reference track, once the window shows it: its name is its
    // job's, a chord or section track's numbered name.
    const auto newReference = [&] (int before) -> MarkerTrack*
    {
        auto* area = app->workArea;
        if (area == nullptr || area->getNumReferenceTracks() <= before)
            return nullptr;
        auto* component = area->getReferenceTrack (area->getNumReferenceTracks() - 1)->getTrackComponent();
        return component != nullptr ? trackNamed (window(), component->getName()) : nullptr;
    };
    MarkerTrack* chords = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (chords = newReference (0)) != nullptr; }, 5000));
    EXPECT_TRUE (chords->getName().startsWith ("Chord ")) << chords->getName();
    EXPECT_NE (chords->getName(), app->workArea->getMarkerTrack (WaveformWorkArea::chordTrack)->getName());
    ASSERT_TRUE (runUntil ([&] { return ! app->analyzers.isChordAnalysisRunning(); }, 60000));
    runFor (200);
    EXPECT_GT (chords->getNumMarkers(), 6) << "the reference chord track shows no markers";
    EXPECT_EQ (chords->getLabelSet(), app->markerLabelSets.chordLabelSet) << "the chord labels of the reference track";

    // Sections by both methods: the Laplacian one ("Fusion") and the chroma one ("Tune Forge orig").
    ASSERT_NE (analyzers.sectionAlgorithm, nullptr);
    for (const int method : { 1, 3 })
    {
        const int before = app->workArea->getNumReferenceTracks();
        analyzers.sectionAlgorithm->setSelectedId (method, juce::sendNotificationSync);
        ASSERT_TRUE (runUntil ([&] { return analyzers.analyzeSections.isEnabled(); }, 5000));
        analyzers.analyzeSections.triggerClick();
        MarkerTrack* sections = nullptr;
        ASSERT_TRUE (runUntil ([&] { return (sections = newReference (before)) != nullptr; }, 5000)) << method;
        EXPECT_TRUE (sections->getName().startsWith ("Section ")) << sections->getName();
        ASSERT_TRUE (runUntil ([&] { return ! app->analyzers.isSectionAnalysisRunning(); }, 60000));
        runFor (200);
        EXPECT_GT (sections->getNumMarkers(), 1) << "the reference section track shows no markers, method " << method;
        // Its menu and edit panel offer the section labels, as the song's own section track's do.
        EXPECT_EQ (sections->getLabelSet(), app->markerLabelSets.sectionLabelSet) << "the section labels, method " << method;
    }
    journey::saveSnapshot (window(), "connections-reference-tracks");
}

// With the song silenced on the tools panel, the clicks the device plays are the metronome's.
TEST_F (AppConnections, TheMetronomeClicksOnTheBeatsWhileTheSongPlays)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    auto& tools = showBottomTab (0).toolsPanel;
    tools.songFader.setValue (0.0, juce::sendNotificationSync);
    ASSERT_TRUE (runUntil ([&] { return app->dspModel.songVolume.get() == 0.0f; }));
    auto& transport = app->transportModel;
    auto& metronome = app->metronomeModel;
    auto& panel = *tools.metronomePanel;

    // Stopped, "Play Metronome" clicks at the song's tempo on its own: the level a click gives.
    transport.SetPlayheadTime (true, 4.0);
    ASSERT_TRUE (invoke (CommandIDs::toggleMetronome));
    ASSERT_TRUE (runUntil ([&] { return panel.powerButton->getToggleState(); }));
    const float freeClicks = peakLevel (1200);
    ASSERT_TRUE (invoke (CommandIDs::toggleMetronome));
    ASSERT_TRUE (runUntil ([&] { return ! metronome.enabled.get(); }));

    // Playing, with the song silent and the metronome off: nothing.
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    ASSERT_TRUE (runUntil ([&] { return app->getPlayer()->getPlayPositionSeconds() > 4.2; }, 5000));
    const float silent = peakLevel (1200);

    // "Play Metronome" while the song plays: the panel lights and the beats click.
    ASSERT_TRUE (invoke (CommandIDs::toggleMetronome));
    ASSERT_TRUE (runUntil ([&] { return panel.powerButton->getToggleState(); }));
    const float playingClicks = peakLevel (1200);
    EXPECT_EQ (transport.playState.get(), PlayState::playing);
    EXPECT_GT (freeClicks, 0.05f);
    EXPECT_LT (silent, 1e-4f);
    EXPECT_GT (playingClicks, 0.5f * freeClicks) << "free-running " << freeClicks << ", while playing " << playingClicks;

    // Pausing switches the metronome off, as the metronome's own rules say.
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    ASSERT_TRUE (runUntil ([&] { return ! metronome.enabled.get() && ! panel.powerButton->getToggleState(); }));

    // With "On Play" lit, every play after a pause clicks again.
    panel.onPlayButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return metronome.autoOnPlay.get(); }));
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (invoke (CommandIDs::playResume));
        ASSERT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::playing; }, 3000));
        EXPECT_TRUE (runUntil ([&] { return metronome.enabled.get() && panel.powerButton->getToggleState(); }, 3000)) << round;
        const float clicks = peakLevel (1200);
        EXPECT_GT (clicks, 0.5f * freeClicks) << "round " << round << ": free-running " << freeClicks << ", playing " << clicks;
        ASSERT_TRUE (invoke (CommandIDs::playResume));
        ASSERT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::paused && ! metronome.enabled.get(); }, 3000));
    }
    panel.onPlayButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return ! metronome.autoOnPlay.get(); }));
}

// A song saved in another key than the analysis found opens again in that
// key: the key display, the chord spelling and the key trainer have it.
TEST_F (AppConnections, AReopenedSongKeepsItsKey)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    const auto keyOnDisplay = [this] { return main().controlBar.centreDisplay->keyCombo.getText(); };
    const auto spellingKey = [this]
    {
        auto* track = dynamic_cast<ChordMarkerTrack*> (app->workArea->getMarkerTrack (WaveformWorkArea::chordTrack));
        return track != nullptr ? track->m_keyIndex : -2;
    };

    // The key chosen on the key display, answering No: the label only.
    prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::no);
    main().controlBar.centreDisplay->keyCombo.setText ("Db", juce::sendNotificationSync);
    ASSERT_TRUE (runUntil ([&] { return app->chordsModel.key.get() == "Db"; }, 5000));
    ASSERT_TRUE (runUntil ([&] { return keyOnDisplay() == "Db"; }));
    EXPECT_EQ (spellingKey(), ChordsDataModel::keyNameToIndex ("Db"));
    ASSERT_TRUE (press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    const auto file = current()->getFile();
    ASSERT_TRUE (runUntil ([&] { return ! current()->hasChangedSinceSaved(); }, 10000));
    ASSERT_TRUE (file.loadFileAsString().contains ("Key=\"Db\"")) << "the saved song holds its key";

    // The application closed and started again, the song opened from the menu.
    restart();
    if (HasFatalFailure())
        return;
    prompt.fileAnswers.push_back (file);
    ASSERT_TRUE (invoke (CommandIDs::openSongFile));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_NE (current(), nullptr);
    ASSERT_EQ (current()->getFile(), file);
    ASSERT_TRUE (runUntil ([&] { return app->audioModel.audioLength.get() > 50.0; }, 30000));
    runFor (300);
    EXPECT_EQ (app->chordsModel.key.get(), "Db");
    EXPECT_EQ (keyOnDisplay(), "Db") << "the key display";
    EXPECT_EQ (spellingKey(), ChordsDataModel::keyNameToIndex ("Db")) << "the chord spelling";

    // The key trainer works on a loop of the reopened song.
    auto& keyPanel = *showBottomTab (0).toolsPanel.keyPanel;
    app->transportModel.SetPlayheadTime (true, 10.0);
    ASSERT_TRUE (press (juce::KeyPress ('x')));
    ASSERT_TRUE (runUntil ([&] { return app->transportModel.isLooping.get(); }, 3000));
    EXPECT_TRUE (runUntil ([&] { return keyPanel.isEnabled(); }, 3000)) << "the key trainer is greyed out";
    journey::saveSnapshot (window(), "connections-reopened-key");
}

// "Change Key" answered Yes moves the pitch the device plays; a pitch shift
// with "Pitch Transposes" ticked moves the chord names and the key shown.
TEST_F (AppConnections, KeyAndPitchMoveTogether)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    auto& dsp = app->dspModel;
    auto& chords = app->chordsModel;
    auto& processor = app->getPlayer()->getProcessor();
    auto& display = *main().controlBar.centreDisplay;
    // The analysis may tune the song by some cents; the semitones start at 0.
    dsp.setPitchShift (0, 0, 0);
    ASSERT_TRUE (runUntil ([&] { return std::abs (processor.getPitchScale() - 1.0f) < 1e-4f; }, 5000));
    const auto realKey = chords.realKey.get();
    ASSERT_TRUE (realKey == "C" || realKey == "Am") << realKey;
    const juce::String target = realKey == "C" ? "D" : "Bm";

    // Yes: the key label, the chords and the recording's pitch all go up two semitones.
    prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::yes);
    display.keyCombo.setText (target, juce::sendNotificationSync);
    ASSERT_TRUE (runUntil ([&] { return chords.key.get() == target; }, 5000));
    EXPECT_EQ (chords.pitchTranspose.get(), 2);
    EXPECT_TRUE (runUntil ([&] { return dsp.semitones.get() == 2; }, 3000)) << "the pitch stays " << dsp.semitones.get();
    EXPECT_TRUE (runUntil ([&] { return std::abs (processor.getPitchScale() - std::pow (2.0f, 2.0f / 12.0f)) < 1e-3f; }, 5000))
        << "the device plays at pitch scale " << processor.getPitchScale();

    // Back to the recording's pitch, then two semitones down from the tools panel.
    dsp.setPitchShift (0, 0, 0);
    ASSERT_TRUE (runUntil ([&] { return chords.pitchTranspose.get() == 0; }, 3000));
    auto& pitchPanel = *showBottomTab (0).toolsPanel.pitchPanel;
    if (! pitchPanel.pitchTransposesToggle->getToggleState())
        pitchPanel.pitchTransposesToggle->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return chords.pitchChangesTranspose.get(); }));
    ASSERT_TRUE (runUntil ([&] { return chords.key.get() == realKey; }));
    auto* chordTrack = dynamic_cast<ChordMarkerTrack*> (app->workArea->getMarkerTrack (WaveformWorkArea::chordTrack));
    ASSERT_NE (chordTrack, nullptr);
    auto* first = dynamic_cast<ChordMarker*> (chordTrack->getMarker (1));
    ASSERT_NE (first, nullptr);
    const auto label = first->markerText.get();
    const auto shownBefore = first->getDisplayText();

    pitchPanel.semitonesSlider.setValue (-2.0, juce::sendNotificationSync);
    ASSERT_TRUE (runUntil ([&] { return dsp.semitones.get() == -2; }, 3000));
    EXPECT_TRUE (runUntil ([&] { return chords.pitchTranspose.get() == -2; }, 3000));
    const juce::String lowered = realKey == "C" ? "Bb" : "Gm";
    EXPECT_TRUE (runUntil ([&] { return display.keyCombo.getText() == lowered; }, 3000)) << display.keyCombo.getText();
    EXPECT_EQ (first->markerText.get(), label) << "the marker's label itself stays";
    EXPECT_NE (first->getDisplayText(), shownBefore) << "the chord name " << shownBefore << " did not move";
    journey::saveSnapshot (window(), "connections-transposed");
}

// "Auto Play Chords" with the piano bar shown plays each chord as the playhead enters it.
TEST_F (AppConnections, AutoPlayChordsPlaysTheChordTrackOnThePiano)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    auto& piano = app->pianoBarModel;
    if (! piano.shown.get())
    {
        ASSERT_TRUE (invoke (CommandIDs::toggleOnscreenPiano));
    }
    ASSERT_TRUE (runUntil ([&] { return piano.active; }, 5000)) << "the piano's audio runs";
    ASSERT_TRUE (invoke (CommandIDs::autoPlayChords));
    ASSERT_TRUE (app->GetAppSettings()->getAutoPlayChords());

    std::set<int> chordsPlayed;
    bool voiceSounded = false;
    app->transportModel.SetPlayheadTime (true, 1.0);
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    runUntil ([&] {
        if (! piano.heldNotes.empty())
            chordsPlayed.insert (piano.currentChordIndex);
        if (piano.synth != nullptr)
            for (int i = 0; i < piano.synth->synth.getNumVoices(); ++i)
                voiceSounded = voiceSounded || piano.synth->synth.getVoice (i)->isVoiceActive();
        return chordsPlayed.size() >= 3 && voiceSounded;
    }, 15000);
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    EXPECT_GE (chordsPlayed.size(), 3u) << "chords played during playback";
    EXPECT_TRUE (voiceSounded) << "the piano sounded";
    EXPECT_TRUE (runUntil ([&] { return piano.heldNotes.empty(); }, 3000)) << "pausing releases the chord";
}

// Analysed sections take the colours of the section label set, shown and saved.
TEST_F (AppConnections, AnalysedSectionsAreColouredByTheirLabels)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    window().setSize (1500, 900);
    ASSERT_NE (openPopSong(), nullptr);
    showChordAndSectionTracks();
    auto sections = app->sectionsModel.getSectionTimings();
    ASSERT_GT (sections.getNumChildren(), 1);
    auto set = app->markerLabelSets.sectionLabelSet;
    ASSERT_NE (set, nullptr);
    int white = 0;
    for (const auto& marker : sections)
    {
        // Without a colour a marker is drawn white.
        const auto colour = marker.hasProperty (IDs::markerColor)
                                ? juce::Colour ((juce::uint32) marker[IDs::markerColor].toString().getHexValue32())
                                : juce::Colours::white;
        if (colour == juce::Colours::white)
            ++white;
        const auto text = marker[IDs::markerText].toString();
        EXPECT_EQ (colour, set->getColourForText (text, juce::Colours::white)) << text;
    }
    EXPECT_EQ (white, 0) << "white sections";
    journey::saveSnapshot (window(), "connections-sections-coloured");
}

// The Mixer/Stems tab shows the song's stems in the main view, and its
// "Generate Stems..." button does what the "Generate Stems" command allows.
TEST_F (AppConnections, TheMixerTabShowsTheStemsAndItsGenerateButtonFollowsTheCommand)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    window().setSize (1500, 900);
    const auto generateDialogOpen = [] { return journey::findOnDesktop<GenerateStemsDialog>() != nullptr; };

    // A song with stems, shown as its waveform.
    const auto resources = folder.getChildFile ("Resources");
    resources.createDirectory();
    ASSERT_TRUE (testenv::dataDir().getChildFile ("stems/gain_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
    app->stemsModel.options.resourcesDir = resources.getFullPathName();
    ASSERT_NE (openPopSong ("mix"), nullptr);
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems() && app->stemsModel.getStemMixer() != nullptr; }, 60000));
    ASSERT_TRUE (invoke (CommandIDs::showWaveform));
    ASSERT_TRUE (runUntil ([this] { return ! app->workArea->isShowingStems() && ! app->getPlayer()->isUsingStems(); }));

    // The tab, clicked as the user does: the main view shows the stems and they play.
    auto& tabs = main().workspace->mainPanels.bottomPanel;
    tabs.getTabbedButtonBar().getTabButton (1)->triggerClick();
    EXPECT_TRUE (runUntil ([this] { return app->workArea->isShowingStems(); }, 3000)) << "the main view stays on the waveform";
    EXPECT_TRUE (runUntil ([this] { return app->getPlayer()->isUsingStems(); }, 3000));
    runFor (1000);
    journey::saveSnapshot (window(), "connections-mixer-tab-stems");

    // The command is on: the button opens the generate dialog.
    auto& mixPanel = tabs.mixPanel;
    ASSERT_TRUE (runUntil ([&] { return mixPanel.generateButton.isEnabled() && mixPanel.generateButton.isShowing(); }));
    mixPanel.generateButton.triggerClick();
    EXPECT_TRUE (runUntil (generateDialogOpen, 3000));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    ASSERT_TRUE (runUntil ([&] { return ! generateDialogOpen(); }));

    // During a count-in every analysis command is off: the button opens nothing.
    ASSERT_TRUE (invoke (CommandIDs::toggleCountIn));
    ASSERT_TRUE (app->metronomeModel.countInEnabled);
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    ASSERT_TRUE (runUntil ([this] { return app->metronomeModel.countInRunning; }, 3000));
    mixPanel.generateButton.triggerClick();
    runFor (300);
    EXPECT_FALSE (generateDialogOpen()) << "the dialog opened while Generate Stems is off";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runFor (100);
}

// The metronome keeps the tempo of the bar under the playhead; with INST the
// control bar shows that same tempo; after a bar edit both follow.
TEST_F (AppConnections, TheTempoDisplayAndTheMetronomeShowOneTempo)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    auto& display = *main().controlBar.centreDisplay;
    auto& metronomePanel = *showBottomTab (0).toolsPanel.metronomePanel;
    const auto agree = [&]
    {
        const double shown = display.tempoField.getText().getDoubleValue();
        const double metronome = metronomePanel.bpmLabel.getText().getDoubleValue();
        return shown > 0.0 && std::abs (metronome - shown) <= 0.5;
    };
    const auto texts = [&] { return display.tempoField.getText() + " / " + metronomePanel.bpmLabel.getText(); };
    // The metronome keeps the tempo of the bar under the playhead, whichever tempo the display shows.
    const auto followsTheBar = [&]
    {
        int b = 0, beat = 0;
        float local = 0.0f;
        app->beatsModel.getBarBeatAt (app->transportModel.playheadTime.get(), b, beat, local);
        return local > 0.0f && std::abs (metronomePanel.bpmLabel.getText().getDoubleValue() - local) <= 0.5;
    };

    // As opened, global tempo on the display.
    EXPECT_TRUE (runUntil ([&] { return display.tempoField.getText().getDoubleValue() > 0.0; }, 2000)) << texts();
    EXPECT_TRUE (runUntil (followsTheBar, 2000)) << texts();

    // A bar edit changes the tempo: both follow.
    ASSERT_TRUE (invoke (CommandIDs::doubleBpm));
    ASSERT_TRUE (runUntil ([&] { return display.tempoField.getText().getDoubleValue() > 200.0; }, 3000)) << texts();
    app->transportModel.SetPlayheadTime (true, 20.0);
    EXPECT_TRUE (runUntil (followsTheBar, 2000)) << texts();
    EXPECT_GT (metronomePanel.bpmLabel.getText().getDoubleValue(), 200.0) << texts();

    // The tempo of the bar under the playhead.
    display.instButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return ! display.showGlobalBpm; }, 2000));
    app->transportModel.SetPlayheadTime (true, 21.0);
    EXPECT_TRUE (runUntil (agree, 2000)) << texts();
    const int bar = juce::roundToInt (display.tempoField.getText().getDoubleValue());
    int b = 0, beat = 0;
    float local = 0.0f;
    app->beatsModel.getBarBeatAt (21.0, b, beat, local);
    EXPECT_EQ (bar, juce::roundToInt (local));

    // Started again with INST chosen: the metronome takes the bar's tempo too.
    restart();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE (main().controlBar.centreDisplay->showGlobalBpm);
    EXPECT_FALSE (app->metronomeModel.showBpm) << "INST is chosen again after the restart";
}

// Started again in the stems view the user left it in, the control bar lights
// the viewer the work area shows, before any song is opened.
TEST_F (AppConnections, TheViewerButtonsShowTheViewerTheApplicationStartsIn)
{
    for (const int viewer : { 1, 0 })
    {
        SCOPED_TRACE (viewer);
        app->GetAppSettings()->layoutTree.setProperty (IDs::MainViewerDisplaying, viewer, nullptr);
        restart();
        if (HasFatalFailure())
            return;
        ASSERT_EQ (app->workArea->getMainViewerDisplaying(), viewer);
        auto* wave = dynamic_cast<juce::Button*> (main().controlBar.findItem (24));
        auto* stems = dynamic_cast<juce::Button*> (main().controlBar.findItem (25));
        ASSERT_TRUE (wave != nullptr && stems != nullptr);
        EXPECT_EQ (wave->getToggleState(), viewer == 0) << "the waveform button";
        EXPECT_EQ (stems->getToggleState(), viewer == 1) << "the stems button";
        EXPECT_TRUE (wave->isEnabled());
        journey::saveSnapshot (main().controlBar, "connections-viewer-buttons-" + juce::String (viewer));
    }
}

// What the views of the running application reach through the parts that
// make them: a double-click on a loop handle toggles the loop through the
// application's commands, and the trainer panels' buttons step the running
// trainer through the tools panel's controller.
TEST_F (AppConnections, LoopHandlesAndTrainerButtonsReachTheRunningApplication)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    auto& transport = app->transportModel;
    transport.SetPlayheadTime (true, 10.0);
    ASSERT_TRUE (press (juce::KeyPress ('x')));
    ASSERT_TRUE (runUntil ([&] { return transport.isLooping.get(); }, 3000));

    auto& handles = *app->workArea->getBarTrack()->loopHandles;
    ASSERT_TRUE (runUntil ([&] { return handles.innerCenterMarker.isShowing(); }, 3000));
    auto& fill = handles.innerCenterMarker;
    const juce::Point<float> middle (fill.getWidth() * 0.5f, fill.getHeight() * 0.5f);
    fill.mouseDoubleClick (journey::mouseEvent (fill, middle, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE (runUntil ([&] { return ! transport.isLooping.get(); }, 3000)) << "the loop stays on";
    ASSERT_TRUE (press (juce::KeyPress ('x')));
    ASSERT_TRUE (runUntil ([&] { return transport.isLooping.get(); }, 3000));

    auto& phrase = app->phraseTrainerModel;
    phrase.setBpmRange ((float) app->beatsModel.getAvgBpm() * 0.8f, (float) app->beatsModel.getAvgBpm());
    phrase.setIncrementBpm (5.0f);
    auto& panel = *showBottomTab (0).toolsPanel.phrasePanel;
    panel.powerButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return phrase.enabled.get(); }, 3000));
    ASSERT_TRUE (runUntil ([&] { return panel.nextButton.isEnabled(); }, 3000));
    const float first = app->dspModel.speed.get();
    panel.nextButton.triggerClick();
    EXPECT_TRUE (runUntil ([&] { return app->dspModel.speed.get() > first + 0.01f; }, 3000))
        << "Next Tempo left the speed at " << app->dspModel.speed.get();
    panel.resetButton.triggerClick();
    EXPECT_TRUE (runUntil ([&] { return std::abs (app->dspModel.speed.get() - first) < 1e-3f; }, 3000))
        << "Reset left the speed at " << app->dspModel.speed.get();
    panel.powerButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return ! phrase.enabled.get(); }, 3000));
}
