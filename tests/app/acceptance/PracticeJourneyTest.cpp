// A musician's practice journey in the running application on the JACK dummy
// device: an MP3 is analysed into bars, chords, key and sections; a loop is
// set over two bars; the control bar slows the song to 0.75 and lowers it two
// semitones; the phrase trainer raises the tempo every two passes while the
// device plays inside the loop; the song is saved, the application restarted
// and the song reopened as it was left.
#include "JourneyFixture.h"

#include "application/BottomPanelContent.h"
#include "application/MainPanels.h"
#include "application/WorkspaceComponent.h"
#include "core/CommandIDs.h"
#include "music/ChordsDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/SectionsDataModel.h"
#include "practice/ControlBar.h"
#include "practice/PitchControlToolbarItem.h"
#include "practice/TempoSliderToolbarItem.h"
#include "practice/TimeAndOverviewItem.h"
#include "practice/ToolsPanel.h"
#include "views/LoopAdjustmentComponent.h"
#include "views/MarkerTrack.h"
#include "views/WaveformWorkArea.h"

#include <cmath>
#include <optional>

using journey::Mark;
using journey::marks;

namespace
{
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // A value typed into a field and confirmed, as the user does.
    void type (juce::Label& field, const juce::String& text)
    {
        field.showEditor();
        if (auto* editor = field.getCurrentTextEditor())
        {
            editor->setText (text, false);
            field.hideEditor (false);
        }
    }

    // The first difference of two marker lists, for the failure message.
    juce::String firstDifference (const std::vector<Mark>& a, const std::vector<Mark>& b)
    {
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            if (! (a[i] == b[i]))
                return "marker " + juce::String ((int) i) + ": " + juce::String (a[i].start, 6) + " " + juce::String (a[i].end, 6)
                       + " " + a[i].text + " / " + juce::String (b[i].start, 6) + " " + juce::String (b[i].end, 6) + " " + b[i].text;
        return "sizes " + juce::String ((int) a.size()) + " / " + juce::String ((int) b.size());
    }

    // What the trainer looked like after each pass the practice controller handled.
    struct PassLog : PhraseTrainerDataModel::Listener
    {
        struct Entry
        {
            int repeat;
            double bpm;
            int step;
        };

        PassLog (PhraseTrainerDataModel& m, TransportModel& t) : model (m), transport (t) { model.addListener (this); }
        ~PassLog() override { model.removeListener (this); }

        void phraseTrainerProgressed() override
        {
            entries.push_back ({ model.repeatCounter, model.currentBpm, transport.looperCurrentLoop.get() });
        }

        PhraseTrainerDataModel& model;
        TransportModel& transport;
        std::vector<Entry> entries;
    };
}

class PracticeJourney : public Journey
{
protected:
    // Everything the user set up or the analysis found, as the song keeps it.
    struct Left
    {
        std::vector<float> bars;
        std::vector<Mark> chords, sections;
        juce::String key;
        float avgBpm;
        juce::Range<float> loop, innerLoop;
        bool looping;
        float speed;
        int semitones, cents;
        float trainerStart, trainerEnd, trainerInc, trainerRepeats;
        bool trainerOn;
    };

    Left captureLeft()
    {
        Left l;
        if (auto list = app->beatsModel.bars())
            for (const auto& b : *list)
                l.bars.push_back (b.time);
        l.chords = marks (app->chordsModel.chordsTree);
        l.sections = marks (app->sectionsModel.getSectionTimings());
        l.key = app->chordsModel.realKey.get();
        l.avgBpm = app->beatsModel.getAvgBpm();
        auto& t = app->transportModel;
        l.loop = t.loopRegion.get();
        l.innerLoop = t.loopInnerRegion.get();
        l.looping = t.isLooping.get();
        auto& dsp = app->dspModel;
        l.speed = dsp.speed.get();
        l.semitones = dsp.semitones.get();
        l.cents = dsp.cents.get();
        auto& p = app->phraseTrainerModel;
        l.trainerStart = p.startBpm.get();
        l.trainerEnd = p.endBpm.get();
        l.trainerInc = p.incBpm.get();
        l.trainerRepeats = p.numRepeats.get();
        l.trainerOn = p.enabled.get();
        return l;
    }

