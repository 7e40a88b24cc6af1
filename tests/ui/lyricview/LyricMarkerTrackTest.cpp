// The lyric track: lines added as fillers or "text", labels that recolour
// without overwriting words, selection moving the lyric views while stopped,
// the filler frame, the indeterminate download gauge and the factory's maker.
#include "lyricview/LyricMarker.h"
#include "lyricview/LyricMarkerEditor.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "lyricview/LyricMarkerTrack.h"
#include "ui/lyricview/LyricViewsRig.h"

#include "document/MarkerLabelSet.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "look/ProgressGaugeGuiAttachment.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/TestMarkerTrackHost.h"
#include "views/WorkAreaTrackFactory.h"

namespace
{
    // Base of the track's colour ids. SetUp fills the base and the offsets 2 and 3; the drawing
    // test reads the base as the background and offset 3 as the frame of a selected line.
    constexpr int lyricColourId = 0x2310013;

    // A track 1000 pixels wide showing the first 40 s of a 40 s song.
    struct LyricMarkerTrackTest : LyricViewsRig
    {
        void SetUp() override
        {
            LyricViewsRig::SetUp();
            models.Add ("Transport", transport);
            // With 40 s across 1000 pixels a second takes 25 pixels, so an imported 10 s line is
            // 250 wide.
            view.totalRange = juce::Range<double> (0.0, 40.0);
            view.visibleRange = juce::Range<double> (0.0, 40.0);
            view.visibleLength = 40.0;
            // Snapping is off so that bar lines can't shift the times the tests pass in.
            bars.setSnapping (SnappingValue::None, nullptr);
            // The order counts: new lines take the colour of label 0, and the context menu picks
            // labels by index, "..." being 1 and "Chorus" 2.
            labels.addLabel ("Verse", "ff4080c0", false);
            labels.addLabel ("...", "ff808080", false);
            labels.addLabel ("Chorus", "ffc04080", false);
            lnf.setColour (lyricColourId, juce::Colour (0xff20242c));
            lnf.setColour (lyricColourId + 2, juce::Colour (0xffd0d0d0));
            lnf.setColour (lyricColourId + 3, juce::Colour (0xffffe000));
        }
        void TearDown() override
        {
            // The track goes while the default look and feel is still in place, which the rig's
            // TearDown takes away.
            track.reset();
            LyricViewsRig::TearDown();
        }

        // Builds the track the way the factory does, from the models in the registry, then gives
        // it the fixture's labels, undo history and size. Tests that import lines do so before
        // calling this, so the shared undo history starts after the import.
        LyricMarkerTrack& make()
        {
            auto values = WorkAreaTrackFactory::valuesFor (WorkAreaTrackFactory::Kind::lyric, host, models, view, bars,
                                                           transport);
            values.labelSet = labelSet;
            auto made = LyricMarkerTrack::make (values);
            auto* lyricTrack = dynamic_cast<LyricMarkerTrack*> (made.get());
            EXPECT_NE (lyricTrack, nullptr);
            // Ownership moves from the pointer make() returned to the typed member. The release on
            // the next line leaves a single owner.
            track.reset (lyricTrack);
            made.release();
            // The model and the track share one undo manager, so a single undo() in the tests
            // covers changes made through either.
            lyrics.undoManager = &undo;
            track->setLookAndFeel (&lnf);
            track->setMarkerParentTree (lyrics.tree, &undo);
            track->initialiseTrack();
            track->setBounds (0, 0, 1000, 40);
            return *track;
        }

        // Lists the texts in tree order, which is not sorted by time here.
        juce::StringArray texts() const
        {
            juce::StringArray out;
            for (const auto& line : lyrics.tree)
                out.add (line[IDs::markerText].toString());
            return out;
        }

        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
        juce::ValueTree beatsTree { IDs::Beats };
        TimeSignatureDataModel signatures;
        BeatsDataModel bars { signatures, beatsTree };
        MarkerLabelSet labels { juce::ValueTree (IDs::LyricLabelSet) };
        // The track takes a shared pointer, but labels is a plain member. The empty deleter keeps
        // the last holder from deleting it, so no copy may be used after the fixture has gone.
        std::shared_ptr<MarkerLabelSet> labelSet { std::shared_ptr<MarkerLabelSet> (&labels, [] (MarkerLabelSet*) {}) };
        juce::UndoManager undo;
        // Hides the rig's member of the same name. Code in this fixture gets the marker track
        // host, while the rig's SetUp and TearDown still use their own dialog host.
        TestMarkerTrackHost host;
        // Declared last, so it would be destroyed before the models it refers to even without the
        // reset in TearDown.
        std::unique_ptr<LyricMarkerTrack> track;
    };
}

TEST_F (LyricMarkerTrackTest, TheFactoryMakesTheLyricKind)
{
    auto& t = make();
    EXPECT_EQ (t.getKind(), MarkerTrack::Kind::lyric);
    EXPECT_EQ (t.getOwnSnapType(), 8);
    EXPECT_EQ (t.getTrackName(), "Lyrics");
    // Compares addresses: the track must work on the very model registered as "Lyric", not on one
    // of its own.
    EXPECT_EQ (&t.lyricModel, &lyrics);
    EXPECT_EQ (t.getLabelSet(), labelSet);
}

