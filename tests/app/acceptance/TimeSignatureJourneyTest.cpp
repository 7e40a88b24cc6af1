// A musician opens a waltz that starts with a pickup beat: after the analysis
// the time-signature track shows the song's meter from the song's start, a
// double-click on it opens the signature for editing.
#include "JourneyFixture.h"

#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "markers/TimeSigEditor.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "views/MarkerTrack.h"

using journey::findChild;

namespace
{
    // Eight seconds of a waltz at 90 BPM: a bass note and a new chord on each
    // bar's first beat, clicks on the other two, and a bar line a quarter of a
    // second in, so the song starts with a pickup. Its bars are plain enough
    // that the analysis finds 3/4 whatever the beat network's small timing.
    juce::File writeWaltzWav (const juce::File& file)
    {
        const double beat = 60.0 / 90.0, first = 0.25;
        const double chords[][3] = { { 220.0, 261.63, 329.63 }, { 293.66, 349.23, 440.0 },
                                     { 329.63, 415.30, 493.88 }, { 261.63, 329.63, 392.0 } };
        juce::Random rng (7);
        return writeStereoWav (file, 8.0, [&] (int i)
        {
            const double t = i / 44100.0;
            const double pos = (t - first) / beat + 3.0;          // beats since the pickup bar's line
            const int beatIndex = (int) std::floor (pos);
            const double since = (pos - beatIndex) * beat;
            const bool downbeat = beatIndex % 3 == 0;
            const int bar = std::max (0, beatIndex / 3 - 1);
            double v = 0.5 * std::exp (-since * 50.0) * (rng.nextFloat() * 2.0 - 1.0);
            if (downbeat && t >= first)
                v += 0.7 * std::exp (-since * 6.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * since);
            for (auto f : chords[bar % 4])
                v += 0.06 * std::sin (2.0 * juce::MathConstants<double>::pi * f * t);
            return (float) v;
        });
    }
}

class TimeSignatureJourney : public Journey
{
protected:
    // The analysed waltz, with its time-signature track shown.
    MarkerTrack* openWaltz()
    {
        const auto wav = writeWaltzWav (folder.getChildFile ("waltz.wav"));
        if (! app->openAudioFile (wav, false) || ! waitForSwitch() || ! waitForAnalysis())
            return nullptr;
        auto* area = app->workArea;
        if (area == nullptr)
            return nullptr;
        if (! area->isTrackVisible (WaveformWorkArea::timeSignatureTrack))
            invoke (CommandIDs::toggleTimeSignatureTrack);
        runFor (300);
        auto* track = area->getMarkerTrack (WaveformWorkArea::timeSignatureTrack);
        return track != nullptr && track->isShowing() ? track : nullptr;
    }

    static void doubleClick (juce::Component& c, juce::Point<float> at)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        c.mouseDown (journey::mouseEvent (c, at, left));
        c.mouseUp (journey::mouseEvent (c, at, {}));
        c.mouseDown (journey::mouseEvent (c, at, left, 2));
        c.mouseUp (journey::mouseEvent (c, at, {}, 2));
        c.mouseDoubleClick (journey::mouseEvent (c, at, {}, 2));
    }

    std::vector<float> barTimes()
    {
        std::vector<float> times;
        if (auto list = app->beatsModel.bars())
            for (const auto& b : *list)
                if (b.beat == 1)
                    times.push_back (b.time);
        return times;
    }
};

TEST_F (TimeSignatureJourney, TheOpeningMeterShowsFromTheStartAndOpensThere)
{
    const auto wav = writeWaltzWav (folder.getChildFile ("waltz.wav"));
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

TEST_F (TimeSignatureJourney, UndoingAnAddedSignaturePutsBackTheBarsAsTheyWere)
{
    auto* track = openWaltz();
    ASSERT_NE (track, nullptr);
    auto song = current();
    auto& undo = song->getUndoManager();
    const auto before = barTimes();
    ASSERT_GE (before.size(), 6u);
    const int signaturesBefore = track->getNumMarkers();

    // A double-click a quarter of a bar after a bar line in the middle of the song.
    const float barLine = before[3];
    const float at = barLine + 0.25f * (before[4] - before[3]);
    doubleClick (*track, { (float) track->timeToX (at), (float) track->getHeight() / 2.0f });
    ASSERT_TRUE (runUntil ([track] { return track->getEditDialog() != nullptr; }, 3000));
    auto* window = dynamic_cast<EditMarkerDialogWindow*> (track->getEditDialog());
    ASSERT_NE (window, nullptr);
    auto* editor = dynamic_cast<TimeSigEditor*> (window->getControl()->getLabelEditor());
    ASSERT_NE (editor, nullptr);
    journey::saveSnapshot (*window, "time-signature-add");

    // 4/4 with the existing beats kept, as the editor offers it; then Ok.
    editor->m_numeratorBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_TRUE (editor->m_keepBeatsButton.getToggleState());
    window->getControl()->m_okButton.triggerClick();
    ASSERT_TRUE (runUntil ([track] { return track->getEditDialog() == nullptr; }, 3000));
    runFor (200);
    ASSERT_EQ (track->getNumMarkers(), signaturesBefore + 1);
    EXPECT_EQ (undo.getUndoDescription(), "Add Time Signature");
    const auto edited = barTimes();
    EXPECT_NE (edited, before);

    // Undo: the signature goes and every bar line of before is back where it was.
    invoke (juce::StandardApplicationCommandIDs::undo);
    runFor (200);
    EXPECT_EQ (track->getNumMarkers(), signaturesBefore);
    EXPECT_EQ (barTimes(), before);

    // Redo brings the edit back, and a second undo the bars once more.
    invoke (juce::StandardApplicationCommandIDs::redo);
    runFor (200);
    EXPECT_EQ (track->getNumMarkers(), signaturesBefore + 1);
    EXPECT_EQ (barTimes(), edited);
    invoke (juce::StandardApplicationCommandIDs::undo);
    runFor (200);
    EXPECT_EQ (barTimes(), before);
}