    ToolsPanel& showTools()
    {
        auto& panels = main().workspace->mainPanels;
        if (! panels.bottomPanelVisible)
            app->getCommandManager().invokeDirectly (CommandIDs::toggleBottomPanel, false);
        panels.bottomPanel.setCurrentTabIndex (0);
        runFor (100);
        return panels.bottomPanel.toolsPanel;
    }

    std::shared_ptr<SongDocument> openThroughCommand (juce::CommandID command, const juce::File& file)
    {
        prompt.fileAnswers.push_back (file);
        EXPECT_TRUE (app->getCommandManager().invokeDirectly (command, false));
        EXPECT_TRUE (waitForSwitch());
        EXPECT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 50.0; }, 30000));
        if (command == CommandIDs::openAudioFile)
            EXPECT_TRUE (waitForAnalysis());
        else   // a saved song is analysed only for what it lacks
            runUntil ([this] { return current()->getAlgoController() != nullptr && ! current()->getAlgoController()->running; }, 3000);
        runFor (200);
        return current();
    }

    double playSeconds() { return app->getPlayer()->getPlayPositionSeconds(); }

    // The earliest and latest play positions seen while waiting.
    struct Seen
    {
        double first = 1.0e9, last = -1.0e9;
        void add (double t) { first = std::min (first, t), last = std::max (last, t); }
    };

    // Waits for cond while the device plays, noting each play position.
    bool playUntil (std::function<bool()> cond, Seen& seen, int timeoutMs)
    {
        return runUntil ([&] {
            seen.add (playSeconds());
            return cond();
        }, timeoutMs);
    }
};