TEST_F (LyricMarkerTrackTest, TheFirstAddedLineIsAFillerAndLaterOnesAreText)
{
    auto& t = make();
    t.addMarker (-1, -1, nullptr, 0.0f);
    EXPECT_EQ (texts(), juce::StringArray ({ "..." }));
    EXPECT_EQ (lyrics.tree.getChild (0)[IDs::markerColor].toString(), "ff4080c0") << "the first label's colour";

    // Written without the undo manager, so the undo below takes back the second line and leaves
    // this text alone.
    lyrics.tree.getChild (0).setProperty (IDs::markerText, "words", nullptr);
    t.addMarker (-1, -1, nullptr, 20.0f);
    EXPECT_EQ (texts(), juce::StringArray ({ "words", "text" }));

    // If adding the line and setting its text were two steps, one undo would leave a line without
    // words in the list.
    undo.undo();
    EXPECT_EQ (texts(), juce::StringArray ({ "words" })) << "adding and naming is one step";

    // A line handed its content keeps it.
    juce::ValueTree source (IDs::Marker);
    source.setProperty (IDs::markerText, "sung words", nullptr);
    // With a source given, neither the filler nor "text" is put in place of its words.
    t.addMarker (-1, -1, &source, 10.0f);
    EXPECT_TRUE (texts().contains ("sung words"));
}

TEST_F (LyricMarkerTrackTest, LabelsRecolourLinesAndOnlyTheFillerLabelReplacesWords)
{
    importLines ({ "first words", "second words", "third words" });
    auto& t = make();
    t.clearSelection();
    t.selectMarker (t.getMarker (0));
    t.selectMarker (t.getMarker (2));

    t.handleContextMenuResult (MarkerTrack::replaceLabelBase + 2);   // "Chorus"
    EXPECT_EQ (texts(), juce::StringArray ({ "first words", "second words", "third words" }));
    // The stored colour is parsed before comparing, so the check doesn't depend on how its text is
    // written.
    EXPECT_EQ (MarkerLabelSet::colourFromText (lyrics.tree.getChild (0)[IDs::markerColor].toString()), juce::Colour (0xffc04080));
    EXPECT_EQ (MarkerLabelSet::colourFromText (lyrics.tree.getChild (2)[IDs::markerColor].toString()), juce::Colour (0xffc04080));

    t.handleContextMenuResult (MarkerTrack::replaceLabelBase + 1);   // "..."
    EXPECT_EQ (texts(), juce::StringArray ({ "...", "second words", "..." }));
    // One undo brings back the words of both selected lines, so a label applied to several lines
    // is one step.
    undo.undo();
    EXPECT_EQ (texts(), juce::StringArray ({ "first words", "second words", "third words" }));
}

TEST_F (LyricMarkerTrackTest, SelectingALineMovesTheLyricViewsOnlyWhileStopped)
{
    importNumberedLines (4);
    auto& t = make();
    t.selectMarker (t.getMarker (2));
    EXPECT_EQ (lyrics.getCurrentLineIndex(), 2);

    transport.playState = PlayState::playing;
    t.clearSelection();
    t.selectMarker (t.getMarker (3));
    EXPECT_EQ (lyrics.getCurrentLineIndex(), 2) << "the playhead keeps control";

    // Paused counts as stopped, so the selection moves the current line again.
    transport.playState = PlayState::paused;
    t.clearSelection();
    t.selectMarker (t.getMarker (1));
    EXPECT_EQ (lyrics.getCurrentLineIndex(), 1);
}

TEST_F (LyricMarkerTrackTest, AFillerIsAnEmptyFrameTwiceAsThickWhenSelected)
{
    // Four lines of 10 s fill the 1000 pixels. x = 125 is the middle of the first filler, and x =
    // 500 is where the third line, a sung one, begins.
    importLines ({ "...", "Morning light on the harbour wall", "Gulls are calling out my name", "..." });
    auto& t = make();
    const auto background = lnf.findColour (lyricColourId);
    const auto selectedFrame = lnf.findColour (lyricColourId + 3);

    auto image = t.createComponentSnapshot (t.getLocalBounds());
    writePng (t, "lyric-track.png");
    // Line 0 spans 0..250 px: no fill inside, a frame at its top edge.
    EXPECT_EQ (image.getPixelAt (125, 20), background);
    EXPECT_NE (image.getPixelAt (125, 0), background);
    EXPECT_EQ (image.getPixelAt (125, 2), background) << "one pixel thick";
    EXPECT_NE (image.getPixelAt (500, 20), background) << "a sung line is filled";

    t.selectMarker (t.getMarker (0));
    image = t.createComponentSnapshot (t.getLocalBounds());
    writePng (t, "lyric-track-filler-selected.png");
    // Row 1 now has the selected frame's colour and row 3 is background again. Row 2, the inner
    // edge of the thicker frame, is left unchecked.
    EXPECT_EQ (image.getPixelAt (125, 1), selectedFrame);
    EXPECT_EQ (image.getPixelAt (125, 20), background);
    EXPECT_EQ (image.getPixelAt (125, 3), background);
}

