/*
 * Opens the time-signature editor on markers of a real track and checks what it shows, then what
 * OK and Cancel do to the markers, the bar lines and the undo history. Most tests use open(),
 * which makes an edit control without a window, while the adding test goes through the dialog that
 * addMarker brings up. closeEditor (false) commits and closeEditor (true) cancels; the message
 * loop runs after either before the outcome is checked.
 */
#include "TimeSigBars.h"
#include "document/MarkerLabelSet.h"
#include "look/AppLookAndFeel.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "markers/TimeSigEditor.h"
#include "markers/TimeSigMarkerTrack.h"
#include "support/MessageLoop.h"
#include "support/TestMarkerEditHost.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

using timesig::barTimes;

// The time-signature song over 1100 px.
class TimeSigEditorTest : public MessageLoopTest, protected timesig::Bars
{
protected:
    TimeSigEditorTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        track = std::make_unique<TimeSigMarkerTrack> (host, timeSignatures, MarkerTrack::Timeline { view, bars, transport });
        track->setLookAndFeel (&lnf);
        track->setLabelSet (labels);
        track->setMarkerParentTree (timeSignatures.getTree(), &undo);
        track->initialiseTrack();
        track->setSize (1100, 30);
        undo.clearUndoHistory();
        // This value is static and outlives a test; the OK test leaves it at 3, so each test
        // starts again from 8.
        TimeSigEditor::s_lastNumberOfBars = 8;
    }

    ~TimeSigEditorTest() override
    {
        // The control edits markers that belong to the track, so it goes first. The loop then runs
        // while lnf and the models still exist, so messages left pending are handled before they
        // go.
        control.reset();
        track.reset();
        runFor (20);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Replaces the control of an earlier call, which makes any editor reference returned before
    // invalid.
    TimeSigEditor& open (int index, int flags = 0)
    {
        control.reset (track->CreateMarkerEditor (track.get()));
        std::vector<GenericMarker*> markers { track->getMarker (index) };
        control->setMarkers (markers, flags);
        runFor (30);
        return *dynamic_cast<TimeSigEditor*> (control->getLabelEditor());
    }

    juce::String texts()
    {
        juce::StringArray out;
        for (const auto& m : timeSignatures.getTree())
            out.add (m[IDs::markerText].toString() + "@" + juce::String ((double) m[IDs::startTime], 1));
        return out.joinIntoString (" ");
    }

    AppLookAndFeel lnf;
    std::shared_ptr<MarkerLabelSet> labels = std::make_shared<MarkerLabelSet> (juce::ValueTree (IDs::TimeSigLabelSet));
    TestMarkerTrackHost host;
    std::unique_ptr<TimeSigMarkerTrack> track;
    std::unique_ptr<MarkerEditControl> control;
};

TEST_F (TimeSigEditorTest, OpeningShowsTheMarkersSignatureAndChoices)
{
    auto& e = open (1);
    // The boxes' item ids are the numbers themselves, so 3/4 selects ids 3 and 4.
    EXPECT_EQ (e.m_numeratorBox.getSelectedId(), 3);
    EXPECT_EQ (e.m_denominatorBox.getSelectedId(), 4);
    EXPECT_EQ (e.getDistribution(), TimeSigEditor::keepBeats);
    EXPECT_TRUE (e.m_keepBeatsButton.getToggleState());
    EXPECT_EQ ((int) e.m_numBarsSlider.getValue(), 8);
    EXPECT_FALSE (e.m_numBarsButton.isEnabled()) << "the last signature";
    EXPECT_FALSE (track->isEnabled());
    EXPECT_FALSE (control->showsPrevNext());
    EXPECT_TRUE (control->showsOkCancel());
    EXPECT_EQ (control->getPreferredSize(), juce::Point<int> (320, 289));

    auto& first = open (0);
    // The first marker's text is just "4"; a missing denominator reads as 4.
    EXPECT_EQ (first.m_numeratorBox.getSelectedId(), 4);
    EXPECT_EQ (first.m_denominatorBox.getSelectedId(), 4);
    EXPECT_TRUE (first.m_numBarsButton.isEnabled());

    // Sliders pick their choice; the bars count is remembered by the next commit.
    first.m_numBarsSlider.setValue (5.0);
    // Slider::setValue notifies its listeners asynchronously by default, so the choice changes
    // only once the loop has run.
    runFor (20);
    EXPECT_EQ (first.getDistribution(), TimeSigEditor::numberOfBars);
    // Adding 7 to the rounded average keeps the new tempo away from the song's own, so the slider
    // is moved to a different value.
    first.m_bpmSlider.setValue (std::round (bars.getAvgBpm()) + 7.0);
    runFor (20);
    EXPECT_EQ (first.getDistribution(), TimeSigEditor::fixedBpm);

    control->setSize (control->getPreferredSize().x, control->getPreferredSize().y);
    EditMarkerDialogWindow::layoutEditControl (*control);
    const auto image = control->createComponentSnapshot (control->getLocalBounds());
    testenv::writePng (image, testenv::snapshotFile ("markeredit-timesig.png"));
}

