// The control bar's display screen: time text (with hours) and its parsing,
// typed times, bars and beats moving the playhead (kept inside the song by
// the transport), tempo shown with the speed and typed back, the key combo, modes.
#include "practice/TimeAndOverviewItem.h"

#include "music/TimeSignatureDataModel.h"

#include "PracticeFixture.h"
#include "PracticeGui.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
    using TC = ThemeColourTable;

    struct TimeDisplay : practicegui::Gui
    {
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            if (IsSkipped())
                return;
            host.uiTree = uiState;
            display = std::make_unique<TimeAndOverviewItem> (host, m.bars, m.transport, m.chords, m.dsp, m.key, m.metronome);
            display->setSize (280, 66);
        }
        void TearDown() override
        {
            display.reset();
            practicegui::Gui::TearDown();
        }

        double playhead() const { return m.transport.playheadTime.get(); }

        practicefixture::Models m;
        juce::ValueTree uiState { "UiState" };
        ScriptedPrompt prompt;
        ScopedUserPrompt scopedPrompt { prompt };
        std::unique_ptr<TimeAndOverviewItem> display;
    };
}

TEST (TimeText, ShowsHoursFromOneHourOnAndReadsTypedTimes)
{
    const std::vector<std::pair<double, const char*>> shown {
        { 0.0, "000:00.000" },    { 1.5, "000:01.500" },    { 90.0, "001:30.000" },  { 3599.9994, "059:59.999" },
        { 3599.9996, "1:00:00.000" }, { 3723.5, "1:02:03.500" }, { 36000.0, "10:00:00.000" }, { -1.5, "000:01.500" },
    };
    for (const auto& [seconds, text] : shown)
        EXPECT_EQ (TimeAndOverviewItem::formatTime (seconds), text) << seconds;

    // Whole numbers per part, as typed or left over from the shown text.
    const std::vector<std::pair<const char*, double>> typed {
        { "90", 90.0 },       { "130", 130.0 },        { "000:01.", 1.0 },       { "000:01", 1.0 },
        { ":30", 30.0 },      { "2:03.500", 123.5 },   { "2:03.5", 123.005 },    { "1:02:03.500", 3723.5 },
        { "", 0.0 },          { "-5", -5.0 },          { "1:00:00.000", 3600.0 },
    };
    for (const auto& [text, seconds] : typed)
        EXPECT_NEAR (TimeAndOverviewItem::parseTime (text), seconds, 1e-9) << text;
}

TEST_F (TimeDisplay, TypedTimesMoveThePlayheadAndTimesOutsideTheSongGoToItsEnds)
{
    display->setShowTime (true);
    type (display->timeField, "90");
    EXPECT_DOUBLE_EQ (playhead(), 90.0);
    EXPECT_EQ (display->timeField.getText(), "001:30.000");

    // The song is 100 s long: a later time goes to its end, a negative one to its start.
    const std::vector<std::tuple<const char*, double, const char*>> outside {
        { "130", 100.0, "001:40.000" }, { "-5", 0.0, "000:00.000" }, { "130", 100.0, "001:40.000" },
    };
    for (const auto& [typed, expected, shown] : outside)
    {
        m.transport.SetPlayheadTime (false, 90.0);
        type (display->timeField, typed);
        EXPECT_DOUBLE_EQ (playhead(), expected) << typed;
        EXPECT_EQ (display->timeField.getText(), shown) << typed;
    }
    // Typed again at the end: the field shows the end, not the typed text.
    type (display->timeField, "200");
    EXPECT_DOUBLE_EQ (playhead(), 100.0);
    EXPECT_EQ (display->timeField.getText(), "001:40.000");
    EXPECT_EQ (display->barField.getText(), "50");
}