TEST_F (PracticeJourney, LoopSlowerLowerTrainedPlaysAndReopensAsLeft)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (app->getPlayer(), nullptr);
    window().setSize (1500, 900);
    const auto mp3 = folder.getChildFile ("practice.mp3");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (mp3));

    // 1. The MP3 opened from the menu command; the analysis fills the tracks.
    auto song = openThroughCommand (CommandIDs::openAudioFile, mp3);
    ASSERT_NE (song, nullptr);
    showChordAndSectionTracks();
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto* chordTrack = area->getMarkerTrack (WaveformWorkArea::chordTrack);
    auto* sectionTrack = area->getMarkerTrack (WaveformWorkArea::sectionTrack);
    ASSERT_TRUE (chordTrack != nullptr && sectionTrack != nullptr && area->getBarTrack() != nullptr);

    const auto analysed = captureLeft();
    EXPECT_NEAR (analysed.avgBpm, 120.0f, 3.0f);
    ASSERT_GT (analysed.bars.size(), 20u);
    for (size_t i = 1; i < analysed.bars.size(); ++i)
        EXPECT_NEAR (analysed.bars[i] - analysed.bars[i - 1], 2.0f, 0.25f) << "bar " << i;
    EXPECT_TRUE (analysed.key == "C" || analysed.key == "Am") << analysed.key;
    EXPECT_EQ (main().controlBar.centreDisplay->keyCombo.getText(), app->chordsModel.key.get());
    EXPECT_GT (chordTrack->getNumMarkers(), 6);
    EXPECT_EQ ((size_t) chordTrack->getNumMarkers(), analysed.chords.size());
    EXPECT_GT (sectionTrack->getNumMarkers(), 1);
    EXPECT_EQ ((size_t) sectionTrack->getNumMarkers(), analysed.sections.size());
    // The trainer's tempos are measured against the analysed tempo, not the one before it.
    const auto& trainerNow = app->phraseTrainerModel;
    EXPECT_GE (trainerNow.endBpm.get(), 0.5f * analysed.avgBpm) << trainerNow.startBpm.get() << ".." << trainerNow.endBpm.get();
    EXPECT_LE (trainerNow.endBpm.get(), 2.0f * analysed.avgBpm);
    journey::saveSnapshot (window(), "practice-analysed");

    // 2. A loop over two bars: the bar under the playhead looped by its key,
    //    its end moved out one bar by the loop panel's arrow.
    auto& transport = app->transportModel;
    const size_t firstBar = 6;
    transport.SetPlayheadTime (true, analysed.bars[firstBar] + 0.5);
    ASSERT_TRUE (press (juce::KeyPress ('x')));
    ASSERT_TRUE (runUntil ([&] { return transport.isLooping.get(); }, 3000));
    auto& tools = showTools();
    ArrowButton2* expandEnd = nullptr;
    for (auto& b : tools.loopPanel->adjustment->buttons)
        if (b->getCommandID() == CommandIDs::expandLoopEndToNextBar)
            expandEnd = b.get();
    ASSERT_NE (expandEnd, nullptr);
    ASSERT_TRUE (runUntil ([&] { return expandEnd->isEnabled(); }, 3000));
    expandEnd->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return transport.loopRegion.get().getEnd() > analysed.bars[firstBar + 1] + 0.1f; }, 3000));
    const juce::Range<float> twoBars (analysed.bars[firstBar], analysed.bars[firstBar + 2]);
    EXPECT_EQ (transport.loopRegion.get(), twoBars);
    EXPECT_EQ (transport.loopInnerRegion.get(), twoBars);
    EXPECT_TRUE (transport.isLooping.get());

    // 3. Speed 0.75 by dragging the control bar's speed thumb; two semitones
    //    down with its pitch arrow. Neither is in the default bar: added as the user adds them.
    auto& bar = main().controlBar;
    bar.rightToolbar.addItem (*bar.factory, 19, 0);
    bar.rightToolbar.addItem (*bar.factory, 20, 1);
    runFor (100);
    auto* tempoItem = dynamic_cast<TempoSliderToolbarItem*> (bar.findItem (19));
    auto* pitchItem = dynamic_cast<PitchControlToolbarItem*> (bar.findItem (20));
    ASSERT_TRUE (tempoItem != nullptr && pitchItem != nullptr);
    auto& slider = *tempoItem->slider;
    slider.createComponentSnapshot (slider.getLocalBounds());   // lays out the thumb as drawn
    ASSERT_FALSE (slider.thumbArea.isEmpty());
    const auto grab = slider.thumbArea.getCentre();
    const juce::Point<float> drop ((float) slider.getPositionOfValue (0.75), grab.y);
    slider.mouseDown (journey::mouseEvent (slider, grab, left));
    slider.mouseDrag (journey::mouseEvent (slider, (grab + drop) * 0.5f, left, 1, grab));
    slider.mouseDrag (journey::mouseEvent (slider, drop, left, 1, grab));
    slider.mouseUp (journey::mouseEvent (slider, drop, {}, 1, grab));
    auto& dsp = app->dspModel;
    EXPECT_FLOAT_EQ (dsp.speed.get(), 0.75f);

    // The analysis may have tuned the song by some cents: two semitones on top of them.
    const int semitones = dsp.semitones.get(), cents = dsp.cents.get();
    pitchItem->control.decButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return dsp.semitones.get() == semitones - 1; }, 3000));
    pitchItem->control.decButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return dsp.semitones.get() == semitones - 2; }, 3000));
    const float pitchScale = std::pow (2.0f, ((float) (semitones - 2) + (float) cents / 100.0f) / 12.0f);
    EXPECT_NEAR (dsp.pitchScale.get(), pitchScale, 0.001f);
    EXPECT_EQ (pitchItem->control.pitchText.getText(), juce::String (semitones - 2) + "." + juce::String (cents));

    // The engine renders with them, not only the controls.
    auto& processor = app->getPlayer()->getProcessor();
    EXPECT_TRUE (runUntil ([&] { return processor.getSpeed() == 0.75f; }, 5000)) << processor.getSpeed();
    EXPECT_TRUE (runUntil ([&] { return std::abs (processor.getPitchScale() - pitchScale) < 0.001f; }, 5000))
        << processor.getPitchScale();

    // 4. The phrase trainer from 75 % of the song tempo to 100 %, 5 BPM a step,
    //    two passes at each tempo, switched on with its power button.
    auto& phrase = *tools.phrasePanel;
    auto& trainer = app->phraseTrainerModel;
    ASSERT_TRUE (phrase.isEnabled());
    type (phrase.endPct, "100");
    type (phrase.startPct, "75");
    type (phrase.inc, "5");
    type (phrase.numRep, "2");
    const float songBpm = analysed.avgBpm;
    EXPECT_NEAR (trainer.endBpm.get(), songBpm, 0.01f);
    EXPECT_NEAR (trainer.startBpm.get(), 0.75f * songBpm, 0.01f);
    EXPECT_FLOAT_EQ (trainer.incBpm.get(), 5.0f);
    EXPECT_FLOAT_EQ (trainer.numRepeats.get(), 2.0f);
    phrase.powerButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return trainer.enabled.get(); }, 3000));
    EXPECT_FALSE (tools.tempoSlider->isEnabled());   // the trainer owns the speed now
    EXPECT_NEAR (dsp.speed.get(), 0.75f, 1e-4f);
    EXPECT_EQ (phrase.startPct.getText(), "75%");
    EXPECT_EQ (phrase.numRep.getText(), "2");
    tools.viewport.setViewPosition (tools.loopPanel->getX() - 10, 0);
    runFor (200);
    journey::saveSnapshot (window(), "practice-loop-and-trainer");

    // 5. Played with the space bar: two passes at each tempo, the engine
    //    following each step, the device sounding inside the loop.
    // It listens to the trainer of this run of the application: gone before the restart below.
    std::optional<PassLog> log;
    log.emplace (trainer, transport);
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_EQ (transport.playState.get(), PlayState::playing);
    log->entries.clear();
    Seen seen;
    ASSERT_TRUE (playUntil ([&] { return playSeconds() > twoBars.getStart() + 0.3; }, seen, 10000));
    seen = {};
    const float playing = outputLevel();
    EXPECT_GT (playing, 0.01f);
    const double start = trainer.startBpm.get();
    const auto speedFor = [&] (double bpm) { return (float) (bpm / (double) app->beatsModel.getAvgBpm()); };

    // The speed sliders bound to the speed hold it to their 0.01 steps.
    const float sliderStep = 0.005f + 1e-5f;
    ASSERT_TRUE (playUntil ([&] { return log->entries.size() >= 2; }, seen, 90000));
    EXPECT_NEAR (dsp.speed.get(), speedFor (start + 5.0), sliderStep);
    EXPECT_TRUE (runUntil ([&] { return std::abs (processor.getSpeed() - dsp.speed.get()) < 1e-6f; }, 5000))
        << processor.getSpeed();
    ASSERT_TRUE (playUntil ([&] { return log->entries.size() >= 4; }, seen, 90000));
    EXPECT_NEAR (dsp.speed.get(), speedFor (start + 10.0), sliderStep);
    EXPECT_TRUE (runUntil ([&] { return std::abs (processor.getSpeed() - dsp.speed.get()) < 1e-6f; }, 5000))
        << processor.getSpeed();
    EXPECT_GT (outputLevel(), 0.01f);
    EXPECT_NEAR (processor.getPitchScale(), pitchScale, 0.001f);

    struct Expected
    {
        int repeat;
        double bpm;
        int step;
    };
    const Expected passes[] = { { 2, start, 0 }, { 1, start + 5.0, 1 }, { 2, start + 5.0, 1 }, { 1, start + 10.0, 2 } };
    ASSERT_GE (log->entries.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE ("pass " + std::to_string (i + 1));
        EXPECT_EQ (log->entries[i].repeat, passes[i].repeat);
        EXPECT_NEAR (log->entries[i].bpm, passes[i].bpm, 1e-3);
        EXPECT_EQ (log->entries[i].step, passes[i].step);
    }
    EXPECT_GE (seen.first, twoBars.getStart() - 0.05);
    EXPECT_LE (seen.last, twoBars.getEnd() + 0.05);
    EXPECT_GT (seen.last - seen.first, 0.8 * twoBars.getLength()) << "the loop was not played through";

    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_NE (transport.playState.get(), PlayState::playing);
    EXPECT_LT (outputLevel(), 1e-4f);

    // 6. Saved with its key, the application closed and started again, the song reopened.
    const auto asLeft = captureLeft();
    const auto saveTime = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2.0);
    ASSERT_TRUE (press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    // Saving may move a new song into its own package folder: the file is asked for afterwards.
    const auto songFile = current()->getFile();
    ASSERT_TRUE (runUntil ([&] { return songFile.existsAsFile() && songFile.getLastModificationTime() > saveTime; }, 10000))
        << songFile.getFullPathName();
    EXPECT_FALSE (current()->hasChangedSinceSaved());
    song.reset();
    log.reset();
    restart();
    if (HasFatalFailure())
        return;
    window().setSize (1500, 900);
    song = openThroughCommand (CommandIDs::openSongFile, songFile);
    ASSERT_NE (song, nullptr);
    EXPECT_EQ (song->getFile(), songFile);

    const auto reopened = captureLeft();
    EXPECT_EQ (reopened.bars, asLeft.bars);
    EXPECT_TRUE (reopened.chords == asLeft.chords) << firstDifference (reopened.chords, asLeft.chords);
    EXPECT_TRUE (reopened.sections == asLeft.sections) << firstDifference (reopened.sections, asLeft.sections);
    EXPECT_EQ (reopened.key, asLeft.key);
    EXPECT_FLOAT_EQ (reopened.avgBpm, asLeft.avgBpm);
    EXPECT_EQ (reopened.loop, twoBars);
    EXPECT_EQ (reopened.innerLoop, asLeft.innerLoop);
    EXPECT_TRUE (reopened.looping);
    EXPECT_FLOAT_EQ (reopened.speed, asLeft.speed);
    EXPECT_EQ (reopened.semitones, asLeft.semitones);
    EXPECT_EQ (reopened.cents, asLeft.cents);
    EXPECT_FLOAT_EQ (reopened.trainerStart, asLeft.trainerStart);
    EXPECT_FLOAT_EQ (reopened.trainerEnd, asLeft.trainerEnd);
    EXPECT_FLOAT_EQ (reopened.trainerInc, asLeft.trainerInc);
    EXPECT_FLOAT_EQ (reopened.trainerRepeats, asLeft.trainerRepeats);
    EXPECT_TRUE (reopened.trainerOn);

    // The views show it as well: the trainer panel, the pitch read-out and the tracks.
    auto& toolsAgain = showTools();
    EXPECT_EQ (toolsAgain.phrasePanel->startPct.getText(), "75%");
    EXPECT_EQ (toolsAgain.phrasePanel->numRep.getText(), "2");
    EXPECT_TRUE (toolsAgain.phrasePanel->powerButton->getToggleState());
    auto* areaAgain = app->workArea;
    ASSERT_NE (areaAgain, nullptr);
    if (auto* chords = areaAgain->getMarkerTrack (WaveformWorkArea::chordTrack))
    {
        EXPECT_EQ ((size_t) chords->getNumMarkers(), asLeft.chords.size());
    }
    if (auto* pitchAgain = dynamic_cast<PitchControlToolbarItem*> (main().controlBar.findItem (20)))
    {
        EXPECT_EQ (pitchAgain->control.pitchText.getText(), juce::String (asLeft.semitones) + "." + juce::String (asLeft.cents));
    }
    toolsAgain.viewport.setViewPosition (toolsAgain.loopPanel->getX() - 10, 0);
    runFor (200);
    journey::saveSnapshot (window(), "practice-reopened");

    // Played again: the trainer starts its run over at its start tempo, inside the loop.
    auto& processorAgain = app->getPlayer()->getProcessor();
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey)));
    seen = {};
    ASSERT_TRUE (playUntil ([&] { return processorAgain.getSpeed() == app->dspModel.speed.get(); }, seen, 10000));
    EXPECT_NEAR (app->dspModel.speed.get(), 0.75f, 1e-4f);
    EXPECT_GT (outputLevel(), 0.01f);
    EXPECT_NEAR (processorAgain.getPitchScale(), pitchScale, 0.001f);
    playUntil ([] { return false; }, seen, 1500);
    EXPECT_GE (seen.first, twoBars.getStart() - 0.05);
    EXPECT_LE (seen.last, twoBars.getEnd() + 0.05);
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey)));

    for (const auto& a : prompt.asked)
        EXPECT_TRUE (a.kind == "open") << a.kind << ": " << a.title << " " << a.message;
}
