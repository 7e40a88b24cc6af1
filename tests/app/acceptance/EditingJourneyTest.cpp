// A musician corrects the analysis by mouse in the running application: a bar
// line dragged on the bar track, a chord changed in its edit panel, a section
// renamed; undo and redo walk the three steps; the chords, sections and beats
// are saved from the tracks' menus and dropped onto a fresh song of the same
// audio, where they come back as reference tracks with the same markers.
#include "JourneyFixture.h"

#include "analyzer/Analyzers.h"
#include "core/CommandIDs.h"
#include "markers/ChordLabelEditor.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "markers/SectionMarkerTrack.h"
#include "music/MarkerLabFile.h"
#include "music/ChordsDataModel.h"
#include "music/SectionsDataModel.h"
#include "views/BarTrack.h"
#include "views/MarkerTrack.h"
#include "views/WaveformWorkArea.h"

using journey::findChild;
using journey::marks;

namespace
{
    // Events built with neither of these, passed as {} below, stand for a pointer with no button
    // held.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // Calls the component's handlers directly, so the component is hit whatever lies over it; the
    // position is in its own coordinates.
    void rightClick (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDown (journey::mouseEvent (c, at, right));
        c.mouseUp (journey::mouseEvent (c, at, right));
    }

    void doubleClick (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDown (journey::mouseEvent (c, at, left));
        c.mouseUp (journey::mouseEvent (c, at, {}));
        // The order juce delivers them in: the double click comes after the second release.
        c.mouseDown (journey::mouseEvent (c, at, left, 2));
        c.mouseUp (journey::mouseEvent (c, at, {}, 2));
        c.mouseDoubleClick (journey::mouseEvent (c, at, {}, 2));
    }

    // Depth first, with the root itself included when it matches. The pointers are not owned and
    // last only as long as the components do.
    template <typename T>
    std::vector<T*> findAll (juce::Component& root)
    {
        std::vector<T*> found;
        if (auto* t = dynamic_cast<T*> (&root))
            found.push_back (t);
        for (auto* child : root.getChildren())
            for (auto* t : findAll<T> (*child))
                found.push_back (t);
        return found;
    }

    // Gives an empty list when the model has no bars, so callers check the size before they index.
    // Serves both the song's own model and that of a reference track.
    std::vector<float> barTimes (const BeatsDataModel& bars)
    {
        std::vector<float> times;
        if (auto list = bars.bars())
            for (const auto& b : *list)
                times.push_back (b.time);
        return times;
    }
}

class EditingJourney : public Journey
{
protected:
    // The song's own corrected state: what undo and redo must walk through.
    struct State
    {
        std::vector<float> bars;
        juce::String chords, sections;
        // Exact comparison, floats included: undo has to restore the stored values themselves, not
        // close ones.
        bool operator== (const State& o) const { return bars == o.bars && chords == o.chords && sections == o.sections; }
    };

    // The trees are taken as text because a ValueTree is a shared handle: a kept tree would follow
    // later edits, and every snapshot would then compare equal.
    State state()
    {
        return { barTimes (app->beatsModel), app->chordsModel.chordsTree.toXmlString(),
                 app->sectionsModel.getSectionTimings().toXmlString() };
    }

    // The answer is queued before the command runs, since the command asks for the file. EXPECT is
    // used because ASSERT cannot return from a function with a result; callers test the returned
    // song for null.
    std::shared_ptr<SongDocument> openThroughCommand (const juce::File& audio)
    {
        prompt.fileAnswers.push_back (audio);
        EXPECT_TRUE (app->getCommandManager().invokeDirectly (CommandIDs::openAudioFile, false));
        EXPECT_TRUE (waitForSwitch());
        EXPECT_TRUE (waitForAnalysis());
        runFor (200);
        return current();
    }