TEST_F (TimeDisplay, BarAndBeatFieldsMoveToBarLinesAndBeats)
{
    struct Case
    {
        const char* bar;
        const char* beat;   // null: the bar field is typed
        double expected;
    };
    // 2 s bars in 4/4: a beat is 0.5 s; beats past the bar's last are its last.
    const std::vector<Case> cases {
        { "10", nullptr, 20.0 }, { "999", nullptr, 100.0 }, { "-3", nullptr, 0.0 },
        { "10", "1", 20.0 },     { "10", "0", 20.0 },       { "10", "3", 21.0001 }, { "10", "9", 21.5001 },
    };
    for (const auto& c : cases)
    {
        // Beat 2 of bar 25: every typed text differs from the shown one.
        m.transport.SetPlayheadTime (false, 50.7);
        if (c.beat == nullptr)
        {
            type (display->barField, c.bar);
        }
        else
        {
            display->barField.setText (c.bar, juce::dontSendNotification);
            type (display->beatField, c.beat);
        }
        EXPECT_NEAR (playhead(), c.expected, 1e-6) << c.bar << " " << (c.beat != nullptr ? c.beat : "-");
    }
    m.transport.SetPlayheadTime (false, 21.2);
    EXPECT_EQ (display->barField.getText(), "10");
    EXPECT_EQ (display->beatField.getText(), "3");
    EXPECT_EQ (display->numerator.getText(), "4");
    EXPECT_EQ (display->denominator.getText(), "4");
}

TEST_F (TimeDisplay, TempoFollowsSpeedAndModeAndATypedTempoResetsTheBars)
{
    EXPECT_EQ (display->tempoField.getText(), "100");
    m.dsp.speed = 1.5f;
    EXPECT_EQ (display->tempoField.getText(), "150");
    EXPECT_EQ (display->tempoField.findColour (juce::Label::textColourId), display->findColour (TC::colourId (TC::playhead)));
    m.dsp.speed = 1.0f;
    EXPECT_EQ (display->tempoField.findColour (juce::Label::textColourId),
               display->findColour (TC::colourId (TC::onDisplayScreen)));

    // Instantaneous: the tempo of the bar under the playhead.
    auto list = std::make_shared<BeatTimings>();
    for (int k = 0; k <= 10; ++k)
        list->push_back ({ (k < 5 ? 2.0f : 2.4f) * (float) k, k, 1, 0 });
    m.bars.setBarTimings (list, false, nullptr, false);
    display->setShowGlobalBpm (false);
    EXPECT_FALSE ((bool) uiState.getProperty ("CB.ShowBpm"));
    m.transport.SetPlayheadTime (false, 1.0);
    EXPECT_EQ (display->tempoField.getText(), "120");
    m.dsp.speed = 1.5f;
    EXPECT_EQ (display->tempoField.getText(), juce::String (juce::roundToInt (1.5f * m.bars.getAvgBpm())));
    m.transport.SetPlayheadTime (false, 1.1);
    EXPECT_EQ (display->tempoField.getText(), "180");

    // Typing 180 at speed 1.5 asks to make the song 120 BPM.
    display->setShowGlobalBpm (true);
    prompt.okCancelAnswers = { true };
    display->tempoField.showEditor();
    display->tempoField.getCurrentTextEditor()->setText ("180", false);
    display->tempoField.textEditorReturnKeyPressed (*display->tempoField.getCurrentTextEditor());
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Change BPM");
    EXPECT_NEAR (m.bars.getAvgBpm(), 120.0f, 0.01f);
    EXPECT_EQ (display->tempoField.getText(), "180");
}

