/*
 * Drives the chord simplification options by button clicks, first on a panel built directly and
 * then inside the dialog that ShowDialog opens. triggerClick only posts a click, so the message
 * loop has to run before a label, a toggle or the callback's result is read. The fixture installs
 * its own look as the JUCE default for as long as a test runs.
 */
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"
#include "markers/SimplifyChordOptions.h"
#include "support/MessageLoop.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

class SimplifyChordOptionsTest : public MessageLoopTest
{
protected:
    SimplifyChordOptionsTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    // The default look is a pointer to lnf, which is destroyed right after this body, so it is
    // cleared here first.
    ~SimplifyChordOptionsTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    AppLookAndFeel lnf;
};

TEST_F (SimplifyChordOptionsTest, ApplyButtonAsksForAnalysisWhenTheChoiceNeedsMore)
{
    auto* options = new SimplifyChordOptions (1, false);
    auto panel = SimplifyChordOptions::makePanel (options);
    EXPECT_EQ (options->getBounds().getTopLeft(), juce::Point<int> (10, 10));
    EXPECT_EQ (options->m_group.getBounds(), juce::Rectangle<int> (0, 0, 220, 171));
    EXPECT_TRUE (options->m_levelButtons[1]->getToggleState());
    EXPECT_EQ (panel->okButton.getButtonText(), "Simplify All");
    EXPECT_EQ (panel->cancelButton.getButtonText(), "Close");

    // Starting from level 1 without bass, level 2 needs a new analysis, while going back to 1 or 0
    // does not.
    options->m_levelButtons[2]->triggerClick();
    testenv::runMessageLoopFor (20);
    EXPECT_EQ (panel->okButton.getButtonText(), "Re-analyze");
    options->m_levelButtons[1]->triggerClick();
    testenv::runMessageLoopFor (20);
    EXPECT_EQ (panel->okButton.getButtonText(), "Simplify All");
    options->m_levelButtons[0]->triggerClick();
    testenv::runMessageLoopFor (20);
    EXPECT_EQ (panel->okButton.getButtonText(), "Simplify All");
    EXPECT_EQ (options->chosenLevel(), 0);

    // Turning the bass on is enough to need a new analysis, even at level 0.
    options->m_showBassButton.triggerClick();
    testenv::runMessageLoopFor (20);
    EXPECT_EQ (panel->okButton.getButtonText(), "Re-analyze");

    auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("chordtrack-simplify-options.png"));
}

TEST_F (SimplifyChordOptionsTest, DialogOpensOnTheLevelHandedInAndReportsTheChoice)
{
    // Out-of-range levels open on the nearest one.
    EXPECT_TRUE (SimplifyChordOptions (9, true).m_levelButtons[3]->getToggleState());
    EXPECT_TRUE (SimplifyChordOptions (-2, true).m_levelButtons[0]->getToggleState());

    // The -1 marks a callback that has not run yet; runUntil below waits for result to reach 0 or
    // more.
    int result = -1, level = -1;
    bool bass = true;
    SimplifyChordOptions::ShowDialog (0, false, [&] (int r, int l, bool b) { result = r; level = l; bass = b; });
    SimplifyChordOptions* options = nullptr;
    // ShowDialog hands back no window, so the dialog is found among the open top-level windows,
    // and the search stops once its options are found.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows() && options == nullptr; ++i)
        if (auto* dw = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (auto* panel = dynamic_cast<DialogPanelWithOkClose*> (dw->getContentComponent()))
            {
                EXPECT_EQ (dw->getName(), "Simplify Chords");
                options = dynamic_cast<SimplifyChordOptions*> (panel->content.get());
            }
    ASSERT_NE (options, nullptr);
    EXPECT_TRUE (options->m_levelButtons[0]->getToggleState());
    options->m_levelButtons[2]->triggerClick();
    options->m_showBassButton.triggerClick();
    testenv::runMessageLoopFor (20);
    options->getPanel()->okButton.triggerClick();
    // The callback writes to this test's locals by reference, so it has to arrive before the test
    // returns.
    ASSERT_TRUE (runUntil ([&] { return result >= 0; }));
    EXPECT_EQ (result, 1);
    EXPECT_EQ (level, 2);
    EXPECT_TRUE (bass);
}
