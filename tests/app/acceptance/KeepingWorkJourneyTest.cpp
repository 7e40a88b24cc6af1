// A musician's work survives the commands around it in the running
// application: saving leaves the undo history as it was, the tidy and loop
// commands do what they say on real bar times, opening another file asks
// once, playing a song is not an edit of it, and the settings and mix values
// the user chose are the ones that reach the files.
#include "JourneyFixture.h"

#include "core/CommandIDs.h"
#include "document/NotesDataModel.h"
#include "markers/SectionMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "music/SectionsDataModel.h"
#include "views/OverviewWaveformComponent.h"
#include "views/WaveformWorkArea.h"

namespace
{
    // Clicks at 120 BPM, then at twice that for the second half, a louder one
    // every fourth, each over a chord of four notes drawn at random: chords
    // that change on every click, in the second half faster than the bars the
    // analysis settles on.
    juce::File writeClickWav (const juce::File& file, double seconds)
    {
        juce::Random rng (5);
        double notes[4] {};
        double click = 0.0, nextClick = 0.0;
        int count = 0;
        return writeStereoWav (file, seconds, [&] (int i)
        {
            const double t = i / 44100.0;
            if (t >= nextClick)
            {
                click = nextClick;
                nextClick += t < seconds / 2.0 ? 0.5 : 0.25;
                ++count;
                for (auto& n : notes)
                    n = 110.0 * std::pow (2.0, rng.nextInt (24) / 12.0);
            }
            const double since = t - click;
            double v = (count % 4 == 1 ? 0.6 : 0.4) * std::exp (-since * 60.0)
                       * std::sin (2.0 * juce::MathConstants<double>::pi * 1760.0 * since);
            for (auto n : notes)
                v += 0.08 * std::sin (2.0 * juce::MathConstants<double>::pi * n * t);
            return (float) juce::jlimit (-1.0, 1.0, v);
        });
    }

    std::vector<double> startsOf (const juce::ValueTree& markers)
    {
        std::vector<double> starts;
        for (const auto& m : markers)
            starts.push_back ((double) m[IDs::startTime]);
        return starts;
    }
}

class KeepingWorkJourney : public Journey
{
protected:
    // A key as the window system delivers it, up to the main window's key mappings.
    void pressKey (const juce::KeyPress& key)
    {
        ASSERT_NE (window().getPeer(), nullptr);
        window().getPeer()->handleKeyPress (key);
        runFor (50);
    }

    static juce::KeyPress ctrl (int key) { return { key, juce::ModifierKeys::ctrlModifier, 0 }; }

    // The Edit menu's Undo and Redo items as the menu shows them.
    juce::String menuName (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        auto& commands = app->getCommandManager();
        if (auto* target = commands.getTargetForCommand (id, info))
            target->getCommandInfo (id, info);
        return info.shortName;
    }

    // Opens the track's context menu at x and walks it along path.
    bool fromMenu (juce::Component& track, float x, const juce::StringArray& path)
    {
        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        const juce::Point<float> at { x, (float) track.getHeight() * 0.5f };
        track.mouseDown (journey::mouseEvent (track, at, right));
        track.mouseUp (journey::mouseEvent (track, at, right));
        const bool chosen = journey::chooseFromOpenMenu (path);
        juce::PopupMenu::dismissAllActiveMenus();
        runFor (100);
        return chosen;
    }

    void addNoteAt (double seconds)
    {
        app->transportModel.SetPlayheadTime (false, seconds);
        runFor (50);
        pressKey (juce::KeyPress ('n'));
    }
};