TEST_F (TimeSigEditorTest, TextReachesTheBoxesOnlyWhenItNamesOneOfTheirItems)
{
    auto& e = open (1);
    struct Case { const char* text; int n, d; };
    // The cases build on each other, and each half is judged alone. "x/y" leaves the 6/8 before
    // it, "0/16" keeps the numerator 4 and takes only the 16, and "17/3" changes nothing.
    const Case cases[] = { { "6/8", 6, 8 }, { "x/y", 6, 8 }, { "4", 4, 4 }, { "0/16", 4, 16 }, { "17/3", 4, 16 }, { "12/8", 12, 8 } };
    for (const auto& c : cases)
    {
        e.getTextValue() = c.text;
        runFor (20);
        EXPECT_EQ (e.m_numeratorBox.getSelectedId(), c.n) << c.text;
        EXPECT_EQ (e.m_denominatorBox.getSelectedId(), c.d) << c.text;
    }
    EXPECT_EQ (e.getTextValue().toString(), "12/8") << "the boxes write the text back";
}

TEST_F (TimeSigEditorTest, OkChangesTheSignatureAsOneStep)
{
    const auto barsBefore = barTimes (bars);
    auto& e = open (1);
    e.m_numeratorBox.setSelectedId (2, juce::dontSendNotification);
    // Set silently, because a notified change would switch the choice from keepBeats to
    // numberOfBars. The commit still reads the 3 from the slider and remembers it.
    e.m_numBarsSlider.setValue (3.0, juce::dontSendNotification);
    control->closeEditor (false);
    runFor (50);
    EXPECT_EQ (texts(), "4@0.0 2/4@9.0");
    EXPECT_TRUE (track->isEnabled());
    EXPECT_EQ (TimeSigEditor::s_lastNumberOfBars, 3);
    EXPECT_EQ (undo.getUndoDescription(), "Change Time Signature");
    EXPECT_NE (barTimes (bars), barsBefore) << "beats regrouped into bars of two";

    undo.undo();
    EXPECT_EQ (texts(), "4@0.0 3/4@9.0");
    EXPECT_EQ (barTimes (bars), barsBefore);
    // The history was empty when the editor opened, so nothing being left after one undo proves
    // that marker and bar lines changed in the same step.
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (TimeSigEditorTest, AddingThroughTheEditorIsOneStepAndCancelTakesBackOnlyItself)
{
    useMarkerEditWindows (host);
    const auto barsBefore = barTimes (bars);

    // Something unrelated already in the history, and one more made while the edit is open.
    juce::ValueTree other ("Other");
    undo.beginNewTransaction ("earlier");
    other.setProperty ("x", 1, &undo);
    // Closes the "earlier" transaction, so that the marker added next does not become part of it.
    undo.beginNewTransaction();

    auto* added = track->addMarker (-1, -1, nullptr, 15.0f);
    ASSERT_NE (added, nullptr);
    // The new marker starts with the signature in force at 15 s, the 3/4 from 9 s.
    EXPECT_EQ (texts(), "4@0.0 3/4@9.0 3/4@15.0");
    auto* window = dynamic_cast<EditMarkerDialogWindow*> (track->getEditDialog());
    ASSERT_NE (window, nullptr);
    auto* editor = dynamic_cast<TimeSigEditor*> (window->getControl()->getLabelEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isNewMarker());
    EXPECT_EQ (editor->getPrevious().numerator, 3);

    // This step lands on top of the one that added the marker, so undoing the latest step would
    // take back the wrong edit. Cancel has to remove the marker and leave "meanwhile" in place.
    undo.beginNewTransaction ("meanwhile");
    other.setProperty ("y", 2, &undo);
    undo.beginNewTransaction();

    window->getControl()->closeEditor (true);
    // The window goes away asynchronously, so its pointer must not be used after this; the second
    // half fetches a new one.
    ASSERT_TRUE (runUntil ([&] { return track->getEditDialog() == nullptr; }));
    EXPECT_EQ (texts(), "4@0.0 3/4@9.0");
    EXPECT_EQ (barTimes (bars), barsBefore);
    EXPECT_TRUE (other.hasProperty ("y")) << "the unrelated edit stays";
    EXPECT_EQ (undo.getUndoDescription(), "meanwhile");
    EXPECT_TRUE (track->isEnabled());

    // Committed: one "Add Time Signature" step, undone in one go.
    added = track->addMarker (-1, -1, nullptr, 15.0f);
    ASSERT_NE (added, nullptr);
    window = dynamic_cast<EditMarkerDialogWindow*> (track->getEditDialog());
    ASSERT_NE (window, nullptr);
    editor = dynamic_cast<TimeSigEditor*> (window->getControl()->getLabelEditor());
    editor->m_numeratorBox.setSelectedId (2, juce::dontSendNotification);
    window->getControl()->closeEditor (false);
    ASSERT_TRUE (runUntil ([&] { return track->getEditDialog() == nullptr; }));
    EXPECT_EQ (texts(), "4@0.0 3/4@9.0 2/4@15.0");
    // Adding the marker and changing it to 2/4 in the editor count as one step, so a single undo
    // removes the marker and "meanwhile" is on top again.
    EXPECT_EQ (undo.getUndoDescription(), "Add Time Signature");
    undo.undo();
    EXPECT_EQ (texts(), "4@0.0 3/4@9.0");
    EXPECT_EQ (barTimes (bars), barsBefore);
    EXPECT_EQ (undo.getUndoDescription(), "meanwhile");
}