TEST_F (LyricMarkerTrackTest, TheDownloadGaugeIsIndeterminateAndBlocksInput)
{
    auto& t = make();
    auto gauge = std::make_shared<ProgressGaugeGuiAttachment> ("Searching...", nullptr, true);
    t.showGauge (gauge);
    EXPECT_TRUE (gauge->forceIndeterminate);
    // JUCE's progress bar shows a value outside 0 to 1 as a moving bar without an amount.
    EXPECT_EQ (gauge->barValue, -1.0);
    // The track is disabled as long as the gauge is shown, which is what keeps clicks away from
    // the lines during a download.
    EXPECT_FALSE (t.isEnabled());
    t.removeGauge (gauge);
}

TEST_F (LyricMarkerTrackTest, TextHeightIsFourFifthsOfTheGenericOne)
{
    juce::ValueTree tree (IDs::Marker);
    LyricMarker marker (tree, nullptr);
    // Dividing by 0.8 gives the generic heights: 36 for a marker 40 high, 100 for one of 200 and
    // 10 for one of 10. The lyric heights are therefore 28.8, 80 and 8.
    const std::pair<float, float> cases[] = { { 40.0f, 0.8f * 36.0f }, { 200.0f, 80.0f }, { 10.0f, 8.0f } };
    for (auto [height, expected] : cases)
    {
        marker.bounds.setHeight (height);
        EXPECT_FLOAT_EQ (marker.getLabelFontHeight(), expected) << height;
    }
    EXPECT_EQ (marker.labelAlignment, 0);
    EXPECT_FALSE (marker.roundedShape);
    EXPECT_FALSE (marker.stickyLabel);
}

TEST_F (LyricMarkerTrackTest, TheEditPanelIsWideWithoutChangeAllAndNeverLeavesAnEmptyLine)
{
    importLines ({ "first words", "second words", "third words" });
    auto& t = make();
    // The editor comes as a raw pointer that the caller has to delete.
    std::unique_ptr<MarkerEditControl> control (t.CreateMarkerEditor (&t));
    ASSERT_NE (control, nullptr);
    EXPECT_NE (dynamic_cast<LyricMarkerEditor*> (control->getLabelEditor()), nullptr);
    EXPECT_EQ (control->getPreferredSize().x, 520);
    EXPECT_TRUE (control->showsPrevNext());
    EXPECT_FALSE (control->showsOkCancel());
    EXPECT_FALSE (control->m_changeAllToggle.isVisible());

    std::vector<bool> closes;
    control->onClose = [&closes] (bool cancelled) { closes.push_back (cancelled); };
    std::vector<GenericMarker*> one { t.getMarker (1) };
    control->setMarkers (one, 0);
    // After setMarkers the panel ignores value changes for a while. A text set before that ends
    // would not reach the tree, so the tests wait for it before typing.
    runUntil ([&] { return ! control->isIgnoringValueChanges(); }, 3000);

    // Cleared and closed with Return or Escape: the line becomes the filler, outside the undo history.
    for (auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        // Restored without the undo manager, so that clearing the field is the step the undo below
        // takes back.
        lyrics.tree.getChild (1).setProperty (IDs::markerText, "second words", nullptr);
        control->setMarkers (one, 0);
        runUntil ([&] { return ! control->isIgnoringValueChanges(); }, 3000);
        auto& field = control->getLabelEditor()->getTextField();
        // The notification is what makes the panel see the empty text, and it arrives through the
        // message loop, hence the short run after it.
        field.setText ({}, true);
        runFor (30);
        EXPECT_EQ (texts()[1], "");
        // The field lets the key through to the panel, as the window's key handling passes it up.
        EXPECT_FALSE (field.keyPressed (juce::KeyPress (key)));
        control->keyPressed (juce::KeyPress (key));
        runFor (30);
        EXPECT_EQ (texts()[1], "...") << key;
        // The text goes from "second words" to empty, which is recorded, and then to "...", which
        // is not. One undo therefore returns straight to "second words"; a recorded filler would
        // have brought back the empty line.
        undo.undo();
        EXPECT_EQ (texts()[1], "second words") << key;
    }
    // One close for Return and one for Escape; no close came from setMarkers or from clearing the
    // field.
    EXPECT_EQ (closes.size(), 2u);

    // Moving on from an emptied line fills it too.
    control->setMarkers (one, 0);
    runUntil ([&] { return ! control->isIgnoringValueChanges(); }, 3000);
    control->getLabelEditor()->getTextField().setText ({}, true);
    runFor (30);
    control->editNextMarker();
    // The filler is in the tree as soon as editNextMarker returns, whereas the text field shows
    // the next line only after the loop has run.
    EXPECT_EQ (texts()[1], "...");
    runFor (30);
    EXPECT_EQ (control->getLabelEditor()->getTextField().getText(), "third words");

    control->setSize (control->getPreferredSize().x, control->getPreferredSize().y);
    EditMarkerDialogWindow::layoutEditControl (*control);
    writePng (*control, "lyric-edit-panel.png");
}
