// The tools page with its practice panels wired to the controller: a panel
// button reaches the trainer through the controller.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "models/MetronomeDataModel.h"
#include "practice/ToolsPanel.h"

namespace
{
    struct Tools : practicegui::Gui, practicefixture::Models
    {
        MetronomeDataModel metronome;
    };
}

TEST_F (Tools, PanelButtonsStepTheRunThroughTheController)
{
    ToolsPanel tools (dsp, metronome, transport, phrase, key, chords);
    tools.setBounds (0, 0, 1000, 230);
    // The run starts at 80 and steps by 5 towards 100, so one step means a speed of 85 / 100 =
    // 0.85 and a reset means 0.8.
    phrase.setBpmRange (80.0f, 100.0f);
    phrase.setIncrementBpm (5.0f);
    phrase.setNumRepeats (2);
    transport.SetLooping (true);
    transport.SetPlayState (PlayState::playing);

    // triggerClick posts the click as a message instead of running it at once, so runFor has to
    // follow before the effects can be checked.
    tools.phrasePanel->powerButton->triggerClick();
    runFor (20);
    ASSERT_TRUE (phrase.enabled.get());
    EXPECT_FALSE (tools.tempoSlider->isEnabled());
    EXPECT_FALSE (tools.loopPanel->repeatField.isEnabled());

    // Moving the playhead to 12 first makes the jump back to 10 visible.
    transport.SetPlayheadTime (false, 12.0);
    tools.phrasePanel->nextButton.triggerClick();
    runFor (20);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.85f);
    EXPECT_FLOAT_EQ ((float) transport.playheadTime.get(), 10.0f);
    tools.phrasePanel->resetButton.triggerClick();
    runFor (20);
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.8f);

    practicegui::Gui::writePng (tools, "tools");
}
