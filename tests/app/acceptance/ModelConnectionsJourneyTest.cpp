// What the models do only because the application makes them with each
// other, driven as a musician drives it: the settings window, commands and
// keys, the looper's controls, the mixer and the saved song file.
#include "JourneyFixture.h"

#include "application/BottomPanelContent.h"
#include "application/MainPanels.h"
#include "application/WorkspaceComponent.h"
#include "audio/AudioEngine.h"
#include "audio/TfAudioDeviceManager.h"
#include "document/ViewAreaDataModel.h"
#include "mixer/MixerComponent.h"
#include "practice/LoopControlComponent.h"
#include "practice/ToolsPanel.h"
#include "settings/myAudioDeviceSettingsPanel.h"
#include "views/stemTrackHeader.h"

using journey::findChild;

namespace
{
    // The first component of type T at or below root whose name is name.
    template <typename T>
    T* findNamed (juce::Component& root, const juce::String& name)
    {
        if (auto* t = dynamic_cast<T*> (&root); t != nullptr && root.getName() == name)
            return t;
        for (auto* child : root.getChildren())
            if (auto* found = findNamed<T> (*child, name))
                return found;
        return nullptr;
    }

    using RangeD = juce::Range<double>;
}

class ModelConnections : public Journey
{
protected:
    void TearDown() override
    {
        if (app != nullptr)
        {
            SettingsDialog::closeOpenDialog();
            auto* settings = app->GetAppSettings();
            for (auto* key : { &SettingsKeys::AutoScroll, &SettingsKeys::ZoomRefPt, &SettingsKeys::MouseWheelAction })
                settings->uiStateTree.removeProperty (*key, nullptr);
            if (auto* file = settings->getPropertiesFile())
            {
                file->removeValue (IDs::playheadConstant.toString());
                file->removeValue (IDs::jumpScrollZone.toString());
            }
            settings->audioSettingsTree.removeAllProperties (nullptr);
        }
        Journey::TearDown();
    }

