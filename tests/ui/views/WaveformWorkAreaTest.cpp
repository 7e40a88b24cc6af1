/*
 * Checks the work area that stacks the bar track, marker tracks, reference tracks and waveform
 * view beside a column of headers. A rig supplies the models, the transport, the visible range and
 * a host that records what it is told; the tests change one of these or call the area, then read
 * bounds, trees or pixels. Mouse events go to the area itself but carry the child they happened
 * on, since the area handles presses for its children. Times turn into pixels over the 700 pixel
 * track column at the default size, so most expected positions follow from the song's length.
 */
#include "WorkAreaRig.h"

#include "document/AppSettings.h"

#include "beats/ExtraMarkerTrack.h"
#include "core/CommandIDs.h"
#include "views/AudioTrackHeader.h"
#include "views/BarLineDrawer.h"
#include "views/BarTrack.h"
#include "views/MarkerTrack.h"
#include "views/TrackHeader.h"
#include "views/WaveformView.h"
#include "views/WaveformViewScrollbar.h"
#include "views/WorkAreaTrackFactory.h"
#include "views/waveOverlay.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using R = juce::Rectangle<int>;

    // Equal start and end times make a marker that is a point, as the notes here are. The
    // properties are set without an undo manager, so building test data leaves nothing to undo.
    juce::ValueTree marker (float start, float end, const char* text)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, "ff5a9fe8", nullptr);
        return m;
    }

    // The position is in the coordinates of c, not of the work area, even when the event is then
    // handed to the area.
    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, juce::Point<float> down)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), down,
                                 juce::Time::getCurrentTime(), 1, false);
    }

    // A reference track built on the factory's section kind, which makes it 30 pixels high at
    // scale 1. It owns its component, so removing it from the work area does not destroy the
    // component as long as the test holds the object.
    struct FakeReference : ExtraMarkerTrack
    {
        explicit FakeReference (WorkAreaRig& rig)
        {
            tree = juce::ValueTree (IDs::SectionTimings);
            tree.appendChild (marker (0.0f, 10.0f, "A"), nullptr);
            auto values = WorkAreaTrackFactory::valuesFor (WorkAreaTrackFactory::Kind::section, rig.host, rig.models,
                                                           rig.viewArea, rig.bars, rig.transport);
            // The factory's values refer to the song's section tree. Replacing it before the track
            // is made gives the track the one marker "A" and keeps it apart from the song's
            // sections.
            values.tree = tree;
            auto track = WorkAreaTrackFactory::makePlain (values);
            // Initialising comes after construction and before the track is handed over, while the
            // pointer still has the marker track's own type.
            track->initialiseTrack();
            trackComponent = std::move (track);
        }
        // A ValueTree is a handle to shared data, so this member and the track look at the same
        // nodes.
        juce::ValueTree tree;
    };
}

// The layout table: a fresh layout at 802 x 402 shows the bar, section and
// chord tracks and the waveform view; hidden tracks take no space.
TEST (WaveformWorkArea, DefaultLayoutAtScaleOne)
{
    WorkAreaRig rig;
    auto& area = *rig.workArea;
    // One pixel of border on each side leaves 800 x 400, split into 100 for the headers and 700
    // for the tracks.
    EXPECT_EQ (area.getHeaderColumnBounds(), R (1, 1, 100, 400));
    EXPECT_EQ (area.getBarTrack()->getBounds(), R (101, 1, 700, 35));
    EXPECT_EQ (area.getBarHeader()->getBounds(), R (1, 1, 100, 35));
    EXPECT_EQ (area.getMarkerTrack (WaveformWorkArea::sectionTrack)->getBounds(), R (101, 36, 700, 30));
    EXPECT_EQ (area.getMarkerTrack (WaveformWorkArea::chordTrack)->getBounds(), R (101, 66, 700, 40));
    // The tracks above take 35 + 30 + 40 = 105, so the view starts at 106. It ends at 387, leaving
    // 14 pixels for the scrollbar: 2 above, 10 for the bar and 2 below.
    EXPECT_EQ (area.getWaveformView()->getBounds(), R (101, 106, 700, 281));
    EXPECT_EQ (area.getScrollbar()->getBounds(), R (103, 389, 696, 10));
    EXPECT_EQ (area.getAudioHeader()->getBounds(), R (1, 106, 100, 295));
    // The overlay spans the tracks and the waveform but stops short of the scrollbar, whereas the
    // audio header runs on down beside it.
    EXPECT_EQ (area.getOverlay()->getBounds(), R (101, 1, 700, 386));

    for (int type : { WaveformWorkArea::timeSignatureTrack, WaveformWorkArea::subSectionTrack, WaveformWorkArea::noteTrack,
                      WaveformWorkArea::lyricTrack })
    {
        EXPECT_FALSE (area.isTrackVisible (type)) << type;
        EXPECT_FALSE (area.getHeader (type)->isVisible()) << type;
    }
    // The defaults were stored, so a restart sees the same choice.
    EXPECT_TRUE ((bool) rig.layoutTree.getProperty (IDs::IsSectionTrackVisible));
    // The default of true tells a stored false from a missing property, which would otherwise both
    // read as false.
    EXPECT_FALSE ((bool) rig.layoutTree.getProperty (IDs::IsNoteTrackVisible, true));

    // Hiding the section track moves the rest up by its height, the header with it.
    area.setTrackVisible (WaveformWorkArea::sectionTrack, false);
    EXPECT_EQ (area.getMarkerTrack (WaveformWorkArea::chordTrack)->getBounds(), R (101, 36, 700, 40));
    EXPECT_EQ (area.getHeader (WaveformWorkArea::chordTrack)->getBounds(), R (1, 36, 100, 40));
    EXPECT_EQ (area.getWaveformView()->getY(), 76);
    EXPECT_FALSE ((bool) rig.layoutTree.getProperty (IDs::IsSectionTrackVisible));

    // Type 4 (no controller track) and unknown types only lay out again.
    area.setTrackVisible (WaveformWorkArea::controllerTrack, true);
    area.setTrackVisible (9, true);
    EXPECT_FALSE (rig.layoutTree.hasProperty (IDs::IsControllerTrackVisible));
}

