/*
 * Exercises a section track together with the chord and notes tracks it copies from and pastes
 * into. The fixture links the three through the host and gives them one undo manager, whose
 * history is cleared after setup. Copy and paste tests work through the section track, then
 * compare the whole chord or note tree as one line of text and read the undo description. A paste
 * needs a filled clipboard, either from a copy on the sibling track or from an earlier copy to all
 * named sections. Other tests look up sections by time, tidy them to bar lines, open the edit
 * panel or measure the drawn track.
 */
#include "document/AppSettings.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/MarkerTracksScale.h"
#include "markers/MarkerEditControl.h"
#include "markers/SectionMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/MessageLoop.h"
#include "support/TestMarkerEditHost.h"
#include "support/Snapshot.h"

#include "MarkerTimeline.h"

#include <gtest/gtest.h>

namespace
{
    // No undo manager is passed, so markers built here add nothing to the undo history.
    juce::ValueTree marker (float start, float end, const juce::String& text)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, "ff5a9fe8", nullptr);
        return m;
    }

    // Marker factory for the chord and notes tracks. The tests read only times and texts from
    // those two, so the general marker class is enough.
    std::unique_ptr<GenericMarker> plain (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<GenericMarker> (tree, track);
    }

    // Lists the children in tree order without sorting, so a comparison also covers the order of
    // the markers. Times are rounded to one decimal, so a shift of 0.01 s from 13.0 would not
    // show.
    juce::String spans (const juce::ValueTree& parent)
    {
        juce::StringArray out;
        for (const auto& m : parent)
            out.add (juce::String ((float) m[IDs::startTime], 1) + "-" + juce::String ((float) m[IDs::endTime], 1) + " "
                     + m[IDs::markerText].toString());
        return out.joinIntoString (", ");
    }
}

// Five sections of 10 s (Verse, Chorus, Verse, chorus, Chorus) over 50 s, with
// chord and notes tracks as the work area has them; 1000 px show the song.
class SectionMarkerTrackTest : public ::testing::Test, protected MarkerTimeline
{
protected:
    SectionMarkerTrackTest() : MarkerTimeline (50.0)
    {
        // With snapping off, the expected times after a paste are plain sums, such as 30 + 7.5 =
        // 37.5.
        bars.setSnapping (SnappingValue::None, nullptr);

        const char* names[] = { "Verse", "Chorus", "Verse", "chorus", "Chorus" };
        // Each section ends where the next one starts. The chords below do not line up with them:
        // C runs across the boundary at 10 s and G across those at 20, 30 and 40 s, so copying a
        // section has to cut chords.
        for (int i = 0; i < 5; ++i)
            sectionTree.appendChild (marker (i * 10.0f, i * 10.0f + 10.0f, names[i]), nullptr);
        chordTree.appendChild (marker (0.0f, 12.0f, "C"), nullptr);
        chordTree.appendChild (marker (12.0f, 16.0f, "F"), nullptr);
        chordTree.appendChild (marker (16.0f, 50.0f, "G"), nullptr);
        noteTree.appendChild (marker (13.0f, 13.0f, "n1"), nullptr);
        noteTree.appendChild (marker (17.5f, 17.5f, "n2"), nullptr);

        sections = std::make_unique<SectionMarkerTrack> (host, sectionTree, "Structure", MarkerTrack::Timeline { view, bars, transport }, SectionMarker::make, "Section");
        chords = std::make_unique<MarkerTrack> (host, chordTree, "Chords", MarkerTrack::Timeline { view, bars, transport }, plain, 0x2310013, "Chord", true);
        notes = std::make_unique<MarkerTrack> (host, noteTree, "Notes", MarkerTrack::Timeline { view, bars, transport }, plain, 0x231001d, "Note", false);
        // The section track finds the chord and notes tracks through these host entries, which are
        // in place before any track is initialised.
        host.setSibling (TestMarkerTrackHost::Sibling::chord, chords.get());
        host.setSibling (TestMarkerTrackHost::Sibling::note, notes.get());
        for (auto* t : { (MarkerTrack*) sections.get(), chords.get(), notes.get() })
        {
            t->setLookAndFeel (&lnf);
            t->setMarkerParentTree (t->getMarkerParent(), &undo);
            t->initialiseTrack();
            t->setSize (1000, 30);
        }
        // Cleared once the three tracks are initialised, so that a test sees only its own steps in
        // canUndo and the undo description.
        undo.clearUndoHistory();
    }

