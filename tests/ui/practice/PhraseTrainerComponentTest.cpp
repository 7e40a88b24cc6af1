// The phrase trainer panel: tempos in BPM and percent of the song tempo,
// tempo levels, the song without a tempo, and what enables the panel.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "practice/PhraseTrainerComponent.h"

namespace
{
    struct PhrasePanel : practicegui::Gui, practicefixture::Models
    {
        // The panel works only while looping, so looping is on unless a test says otherwise.
        void make (bool looping = true)
        {
            panel = std::make_unique<PhraseTrainerComponent> (bars, phrase, transport, steps);
            transport.SetLooping (looping);
        }
        practicefixture::RecordedSteps steps;
        std::unique_ptr<PhraseTrainerComponent> panel;
    };
}

TEST_F (PhrasePanel, PercentFieldsFollowTheSongTempo)
{
    bars.avgBpm = 120.0f;
    make();
    phrase.setBpmRange (60.0f, 100.0f);

    type (panel->startPct, "50");
    EXPECT_FLOAT_EQ (phrase.startBpm.get(), 60.0f);
    EXPECT_EQ (panel->startBpm.getText(), "60");
    type (panel->endPct, "200");
    EXPECT_FLOAT_EQ (phrase.endBpm.get(), 240.0f);
    EXPECT_EQ (panel->endPct.getText(), "200%");
    type (panel->incPct, "5");
    EXPECT_FLOAT_EQ (phrase.incBpm.get(), 6.0f);
    EXPECT_EQ (panel->inc.getText(), "6");

    // A new analysis: start and end keep their percentages, the step its BPM.
    bars.avgBpm = 100.0f;
    EXPECT_FLOAT_EQ (phrase.startBpm.get(), 50.0f);
    EXPECT_FLOAT_EQ (phrase.endBpm.get(), 200.0f);
    EXPECT_FLOAT_EQ (phrase.incBpm.get(), 6.0f);
}

// The bars model tells the panel of a new tempo before the trainer model
// hears of it: the range it keeps must be limited by the new tempo, not the old.
TEST_F (PhrasePanel, ANewSongTempoLimitsTheRangeItKeeps)
{
    struct Case
    {
        float oldBpm, newBpm, startPct, endPct, start, end;
    };
    const Case table[] = {
        { 60, 150, 50, 100, 75, 150 },     // above twice the old tempo
        { 100, 130, 100, 200, 130, 260 },  // up to twice the new tempo
        { 120, 40, 100, 200, 40, 80 },     // a slower song
    };
    for (const auto& c : table)
    {
        SCOPED_TRACE (juce::String (c.oldBpm) + " -> " + juce::String (c.newBpm));
        bars.avgBpm = c.oldBpm;
        make();
        type (panel->endPct, juce::String (c.endPct));
        type (panel->startPct, juce::String (c.startPct));
        bars.avgBpm = c.newBpm;
        EXPECT_FLOAT_EQ (phrase.startBpm.get(), c.start);
        EXPECT_FLOAT_EQ (phrase.endBpm.get(), c.end);
        EXPECT_EQ (panel->endPct.getText(), juce::String (c.endPct) + "%");
    }
}

TEST_F (PhrasePanel, TempoLevelsAndTheLoopsField)
{
    struct Levels
    {
        float start, end, increment;
        int levels;
    };
    const Levels table[] = {
        { 80, 100, 5, 5 }, { 80, 100, 0, 1 }, { 100, 100, 5, 1 }, { 80, 98, 5, 5 }, { 80, 100, 30, 2 },
        { 1, 240, 0.002f, 999 },
    };
    for (const auto& l : table)
        EXPECT_EQ (PhraseTrainerComponent::tempoLevels (l.start, l.end, l.increment), l.levels)
            << l.start << ".." << l.end << " by " << l.increment;

    make();
    phrase.setBpmRange (60.0f, 100.0f);
    type (panel->incLoops, "5");
    EXPECT_FLOAT_EQ (phrase.incBpm.get(), 10.0f);
    EXPECT_EQ (panel->incLoops.getText(), "5 Lps");

    // One level from a tempo to itself: the increment is kept, not 0 / 0.
    phrase.setBpmRange (100.0f, 100.0f);
    type (panel->incLoops, "1");
    EXPECT_FLOAT_EQ (phrase.incBpm.get(), 10.0f);
    EXPECT_EQ (panel->incLoops.getText(), "1 Lps");
}

TEST_F (PhrasePanel, WithoutASongTempoPercentagesShowADash)
{
    bars.avgBpm = 0.0f;
    make();
    phrase.setBpmRange (60.0f, 100.0f);
    phrase.setIncrementBpm (5.0f);
    panel->refresh();
    for (auto* f : { &panel->startPct, &panel->endPct, &panel->incPct })
        EXPECT_EQ (f->getText(), "-");
    type (panel->startPct, "50");   // no tempo to take a share of: nothing changes
    EXPECT_FLOAT_EQ (phrase.startBpm.get(), 60.0f);
    EXPECT_EQ (panel->startBpm.getText(), "60");

    // The tempo arrives later: the BPM values stay as they were.
    bars.avgBpm = 120.0f;
    EXPECT_FLOAT_EQ (phrase.startBpm.get(), 60.0f);
    EXPECT_EQ (panel->startPct.getText(), "50%");
}

TEST_F (PhrasePanel, ClearRepeatsAndTheButtonStyles)
{
    make();
    phrase.setBpmRange (80.0f, 100.0f);
    phrase.setNumRepeats (3);
    EXPECT_EQ (panel->nextButton.getName(), "Outlined");
    panel->clearButton.triggerClick();
    runFor (20);
    EXPECT_EQ (phrase.numRepeats.get(), 0.0f);
    EXPECT_EQ (panel->numRep.getText(), "0");
    EXPECT_EQ (panel->nextButton.getName(), "xOutlined");

    EXPECT_FALSE (panel->nextButton.isEnabled());   // only while the trainer is on
    phrase.setEnabled (true);
    EXPECT_TRUE (panel->powerButton->getToggleState());
    panel->nextButton.triggerClick();
    panel->nextButton.triggerClick();
    panel->prevButton.triggerClick();
    panel->resetButton.triggerClick();
    runFor (30);
    EXPECT_EQ (steps.stepped, 1);
    EXPECT_EQ (steps.phraseResets, 1);
}

TEST_F (PhrasePanel, EnabledOnlyWhileLoopingASongWithBars)
{
    make (false);
    EXPECT_FALSE (panel->isEnabled());
    transport.SetLooping (true);
    EXPECT_TRUE (panel->isEnabled());
    transport.SetLooping (false);
    EXPECT_FALSE (panel->isEnabled());

    bars.setBarTimings (std::make_shared<BeatTimings> (BeatTimings { { 0.0f, 0, 1, 0 } }), false, nullptr, false);
    transport.SetLooping (true);
    EXPECT_FALSE (panel->isEnabled());
}

TEST_F (PhrasePanel, ASongWithoutTrainerSettingsStartsAtSixtyPercent)
{
    bars.avgBpm = 120.0f;
    make();
    juce::ValueTree none (IDs::Trainers);
    phrase.LoadFromSong (none);
    EXPECT_FLOAT_EQ (phrase.startBpm.get(), 72.0f);
    EXPECT_FLOAT_EQ (phrase.endBpm.get(), 120.0f);
    EXPECT_EQ (panel->startPct.getText(), "60%");
    EXPECT_EQ (panel->endPct.getText(), "100%");

    transport.SetLooping (true);
    phrase.setEnabled (true);
    practicegui::Gui::writePng (*panel, "phrase-trainer");
}
