// A musician opens a waltz that starts with a pickup beat: after the analysis
// the time-signature track shows the song's meter from the song's start, a
// double-click on it opens the signature for editing.
#include "JourneyFixture.h"

#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "markers/TimeSigEditor.h"
#include "models/BeatsDataModel.h"
#include "views/MarkerTrack.h"

using journey::findChild;

class TimeSignatureJourney : public Journey
{
};

TEST_F (TimeSignatureJourney, TheOpeningMeterShowsFromTheStartAndOpensThere)
{
    const auto wav = folder.getChildFile ("waltz.wav");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("corpus/waltz_d_90_nodrums.wav").copyFileTo (wav));
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    if (! area->isTrackVisible (WaveformWorkArea::timeSignatureTrack))
        invoke (CommandIDs::toggleTimeSignatureTrack);
    runFor (300);
    auto* track = area->getMarkerTrack (WaveformWorkArea::timeSignatureTrack);
    ASSERT_NE (track, nullptr);
    ASSERT_TRUE (track->isShowing());
    ASSERT_GE (track->getNumMarkers(), 1);

    // The opening signature starts on the pickup's bar line, before 0 s.
    auto* opening = track->getMarker (0);
    EXPECT_LT (opening->startTime.get(), 0.0f);
    EXPECT_EQ (opening->getDisplayText(), "3/4");
    journey::saveSnapshot (*track, "time-signature-track");
    const auto image = track->createComponentSnapshot (track->getLocalBounds());
    EXPECT_EQ (opening->bounds.getX(), 0.0f);
    EXPECT_GT (opening->bounds.getWidth(), 10.0f);
    EXPECT_EQ (image.getPixelAt (1, track->getHeight() / 2), opening->markerColor.get());

    // A double-click on its box opens it in the time-signature editor.
    const juce::Point<float> at (3.0f, (float) track->getHeight() / 2.0f);
    track->mouseDown (journey::mouseEvent (*track, at, juce::ModifierKeys::leftButtonModifier));
    track->mouseUp (journey::mouseEvent (*track, at, juce::ModifierKeys::leftButtonModifier));
    track->mouseDoubleClick (journey::mouseEvent (*track, at, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_TRUE (runUntil ([track] { return track->getEditDialog() != nullptr; }, 3000));
    auto* window = dynamic_cast<EditMarkerDialogWindow*> (track->getEditDialog());
    ASSERT_NE (window, nullptr);
    auto* editor = dynamic_cast<TimeSigEditor*> (window->getControl()->getLabelEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->m_numeratorBox.getText(), "3");
    journey::saveSnapshot (*window, "time-signature-editor");
    window->getControl()->m_cancelButton.triggerClick();
    ASSERT_TRUE (runUntil ([track] { return track->getEditDialog() == nullptr; }, 3000));
}
