// What a newcomer meets first in the running application: the tempo on the
// control bar and on the metronome, the introductory tip, the windows and
// dialogs that open over the main window, and the controls as they come back
// after a restart.
#include "JourneyFixture.h"

#include "application/BottomPanelContent.h"
#include "core/CommandIDs.h"
#include "lyricview/KaraokeWindow.h"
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

// Long lyric lines in the karaoke window at a large font: the current line,
// wrapped, is always seen whole, from its first word to its last.
TEST_F (FirstSteps, TheKaraokeWindowShowsTheWholeCurrentLine)
{
    openSong ("ballad", 8.0);
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 7.9; }));
    const auto lrc = folder.getChildFile ("ballad.lrc");
    lrc.replaceWithText ("[00:00.50]A first line that is quite a bit longer than the window is wide, so that it wraps onto more rows\n"
                         "[00:02.50]Short\n"
                         "[00:04.50]The last line is long as well, it tells of everything that happened on the way home that night, "
                         "all of it, from the beginning to the very end\n");
    app->openFiles (lrc); // as when it is dropped on the window
    ASSERT_TRUE (invoke (CommandIDs::toggleKaraokeWindow));
    KaraokeWindow* karaoke = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (karaoke = journey::findOnDesktop<KaraokeWindow>()) != nullptr && karaoke->isShowing(); }));
    karaoke->setFontSize (60, false);

    auto& view = karaoke->lyricView;
    for (const auto& [t, line] : { std::pair { 0.6, 1 }, std::pair { 2.6, 2 }, std::pair { 4.6, 3 } })
    {
        app->transportModel.SetPlayheadTime (true, t);
        ASSERT_TRUE (runUntil ([&] { return view.currentIndex == line && ! view.isScrolling(); }, 3000)) << "at " << t;
        const auto& shown = view.lines[(size_t) line];
        const auto font = view.fontOfLine (shown);
        const float ascent = font.getHeight() * font.getAscent() / (font.getAscent() + font.getDescent());
        const float top = (float) (view.margin + view.scrollOffset + shown.baselineY) - ascent;
        EXPECT_GE (top, 0.0f) << "line " << line << " starts above the window";
        EXPECT_LE (top + (float) shown.blockHeight, (float) view.getHeight()) << "line " << line << " ends below the window: baseline " << shown.baselineY << " block " << shown.blockHeight << " font " << font.getHeight() << " offset " << view.scrollOffset << " height " << view.getHeight();
        journey::saveSnapshot (*karaoke->getTopLevelComponent(), "first-steps-karaoke-" + juce::String (line));
    }
    // Lines that fit keep the chosen font.
    EXPECT_EQ (view.fontOfLine (view.lines[2]).getHeight(), 60.0f);
    ASSERT_TRUE (invoke (CommandIDs::toggleKaraokeWindow));
}

// Generate Stems from the menu while the mixer's tab is not the one shown: its
// dialog opens over the main window, below the window's title bar.
TEST_F (FirstSteps, TheGenerateStemsDialogOpensOverTheMainWindow)
{
    openSong ("stems", 2.0);
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.9; }));
    ASSERT_TRUE (waitForAnalysis());
    if (auto* bottom = findChild<BottomPanelContent> (window()))
        bottom->setCurrentTabIndex (0); // Tools
    runFor (100);
    ASSERT_TRUE (invoke (CommandIDs::generateStems));
    juce::DialogWindow* dialog = nullptr;
    ASSERT_TRUE (runUntil ([&] {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        dialog = modal != nullptr ? dynamic_cast<juce::DialogWindow*> (modal->getTopLevelComponent()) : nullptr;
        return dialog != nullptr && dialog->isShowing() && dialog->getName() == "Generate Stems";
    }, 5000));
    const auto main = window().getScreenBounds();
    const auto box = dialog->getScreenBounds();
    EXPECT_TRUE (main.contains (box.getCentre())) << box.toString() << " over " << main.toString();
    EXPECT_LE (std::abs (box.getCentreX() - main.getCentreX()), 2) << box.toString() << " over " << main.toString();
    EXPECT_GT (box.getY(), main.getY()) << "over the title bar";
    journey::saveSnapshot (*dialog, "first-steps-generate-stems");
    closeDialog (*dialog, false);
}