    bool ticked (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        return app->getCommandManager().getTargetForCommand (id, info) != nullptr
               && (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    }

    ToolsPanel& showTools()
    {
        auto& panels = main().workspace->mainPanels;
        if (! panels.bottomPanelVisible)
            invoke (CommandIDs::toggleBottomPanel);
        panels.bottomPanel.setCurrentTabIndex (0);
        runFor (100);
        return panels.bottomPanel.toolsPanel;
    }

    // Chooses an item of a row's drop-down on the settings window's General page, then Ok.
    void chooseGeneralSetting (const juce::String& row, const juce::String& item)
    {
        auto* dialog = openSettings();
        ASSERT_NE (dialog, nullptr);
        auto* page = showSettingsPage (*dialog, 0);
        ASSERT_NE (page, nullptr);
        auto* property = findNamed<juce::PropertyComponent> (*page, row);
        ASSERT_NE (property, nullptr) << row;
        auto* box = findChild<juce::ComboBox> (*property);
        ASSERT_NE (box, nullptr) << row;
        int id = 0;
        for (int i = 0; i < box->getNumItems(); ++i)
            if (box->getItemText (i) == item)
                id = box->getItemId (i);
        ASSERT_NE (id, 0) << item;
        box->setSelectedId (id, juce::sendNotificationSync);
        ASSERT_TRUE (closeDialog (*dialog, true));
    }
};

// "Continuous Scrolling" chosen in the settings is what the View menu ticks,
// and the other two choices likewise.
TEST_F (ModelConnections, TheScrollingChosenInTheSettingsIsTheViewMenusChoice)
{
    ASSERT_NE (openSong ("scroll", 20.0), nullptr);
    const std::pair<const char*, juce::CommandID> choices[] = {
        { "Continuous Scrolling", CommandIDs::scrollContinuous },
        { "Don't", CommandIDs::scrollNone },
        { "Jump when near right edge", CommandIDs::scrollMinimum },
    };
    for (const auto& [item, command] : choices)
    {
        ASSERT_NO_FATAL_FAILURE (chooseGeneralSetting ("Auto Scroll", item));
        runFor (100);
        for (const auto& [other, otherCommand] : choices)
            EXPECT_EQ (ticked (otherCommand), otherCommand == command) << "after choosing " << item << ": " << other;
    }
}

// The view settings stored in the settings file are what a song opens with,
// and so what its file keeps.
TEST_F (ModelConnections, StoredViewSettingsOpenWithTheSongAndAreSavedInIt)
{
    auto* settings = app->GetAppSettings();
    settings->uiStateTree.setProperty (SettingsKeys::AutoScroll, 2, nullptr);
    settings->uiStateTree.setProperty (SettingsKeys::ZoomRefPt, 0, nullptr);
    settings->uiStateTree.setProperty (SettingsKeys::MouseWheelAction, 0, nullptr);
    settings->getPropertiesFile()->setValue (IDs::playheadConstant.toString(), "0.25");
    settings->getPropertiesFile()->setValue (IDs::jumpScrollZone.toString(), "0.200000|0.700000");
    restart();
    if (HasFatalFailure())
        return;

    auto song = openSong ("stored-view", 20.0);
    ASSERT_NE (song, nullptr);
    auto& view = app->viewAreaModel;
    EXPECT_EQ (view.autoScrollType.get(), AutoScrollType::continuousScroll);
    EXPECT_EQ (view.zoomRefPoint.get(), ZoomRefPoint::playhead);
    EXPECT_EQ (view.mouseWheelAction.get(), MouseWheelAction::zoom);
    EXPECT_FLOAT_EQ (view.playheadConstant.get(), 0.25f);
    EXPECT_EQ (view.jumpScrollZone.get(), RangeD (0.2, 0.7));
    EXPECT_TRUE (ticked (CommandIDs::scrollContinuous));

    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    const auto saved = juce::ValueTree::fromXml (song->getFile().loadFileAsString())
                           .getChildWithName (IDs::Workspace).getChildWithName (IDs::WaveView);
    ASSERT_TRUE (saved.isValid());
    EXPECT_EQ ((int) saved[IDs::autoScrollType], 2);
    EXPECT_EQ ((int) saved[IDs::zoomRefPoint], 0);
    EXPECT_EQ ((int) saved[IDs::mouseWheelAction], 0);
    EXPECT_NEAR ((double) saved[IDs::playheadConstant], 0.25, 1e-6);
    EXPECT_EQ (juce::VariantConverter<RangeD>::fromVar (saved[IDs::jumpScrollZone]), RangeD (0.2, 0.7));
}

// While the whole loop is in view the view holds still as the playhead nears
// its right edge; during continuous scrolling the scroll keys leave the view
// to the playhead, and move it once playback has stopped.
TEST_F (ModelConnections, TheViewScrollsAsTheLoopAndPlaybackAllow)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openSong ("guards", 20.0), nullptr);
    auto& view = app->viewAreaModel;
    auto& transport = app->transportModel;
    ASSERT_EQ (view.autoScrollType.get(), AutoScrollType::minimumScroll);

    view.SetVisibleRange ({ 0.0, 10.0 }, nullptr);
    transport.SetLoopInnerRegion ({ 8.5f, 9.8f }, nullptr);
    transport.SetLoopRegion ({ 8.5f, 9.8f }, nullptr);
    transport.SetLooping (true);
    transport.SetPlayheadTime (true, 8.6);
    transport.SetPlayState (PlayState::playing);
    // The playhead passes the jump zone (9 s) twice around the loop.
    ASSERT_TRUE (runUntil ([&] { return app->getPlayer()->getPlayPositionSeconds() > 9.5; }, 5000));
    runFor (1500);
    EXPECT_EQ (view.visibleRange.get(), RangeD (0.0, 10.0)) << "the view scrolled away from the whole loop";
    transport.SetPlayState (PlayState::paused);
    transport.SetLooping (false);
    runFor (100);

    ASSERT_NO_FATAL_FAILURE (chooseGeneralSetting ("Auto Scroll", "Continuous Scrolling"));
    transport.SetPlayheadTime (true, 6.0);
    transport.SetPlayState (PlayState::playing);
    ASSERT_TRUE (runUntil ([&] { return app->getPlayer()->getPlayPositionSeconds() > 6.5; }, 5000));
    const auto followed = view.visibleRange.get();
    ASSERT_TRUE (invoke (CommandIDs::scrollLeft));
    EXPECT_EQ (view.visibleRange.get(), followed) << "scrolled against the playhead";
    transport.SetPlayState (PlayState::paused);
    runFor (200);
    const auto paused = view.visibleRange.get();
    ASSERT_TRUE (invoke (CommandIDs::scrollLeft));
    EXPECT_LT (view.visibleRange.get().getStart(), paused.getStart()) << "paused, the scroll key does nothing";
}

