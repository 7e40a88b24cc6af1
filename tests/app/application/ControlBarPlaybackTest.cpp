// The control bar in the running application with a song open on the JACK
// dummy device: its speed item changes how fast the device plays the song,
// its pitch item moves the pitch by a semitone without changing the speed,
// and the bar and the tools page are pictured.
#include "application/MainComponent.h"
#include "RunningAppFixture.h"

#include "audio/SongAudioPlayer.h"
#include "core/CommandIDs.h"
#include "look/ThemeColourTable.h"
#include "practice/MasterVolumeMeterSlider.h"
#include "practice/PitchControlToolbarItem.h"
#include "practice/TempoSlider.h"
#include "practice/ToolsPanel.h"
#include "practice/TempoSliderToolbarItem.h"
#include "practice/TimeAndOverviewItem.h"
#include "beats/AlgoController.h"
#include "views/MarkerTrack.h"
#include "views/WaveformWorkArea.h"
#include "support/Snapshot.h"

namespace
{
    // The test tone with a click on every beat at 120 BPM, so the analysis finds bars.
    juce::File writeClickWav (const juce::File& file, double seconds)
    {
        juce::Random rng (3);
        return writeStereoWav (file, seconds, [&] (int i)
        {
            const double sinceBeat = std::fmod (i / 44100.0, 0.5);
            const float click = (float) (0.6 * std::exp (-sinceBeat * 60.0)) * (rng.nextFloat() * 2.0f - 1.0f);
            return 0.15f * std::sin ((float) i * 0.06f) + click;
        });
    }
}

class ControlBarPlayback : public RunningApp
{
protected:
    // Seconds of song the device plays in about one second.
    double songSecondsPerSecond()
    {
        auto* player = app->getPlayer();
        const double start = player->getPlayPositionSeconds();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        runFor (1000);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        return (player->getPlayPositionSeconds() - start) / elapsed;
    }

    static void writeSnapshot (juce::Component& c, const juce::String& name)
    {
        testenv::writeSnapshot (c, testenv::snapshotFile ("practice-app-" + name + ".png"));
    }
};

TEST_F (ControlBarPlayback, SpeedAndPitchItemsChangeWhatTheDevicePlays)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("bar.wav"), 20.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 19.9; }));
    ASSERT_NE (app->getPlayer(), nullptr);

    auto& main = *window().getMainComponent();
    auto& bar = main.controlBar;
    window().setSize (1500, 800);
    // Speed and pitch are not in the default sets: added as a user would add them.
    bar.rightToolbar.addItem (*bar.factory, 19, 0);
    bar.rightToolbar.addItem (*bar.factory, 20, 1);
    auto* tempo = dynamic_cast<TempoSliderToolbarItem*> (bar.findItem (19));
    auto* pitch = dynamic_cast<PitchControlToolbarItem*> (bar.findItem (20));
    ASSERT_TRUE (tempo != nullptr && pitch != nullptr);

    auto& transport = app->transportModel;
    transport.SetPlayState (PlayState::playing);
    ASSERT_TRUE (runUntil ([&] { return app->getPlayer()->getPlayPositionSeconds() > 0.3; }, 5000));
    EXPECT_TRUE (bar.centreDisplay->isEnabled());
    const double normal = songSecondsPerSecond();
    ASSERT_GT (normal, 0.5);   // the dummy device plays in about real time

    tempo->slider->setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (app->dspModel.speed.get(), 0.5f);
    runFor (200);
    const double slow = songSecondsPerSecond();
    EXPECT_NEAR (slow / normal, 0.5, 0.15);
    EXPECT_EQ (bar.centreDisplay->tempoField.findColour (juce::Label::textColourId),
               bar.findColour (ThemeColourTable::colourId (ThemeColourTable::playhead)));

    // The analysis may have tuned the song by some cents already: one semitone on top of them.
    const int semitones = app->dspModel.semitones.get(), cents = app->dspModel.cents.get();
    pitch->control.incButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return app->dspModel.semitones.get() == semitones + 1; }, 3000));
    EXPECT_EQ (app->dspModel.semitones.get(), semitones + 1);
    EXPECT_NEAR (app->dspModel.pitchScale.get(), std::pow (2.0f, ((float) semitones + 1.0f + (float) cents / 100.0f) / 12.0f), 0.001f);
    EXPECT_EQ (pitch->control.pitchText.getText(), juce::String (semitones + 1) + "." + juce::String (cents));
    runFor (200);
    EXPECT_NEAR (songSecondsPerSecond() / normal, 0.5, 0.15);   // the pitch leaves the speed alone

    writeSnapshot (bar, "control-bar");
    auto& panels = main.workspace->mainPanels;
    if (! panels.bottomPanelVisible)
        app->getCommandManager().invokeDirectly (CommandIDs::toggleBottomPanel, false);
    panels.bottomPanel.setCurrentTabIndex (0);
    runFor (100);
    writeSnapshot (main, "main-window");
    transport.SetPlayState (PlayState::paused);
}