    // The section track goes first, while the siblings it can reach through the host still exist.
    // The host, trees and look and feel are members declared ahead of the tracks and outlive them.
    ~SectionMarkerTrackTest() override
    {
        sections.reset();
        chords.reset();
        notes.reset();
    }

    AppLookAndFeel lnf;
    juce::ValueTree sectionTree { IDs::SectionTimings }, chordTree { IDs::Chords }, noteTree { IDs::Markers };
    TestMarkerTrackHost host;
    std::unique_ptr<SectionMarkerTrack> sections;
    std::unique_ptr<MarkerTrack> chords, notes;
};

TEST_F (SectionMarkerTrackTest, CopyChordsToAllNamedSectionsIsOneUndoStep)
{
    const auto before = spans (chordTree);
    // The second section covers 10 to 20 s, so its chords are C 10-12, F 12-16 and G 16-20, cut at
    // its edges. Moved by 30 s they become 40-42, 42-46 and 46-50, and the old G is shortened to
    // end at 40.
    sections->copyChordsToAllNamedSections (sections->getMarker (1));
    // Only the fifth section gets the chords of the second; "chorus" differs by case.
    EXPECT_EQ (spans (chordTree), "0.0-12.0 C, 12.0-16.0 F, 16.0-40.0 G, 40.0-42.0 C, 42.0-46.0 F, 46.0-50.0 G");
    EXPECT_EQ (undo.getUndoDescription(), "Copy chords to all named sections");
    // A single undo must bring everything back, so shortening G and adding three chords have to
    // share one transaction.
    undo.undo();
    EXPECT_EQ (spans (chordTree), before);

    // The chords stay in the clipboard: a paste into the fourth section puts the same material there.
    sections->pasteChordsToSection (sections->getMarker (3));
    // The fourth section lies inside the long G, so the paste splits it into 16-30 and 40-50.
    EXPECT_EQ (spans (chordTree), "0.0-12.0 C, 12.0-16.0 F, 16.0-30.0 G, 30.0-32.0 C, 32.0-36.0 F, 36.0-40.0 G, 40.0-50.0 G");
    EXPECT_EQ (undo.getUndoDescription(), "Paste Chords to Section");
}

TEST_F (SectionMarkerTrackTest, NotesKeepTheirDistanceFromTheSectionStart)
{
    auto* source = sections->getMarker (1);
    // Fills the clipboard that the paste reads. In the second section n1 lies 3 s and n2 7.5 s
    // after the start, so in the section at 30 s they land on 33 and 37.5.
    notes->copyMarkersInRange (true, source->startTime.get(), source->endTime.get());
    sections->pasteNotesToSection (sections->getMarker (3));
    EXPECT_EQ (spans (noteTree), "13.0-13.0 n1, 17.5-17.5 n2, 33.0-33.0 n1, 37.5-37.5 n2");
    EXPECT_EQ (undo.getUndoDescription(), "Paste Notes to Section");

    // Takes the paste back first, so the next list shows only what the copy to all named sections
    // adds: 40 + 3 = 43 and 40 + 7.5 = 47.5.
    undo.undo();
    sections->copyNotesToAllNamedSections (source);
    EXPECT_EQ (spans (noteTree), "13.0-13.0 n1, 17.5-17.5 n2, 43.0-43.0 n1, 47.5-47.5 n2");
    EXPECT_EQ (undo.getUndoDescription(), "Copy Notes to all named sections");
}