TEST_F (KeepingWorkJourney, SavingAddsNoUndoStepAndKeepsTheRedoHistory)
{
    auto song = openSong ("notes", 6.0);
    ASSERT_NE (song, nullptr);
    waitForAnalysis();
    auto& undo = song->getUndoManager();
    auto& notes = app->notesModel;
    const int before = notes.getNumNotes();

    addNoteAt (1.0);
    addNoteAt (3.0);
    ASSERT_EQ (notes.getNumNotes(), before + 2);
    const auto undoName = undo.getUndoDescription();
    ASSERT_TRUE (undoName.isNotEmpty());

    // Ctrl+S: the Edit menu still offers the last edit, and one Ctrl+Z takes it back.
    pressKey (ctrl ('s'));
    ASSERT_FALSE (song->hasChangedSinceSaved());
    EXPECT_EQ (undo.getUndoDescription(), undoName);
    EXPECT_EQ (menuName (juce::StandardApplicationCommandIDs::undo), "Undo " + undoName);
    pressKey (ctrl ('z'));
    EXPECT_EQ (notes.getNumNotes(), before + 1);

    // A save between undo and redo keeps the way forward.
    pressKey (ctrl ('s'));
    EXPECT_TRUE (undo.canRedo());
    pressKey ({ 'z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0 });
    EXPECT_EQ (notes.getNumNotes(), before + 2);

    // The saved song holds what was on screen at its save.
    pressKey (ctrl ('s'));
    const auto saved = juce::parseXML (song->getFile());
    ASSERT_NE (saved, nullptr);
    auto* markers = saved->getChildByName ("Markers");
    ASSERT_NE (markers, nullptr);
    EXPECT_EQ (markers->getNumChildElements(), before + 2);
}

TEST_F (KeepingWorkJourney, TidyingSectionsToBarsKeepsEverySection)
{
    auto song = openPopSong ("sections");
    ASSERT_NE (song, nullptr);
    showChordAndSectionTracks();
    auto* track = dynamic_cast<SectionMarkerTrack*> (app->workArea->getMarkerTrack (WaveformWorkArea::sectionTrack));
    ASSERT_NE (track, nullptr);
    ASSERT_GE (track->getNumMarkers(), 3);
    auto& sections = app->sectionsModel.getSectionTimings();

    // A new section a little after the second one's start, on the same bar.
    const double second = (double) sections.getChild (1)[IDs::startTime];
    const auto names = track->getLabelSet()->getLabelNames (false);
    const auto label = *std::find_if (names.begin(), names.end(), [] (const juce::String& n) { return n.isNotEmpty(); });
    ASSERT_TRUE (fromMenu (*track, (float) track->timeToX (second + 0.3), { "Add a Section marker", label }));
    const auto added = startsOf (sections);
    ASSERT_EQ ((int) added.size(), track->getNumMarkers());
    const auto count = added.size();

    // Structure > Tidy Section Markers, first with the new section still
    // selected, then with the whole track selected: every start lands on its bar line, two on one bar line are
    // kept apart, and none goes. One undo step takes each tidy back.
    const auto bars = app->beatsModel.bars();
    const auto onABarLine = [&bars] (double t)
    {
        return std::any_of (bars->begin(), bars->end(), [t] (const BarBeat& b) { return std::abs (b.time - t) < 1e-4; });
    };
    for (const bool whole : { false, true })
    {
        SCOPED_TRACE (whole ? "whole track" : "new section selected");
        // Ctrl+A on the track selects every section.
        if (whole)
            track->perform (juce::ApplicationCommandTarget::InvocationInfo (juce::StandardApplicationCommandIDs::selectAll));
        ASSERT_EQ ((int) track->getSelectedMarkers().size(), whole ? track->getNumMarkers() : 1);
        ASSERT_TRUE (invoke (CommandIDs::tidySectionMarkers));
        runFor (200);
        const auto tidied = startsOf (sections);
        ASSERT_EQ (tidied.size(), count);
        for (size_t i = 0; i < tidied.size(); ++i)
        {
            const auto& m = sections.getChild ((int) i);
            EXPECT_GT ((double) m[IDs::endTime], (double) m[IDs::startTime]) << "section " << i;
            if (i > 0)
            {
                EXPECT_GT (tidied[i], tidied[i - 1]) << "section " << i;
            }
        }
        EXPECT_TRUE (onABarLine (tidied[1]));
        EXPECT_NEAR (tidied[1], second, 0.05);
        EXPECT_LT (tidied[2] - tidied[1], 0.5);
        journey::saveSnapshot (*track, whole ? "sections-tidied-whole" : "sections-tidied-selected");

        invoke (juce::StandardApplicationCommandIDs::undo);
        runFor (100);
        EXPECT_EQ (startsOf (sections), added);
    }
}

TEST_F (KeepingWorkJourney, LoopKeysWorkOnTheSongsOwnBarLines)
{
    auto song = openPopSong ("loops");
    ASSERT_NE (song, nullptr);
    auto& transport = app->transportModel;
    std::vector<float> lines;
    for (const auto& b : *app->beatsModel.bars())
        if (b.beat == 1)
            lines.push_back (b.time);
    ASSERT_GE (lines.size(), 6u);
    // Early bar lines, where a float second holds more digits than the loop's text.
    const auto first = std::find_if (lines.begin(), lines.end(), [] (float t) { return t > 0.5f; });
    ASSERT_TRUE (first + 3 < lines.end());
    ASSERT_NE (std::round (*first * 1e6f) / 1e6f, *first);
    const float a = first[0], b = first[1], c = first[2];
    const auto loop = [&transport] { return transport.loopInnerRegion.get(); };

    // X loops the bar under the playhead; X again turns looping off.
    transport.SetPlayheadTime (false, a + 0.3 * (b - a));
    runFor (50);
    pressKey (juce::KeyPress ('x'));
    ASSERT_TRUE (transport.isLooping.get());
    EXPECT_NEAR (loop().getStart(), a, 1e-5);
    EXPECT_NEAR (loop().getEnd(), b, 1e-5);
    pressKey (juce::KeyPress ('x'));
    EXPECT_FALSE (transport.isLooping.get());

    // G moves the loop one bar on, F one bar back, each keeping its length.
    pressKey (juce::KeyPress ('x'));
    ASSERT_TRUE (transport.isLooping.get());
    pressKey (juce::KeyPress ('g'));
    EXPECT_NEAR (loop().getStart(), b, 1e-5);
    EXPECT_NEAR (loop().getEnd(), b + (b - a), 1e-4);
    pressKey (juce::KeyPress ('g'));
    EXPECT_NEAR (loop().getStart(), c, 1e-5);
    pressKey (juce::KeyPress ('f'));
    EXPECT_NEAR (loop().getStart(), b, 1e-5);
    pressKey (juce::KeyPress ('f'));
    EXPECT_NEAR (loop().getStart(), a, 1e-5);
    EXPECT_NEAR (loop().getEnd(), b, 1e-4);

    // Back on the bar it made, X turns looping off there too.
    pressKey (juce::KeyPress ('x'));
    EXPECT_FALSE (transport.isLooping.get());
}

TEST_F (KeepingWorkJourney, TheAnalysisSavesNoChordOfZeroLength)
{
    const auto wav = writeClickWav (folder.getChildFile ("clicks.wav"), 120.0);
    prompt.fileAnswers.push_back (wav);
    ASSERT_TRUE (invoke (CommandIDs::openAudioFile));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    runFor (200);
    auto song = current();
    ASSERT_NE (song, nullptr);

    // The chords as the analysis left them, then after the user's own tidy:
    // each saved chord lasts, and they follow one another in time.
    for (const bool tidiedAgain : { false, true })
    {
        SCOPED_TRACE (tidiedAgain ? "tidied again" : "as analysed");
        if (tidiedAgain)
        {
            ASSERT_TRUE (invoke (CommandIDs::tidyChordMarkers));
        }
        pressKey (ctrl ('s'));
        ASSERT_FALSE (song->hasChangedSinceSaved());
        const auto saved = juce::parseXML (song->getFile());
        ASSERT_NE (saved, nullptr);
        auto* tonal = saved->getChildByName ("Tonal");
        auto* chords = tonal != nullptr ? tonal->getChildByName ("Chords") : nullptr;
        ASSERT_NE (chords, nullptr);
        ASSERT_GT (chords->getNumChildElements(), 20);
        double previousStart = -1.0;
        for (auto* m : chords->getChildIterator())
        {
            const double start = m->getDoubleAttribute ("startTime"), end = m->getDoubleAttribute ("endTime");
            EXPECT_GT (end, start + 1e-4) << m->getStringAttribute ("markerText") << " at " << start;
            EXPECT_GT (start, previousStart);
            previousStart = start;
        }
    }
}

TEST_F (KeepingWorkJourney, OpeningAnotherFileAsksAboutTheChangesOnce)
{
    struct Case
    {
        const char* name;
        UserPrompt::Answer answer;
        bool pickFile;
        int notesSaved;      // in the first song's file afterwards
        bool switched;
    };
    const Case cases[] = {
        { "discard, then a file", UserPrompt::Answer::no, true, 0, true },
        { "discard, then no file", UserPrompt::Answer::no, false, 0, false },
        { "save, then a file", UserPrompt::Answer::yes, true, 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto first = openSong (juce::String ("first ") + c.name, 4.0);
        ASSERT_NE (first, nullptr);
        waitForAnalysis();
        pressKey (ctrl ('s'));
        addNoteAt (1.0);
        ASSERT_TRUE (first->hasChangedSinceSaved());

        const auto other = writeTestWav (folder.getChildFile (juce::String ("other ") + c.name + ".wav"), 2.0);
        prompt.asked.clear();
        prompt.yesNoCancelAnswers = { c.answer };
        if (c.pickFile)
            prompt.fileAnswers = { other };
        // File > Open audio file...
        ASSERT_TRUE (invoke (CommandIDs::openAudioFile));
        ASSERT_TRUE (waitForSwitch());
        runFor (300);

        const auto questions = std::count_if (prompt.asked.begin(), prompt.asked.end(),
                                              [] (const ScriptedPrompt::Asked& a) { return a.title == "Closing document..."; });
        EXPECT_EQ (questions, 1);
        EXPECT_EQ (current() != first, c.switched);
        // A song that stays keeps its unsaved changes for the next question.
        if (! c.switched)
        {
            EXPECT_TRUE (first->hasChangedSinceSaved());
        }
        const auto saved = juce::parseXML (first->getFile());
        ASSERT_NE (saved, nullptr);
        auto* markers = saved->getChildByName ("Markers");
        EXPECT_EQ (markers != nullptr ? markers->getNumChildElements() : 0, c.notesSaved);
        prompt.yesNoCancelAnswers = { UserPrompt::Answer::no };
    }
}

TEST_F (KeepingWorkJourney, ViewChoicesAndWindowPlacesReachTheSettingsFileWithoutAQuit)
{
    auto* settings = app->GetAppSettings();
    const auto file = settings->getPropertiesFile()->getFile();
    const auto stored = [&file] (const juce::String& tree, const juce::Identifier& key)
    {
        const auto xml = juce::parseXML (file);
        auto* entry = xml != nullptr ? xml->getChildByAttribute ("name", tree) : nullptr;
        auto* value = entry != nullptr ? entry->getChildElement (0) : nullptr;
        return value != nullptr ? value->getStringAttribute (key.toString()) : juce::String();
    };
    const auto cleanUp = [settings]
    {
        settings->uiStateTree.removeProperty (SettingsKeys::OVR_LargeText, nullptr);
        settings->windowPosTree.removeProperty (SettingsKeys::SettingsDlg, nullptr);
        settings->windowPosTree.removeProperty (SettingsKeys::SettingsDlg_ActiveTab, nullptr);
    };
    cleanUp();
    openSong ("overview", 4.0);

    // The overview's menu: "Large Section Text".
    auto* overview = journey::findChild<OverviewWaveformComponent> (window());
    ASSERT_NE (overview, nullptr);
    ASSERT_TRUE (overview->isShowing());
    const bool large = (bool) settings->uiStateTree.getProperty (SettingsKeys::OVR_LargeText, (bool) SettingsDefaults::OVR_LargeText);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto at = overview->getLocalBounds().getCentre().toFloat();
    overview->mouseDown (journey::mouseEvent (*overview, at, right));
    overview->mouseUp (journey::mouseEvent (*overview, at, right));
    ASSERT_TRUE (journey::chooseFromOpenMenu ({ "Large Section Text" }));
    const auto wanted = large ? "0" : "1";
    EXPECT_TRUE (runUntil ([&] { return stored ("UiState", SettingsKeys::OVR_LargeText) == wanted; }, 8000));

    // The settings window's place, written when it closes.
    auto* dialog = openSettings();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (closeDialog (*dialog, false));
    runFor (100);
    const auto place = settings->windowPosTree[SettingsKeys::SettingsDlg].toString();
    ASSERT_TRUE (place.isNotEmpty());
    EXPECT_TRUE (runUntil ([&] { return stored ("WindowPos", SettingsKeys::SettingsDlg) == place; }, 8000));

    cleanUp();
}

TEST_F (KeepingWorkJourney, PlayingASongIsNoEditOfIt)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    // The song is analysed with its chord track hidden, as a song from a
    // playlist often is, and saved.
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    if (area->isTrackVisible (WaveformWorkArea::chordTrack))
        invoke (CommandIDs::toggleChordTrack);
    const auto wav = writeClickWav (folder.getChildFile ("played.wav"), 120.0);
    prompt.fileAnswers.push_back (wav);
    ASSERT_TRUE (invoke (CommandIDs::openAudioFile));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    runFor (500);
    auto song = current();
    ASSERT_NE (song, nullptr);
    pressKey (ctrl ('s'));
    ASSERT_FALSE (song->hasChangedSinceSaved());
    const auto file = song->getFile();
    const auto chords = journey::marks (app->chordsModel.chordsTree);
    ASSERT_GT (chords.size(), 20u);

    // Then it is only listened to: the chord track shown, the last bars
    // played through to the end.
    invoke (CommandIDs::toggleChordTrack);
    runFor (300);
    app->transportModel.SetPlayheadTime (true, 108.0);
    pressKey (juce::KeyPress (juce::KeyPress::spaceKey));
    ASSERT_TRUE (runUntil ([this] { return app->getPlayer()->getPlayPositionSeconds() > 109.0; }, 10000));
    ASSERT_TRUE (runUntil ([this] { return app->transportModel.playState.get() != PlayState::playing; }, 90000));
    runFor (500);
    journey::saveSnapshot (*area->getMarkerTrack (WaveformWorkArea::chordTrack), "chords-after-playing");

    // Nothing to save at quit, nothing to undo, and the chords come back as they were.
    EXPECT_FALSE (song->hasChangedSinceSaved());
    EXPECT_FALSE (song->getUndoManager().canUndo());
    EXPECT_EQ (journey::marks (app->chordsModel.chordsTree), chords);
    song.reset();
    prompt.asked.clear();
    restart();
    EXPECT_TRUE (prompt.asked.empty()) << prompt.asked.front().title;
    ASSERT_NE (app->openSongFile (file, 0), nullptr);
    ASSERT_TRUE (waitForSwitch());
    runFor (300);
    EXPECT_EQ (journey::marks (app->chordsModel.chordsTree), chords);
}