TEST (WaveformWorkArea, TrackHeightsFollowTheScale)
{
    struct Case { float scale; int bar, timeSig, section, subSection, chord, notesTwoLines, lyric; };
    // Heights are the base times the scale, rounded: 35 x 1.25 = 43.75 gives 44. The two-line
    // notes track grows more slowly, as if 8 pixels were fixed: 8 + 32 x 1.25 = 48, not 50.
    const Case cases[] = { { 1.0f, 35, 25, 30, 25, 40, 40, 40 },
                           { 1.25f, 44, 31, 38, 31, 50, 48, 50 },
                           { 1.5f, 52, 38, 45, 38, 60, 56, 60 } };
    for (auto c : cases)
    {
        WorkAreaRig rig (802, 700, c.scale);
        auto& area = *rig.workArea;
        rig.notes.tree.setProperty (IDs::NotesNumTextLines, 2, nullptr);
        // These are the track type numbers; 4 is left out because there is no controller track.
        for (int type : { 0, 1, 2, 3, 5, 6 })
            area.setTrackVisible (type, true);
        auto heightOf = [&] (int type) { return area.getMarkerTrack (type)->getHeight(); };
        EXPECT_EQ (area.getBarTrack()->getHeight(), c.bar) << c.scale;
        EXPECT_EQ (heightOf (WaveformWorkArea::timeSignatureTrack), c.timeSig) << c.scale;
        EXPECT_EQ (heightOf (WaveformWorkArea::sectionTrack), c.section) << c.scale;
        EXPECT_EQ (heightOf (WaveformWorkArea::subSectionTrack), c.subSection) << c.scale;
        EXPECT_EQ (heightOf (WaveformWorkArea::chordTrack), c.chord) << c.scale;
        EXPECT_EQ (heightOf (WaveformWorkArea::noteTrack), c.notesTwoLines) << c.scale;
        EXPECT_EQ (heightOf (WaveformWorkArea::lyricTrack), c.lyric) << c.scale;
        // The order down the column.
        int y = 1 + c.bar;
        // The column does not follow the type numbers: type 5, the sub-sections, sits directly
        // below the sections and above the chords. Adding up the heights also proves that there
        // are no gaps between tracks.
        for (int type : { 0, 1, 5, 2, 3, 6 })
        {
            EXPECT_EQ (area.getMarkerTrack (type)->getY(), y) << c.scale << " type " << type;
            y += heightOf (type);
        }
        EXPECT_EQ (area.getWaveformView()->getY(), y);
    }
    EXPECT_EQ (WaveformWorkArea::scaledHeight (35, 1.5f), 52);   // 52.5 rounds to even
    EXPECT_EQ (WaveformWorkArea::notesTrackHeight (1, 1.0f), 24);
}

TEST (WaveformWorkArea, TinySizesGiveEmptyBoundsNeverNegative)
{
    // Less the border, 48 x 18 remain. The header column takes the full 48, the bar track is cut
    // from 35 to 18, and everything below it is left with no height.
    WorkAreaRig rig (50, 20);
    auto& area = *rig.workArea;
    EXPECT_EQ (area.getHeaderColumnBounds(), R (1, 1, 48, 18));
    EXPECT_EQ (area.getBarTrack()->getHeight(), 18);
    EXPECT_EQ (area.getMarkerTrack (WaveformWorkArea::chordTrack)->getHeight(), 0);
    EXPECT_GE (area.getScrollbar()->getWidth(), 0);
    EXPECT_EQ (area.getScrollbar()->getHeight(), 0);
    EXPECT_EQ (area.getWaveformView()->getHeight(), 0);
    // Taking the border from a size of 0 would give -2; the width and height are held at 0 while
    // the origin stays at (1, 1).
    rig.workArea->setSize (0, 0);
    EXPECT_EQ (area.getOverlay()->getBounds(), R (1, 1, 0, 0));
}

