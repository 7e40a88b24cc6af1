// The tools page with its practice panels wired to the controller: a panel
// button reaches the trainer through the controller.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "music/MetronomeDataModel.h"
#include "practice/ToolsPanel.h"

namespace
{
    // Inheriting the models lets the tests use phrase, transport and dsp by name; googletest
    // builds a new fixture, and so new models, for each test.
    struct Tools : practicegui::Gui, practicefixture::Models
    {
        TestPianoBarModel pianoBar;
    };
}

TEST_F (Tools, PanelButtonsStepTheRunThroughTheController)
{
    ToolsPanel tools (host, dsp, metronome, transport, phrase, key, chords, bars, pianoBar);
    tools.setBounds (0, 0, 1000, 230);
    // The song averages 100 BPM, so 80 BPM is speed 0.8 and one 5 BPM step up is 0.85, the speeds
    // checked below.
    phrase.setBpmRange (80.0f, 100.0f);
    phrase.setIncrementBpm (5.0f);
    phrase.setNumRepeats (2);
    transport.SetLooping (true);
    transport.SetPlayState (PlayState::playing);

    tools.phrasePanel->powerButton->triggerClick();
    // triggerClick only posts the click, so the message loop has to run before its effect can be
    // checked.
    runFor (20);
    ASSERT_TRUE (phrase.enabled.get());
    EXPECT_FALSE (tools.tempoSlider->isEnabled());
    EXPECT_FALSE (tools.loopPanel->repeatField.isEnabled());

    // 12 s lies inside the 10 to 14 s loop and off its start, so the playhead's return to 10 shows
    // that the step restarted the loop.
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

TEST_F (Tools, TheRowIsCentredWhenWideAndScrollsWhenNarrow)
{
    ToolsPanel tools (host, dsp, metronome, transport, phrase, key, chords, bars, pianoBar);
    tools.setBounds (0, 0, 1200, 230);
    // Listed from left to right, because each gap is taken from a group's left edge and its
    // predecessor's right edge.
    const juce::Component* row[] = { &tools.speedGroup, tools.loopPanel.get(), tools.phrasePanel.get(),
                                     tools.metronomePanel.get(), &tools.volumeGroup };
    std::vector<int> gaps;
    for (int i = 1; i < 5; ++i)
        gaps.push_back (row[i]->getX() - row[i - 1]->getRight());
    EXPECT_EQ (gaps, (std::vector<int> { 30, 30, 30, 30 }));
    EXPECT_NEAR (row[0]->getX(), 1200 - row[4]->getRight(), 1);   // centred
    EXPECT_EQ (tools.pitchPanel->getBounds(), juce::Rectangle<int> (row[0]->getX(), 100, 290, 120));
    EXPECT_EQ (tools.keyPanel->getY(), 147);
    EXPECT_FALSE (tools.viewport.getHorizontalScrollBar().isVisible());
    practicegui::Gui::writePng (tools, "tools-wide");

    // At 600 px the row no longer fits: it starts at 0, its gap shrinks from 30 to 5, and it
    // scrolls sideways only.
    tools.setBounds (0, 0, 600, 230);
    EXPECT_TRUE (tools.viewport.getHorizontalScrollBar().isVisible());
    EXPECT_FALSE (tools.viewport.getVerticalScrollBar().isVisible());
    EXPECT_EQ (tools.speedGroup.getX(), 0);
    EXPECT_EQ (tools.loopPanel->getX() - tools.speedGroup.getRight(), 5);

    // Faders return to 1 and the pan to the centre on a double click; they are the properties.
    dsp.songVolume = 0.5f;
    // The song fader is checked from model to slider, the pan below from slider to model.
    EXPECT_DOUBLE_EQ (tools.songFader.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (tools.songFader.getDoubleClickReturnValue(), 1.0);
    EXPECT_DOUBLE_EQ (tools.panSlider.getDoubleClickReturnValue(), 0.0);
    tools.panSlider.setValue (-0.4);
    EXPECT_FLOAT_EQ (dsp.pan.get(), -0.4f);
}