    // Opens the track's context menu at x and chooses an item of it.
    bool fromMenu (juce::Component& track, float x, const juce::String& item)
    {
        rightClick (track, { x, (float) track.getHeight() * 0.5f });
        const bool chosen = journey::chooseFromOpenMenu ({ item });
        // Dismissed whether or not the item was found, so a failed choice leaves no menu open to
        // catch the next step.
        juce::PopupMenu::dismissAllActiveMenus();
        runFor (100);
        return chosen;
    }

    // The edit panel of the marker under x, opened by a double click.
    MarkerEditControl* openEditPanel (MarkerTrack& track, float x)
    {
        doubleClick (track, { x, (float) track.getHeight() * 0.5f });
        auto* window = track.getEditDialog();
        if (window == nullptr)
            return nullptr;
        auto* control = findChild<MarkerEditControl> (*window);
        // The control is handed out only once it has stopped ignoring value changes; an edit made
        // earlier could be dropped. A null result means no window, no control in it, or a wait
        // that ran out.
        if (control != nullptr && ! runUntil ([control] { return ! control->isIgnoringValueChanges(); }))
            return nullptr;
        return control;
    }

    void closeEditPanel (MarkerTrack& track)
    {
        // The cast of a null dialog is null, so calling this with no panel open does nothing but
        // the wait, which ends at once.
        if (auto* window = dynamic_cast<EditMarkerDialogWindow*> (track.getEditDialog()))
            window->closeButtonPressed();
        runUntil ([&track] { return track.getEditDialog() == nullptr; });
    }

    // The middle of the marker, clear of its edges: one from 4 s to 6 s gives the x of 5 s. The
    // index must name an existing marker, as the result of getMarker is used unchecked.
    static float markerX (MarkerTrack& track, int index)
    {
        auto* m = track.getMarker (index);
        return (float) track.timeToX (0.5 * (m->startTime.get() + m->endTime.get()));
    }
};

