// What a newcomer meets first in the running application: the tempo on the
// control bar and on the metronome, the introductory tip, the windows and
// dialogs that open over the main window, and the controls as they come back
// after a restart.
#include "JourneyFixture.h"

#include "core/CommandIDs.h"
#include "practice/MetronomeComponent.h"
#include "practice/TimeAndOverviewItem.h"

using journey::findChild;

class FirstSteps : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        prompt.yesNoCancelAnswers.assign (8, UserPrompt::Answer::no);
    }
};

// Without a song the control bar shows no tempo of its own beside the
// metronome's; with one, both read the bar under the playhead alike.
TEST_F (FirstSteps, TheControlBarAndTheMetronomeShowOneTempo)
{
    // The metronome is on the Tools page, which an earlier test may have left hidden.
    if (! window().getMainComponent()->workspace->bottomPanelVisible.get())
    {
        ASSERT_TRUE (invoke (CommandIDs::toggleBottomPanel));
    }
    ASSERT_TRUE (invoke (CommandIDs::showToolsPanel));
    runFor (100);
    auto* display = findChild<TimeAndOverviewItem> (window());
    auto* metronome = findChild<MetronomeComponent> (window());
    ASSERT_TRUE (display != nullptr && metronome != nullptr);
    runFor (300);
    EXPECT_EQ (display->tempoField.getText(), "") << "a tempo with no song";
    EXPECT_EQ (metronome->bpmLabel.getText(), "110.0"); // the metronome's own tempo
    journey::saveSnapshot (window(), "first-steps-no-song");

    const auto wav = folder.getChildFile ("tempo.wav");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").copyFileTo (wav));
    prompt.fileAnswers.push_back (wav);
    ASSERT_TRUE (invoke (CommandIDs::openAudioFile));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    ASSERT_TRUE (runUntil ([&] { return display->tempoField.getText().isNotEmpty(); }));
    EXPECT_NEAR (display->tempoField.getText().getIntValue(), 120, 1) << "the song's average";

    // The bar under the playhead, in whole numbers on the control bar and with
    // one decimal on the metronome.
    display->instButton.triggerClick();
    for (double t : { 5.3, 17.9, 31.2 })
    {
        app->transportModel.SetPlayheadTime (true, t);
        runFor (100);
        const double metro = metronome->bpmLabel.getText().getDoubleValue();
        EXPECT_EQ (display->tempoField.getText(), juce::String (juce::roundToInt (metro))) << "at " << t << " s";
    }
    display->globalButton.triggerClick();
    journey::saveSnapshot (window(), "first-steps-song");
}