// "Move loop right by 'At End' setting" with the looper's end action set to
// the next section or the next note marker moves the loop there, and a looper
// run that ends so moves on and goes on playing instead of pausing.
TEST_F (ModelConnections, TheLoopMovesToTheNextSectionAndNoteMarker)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (openPopSong(), nullptr);
    auto& transport = app->transportModel;
    auto& sections = app->sectionsModel;
    ASSERT_TRUE (sections.hasSections());
    const float firstSection = sections.getNextSectionStart (0.5);
    const float secondSection = sections.getNextSectionStart (firstSection + 0.01);
    ASSERT_GT (secondSection, firstSection);

    auto& loops = *findChild<LoopControlComponent> (showTools());
    const auto chooseEndAction = [&] (LoopMode mode, const juce::String& text)
    {
        auto* toggle = loops.toggleForMode ((int) mode);
        ASSERT_NE (toggle, nullptr) << text;
        ASSERT_EQ (toggle->getButtonText(), text);
        toggle->triggerClick();
        runFor (50);
    };

    // Sections: the first one's loop moves to the second one.
    transport.MoveLoopRegionTo (false, 0.0f, firstSection);
    if (! transport.isLooping.get())
    {
        ASSERT_TRUE (invoke (CommandIDs::toggleLoop));
    }
    ASSERT_NO_FATAL_FAILURE (chooseEndAction (LoopMode::toNextSection, "to next Section"));
    ASSERT_EQ (transport.loopMode.get(), LoopMode::toNextSection);
    ASSERT_TRUE (invoke (CommandIDs::moveLoopRightByAtEnd));
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), firstSection, 0.01);
    EXPECT_NEAR (transport.loopInnerRegion.get().getEnd(), secondSection, 0.01);

    // Note markers put down with the key at 3, 5 and 7 s.
    for (const double at : { 3.0, 5.0, 7.0 })
    {
        transport.SetPlayheadTime (true, at);
        ASSERT_TRUE (press (juce::KeyPress ('n')));
    }
    ASSERT_EQ (app->notesModel.getNumNotes(), 3);
    transport.MoveLoopRegionTo (false, 3.0f, 5.0f);
    ASSERT_NO_FATAL_FAILURE (chooseEndAction (LoopMode::toNextNote, "to next Note marker"));
    ASSERT_TRUE (invoke (CommandIDs::moveLoopRightByAtEnd));
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), 5.0, 0.01);
    EXPECT_NEAR (transport.loopInnerRegion.get().getEnd(), 7.0, 0.01);

    // A run of one pass on 3..5 s ends by moving to 5..7 s and plays on.
    transport.MoveLoopRegionTo (false, 3.0f, 5.0f);
    transport.looperNumRepeats = 1;
    transport.SetLooping (true);
    transport.SetPlayheadTime (true, 4.5);
    transport.SetPlayState (PlayState::playing);
    ASSERT_TRUE (runUntil ([&] { return transport.loopInnerRegion.get().getStart() > 4.9f
                                        || transport.playState.get() != PlayState::playing; }, 10000));
    EXPECT_EQ (transport.playState.get(), PlayState::playing) << "the run paused at the loop end";
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), 5.0, 0.01);
    // The audio went there too, not only the loop: the move's seek reached it.
    runFor (300);
    const double heard = app->getPlayer()->getPlayPositionSeconds();
    EXPECT_GE (heard, 4.9) << "the audio stayed in the old loop";
    EXPECT_LE (heard, 7.05);
    transport.SetPlayState (PlayState::paused);
}