TEST_F (ControlBarPlayback, TheTimeSignatureButtonEditsTheSignatureInForce)
{
    ASSERT_TRUE (app->openAudioFile (writeClickWav (folder.getChildFile ("sig.wav"), 4.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 3.9; }));
    // The tracks take edits once the automatic analysis is over.
    auto song = current();
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));

    std::function<juce::TextButton* (juce::Component&)> findButton = [&] (juce::Component& c) -> juce::TextButton*
    {
        if (auto* b = dynamic_cast<juce::TextButton*> (&c); b != nullptr && b->getName() == "xOutlined"
                                                             && dynamic_cast<TimeAndOverviewItem*> (c.getParentComponent()) != nullptr)
            return b;
        for (auto* child : c.getChildren())
            if (auto* b = findButton (*child))
                return b;
        return nullptr;
    };
    auto* button = findButton (window());
    ASSERT_NE (button, nullptr);
    auto* track = window().getMainComponent()->workspace->mainPanels.workArea->getMarkerTrack (WaveformWorkArea::timeSignatureTrack);
    ASSERT_NE (track, nullptr);
    ASSERT_GT (track->getNumMarkers(), 0);
    EXPECT_FALSE (track->isEditDialogOpen());

    button->triggerClick();
    EXPECT_TRUE (runUntil ([&] { return track->isEditDialogOpen(); }, 3000));
    EXPECT_TRUE (track->getMarker (0)->selected);
    track->closeEditDialog();
}

TEST_F (ControlBarPlayback, BeforeASongTheSpeedAndVolumesShowTheirDefaults)
{
    // No song yet: the speed reads 1.00 (not its minimum) and every fader its
    // full volume (not 0.00), and the speed item's value box waits for the mouse.
    auto& main = *window().getMainComponent();
    auto& bar = main.controlBar;
    window().setSize (1500, 800);
    bar.rightToolbar.addItem (*bar.factory, 19, 0);
    bar.rightToolbar.addItem (*bar.factory, 18, 1);
    auto* tempo = dynamic_cast<TempoSliderToolbarItem*> (bar.findItem (19));
    auto* master = dynamic_cast<MasterVolumeMeterSlider*> (bar.findItem (18));
    ASSERT_TRUE (tempo != nullptr && master != nullptr);
    auto& panels = main.workspace->mainPanels;
    if (! panels.bottomPanelVisible)
        app->getCommandManager().invokeDirectly (CommandIDs::toggleBottomPanel, false);
    panels.bottomPanel.setCurrentTabIndex (0);
    runFor (200);
    auto& tools = panels.bottomPanel.toolsPanel;

    EXPECT_DOUBLE_EQ (tempo->slider->getValue(), 1.0);
    EXPECT_DOUBLE_EQ (tools.tempoSlider->getValue(), 1.0);
    EXPECT_DOUBLE_EQ (tools.songFader.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (tools.metronomeFader.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (tools.keyboardFader.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (tools.panSlider.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (master->slider.getValue(), 1.0);
    for (auto* slider : { (TempoSlider*) tempo->slider.get(), tools.tempoSlider.get() })
        if (slider->valueBox != nullptr)
        {
            EXPECT_FALSE (slider->valueBox->isVisible());
        }
    writeSnapshot (main, "main-window-no-song");
}
