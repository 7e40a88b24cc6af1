// The metronome panel and its options: the tempo display at other speeds,
// typing a tempo, what playing allows, On Play, subdivisions and sounds.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "practice/MetronomeComponent.h"
#include "practice/MetronomeOptionsComponent.h"

namespace
{
    // Tests the metronome panel through its model: the label shows the stored tempo multiplied by
    // the playback speed, and a typed number is divided by the speed before it is stored. The
    // transport and the count-in flag decide which controls respond. The options component is
    // tested on its own against the same model, then once more as the content that the panel's
    // Options button hands to the host. Posted button clicks need runFor() before their result is
    // read.
    struct MetronomePanel : practicegui::Gui, practicefixture::Models
    {
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            if (IsSkipped())
                return;
            transport.SetPlayState (PlayState::paused);
            panel = std::make_unique<MetronomeComponent> (host, metronome, transport);
        }

        juce::ValueTree settings { "AppSettings" };
        // Hides the metronome of the inherited models, so that the tests can read what lands in
        // settings. The order of the three members matters: the tree is needed by the model and
        // the model by the panel.
        MetronomeDataModel metronome { settings, transport, bars, timeSignatures };
        std::unique_ptr<MetronomeComponent> panel;
    };
}

TEST_F (MetronomePanel, TheDisplayShowsTheTempoAtThePlaybackSpeed)
{
    metronome.tempo = 120.0f;
    metronome.setSpeed (0.5f);
    // 120 * 0.5 = 60. Any speed other than normal is also marked by the playhead colour, checked
    // next.
    EXPECT_EQ (panel->bpmLabel.getText(), "60.0");
    EXPECT_EQ (panel->bpmLabel.findColour (juce::Label::textColourId),
               panel->findColour (ThemeColourTable::colourId (ThemeColourTable::playhead)));
    type (panel->bpmLabel, "90");
    // The typed 90 is the tempo heard at half speed, so the song tempo becomes 90 / 0.5 = 180.
    EXPECT_FLOAT_EQ (metronome.tempo.get(), 180.0f);
    EXPECT_EQ (panel->bpmLabel.getText(), "90.0");

    metronome.setSpeed (1.0f);
    // Changing the speed leaves the stored 180 alone; only the display and its colour follow.
    EXPECT_EQ (panel->bpmLabel.getText(), "180.0");
    EXPECT_EQ (panel->bpmLabel.findColour (juce::Label::textColourId),
               panel->findColour (ThemeColourTable::colourId (ThemeColourTable::onDisplayScreen)));
    type (panel->bpmLabel, "abc");   // no number: the tempo stays
    EXPECT_FLOAT_EQ (metronome.tempo.get(), 180.0f);
    practicegui::Gui::writePng (*panel, "metronome");
}

TEST_F (MetronomePanel, PlayingLocksTheTempoAndOnPlayWaitsForTheCountIn)
{
    EXPECT_TRUE (panel->bpmLabel.isEditableOnSingleClick());
    EXPECT_TRUE (panel->bpmSlider.slider.isEnabled());

    // Off before playback starts, to keep two rules apart: playing stops the tempo from being
    // edited, while the metronome's own switch decides whether the label is greyed. Switching it
    // on below enables the label although playback goes on.
    metronome.setMetronomeEnabled (false);
    transport.SetPlayState (PlayState::playing);
    EXPECT_FALSE (panel->bpmLabel.isEditableOnSingleClick());
    EXPECT_FALSE (panel->bpmSlider.slider.isEnabled());
    EXPECT_FALSE (panel->bpmLabel.isEnabled());   // greyed with the metronome off
    panel->powerButton->triggerClick();
    runFor (20);
    EXPECT_TRUE (metronome.enabled.get());
    EXPECT_TRUE (panel->bpmLabel.isEnabled());

    // Remembered instead of assumed, so the test does not depend on the default setting.
    const bool before = metronome.autoOnPlay.get();
    metronome.countInRunning = true;
    panel->onPlayButton.triggerClick();
    runFor (20);
    EXPECT_EQ (metronome.autoOnPlay.get(), before);
    // The click made during the count-in was dropped and not saved up: one more click now flips
    // the setting exactly once.
    metronome.countInRunning = false;
    panel->onPlayButton.triggerClick();
    runFor (20);
    EXPECT_EQ (metronome.autoOnPlay.get(), ! before);
}

TEST_F (MetronomePanel, OptionsSetSubdivisionsAndSounds)
{
    MetronomeOptionsComponent options (metronome);
    EXPECT_EQ (options.getWidth(), 220);
    // A combo box sends nothing when the same id is picked again; in the order 3, 1, 4 each later
    // pick differs from the one before.
    const std::pair<int, int> subdivisions[] = { { 3, 3 }, { 1, 1 }, { 4, 4 } };
    for (auto [id, clicks] : subdivisions)
    {
        options.subdivisionsCombo->setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (metronome.subdivisions, clicks);
        EXPECT_EQ ((int) settings.getProperty (IDs::MetroSubdivisions), clicks);
    }
    options.beatOneCombo->setSelectedId (1, juce::sendNotificationSync);   // "None"
    options.subdivisionSoundCombo->setSelectedId (4, juce::sendNotificationSync);   // "snap"
    // The stored sound is the combo id minus 1, because id 0 means no selection: "None" is 1 - 1 =
    // 0 and "snap" is 4 - 1 = 3. Entry 1 belongs to beat one and entry 3 to the subdivisions.
    EXPECT_EQ (metronome.sounds[1], 0);
    EXPECT_EQ (metronome.sounds[3], 3);
    // The sounds are saved as one comma-separated text, so the second number here is the "None"
    // just picked for beat one.
    EXPECT_TRUE (settings.getProperty (IDs::MetroSnds).toString().startsWith ("0,0,"));
    // The two picks above must leave the sound of the other beats alone.
    EXPECT_EQ (options.otherBeatsCombo->getText(), "clave hi");
    {
        // Pictured on the tool window's background, as the application shows it.
        struct ToolWindowBackground : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)));
            }
        } window;
        window.setSize (options.getWidth(), options.getHeight());
        window.addAndMakeVisible (options);
        practicegui::Gui::writePng (window, "metronome-options");
        // The window does not own options, which lives on after this block, so it is detached
        // before the window is destroyed.
        window.removeChildComponent (&options);
    }

    // The panel's Options button hands a fresh options component to the application's window.
    panel->optionsButton.triggerClick();
    runFor (20);
    // Fatal when nothing was opened, since back() on an empty list is undefined.
    ASSERT_FALSE (host.toolWindows.empty());
    const auto& title = host.toolWindows.back().title;
    const auto& shown = host.toolWindows.back().content;
    EXPECT_EQ (title, "Metronome Options");
    EXPECT_NE (dynamic_cast<MetronomeOptionsComponent*> (shown.get()), nullptr);
}