TEST (WaveformWorkArea, MainViewerModes)
{
    WorkAreaRig rig;
    rig.loadSong (20.0);
    auto& area = *rig.workArea;
    auto workspace = juce::ValueTree (IDs::Workspace);
    // Once a workspace tree is set, the displayed mode is stored there. Without one it goes to the
    // layout tree, as the stems test below reads it.
    area.setWorkspaceTree (workspace);

    struct Case { int asked, shown; bool viewVisible; };
    // A request for 2 comes out as 1 and 3 as 0, and it is the resulting value that is stored and
    // passed to the host's buttons. Mode 7 hides the view and its header, and the 0 after it shows
    // that they come back.
    const Case cases[] = { { 2, 1, true }, { 3, 0, true }, { 1, 1, true }, { 7, 7, false }, { 0, 0, true } };
    for (auto c : cases)
    {
        area.setMainViewerDisplaying (c.asked);
        EXPECT_EQ (area.getMainViewerDisplaying(), c.shown) << c.asked;
        EXPECT_EQ ((int) workspace.getProperty (IDs::MainViewerDisplaying), c.shown) << c.asked;
        EXPECT_EQ (area.getWaveformView()->isVisible(), c.viewVisible) << c.asked;
        EXPECT_EQ (area.getAudioHeader()->isVisible(), c.viewVisible) << c.asked;
        EXPECT_EQ (rig.host.buttonsViewer, c.shown);
        EXPECT_TRUE (rig.host.waveformButtonEnabled);
    }

    // A stored 7 makes the zoom commands do nothing.
    area.setMainViewerDisplaying (7);
    rig.viewArea.SetVisibleRange ({ 0.0, 10.0 }, nullptr);
    // In any other mode with the view shown this would widen the range to the full 20 s, so an
    // unchanged 0..10 proves that the command was skipped.
    area.zoomToFit();
    EXPECT_EQ (rig.viewArea.visibleRange.get(), juce::Range<double> (0.0, 10.0));
}

TEST (WaveformWorkArea, WithoutTheMixedAudioTheStemsViewerStays)
{
    // There are two ways to lack the mixed audio: no song at all, or a loaded song that the host
    // reports as an external stem.
    for (bool externalStem : { false, true })
    {
        WorkAreaRig rig;
        auto& area = *rig.workArea;
        if (externalStem)
        {
            rig.loadSong (10.0);
            rig.host.externalStem = [] { return true; };
        }
        // Mode 1 has to be reached first; the request for 0 is then refused, and the host is told
        // to disable the waveform button.
        area.setMainViewerDisplaying (1);
        area.setMainViewerDisplaying (0);
        EXPECT_EQ (area.getMainViewerDisplaying(), 1) << externalStem;
        EXPECT_EQ ((int) rig.layoutTree.getProperty (IDs::MainViewerDisplaying), 1);
        EXPECT_EQ (rig.host.buttonsViewer, 1);
        EXPECT_FALSE (rig.host.waveformButtonEnabled);
    }
}

TEST (WaveformWorkArea, ZoomFractions)
{
    WorkAreaRig rig;
    rig.loadSong (100.0);
    auto& area = *rig.workArea;
    rig.viewArea.SetVisibleRange ({ 0.0, 50.0 }, nullptr);
    // Zooming in multiplies the fraction by 0.8, from 0.5 to 0.4, and zooming out by 1.2, to 0.48.
    // The two are not inverses, so one of each does not restore the range.
    area.zoomIn();
    EXPECT_NEAR (area.getWaveformView()->getZoomFraction(), 0.4, 1e-9);
    EXPECT_NEAR (rig.viewArea.visibleRange.get().getLength(), 40.0, 1e-6);
    area.zoomOut();
    EXPECT_NEAR (area.getWaveformView()->getZoomFraction(), 0.48, 1e-9);
    area.zoomToFit();
    EXPECT_EQ (rig.viewArea.visibleRange.get(), juce::Range<double> (0.0, 100.0));

    // A song of no length zooms by the fraction 1.
    WorkAreaRig empty;
    empty.viewArea.totalRange = juce::Range<double>();
    empty.workArea->zoomIn();
    EXPECT_EQ (empty.workArea->getWaveformView()->getZoomFraction(), 1.0);
}

TEST (WaveformWorkArea, ModelsReplacingTheirTreesRebindTheTracks)
{
    WorkAreaRig rig;
    auto& area = *rig.workArea;
    juce::ValueTree chords (IDs::Chords);
    chords.appendChild (marker (0.0f, 2.0f, "C"), nullptr);
    chords.appendChild (marker (2.0f, 4.0f, "G"), nullptr);
    area.chordsChanged (chords, nullptr);
    auto* track = area.getMarkerTrack (WaveformWorkArea::chordTrack);
    // Comparing value trees asks whether they share the same node, so a copy with equal markers
    // would not pass.
    EXPECT_EQ (track->getMarkerParent(), chords);
    EXPECT_EQ (track->getNumMarkers(), 2);

    // Without an undo manager of its own the song's is used.
    rig.audio.SetAudioSource ("x.wav", nullptr, false, 0);
    juce::ValueTree sections (IDs::SectionTimings);
    area.sectionsChanged (sections, nullptr);
    EXPECT_EQ (area.getMarkerTrack (WaveformWorkArea::sectionTrack)->getUndoManager(), &rig.undo);
}