TEST_F (EditingJourney, CorrectionsUndoRedoAndComeBackThroughTheirFiles)
{
    // "Save to lab file" is a developer item of the marker tracks' menus; the
    // setting is stored, so later tests get it back off.
    auto settingsTree = app->GetAppSettings()->settingsTree;
    // No undo manager is passed, so the setting never becomes a step in an undo history.
    settingsTree.setProperty (IDs::DevMode, 1, nullptr);
    // A scope guard: nothing is deleted, the deleter only removes the property. It also runs when
    // a failed ASSERT leaves the test early, and settingsTree is declared before it so that the
    // tree is still alive then.
    const std::unique_ptr<void, std::function<void (void*)>> devModeOff (&settingsTree, [] (void* t)
    {
        static_cast<juce::ValueTree*> (t)->removeProperty (IDs::DevMode, nullptr);
    });
    const auto mp3 = testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3");
    // Two copies under different names, so that the same audio can be opened as two separate
    // songs.
    const auto first = folder.getChildFile ("first.mp3"), second = folder.getChildFile ("second.mp3");
    ASSERT_TRUE (mp3.copyFileTo (first) && mp3.copyFileTo (second));

    auto song = openThroughCommand (first);
    ASSERT_NE (song, nullptr);
    showChordAndSectionTracks();
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto* barTrack = area->getBarTrack();
    auto* chordTrack = dynamic_cast<ChordMarkerTrack*> (area->getMarkerTrack (WaveformWorkArea::chordTrack));
    auto* sectionTrack = dynamic_cast<SectionMarkerTrack*> (area->getMarkerTrack (WaveformWorkArea::sectionTrack));
    ASSERT_TRUE (barTrack != nullptr && chordTrack != nullptr && sectionTrack != nullptr);
    // These minimums cover the fixed indices used below: bar 6 with its neighbours 5 and 7, chord
    // 4 and section 1.
    ASSERT_GT (barTimes (app->beatsModel).size(), 20u);
    ASSERT_GT (chordTrack->getNumMarkers(), 6);
    ASSERT_GT (sectionTrack->getNumMarkers(), 2);
    auto& undo = song->getUndoManager();
    // The baseline that the third undo has to reach again.
    const auto analysed = state();

    // 1. A bar line dragged later on the bar track in its edit mode; Shift moves that line alone.
    ASSERT_TRUE (fromMenu (*barTrack, 300.0f, "Edit bar times"));
    // The menu item is a toggle: the same text is chosen again after the drag to leave the mode.
    ASSERT_TRUE (runUntil ([barTrack] { return barTrack->editBarTimesMode; }));
    const auto barsBefore = barTimes (app->beatsModel);
    const size_t moved = 6;
    // The pointer sits on a whole pixel, while the drag length comes from the difference of two
    // unrounded positions. With the line at 100.4 and 0.3 s being 12 pixels wide, the grab is at
    // 100 and the drop at 112, so rounding does not change the length of the move.
    const float grabX = (float) std::round (barTrack->positionOf (barsBefore[moved]));
    const float dropX = grabX + (float) (barTrack->positionOf (barsBefore[moved] + 0.3) - barTrack->positionOf (barsBefore[moved]));
    const float y = (float) barTrack->getHeight() * 0.75f;
    const auto shiftLeft = left.withFlags (juce::ModifierKeys::shiftModifier);
    const juce::Point<float> grab { grabX, y };
    // The hover is checked before the press, so a grab point that misses the line fails here and
    // not as a puzzling drag result.
    barTrack->mouseMove (journey::mouseEvent (*barTrack, grab, {}));
    ASSERT_TRUE (barTrack->hoverOnBarLine);
    barTrack->mouseDown (journey::mouseEvent (*barTrack, grab, shiftLeft));
    // Each drag event, and the release, carries the grab point as the place of the press, next to
    // its own current position.
    barTrack->mouseDrag (journey::mouseEvent (*barTrack, { (grabX + dropX) * 0.5f, y }, shiftLeft, 1, grab));
    barTrack->mouseDrag (journey::mouseEvent (*barTrack, { dropX, y }, shiftLeft, 1, grab));
    barTrack->mouseUp (journey::mouseEvent (*barTrack, { dropX, y }, shiftLeft, 1, grab));
    runFor (100);
    const auto barsAfter = barTimes (app->beatsModel);
    ASSERT_EQ (barsAfter.size(), barsBefore.size());
    // The moved line gets a tolerance for pixel positions; its neighbours must stay put, which is
    // what Shift is held for.
    EXPECT_NEAR (barsAfter[moved], barsBefore[moved] + 0.3f, 0.06f);
    EXPECT_FLOAT_EQ (barsAfter[moved - 1], barsBefore[moved - 1]);
    EXPECT_FLOAT_EQ (barsAfter[moved + 1], barsBefore[moved + 1]);
    // The drag, with its several mouse events, has to be on top of the undo history under this
    // name.
    EXPECT_EQ (undo.getUndoDescription(), "Moved Bar Markers");
    journey::saveSnapshot (*barTrack, "editing-bar-track");
    ASSERT_TRUE (fromMenu (*barTrack, 300.0f, "Edit bar times"));
    EXPECT_TRUE (runUntil ([barTrack] { return ! barTrack->editBarTimesMode; }));
    const auto barMoved = state();

    // 2. A chord changed in its edit panel: a new root, its quality kept.
    const int chordIndex = 4;
    auto* chordMarker = chordTrack->getMarker (chordIndex);
    const auto oldChord = chordMarker->markerText.get();
    // "N" has no root to exchange, so the expected name worked out below would make no sense for
    // it.
    ASSERT_NE (oldChord, "N");
    // The new root must differ from the old one, or the wait for it would succeed before anything
    // had changed: an F# chord gets G#, any other gets F#.
    const juce::String newRoot = oldChord.startsWith ("F#") ? "G#" : "F#";
    auto* chordPanel = openEditPanel (*chordTrack, markerX (*chordTrack, chordIndex));
    ASSERT_NE (chordPanel, nullptr);
    auto* chordEditor = dynamic_cast<ChordLabelEditor*> (chordPanel->getLabelEditor());
    ASSERT_NE (chordEditor, nullptr);
    // An empty callback is set before the click so that picking a root does not play the chord.
    chordEditor->playChord = [] (const juce::String&, int) {};
    auto* rootButton = chordEditor->m_rootGroup->findButton (newRoot);
    ASSERT_NE (rootButton, nullptr);
    // triggerClick delivers the click through the message queue, so the result has to be waited
    // for. The marker is fetched from the track again at each poll instead of trusting the pointer
    // taken before the edit.
    rootButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return chordTrack->getMarker (chordIndex)->markerText.get().startsWith (newRoot); }, 3000));
    const auto newChord = chordTrack->getMarker (chordIndex)->markerText.get();
    // The root is a letter with an optional accidental: "Bbm" has length 2 and leaves "m", while
    // "Am" has length 1 and also leaves "m", so both become "F#m". The length test keeps a lone
    // "C" from being read past its end.
    const int oldRootLength = oldChord.length() > 1 && (oldChord[1] == '#' || oldChord[1] == 'b') ? 2 : 1;
    EXPECT_EQ (newChord, newRoot + oldChord.substring (oldRootLength));
    journey::saveSnapshot (*chordPanel, "editing-chord-panel");
    closeEditPanel (*chordTrack);
    runFor (100);
    journey::saveSnapshot (*chordTrack, "editing-chord-track");
    const auto chordChanged = state();
    // The edit must have reached the model, not just the marker on screen, and must not have
    // touched the bars.
    EXPECT_FALSE (chordChanged == barMoved);
    EXPECT_EQ (chordChanged.bars, barMoved.bars);

    // 3. A section renamed in its edit panel.
    const int sectionIndex = 1;
    auto* sectionPanel = openEditPanel (*sectionTrack, markerX (*sectionTrack, sectionIndex));
    ASSERT_NE (sectionPanel, nullptr);
    auto& field = sectionPanel->getLabelEditor()->getTextField();
    // With the whole text selected, the insertion replaces the old name; otherwise "Bridge" would
    // be added to it.
    field.selectAll();
    field.insertTextAtCaret ("Bridge");
    ASSERT_TRUE (runUntil ([&] { return sectionTrack->getMarker (sectionIndex)->markerText.get() == "Bridge"; }, 3000));
    journey::saveSnapshot (*sectionPanel, "editing-section-panel");
    closeEditPanel (*sectionTrack);
    runFor (100);
    journey::saveSnapshot (*sectionTrack, "editing-section-track");
    journey::saveSnapshot (window(), "editing-first-song-window");
    const auto renamed = state();
    EXPECT_EQ (renamed.bars, barMoved.bars);
    EXPECT_EQ (renamed.chords, chordChanged.chords);

    // Undo walks back through the three corrections, redo forward again.
    for (const auto* expected : { &chordChanged, &barMoved, &analysed })
    {
        // One undo must take back exactly one correction. An edit that left two steps in the
        // history would land between two snapshots and fail the comparison.
        ASSERT_TRUE (invoke (juce::StandardApplicationCommandIDs::undo));
        runFor (50);
        EXPECT_TRUE (state() == *expected);
    }
    for (const auto* expected : { &barMoved, &chordChanged, &renamed })
    {
        ASSERT_TRUE (invoke (juce::StandardApplicationCommandIDs::redo));
        runFor (50);
        EXPECT_TRUE (state() == *expected);
    }
    // After three redos the history is at its end, so no stray step followed the rename.
    EXPECT_FALSE (undo.canRedo());
    // state() reads the models; these two lines check that the markers on the tracks followed
    // them.
    EXPECT_EQ (chordTrack->getMarker (chordIndex)->markerText.get(), newChord);
    EXPECT_EQ (sectionTrack->getMarker (sectionIndex)->markerText.get(), "Bridge");

    // The corrections saved from the tracks' menus.
    const auto chordsFile = folder.getChildFile ("corrected.lab");
    const auto sectionsFile = folder.getChildFile ("corrected.sections");
    const auto beatsFile = folder.getChildFile ("corrected.beats");
    // Each answer is queued before its menu item is chosen, because saving asks for the file. The
    // wait for the file then shows that it was written.
    prompt.fileAnswers.push_back (chordsFile);
    ASSERT_TRUE (fromMenu (*chordTrack, markerX (*chordTrack, chordIndex), "Save to lab file"));
    ASSERT_TRUE (runUntil ([&] { return chordsFile.existsAsFile(); }, 10000));
    prompt.fileAnswers.push_back (sectionsFile);
    ASSERT_TRUE (fromMenu (*sectionTrack, markerX (*sectionTrack, sectionIndex), "Save to lab file"));
    ASSERT_TRUE (runUntil ([&] { return sectionsFile.existsAsFile(); }, 10000));
    prompt.fileAnswers.push_back (beatsFile);
    // The member is static and may still hold a path from an earlier test in the same process,
    // which could change the start location checked below.
    BarTrack::lastBeatsFile = juce::File();  // the first export of a run
    ASSERT_TRUE (fromMenu (*barTrack, 300.0f, "Save to beats file"));
    ASSERT_TRUE (runUntil ([&] { return beatsFile.existsAsFile(); }, 10000));
    ASSERT_FALSE (prompt.asked.empty());
    // The beats export was the latest request, so it is the last entry in the list.
    EXPECT_EQ (prompt.asked.back().start, first.withFileExtension (".beats"))
        << "the first export opens beside the song's audio, not in the working folder";

    // The end is trimmed so that a final newline does not count as an extra line.
    const auto chordLines = juce::StringArray::fromLines (chordsFile.loadFileAsString().trimEnd());
    const auto editedLine = chordLines.joinIntoString ("\n");
    const auto* edited = chordTrack->getMarker (chordIndex);
    // A whole line has to match, with times to five decimals: a chord from 8 s to 10 s starts with
    // "8.00000 10.00000 ", followed by its label.
    EXPECT_TRUE (chordLines.contains (juce::String (edited->startTime.get(), 5) + " " + juce::String (edited->endTime.get(), 5) + " "
                                      + MarkerLabFile::toChordLabel (newChord)))
        << editedLine;
    // The space before and the newline after make this match a label that ends in exactly this
    // word, so "Bridge 2" would not pass.
    EXPECT_TRUE (sectionsFile.loadFileAsString().contains (" Bridge\n"));
    // Time to three decimals, a tab, then beat number 1, as a bar line is the first beat of its
    // bar: 12.3456 s would read "12.346", tab, "1".
    const auto movedLine = juce::String (renamed.bars[moved], 3) + "\t1";
    EXPECT_TRUE (juce::StringArray::fromLines (beatsFile.loadFileAsString()).contains (movedLine)) << movedLine;

    // What the corrected song shows, to compare with the imports.
    std::vector<juce::String> chordSymbols;
    // Copied as strings now, because the song's own tracks show the second song once it is opened.
    for (int i = 0; i < chordTrack->getNumMarkers(); ++i)
        chordSymbols.push_back (chordTrack->getMarker (i)->getDisplayText());
    const auto correctedChords = marks (app->chordsModel.chordsTree);
    const auto correctedSections = marks (app->sectionsModel.getSectionTimings());

    // A fresh song of the same audio; the first one is saved when asked.
    prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::yes);
    auto fresh = openThroughCommand (second);
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (fresh, song);
    // Gives up the test's share in the first document. The undo reference taken from it is not
    // used from here on.
    song.reset();
    // The work area must outlive the change of song, since the pointer taken at the start is used
    // for the rest of the test.
    EXPECT_EQ (area, app->workArea);
    // Taken before the drop, to show at the end that the imports did not write into the song's own
    // models.
    const auto ownChords = app->chordsModel.chordsTree.toXmlString();
    const auto ownBars = barTimes (app->beatsModel);

    // The three files dropped on the window, as the user drops them.
    for (const auto& f : { chordsFile, sectionsFile, beatsFile })
        window().filesDropped (juce::StringArray (f.getFullPathName()), 400, 300);
    ASSERT_TRUE (runUntil ([&] { return area->getNumReferenceTracks() == 3; }, 5000));
    runFor (300);

    ChordMarkerTrack* chordReference = nullptr;
    // Reference tracks have the same types as the song's own, so they are told apart by leaving
    // out the tracks the work area names as its own.
    for (auto* t : findAll<ChordMarkerTrack> (*area))
        if (t != area->getMarkerTrack (WaveformWorkArea::chordTrack))
            chordReference = t;
    SectionMarkerTrack* sectionReference = nullptr;
    // The subsection track is left out as well, or it could be mistaken for the import.
    for (auto* t : findAll<SectionMarkerTrack> (*area))
        if (t != area->getMarkerTrack (WaveformWorkArea::sectionTrack) && t != area->getMarkerTrack (WaveformWorkArea::subSectionTrack))
            sectionReference = t;
    BarTrack* barReference = nullptr;
    for (auto* t : findAll<BarTrack> (*area))
        if (t != area->getBarTrack())
            barReference = t;
    ASSERT_TRUE (chordReference != nullptr && sectionReference != nullptr && barReference != nullptr);

    // Same chords (times to the file's precision, the same symbols), same sections, same bars.
    const auto importedChords = marks (chordReference->getMarkerParent());
    // The sizes are asserted first because the loop uses one index for the imported markers, the
    // corrected ones and the saved symbols.
    ASSERT_EQ (importedChords.size(), correctedChords.size());
    for (size_t i = 0; i < importedChords.size(); ++i)
    {
        SCOPED_TRACE ("chord " + std::to_string (i));
        EXPECT_NEAR (importedChords[i].start, correctedChords[i].start, 1e-4);
        EXPECT_NEAR (importedChords[i].end, correctedChords[i].end, 1e-4);
        // The imported text is the label as written in the file, so the original goes through the
        // same conversion first. The display text is then compared unconverted, as both must look
        // alike to the user.
        EXPECT_EQ (importedChords[i].text, MarkerLabFile::toChordLabel (correctedChords[i].text));
        EXPECT_EQ (chordReference->getMarker ((int) i)->getDisplayText(), chordSymbols[i]);
    }
    const auto importedSections = marks (sectionReference->getMarkerParent());
    ASSERT_EQ (importedSections.size(), correctedSections.size());
    for (size_t i = 0; i < importedSections.size(); ++i)
    {
        SCOPED_TRACE ("section " + std::to_string (i));
        EXPECT_NEAR (importedSections[i].start, correctedSections[i].start, 1e-4);
        EXPECT_NEAR (importedSections[i].end, correctedSections[i].end, 1e-4);
        EXPECT_EQ (importedSections[i].text, correctedSections[i].text);
    }
    // Rounding to three decimals moves a time by at most 0.0005 s, such as 12.3456 to 12.346, a
    // shift of 0.0004. The limit of 6e-4 leaves a little room for float precision.
    const auto importedBars = barTimes (barReference->beats);
    ASSERT_EQ (importedBars.size(), renamed.bars.size());
    // The file holds beats in milliseconds from 0 s on; a bar line before 0 s is
    // extrapolated from those rounded beats, so it may stray a little further.
    for (size_t i = 0; i < importedBars.size(); ++i)
        EXPECT_NEAR (importedBars[i], renamed.bars[i], renamed.bars[i] < 0.0f ? 2e-3 : 6e-4) << "bar " << i;

    // The fresh song's own analysis is left as it was.
    EXPECT_EQ (app->chordsModel.chordsTree.toXmlString(), ownChords);
    EXPECT_EQ (barTimes (app->beatsModel), ownBars);
    journey::saveSnapshot (*area, "editing-fresh-song-with-imports");
    journey::saveSnapshot (window(), "editing-fresh-song-window");

    // Any other kind of prompt, such as a message the steps should not cause, fails the test and
    // is printed with its title and text.
    for (const auto& a : prompt.asked)
        EXPECT_TRUE (a.kind == "open" || a.kind == "save" || a.kind == "yesNoCancel") << a.kind << ": " << a.title << " " << a.message;
}