// The output pair chosen on the audio page is stored with the metronome's
// mask; the stored routing is the one the next start plays on and the list
// shows.
TEST_F (ModelConnections, TheChosenOutputPairIsStoredAndComesBack)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    // As left by a device with more outputs: the song on 3 + 4.
    app->GetAppSettings()->audioSettingsTree.setProperty (IDs::mainOutChannels, "c", nullptr);
    restart();
    if (HasFatalFailure())
        return;
    auto* manager = app->getAudioEngine()->getDeviceManager();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (manager->mainOutChannels.toString (16), "c");

    auto* dialog = openSettings();
    ASSERT_NE (dialog, nullptr);
    auto* page = showSettingsPage (*dialog, 3);
    ASSERT_NE (page, nullptr);
    auto* panel = findChild<myAudioDeviceSettingsPanel> (*page);
    ASSERT_NE (panel, nullptr);
    auto* list = panel->getOutputChannelList();
    ASSERT_NE (list, nullptr);
    ASSERT_GE (static_cast<juce::ListBox&> (*list).getModel()->getNumRows(), 1);
    journey::saveSnapshot (*dialog, "model-connections-output-pairs");
    auto* row = journey::listRow (*list, 0);
    ASSERT_NE (row, nullptr);
    journey::click (*row);
    runFor (100);
    EXPECT_EQ (manager->mainOutChannels.toString (16), "3");
    ASSERT_TRUE (closeDialog (*dialog, true));

    const auto stored = app->GetAppSettings()->audioSettingsTree;
    EXPECT_EQ (stored[IDs::mainOutChannels].toString(), "3");
    EXPECT_EQ (stored[IDs::metroOutChannels].toString(), "0");
    restart();
    if (HasFatalFailure())
        return;
    EXPECT_EQ (app->getAudioEngine()->getDeviceManager()->mainOutChannels.toString (16), "3");
}

// Each change of the stems' mix or set marks the song changed, so switching
// to another song asks before it drops the change.
TEST_F (ModelConnections, StemChangesAskBeforeASongSwitchDropsThem)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());
    auto other = writeTestWav (folder.getChildFile ("other.wav"), 1.0);
    auto song = openSong ("stems", 3.0);
    ASSERT_NE (song, nullptr);
    // Saved once its analyses are in, so that opening it again analyses nothing.
    ASSERT_TRUE (waitForAnalysis());
    auto& stems = app->stemsModel;
    const auto generate = [&] {
        stems.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
        return runUntil ([&] { return ! stems.isGeneratingStems(); }, 30000) && stems.getStemMixer() != nullptr;
    };
    ASSERT_TRUE (generate());
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (runUntil ([&] { return ! stems.isSavingStems(); }, 30000));
    const auto songFile = song->getFile();

    auto& bottom = main().workspace->mainPanels.bottomPanel;
    if (! main().workspace->mainPanels.bottomPanelVisible)
        invoke (CommandIDs::toggleBottomPanel);

    // The mixer's strips, on the bottom panel's mixer tab.
    const auto mixer = [&]() -> MixerComponent* {
        bottom.setCurrentTabIndex (1);
        runFor (100);
        return findChild<MixerComponent> (bottom);
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> changes {
        { "mute", [&] {
              auto* strips = mixer();
              if (strips == nullptr) return false;
              strips->stemStrip (0).muteButton.triggerClick();
              return true; } },
        { "solo", [&] {
              auto* strips = mixer();
              if (strips == nullptr) return false;
              strips->stemStrip (1).soloButton.triggerClick();
              return true; } },
        { "ignore", [&] {
              auto* header = findChild<stemTrackHeader> (window());
              if (header == nullptr) return false;
              header->handlePopupMenuResult (1);   // "Hide" on the stem's menu
              return true; } },
        { "generate", generate },
    };
    ASSERT_TRUE (app->openAudioFile (other, false));
    ASSERT_TRUE (waitForSwitch());
    for (const auto& [what, change] : changes)
    {
        // The new song of the other file is left without saving it.
        prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::no);
        ASSERT_NE (app->openSongFile (songFile, 0), nullptr) << what;
        ASSERT_TRUE (waitForSwitch()) << what;
        ASSERT_EQ (current()->getFile(), songFile) << what;
        prompt.yesNoCancelAnswers.clear();
        ASSERT_TRUE (runUntil ([&] { return stems.getStemMixer() != nullptr && ! stems.isLoadingStems(); }, 30000)) << what;
        runUntil ([&] { return current()->getAlgoController() == nullptr || ! current()->getAlgoController()->running; }, 3000);
        runFor (300);
        ASSERT_FALSE (current()->hasChangedSinceSaved()) << what;

        ASSERT_TRUE (change()) << what;
        runFor (200);
        EXPECT_TRUE (current()->hasChangedSinceSaved()) << what;

        prompt.asked.clear();
        prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::no);
        ASSERT_TRUE (app->openAudioFile (other, false)) << what;
        ASSERT_TRUE (waitForSwitch()) << what;
        ASSERT_EQ (prompt.asked.size(), 1u) << what;
        EXPECT_EQ (prompt.asked[0].title, "Closing document...") << what;
    }
}