TEST (WaveformWorkArea, EscapeDeselectsEveryMarkerTrack)
{
    WorkAreaRig rig;
    auto& area = *rig.workArea;
    juce::ValueTree chords (IDs::Chords), notes (IDs::Markers);
    chords.appendChild (marker (0.0f, 2.0f, "C"), nullptr);
    notes.appendChild (marker (1.0f, 1.0f, "n"), nullptr);
    // The markers have to reach the tracks before anything can be selected, since getMarker (0)
    // needs one to exist.
    area.chordsChanged (chords, &rig.undo);
    area.notesTreeChanged (notes, &rig.undo);
    FakeReference* reference = nullptr;
    auto ref = std::make_shared<FakeReference> (rig);
    reference = ref.get();
    area.addTrack (ref, "Reference");
    // The reference hands out a plain component, so a cast is needed to reach the marker
    // functions.
    auto* refTrack = dynamic_cast<MarkerTrack*> (reference->getTrackComponent());

    auto selectAll = [&]
    {
        for (auto* t : { area.getMarkerTrack (WaveformWorkArea::chordTrack), area.getMarkerTrack (WaveformWorkArea::noteTrack), refTrack })
            t->selectMarker (t->getMarker (0));
    };
    selectAll();
    // Escape with Shift is not handled and must leave the selection alone. This is checked before
    // the plain key, which would clear the evidence.
    EXPECT_FALSE (area.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (refTrack->getMarker (0)->selected);
    EXPECT_TRUE (area.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    for (auto* t : { area.getMarkerTrack (WaveformWorkArea::chordTrack), area.getMarkerTrack (WaveformWorkArea::noteTrack), refTrack })
    {
        // Selection is kept twice, in the track's list and in a flag on the marker. Both have to
        // be cleared, or a marker could look selected while the track no longer counts it.
        EXPECT_TRUE (t->getSelectedMarkers().empty());
        EXPECT_FALSE (t->getMarker (0)->selected);
    }
}

TEST (WaveformWorkArea, ReferenceTracksAreAddedRemovedAndDroppedWithNewAudio)
{
    WorkAreaRig rig;
    auto& area = *rig.workArea;
    // Reference tracks are inserted above the waveform view, so its position before any is added
    // is where the first one lands, and each one pushes the view down by 30.
    const int viewY = area.getWaveformView()->getY();
    auto first = std::make_shared<FakeReference> (rig);
    auto second = std::make_shared<FakeReference> (rig);
    area.addTrack (first, "One");
    area.addTrack (second, "Two");
    ASSERT_EQ (area.getNumReferenceTracks(), 2);
    EXPECT_EQ (first->getTrackComponent()->getBounds(), R (101, viewY, 700, 30));
    EXPECT_EQ (second->getTrackComponent()->getY(), viewY + 30);
    EXPECT_EQ (area.getAddedHeaders()[1]->getBounds(), R (1, viewY + 30, 100, 30));
    EXPECT_EQ (area.getWaveformView()->getY(), viewY + 60);
    EXPECT_FALSE (area.getAddedHeaders()[0]->hasMenu());

    // Removing one that was never added changes nothing; removing the first moves the second up.
    FakeReference stranger (rig);
    area.removeTrack (&stranger);
    EXPECT_EQ (area.getNumReferenceTracks(), 2);
    area.removeTrack (first.get());
    EXPECT_EQ (area.getNumReferenceTracks(), 1);
    // Removal detaches the component from its parent but does not destroy it, because the test
    // still shares ownership of the reference.
    EXPECT_EQ (first->getTrackComponent()->getParentComponent(), nullptr);
    EXPECT_EQ (second->getTrackComponent()->getY(), viewY);

    // The removed track was the active one: its destruction leaves no dangling pointer.
    auto* component = second->getTrackComponent();
    // A press on a track makes it the active one. The event is built on the track's component,
    // which is how the area knows the track that was meant.
    area.mouseDown (eventAt (*component, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f }));
    EXPECT_EQ (area.getActiveTrack(), dynamic_cast<TrackBaseComponent*> (component));
    area.removeTrack (second.get());
    // Dropping the last reference held here lets the component be destroyed, so the raw pointer
    // taken above must not be used past this point.
    second.reset();
    EXPECT_EQ (area.getActiveTrack(), nullptr);

    area.addTrack (std::make_shared<FakeReference> (rig), "Three");
    // A new song throws away the reference tracks, which belong to the previous audio, and the
    // waveform view returns to its old place.
    rig.loadSong (5.0);
    EXPECT_EQ (area.getNumReferenceTracks(), 0);
    EXPECT_EQ (area.getWaveformView()->getY(), viewY);
}

TEST (WaveformWorkArea, PressesSeekByPlayStateAndSnapping)
{
    WorkAreaRig rig (802, 402);
    rig.loadSong (10.0);
    auto& area = *rig.workArea;
    auto& view = *area.getWaveformView();
    // A bar every second.
    auto list = std::make_shared<BeatTimings>();
    for (int i = 0; i <= 10; ++i)
        list->push_back ({ (float) i, i, 1, 0 });
    rig.bars.setBarTimings (list, false, nullptr, true);

    // 700 px show 10 s: x 252 is 3.6 s; the lower quarter starts at y 210 of 281.
    const double autoSnapped = rig.bars.snapTime (3.6, SnappingValue::Auto);
    ASSERT_NE (autoSnapped, 3.6f);
    struct Case { PlayState state; SnappingValue snapping; float y; double expected; };
    // A stopped transport does not seek, so the playhead stays at -1. Paused, Bar snapping takes
    // 3.6 to the bar at 4, but while playing the same setting is ignored. Auto snaps only for a
    // press in the lower quarter, hence the two rows that differ in y alone.
    const Case cases[] = { { PlayState::stopped, SnappingValue::None, 10.0f, -1.0 },
                           { PlayState::paused, SnappingValue::None, 10.0f, 3.6 },
                           { PlayState::paused, SnappingValue::Bar, 10.0f, 4.0 },
                           { PlayState::playing, SnappingValue::Bar, 10.0f, 3.6 },
                           { PlayState::paused, SnappingValue::Auto, 10.0f, 3.6 },
                           { PlayState::paused, SnappingValue::Auto, 270.0f, autoSnapped } };
    for (auto c : cases)
    {
        // A press inside the song can't give -1, so finding it afterwards means that no seek took
        // place.
        rig.transport.playheadTime = -1.0;
        rig.transport.playState = c.state;
        rig.bars.setSnapping (c.snapping, nullptr);
        auto e = eventAt (view, { 252.0f, c.y }, juce::ModifierKeys::leftButtonModifier, { 252.0f, c.y });
        area.mouseDown (e);
        // The release is at the press position, which makes it a click with no drag, and lets the
        // count of held presses checked at the end return to 0.
        area.mouseUp (e);
        EXPECT_NEAR (rig.transport.playheadTime.get(), c.expected, 1e-4) << (int) c.state << " " << (int) c.snapping << " " << c.y;
    }
    EXPECT_EQ (rig.viewArea.mouseDownCount, 0);
}

TEST (WaveformWorkArea, ShiftCtrlDragMovesTheView)
{
    WorkAreaRig rig (802, 402);
    rig.loadSong (100.0);
    auto& area = *rig.workArea;
    rig.viewArea.SetVisibleRange ({ 50.0, 60.0 }, nullptr);
    auto& view = *area.getWaveformView();
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier
                                   | juce::ModifierKeys::ctrlModifier);
    area.mouseDown (eventAt (view, { 300.0f, 50.0f }, mods, { 300.0f, 50.0f }));
    area.mouseDrag (eventAt (view, { 400.0f, 50.0f }, mods, { 300.0f, 50.0f }));
    // Dragging right by 100 pixels moves the view back in time. The distance is measured against
    // the full 802 pixels of the work area, not the 700 of the view: 100 x 10 / 802 is about 1.247
    // s, so the start becomes about 48.753.
    EXPECT_NEAR (rig.viewArea.visibleRange.get().getStart(), 50.0 - 100.0 * 10.0 / 802.0, 1e-6);
    EXPECT_NEAR (rig.viewArea.visibleRange.get().getLength(), 10.0, 1e-9);
    area.mouseUp (eventAt (view, { 400.0f, 50.0f }, mods, { 300.0f, 50.0f }));
    // The drag may change the cursor, so the release has to bring back the normal one.
    EXPECT_EQ (area.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (WaveformWorkArea, LoopEdgesAreGrabbedNearTheirLines)
{
    WorkAreaRig rig (802, 402);
    rig.loadSong (10.0);
    auto& area = *rig.workArea;
    rig.transport.loopRegion = juce::Range<float> (2.0f, 8.0f);
    rig.transport.loopInnerRegion = juce::Range<float> (3.0f, 7.0f);
    auto& overlay = *area.getOverlay();
    // No button is held: the lookup depends on the position alone, in the overlay's coordinates.
    auto at = [&] (float x, float y) { return eventAt (overlay, { x, y }, {}, { x, y }); };

    EXPECT_EQ (area.getLoopHandleAt (at (210.0f, 100.0f)), nullptr); // looping off
    rig.transport.SetLooping (true);
    auto& handles = *area.getBarTrack()->loopHandles;
    EXPECT_EQ (area.getLoopHandleAt (at (210.0f, 100.0f)), &handles.innerStartMarker);  // 3 s is x 210
    EXPECT_EQ (area.getLoopHandleAt (at (141.0f, 100.0f)), &handles.outerStartMarker);  // 2 s is x 140
    // At 70 pixels a second the inner end at 7 s is x 490. Being 2 pixels off still grabs the
    // line, while 213, 3 pixels from the inner start at 210, does not.
    EXPECT_EQ (area.getLoopHandleAt (at (492.0f, 100.0f)), &handles.innerEndMarker);
    EXPECT_EQ (area.getLoopHandleAt (at (213.0f, 100.0f)), nullptr);
    EXPECT_EQ (area.getLoopHandleAt (at (210.0f, 10.0f)), nullptr); // upper half of the bar track
}

TEST (WaveformWorkArea, TracksAreEnabledByTheSongsAnalysisState)
{
    WorkAreaRig rig;
    auto& area = *rig.workArea;
    // The last argument governs the whole set: false there disables every track, although the four
    // before it are true.
    area.setTracksEnabled (true, true, true, true, false);
    for (int type : { 0, 1, 2, 3, 5, 6 })
        EXPECT_FALSE (area.getMarkerTrack (type)->isEnabled()) << type;
    EXPECT_FALSE (area.getBarTrack()->isEnabled());
    area.setTracksEnabled (false, true, false, false, true);
    EXPECT_TRUE (area.getBarTrack()->isEnabled());
    EXPECT_FALSE (area.getMarkerTrack (WaveformWorkArea::chordTrack)->isEnabled());
    EXPECT_FALSE (area.getHeader (WaveformWorkArea::timeSignatureTrack)->isEnabled());
    EXPECT_TRUE (area.getMarkerTrack (WaveformWorkArea::sectionTrack)->isEnabled());
    EXPECT_TRUE (area.getMarkerTrack (WaveformWorkArea::lyricTrack)->isEnabled());

    area.disableTracksForSongLoad();
    // For a song load the section track itself is disabled, but of the lyrics only the header is;
    // the lyric track and the audio header stay enabled.
    EXPECT_FALSE (area.getMarkerTrack (WaveformWorkArea::sectionTrack)->isEnabled());
    EXPECT_FALSE (area.getHeader (WaveformWorkArea::lyricTrack)->isEnabled());
    EXPECT_TRUE (area.getMarkerTrack (WaveformWorkArea::lyricTrack)->isEnabled());
    EXPECT_TRUE (area.getAudioHeader()->isEnabled());
}

TEST (WaveformWorkArea, PlainTracksCarryTheirKindsValues)
{
    WorkAreaRig rig;
    auto& area = *rig.workArea;
    struct Case { int type; const char* typeName; const char* markerName; bool contiguous; int snap; MarkerTrack::Kind kind; };
    // Contiguous kinds tile the timeline without gaps, while time signatures and notes stand
    // alone. Types 1 and 5 share the section kind and are told apart by their names.
    const Case cases[] = { { 0, "Time Signature", "Time Signature", false, 4, MarkerTrack::Kind::timeSignature },
                           { 1, "Structure", "Section", true, 2, MarkerTrack::Kind::section },
                           { 5, "Sub-structure", "Sub-section", true, 2, MarkerTrack::Kind::section },
                           { 2, "Chords", "Chord", true, 7, MarkerTrack::Kind::chord },
                           { 3, "Notes", "Note", false, 4, MarkerTrack::Kind::note },
                           { 6, "Lyrics", "Lyrics", true, 8, MarkerTrack::Kind::lyric } };
    for (auto c : cases)
    {
        auto* t = area.getMarkerTrack (c.type);
        EXPECT_EQ (t->getTrackName(), c.typeName);
        EXPECT_EQ (t->getMarkerTypeName(), c.markerName);
        EXPECT_EQ (t->isContiguous(), c.contiguous) << c.type;
        EXPECT_EQ (t->getOwnSnapType(), c.snap) << c.type;
        EXPECT_EQ (t->getKind(), c.kind) << c.type;
        EXPECT_NE (t->getLabelSet(), nullptr) << c.type;
    }
    EXPECT_EQ (area.getMarkerTrack (1)->getMarkerParent(), rig.sections.getSectionTimings());
    EXPECT_EQ (area.getMarkerTrack (0)->getMarkerParent(), rig.timeSignatures.getTree());

    // The host's track of a kind replaces the plain one.
    bool made = false;
    {
        // The callback is asked for tracks while the work area is being built, so the flag it sets
        // is declared outside and outlives the rig.
        WorkAreaRig other (802, 402, 1.0f, juce::ValueTree (IDs::Layout), [&made] (const WorkAreaTrackFactory::Values& v)
        {
            // A null result makes the work area fall back to its plain track, so a host needs to
            // supply only the kinds it cares about.
            if (v.kind != WorkAreaTrackFactory::Kind::notes)
                return std::unique_ptr<MarkerTrack>();
            made = v.typeName == "Notes" && v.colourId == 0x231001d;
            return WorkAreaTrackFactory::makePlain (v);
        });
        EXPECT_TRUE (made);
    }
}

// Every track in the work area draws the bar track's grid, the tracks it
// makes and the reference tracks added to it; a track taken out of it draws
// none.
TEST (WaveformWorkArea, EveryTrackItHoldsDrawsTheBarGrid)
{
    WorkAreaRig rig;
    rig.loadSong (10.0);
    // The grid is painted red so that it can be told from the greys and other colours of the
    // tracks.
    rig.lookAndFeel.setColour (BarLineDrawer::barLineColourId, juce::Colours::red);
    auto list = std::make_shared<BeatTimings>();
    for (int i = 0; i <= 20; ++i)
        list->push_back ({ i * 0.5f, i / 4 + 1, i % 4 + 1, 0 });   // 4/4 bars of 2 s
    rig.bars.setBarTimings (list, false, nullptr, true);
    rig.bars.setSnapping (SnappingValue::Bar, nullptr);
    auto& area = *rig.workArea;
    area.setTrackVisible (WaveformWorkArea::noteTrack, true);
    auto reference = std::make_shared<FakeReference> (rig);
    area.addTrack (reference, "Reference");

    // 700 pixels show 10 s: the bar line at 2 s is at x = 140, nothing at 145.
    const auto redness = [] (juce::Component& track, int x)
    {
        // Red minus green at mid-height measures the tint and not the brightness, so a light or
        // dark track background does not count as a grid line.
        const auto image = track.createComponentSnapshot (track.getLocalBounds(), true, 1.0f);
        const auto c = image.getPixelAt (x, image.getHeight() / 2);
        return (int) c.getRed() - (int) c.getGreen();
    };
    auto* notes = area.getMarkerTrack (WaveformWorkArea::noteTrack);
    auto* added = reference->getTrackComponent();
    // The columns tested hold only for this width: 2 s of 10 over 700 pixels is 140. The next
    // beat, at 2.5 s, is x 175, so 145 is clear of it.
    ASSERT_EQ (notes->getWidth(), 700);
    ASSERT_EQ (added->getWidth(), 700);
    for (auto* track : { (juce::Component*) notes, added })
        EXPECT_GT (redness (*track, 140), redness (*track, 145) + 40) << track->getName();

    const int before = redness (*added, 140);
    // The component outlives its removal because the test still holds the reference, so it can be
    // drawn once more and compared with the value taken before.
    area.removeTrack (reference.get());
    EXPECT_LT (redness (*added, 140), before - 40) << "a track out of the work area draws no grid";
}

TEST (WaveformWorkArea, RendersWithASong)
{
    WorkAreaRig rig (1000, 420);
    rig.loadSong (30.0);
    auto list = std::make_shared<BeatTimings>();
    for (int i = 0; i <= 60; ++i)
        list->push_back ({ i * 0.5f, i / 4 + 1, i % 4 + 1, 0 });
    rig.bars.setBarTimings (list, false, nullptr, true);
    juce::ValueTree sections (IDs::SectionTimings);
    sections.appendChild (marker (0.0f, 8.0f, "Intro"), nullptr);
    sections.appendChild (marker (8.0f, 20.0f, "Verse"), nullptr);
    sections.appendChild (marker (20.0f, 30.0f, "Chorus"), nullptr);
    rig.workArea->sectionsChanged (sections, &rig.undo);
    juce::ValueTree chords (IDs::Chords);
    const char* names[] = { "C", "Am", "F", "G" };
    // Fifteen chords of 2 s each cover the 30 s song exactly, without gaps or overlaps.
    for (int i = 0; i < 15; ++i)
        chords.appendChild (marker (i * 2.0f, i * 2.0f + 2.0f, names[i % 4]), nullptr);
    rig.workArea->chordsChanged (chords, &rig.undo);
    rig.workArea->setTrackVisible (WaveformWorkArea::noteTrack, true);
    rig.transport.loopRegion = juce::Range<float> (8.0f, 16.0f);
    rig.transport.loopInnerRegion = juce::Range<float> (9.0f, 15.0f);
    rig.transport.SetLooping (true);
    rig.transport.SetPlayheadTime (true, 11.0);
    rig.viewArea.SetVisibleRange ({ 4.0, 24.0 }, nullptr);
    rig.lookAndFeel.setColour (waveOverlay::playheadColourId, juce::Colours::red);
    auto& area = *rig.workArea;
    const auto image = area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f);
    // The picture is written out for viewing only; the checks below read the image in memory.
    testenv::writePng (image, testenv::snapshotFile ("workarea.png"));

    // The tracks asked for are shown, stacked top to bottom over the waveform.
    juce::Component* stack[] = { area.getBarTrack(), area.getMarkerTrack (WaveformWorkArea::sectionTrack),
                                 area.getMarkerTrack (WaveformWorkArea::chordTrack),
                                 area.getMarkerTrack (WaveformWorkArea::noteTrack), area.getWaveformView() };
    for (size_t i = 0; i < std::size (stack); ++i)
    {
        ASSERT_NE (stack[i], nullptr) << i;
        EXPECT_TRUE (stack[i]->isVisible()) << i;
        EXPECT_GT (stack[i]->getHeight(), 0) << i;
        if (i > 0)
        {
            // Comparing with the previous bottom edge rules out overlap but allows a gap between
            // neighbours.
            EXPECT_GE (stack[i]->getY(), stack[i - 1]->getBottom()) << i;
        }
    }

    // The waveform view draws the song: its middle row is not one colour.
    const auto wave = area.getWaveformView()->getBounds();
    std::set<juce::uint32> colours;
    for (int x = wave.getX(); x < wave.getRight(); ++x)
        colours.insert (image.getPixelAt (x, wave.getCentreY()).getARGB());
    // Background and playhead alone would already give two colours along the row, so more than two
    // are required before the wave counts as drawn.
    EXPECT_GT (colours.size(), 2u);

    // The playhead at 11 s of the 4 to 24 s shown is drawn across the waveform.
    const auto overlay = area.getOverlay()->getBounds();
    // The overlay is 898 pixels wide and starts at 101, so 7 s of 20 is 314 pixels in, at x 415.
    const int expected = overlay.getX() + juce::roundToInt ((11.0 - 4.0) / 20.0 * overlay.getWidth());
    const auto red = [&image] (int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80;
    };
    std::vector<int> playheadColumns;
    for (int x = overlay.getX(); x < overlay.getRight(); ++x)
        if (red (x, wave.getCentreY()))
            playheadColumns.push_back (x);
    // The test has to stop here if nothing was found, since front() and back() are undefined on an
    // empty vector.
    ASSERT_FALSE (playheadColumns.empty());
    EXPECT_LE (std::abs (playheadColumns.front() - expected), 2) << playheadColumns.front() << " " << expected;
    // The red columns may span 3 pixels at most, which also rules out anything else this red
    // elsewhere on the row.
    EXPECT_LE (playheadColumns.back() - playheadColumns.front(), 3);
}

TEST (WaveformWorkArea, HeaderMenusActOnTheirTracks)
{
    WorkAreaRig rig;
    rig.loadSong (20.0);
    auto& area = *rig.workArea;
    auto menuText = [] (TrackHeader& header)
    {
        juce::PopupMenu menu;
        header.fillMenu (menu);
        juce::StringArray items;
        // A ticked item gets a star, and a separator has no text, so it appears in the joined
        // string as two bars in a row.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
        return items.joinIntoString ("|");
    };
    auto& chords = *area.getHeader (WaveformWorkArea::chordTrack);
    const juce::String common = "Edit Label-Color Scheme...|Refresh Colors for track|Refresh Colors for ALL tracks||"
                                "Delete all markers|Hide track";
    EXPECT_EQ (menuText (chords), "Normal Notation*|Roman Notation|Nashville Notation||Tidy up chords to Snap setting|"
                                  "Simplify Chords...||" + common);
    EXPECT_EQ (menuText (*area.getHeader (WaveformWorkArea::subSectionTrack)), "Tidy up Sub-sections to bars||" + common);
    EXPECT_EQ (menuText (*area.getHeader (WaveformWorkArea::timeSignatureTrack)), common);
    EXPECT_TRUE (menuText (*area.getAudioHeader()).startsWith ("Edit Label-Color Scheme..."));

    // The notation ticks follow the model; a dismissed menu does nothing.
    chords.menuItemChosen (12);
    EXPECT_EQ (rig.chords.chordNotationFormat.get(), 2);
    EXPECT_TRUE (menuText (chords).startsWith ("Normal Notation|Roman Notation*|"));
    // JUCE returns 0 when a menu is closed without a choice, so 0 must leave the format as it is.
    chords.menuItemChosen (0);
    EXPECT_EQ (rig.chords.chordNotationFormat.get(), 2);

    // "Delete all markers" leaves one chord at 0 on the tiled chord track, nothing on the notes track.
    juce::ValueTree chordTree (IDs::Chords), notes (IDs::Markers);
    for (float t : { 0.0f, 3.0f, 7.0f })
        chordTree.appendChild (marker (t, t + (t == 7.0f ? 13.0f : (t == 0.0f ? 3.0f : 4.0f)), "C"), nullptr);
    notes.appendChild (marker (4.0f, 4.0f, "n"), nullptr);
    area.chordsChanged (chordTree, &rig.undo);
    area.notesTreeChanged (notes, &rig.undo);
    // Item 3 deletes all markers on either header. The chord track must stay tiled, so one chord
    // remains, while the notes track has no such rule and ends up empty.
    chords.menuItemChosen (3);
    ASSERT_EQ (chordTree.getNumChildren(), 1);
    EXPECT_EQ ((float) chordTree.getChild (0)[IDs::startTime], 0.0f);
    area.getHeader (WaveformWorkArea::noteTrack)->menuItemChosen (3);
    EXPECT_EQ (notes.getNumChildren(), 0);
}