TEST_F (TimeDisplay, KeyComboShowsTheSoundingKeyAndAsksBeforeChangingIt)
{
    ASSERT_EQ (display->keyCombo.getNumItems(), 24);
    EXPECT_EQ (display->keyCombo.getItemText (13), "C#m");
    display->keyChanged ("C", 2, "D");
    EXPECT_EQ (display->keyCombo.getText(), "D");
    EXPECT_EQ (display->keyCombo.findColour (juce::ComboBox::textColourId), display->findColour (TC::colourId (TC::playhead)));
    display->keyChanged ("E", 0, "E");
    EXPECT_EQ (display->keyCombo.findColour (juce::ComboBox::textColourId),
               display->findColour (TC::colourId (TC::onDisplayScreen)));

    // Cancel changes nothing; "No" relabels the recording's key; "Yes" keeps it
    // and moves the pitch so that the new key sounds.
    juce::String start ("E");
    m.chords.setKey (start, false, false, nullptr);
    struct Case
    {
        UserPrompt::Answer answer;
        const char* chosen;
        const char* realKey;
        const char* shownKey;
    };
    for (const auto& c : { Case { UserPrompt::Answer::cancel, "G", "E", "E" }, Case { UserPrompt::Answer::no, "A", "A", "A" },
                           Case { UserPrompt::Answer::yes, "B", "A", "B" } })
    {
        prompt.yesNoCancelAnswers = { c.answer };
        const auto asked = prompt.asked.size();
        display->keyCombo.setText (c.chosen, juce::sendNotificationSync);
        ASSERT_TRUE (runUntil ([&] { return prompt.asked.size() == asked + 1; }, 3000)) << c.chosen;
        EXPECT_EQ (prompt.asked.back().title, "Change Key");
        EXPECT_EQ (m.chords.realKey.get(), c.realKey) << c.chosen;
        EXPECT_EQ (m.chords.key.get(), c.shownKey) << c.chosen;
    }
    EXPECT_EQ (prompt.asked.size(), 3u);

    display->setEnabled (true);
    display->keyTrainerEnabledChanged (true);
    EXPECT_FALSE (display->keyCombo.isEnabled());
    display->keyTrainerEnabledChanged (false);
    EXPECT_TRUE (display->keyCombo.isEnabled());
}

TEST_F (TimeDisplay, ModesShowTheirFieldsAndAreRemembered)
{
    display->setShowTime (true);
    EXPECT_TRUE (display->timeField.isVisible());
    EXPECT_FALSE (display->barField.isVisible() || display->beatField.isVisible() || display->beatCaption.isVisible());
    EXPECT_TRUE ((bool) uiState.getProperty ("CB.ShowTime"));
    const auto full = display->findColour (TC::colourId (TC::onDisplayScreen));
    EXPECT_EQ (display->timeButton.findColour (juce::TextButton::buttonOnColourId), full);
    EXPECT_NE (display->barButton.findColour (juce::TextButton::buttonOnColourId), full);

    display->setShowTime (false);
    EXPECT_TRUE (display->barField.isVisible() && display->beatField.isVisible());
    EXPECT_FALSE (display->timeField.isVisible());
    EXPECT_FALSE ((bool) uiState.getProperty ("CB.ShowTime"));

    // A look change re-applies the time mode and leaves GLB and INST both at full colour.
    display->sendLookAndFeelChange();
    EXPECT_FALSE ((bool) uiState.getProperty ("CB.ShowTime"));
    EXPECT_EQ (display->globalButton.findColour (juce::TextButton::buttonOnColourId), full);
    EXPECT_EQ (display->instButton.findColour (juce::TextButton::buttonOnColourId), full);

    // A new display starts in the stored modes.
    uiState.setProperty ("CB.ShowTime", true, nullptr);
    TimeAndOverviewItem second (host, m.bars, m.transport, m.chords, m.dsp, m.key, m.metronome);
    EXPECT_TRUE (second.showTime);
    EXPECT_TRUE (second.timeField.isVisible());
}

TEST_F (TimeDisplay, LooksLikeADisplayScreen)
{
    display->setEnabled (true);
    m.transport.SetPlayheadTime (false, 21.2);
    writePng (*display, "time-display-bars");
    display->setShowTime (true);
    m.transport.SetPlayheadTime (false, 3723.5);   // beyond this song, drawn all the same
    display->updatePosition (3723.5);
    EXPECT_EQ (display->timeField.getText(), "1:02:03.500");
    writePng (*display, "time-display-time");
}