// The chord track's menu offers the existing chords spelled as the track
// shows them in the song's key, not as their labels are written.
TEST_F (EditingJourney, ExistingChordsAreOfferedAsTheTrackSpellsThem)
{
    const auto wav = folder.getChildFile ("spelled.wav");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").copyFileTo (wav));
    auto song = openThroughCommand (wav);
    ASSERT_NE (song, nullptr);
    showChordAndSectionTracks();
    auto* chordTrack = dynamic_cast<ChordMarkerTrack*> (app->workArea->getMarkerTrack (WaveformWorkArea::chordTrack));
    ASSERT_NE (chordTrack, nullptr);

    // A song in E major whose chords are written with flats, as a chord file may give them.
    juce::ValueTree chords (IDs::Chords);
    // Six markers but five different chords, as "Gb:min" comes twice. In E major Gb, Ab and Db are
    // spelled F#, G# and C#, and the third of A in the bass is C#, which gives "A/C#".
    const char* labels[] = { "E:maj", "Gb:min", "Ab:min", "Db:min7", "A:maj/3", "Gb:min" };
    // Markers of two seconds without gaps: the one with i = 1 runs from 2 s to 4 s. The tree is
    // not in the model yet, so it is filled without an undo manager.
    for (int i = 0; i < 6; ++i)
        chords.appendChild (juce::ValueTree (IDs::Marker, { { IDs::startTime, 2.0 * i }, { IDs::endTime, 2.0 * i + 2.0 },
                                                            { IDs::markerText, labels[i] }, { IDs::markerColor, "ff808080" } }),
                            nullptr);
    app->chordsModel.setChordsTree (chords, &song->getUndoManager());
    juce::String key ("E");
    app->chordsModel.setKey (key, false, false, &song->getUndoManager());
    // Waits until the track shows the new chords in place of the analysed ones, because markerX
    // below reads its markers.
    ASSERT_TRUE (runUntil ([&] { return chordTrack->getNumMarkers() == 6; }));
    runFor (200);
    journey::saveSnapshot (*chordTrack, "editing-chords-in-e");

    rightClick (*chordTrack, { markerX (*chordTrack, 1), (float) chordTrack->getHeight() * 0.5f });
    // An empty path picks no item, so the menu stays open for the submenu that is opened next.
    ASSERT_TRUE (journey::chooseFromOpenMenu ({}));
    auto* submenu = journey::openMenuItem ("Replace text from existing marker");
    ASSERT_NE (submenu, nullptr);
    // The submenu is opened through its accessibility action, so no pointer has to hover over the
    // item.
    ASSERT_TRUE (submenu->getActions().invoke (juce::AccessibilityActionType::showMenu));
    // As drawn (in the menu's own characters): the roots and the bass spelled
    // in the key.
    const juce::String sharp ("#");
    const juce::StringArray expected { "E", "F" + sharp + "m", "G" + sharp + "m", "C" + sharp + "m7", "A/C" + sharp };
    // The result is not asserted here: if the wait runs out, the comparison at the end fails and
    // tells which entries were missing.
    runUntil ([&] { return journey::openMenuItem (expected[4]) != nullptr; }, 3000);
    // Only expected texts are collected, in the expected order. The comparison therefore shows
    // missing entries, but not extra ones or the order within the menu.
    juce::StringArray offered;
    for (const auto& text : expected)
        if (journey::openMenuItem (text) != nullptr)
            offered.add (text);
    if (auto* item = journey::openMenuItem (expected[0]))
        journey::saveSnapshot (*item->getComponent().getTopLevelComponent(), "editing-chord-menu");
    // Titles of what is on screen, gathered for the failure message. This has to come before the
    // menus are dismissed, as their items are gone afterwards.
    juce::String shown;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        for (auto* child : desktop.getComponent (i)->getChildren())
            if (auto* handler = child->getAccessibilityHandler())
                shown << handler->getTitle() << "|";
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (offered, expected) << shown;
}