TEST_F (SectionMarkerTrackTest, SectionUnderATimeAndItemsWithoutASection)
{
    struct Case { double t; int index; };
    // A boundary belongs to the section that starts there: 9.99 is still in the first, 10.0
    // already in the second. A time past the end, such as 70 s, gives the last section, not null.
    for (auto c : { Case { 0.0, 0 }, Case { 9.99, 0 }, Case { 10.0, 1 }, Case { 10.000001, 1 }, Case { 49.0, 4 }, Case { 70.0, 4 } })
    {
        auto* s = sections->sectionAt (c.t);
        ASSERT_NE (s, nullptr) << c.t;
        EXPECT_EQ (sections->indexOfMarker (s), c.index) << c.t;
    }
    // Left of the first section, or on an empty track, the items do nothing.
    sectionTree.getChild (0).setProperty (IDs::startTime, 2.0, nullptr);
    EXPECT_EQ (sections->sectionAt (1.0), nullptr);
    const auto before = spans (chordTree);
    sections->copyChordsToAllNamedSections (nullptr);
    sections->pasteChordsToSection (nullptr);
    sections->pasteNotesToSection (nullptr);
    EXPECT_EQ (spans (chordTree), before);
    // A null section must add no undo step either. The check relies on the cleared history and on
    // the start time above being changed without the undo manager.
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (SectionMarkerTrackTest, ProgressSitesAreNumberedAndTidyGoesToBars)
{
    // Each new section track takes the next number for its progress site.
    struct Exposed : SectionMarkerTrack
    {
        using SectionMarkerTrack::SectionMarkerTrack;
        std::string site() const { return taskNameFilter; }
        std::string title() const { return gaugeTitle; }
    };
    Exposed next (host, sectionTree, "Structure", { view, bars, transport }, SectionMarker::make, "Section");
    Exposed after (host, sectionTree, "Structure", { view, bars, transport }, SectionMarker::make, "Section");
    ASSERT_EQ (next.site().rfind ("Section ", 0), 0u);
    // The prefix is 8 characters long, and the number follows it. That number depends on the
    // section tracks made earlier in the same run, the fixture's own among them, so only the
    // difference is checked: if next has 7, after must have 8.
    const int first = std::stoi (next.site().substr (8));
    EXPECT_EQ (after.site(), "Section " + std::to_string (first + 1));
    EXPECT_EQ (after.title(), "Analyzing Sections:");
    EXPECT_EQ (next.getOwnSnapType(), 2);
    EXPECT_EQ (next.getKind(), MarkerTrack::Kind::section);
    EXPECT_TRUE (next.isContiguous());

    auto list = std::make_shared<BeatTimings>();
    // Bar lines lie at 0, 2, 4 and so on up to 50 s. The start at 10.9 is 0.9 s from 10 and 1.1 s
    // from 12, so it goes to 10.
    for (int i = 0; i <= 25; ++i)
        list->push_back ({ i * 2.0f, i, 1, 0 });
    bars.setBarTimings (list, false, nullptr, true);
    sectionTree.getChild (1).setProperty (IDs::startTime, 10.9, nullptr);
    // Moves along with the start of the second section, so that the two still meet.
    sectionTree.getChild (0).setProperty (IDs::endTime, 10.9, nullptr);
    sectionTree.getChild (2).setProperty (IDs::startTime, 21.0, nullptr);   // halfway: the later bar line
    sections->tidyUpTimings ((int) SnappingValue::Beat, true);
    EXPECT_NEAR ((float) sectionTree.getChild (1)[IDs::startTime], 10.0f, 1e-4f);
    EXPECT_NEAR ((float) sectionTree.getChild (2)[IDs::startTime], 22.0f, 1e-4f);
}

TEST_F (SectionMarkerTrackTest, BarCountsShowOnlyWithRoom)
{
    struct Case { bool setting; float height; int bars; float width; int text; bool shown; };
    // The first case has all it needs; each of the others spoils one value: the setting is off,
    // the height is one below 30, there are no bars, or the width is no more than the text's 40.
    const Case cases[] = { { true, 30.0f, 8, 200.0f, 40, true },  { false, 30.0f, 8, 200.0f, 40, false },
                           { true, 29.0f, 8, 200.0f, 40, false }, { true, 30.0f, 0, 200.0f, 40, false },
                           { true, 30.0f, 8, 40.0f, 40, false } };
    for (auto c : cases)
        EXPECT_EQ (SectionMarker::showsBarCount (c.setting, c.height, c.bars, c.width, c.text), c.shown);

    for (int i = 0; i < 5; ++i)
        sectionTree.getChild (i).setProperty (IDs::numBars, 8 - i, nullptr);
    sections->setSize (1000, 34);
    auto image = sections->createComponentSnapshot (sections->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("sectiontrack.png"));

    // The count is drawn at the marker's font height (0.9 x 19.2 x the track
    // scale, as a whole track height), so 0.9 x 17 at scale 1 and 0.9 x 35 at 2.
    auto* marker = dynamic_cast<SectionMarker*> (sections->getMarker (0));
    ASSERT_NE (marker, nullptr);
    // The factor is global and this fixture's destructor does not reset it, so the test has to.
    // Keep to EXPECT until it is restored, since a failing ASSERT would return early with the
    // changed scale.
    const float savedScale = markerTracksScaleFactor;
    // The track height is rounded before the second 0.9: 17.28 becomes 17 and gives 15.3, 34.56
    // becomes 35 and gives 31.5. At scale 0.5, 8.64 becomes 9 and would give 8.1, but the font
    // does not go below 12.
    for (auto [scale, height] : { std::pair { 1.0f, 15.3f }, { 2.0f, 31.5f }, { 0.5f, 12.0f } })
    {
        markerTracksScaleFactor = scale;
        EXPECT_NEAR (marker->barCountFont().getHeight(), height, 1e-4f) << scale;
    }
    markerTracksScaleFactor = savedScale;
}

TEST_F (SectionMarkerTrackTest, TheEditPanelStartsWithChangeAllUntickedAndClosesItsWindow)
{
    useMarkerEditWindows (host);
    sections->selectMarker (sections->getMarker (1));
    auto* control = sections->editMarkerInDialog (sections->getSelectedMarkers(), 0);
    ASSERT_NE (control, nullptr);
    EXPECT_TRUE (control->m_changeAllToggle.isVisible());
    EXPECT_FALSE (control->m_changeAllToggle.getToggleState());
    ASSERT_NE (sections->getEditDialog(), nullptr);

    control->closeEditor (false);
    // The window may go only once messages are handled, so the loop runs until the dialog pointer
    // is null. The control is not touched after closeEditor.
    EXPECT_TRUE (testenv::runMessageLoopUntil ([this] { return sections->getEditDialog() == nullptr; }));
}

TEST_F (SectionMarkerTrackTest, ANameRunningPastTheRightEdgeMovesIntoView)
{
    // The last section starts near the right edge and ends beyond it; with its
    // bar count shown, its name was placed as if the view were wider.
    for (int i = 0; i < 5; ++i)
        sectionTree.getChild (i).setProperty (IDs::numBars, 8, nullptr);
    sections->setSize (1000, 34);
    // 1000 px for 44 s is about 22.7 px per second, so the last section starts at 909 px and would
    // end at 1136, leaving some 91 px of it in view.
    juce::Range<double> visible (0.0, 44.0);
    view.visibleRange = visible;
    view.visibleLength = 44.0;
    // The track is told directly, after the view model has the new range, so both agree when the
    // picture is drawn.
    sections->visibleRangeChanged (visible);
    auto image = sections->createComponentSnapshot (sections->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("sectiontrack-right-edge.png"));

    // Ink right of the count (the section starts at 909 px, its count at 913).
    const auto fill = image.getPixelAt (995, 31);
    int ink = 0;
    // Counts pixels whose brightness differs from the background by more than 0.4; the comparison
    // adds 1 or 0. The area is 44 x 26 = 1144 pixels, so a name needs only a small share of it to
    // pass the limit of 20.
    for (int x = 936; x < 980; ++x)
        for (int y = 4; y < 30; ++y)
            ink += std::abs (image.getPixelAt (x, y).getBrightness() - fill.getBrightness()) > 0.4f;
    EXPECT_GT (ink, 20) << "the name of the last section is off the track";
}
