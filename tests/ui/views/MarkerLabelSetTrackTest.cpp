// Colouring a marker track by a label set: the views' side of the label sets.
#include "core/Identifiers.h"
#include "document/MarkerLabelSets.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
#include "views/MarkerTrack.h"
#include "support/MarkerLabelSetFixture.h"
#include "support/TestMarkerTrackHost.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"

#include <gtest/gtest.h>

namespace
{
    using labelsets::DefaultSets;
    using labelsets::markers;
    using labelsets::colourTextOf;

    // Handed to the tracks as their marker factory.
    std::unique_ptr<GenericMarker> plainMarkers (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<GenericMarker> (tree, track);
    }

    // The time line the tracks are shown on.
    struct Timeline
    {
        // The order matters, as members are built from top to bottom: the bars take the
        // signatures, the transport takes the bars, and the view takes the transport.
        TimeSignatureDataModel signatures;
        BeatsDataModel bars { signatures };
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
        ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
        // Lets a Timeline be passed straight to a MarkerTrack constructor.
        operator MarkerTrack::Timeline() { return { view, bars, transport }; }
    };
}

TEST (MarkerLabelSet, ApplyColourSchemeToTrackIsOneUndoableStep)
{
    DefaultSets d;
    // Three starting points: a colour that already fits the scheme, a wrong one, and none. The
    // numbers in "Verse 1" and "Outro 2" do not stop them from matching a label.
    auto parent = markers ({ { "Intro", "ffffd66b" }, { "Verse 1", "ff000000" }, { "Outro 2", nullptr } });
    const auto before = parent.toXmlString();
    juce::UndoManager undo;
    TestMarkerTrackHost host;
    Timeline timeline;
    MarkerTrack track (host, parent, "Structure", timeline, plainMarkers, 0, "Section", false);
    track.setMarkerParentTree (parent, &undo);
    track.rebuildObjects();

    d.sets.sectionLabelSet->applyColourSchemeToTrack (&track);
    EXPECT_EQ (colourTextOf (parent, 0), "ffffd66b");
    EXPECT_EQ (colourTextOf (parent, 1), "ff64c864");
    EXPECT_EQ (colourTextOf (parent, 2), "ffe4e4e4");
    EXPECT_EQ (undo.getUndoDescription(), "Apply color scheme to track");
    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (undo.canUndo()); // exactly one step
    // Comparing the whole XML also shows that "Outro 2" has lost its colour property again.
    EXPECT_EQ (parent.toXmlString(), before);
    EXPECT_TRUE (undo.redo());

    // Nothing left to change: no new step.
    undo.clearUndoHistory();
    // The redo has put the scheme's colours back, so every marker already matches. The history was
    // cleared so that canUndo speaks for this call alone.
    d.sets.sectionLabelSet->applyColourSchemeToTrack (&track);
    EXPECT_FALSE (undo.canUndo());

    juce::ValueTree emptyParent ("Markers");
    MarkerTrack emptyTrack (host, emptyParent, "Structure", timeline, plainMarkers, 0, "Section", false);
    emptyTrack.setMarkerParentTree (emptyParent, &undo);
    emptyTrack.rebuildObjects();
    d.sets.sectionLabelSet->applyColourSchemeToTrack (&emptyTrack);
    // Neither an empty track nor a null one may open an undo step.
    d.sets.sectionLabelSet->applyColourSchemeToTrack (nullptr);
    EXPECT_FALSE (undo.canUndo());

    // Without an undo manager the colours are still applied.
    auto plain = markers ({ { "Chorus", nullptr } });
    // Gets no setMarkerParentTree call, and so no undo manager.
    MarkerTrack plainTrack (host, plain, "Structure", timeline, plainMarkers, 0, "Section", false);
    plainTrack.rebuildObjects();
    d.sets.sectionLabelSet->applyColourSchemeToTrack (&plainTrack);
    EXPECT_EQ (colourTextOf (plain, 0), "ff5a9fe8");
}
