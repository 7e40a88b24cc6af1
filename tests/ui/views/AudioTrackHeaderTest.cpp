/*
 * Exercises the stem rows of an AudioTrackHeader and the waveform lanes that follow their bounds,
 * on a rig that the fixture builds anew for each test. The tests load short generated stems,
 * change the stem tree, the mixer or the header itself, and read the outcome back from the rows.
 * Channel counts run through all of it: they decide where a stem's channels begin, how the height
 * is shared and whether a lane is split in two. Hiding or showing a row from its menu finishes in
 * the message queue, so those checks wait with runUntil.
 */
#include "WaveformViewRig.h"
#include "audio/AudioFileLoader.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    juce::AudioBuffer<float> part (int channels, float level)
    {
        // 8000 samples last 2 s at the 4000 Hz the tests load them with. The sign flips on each
        // sample, so a level of 0.5 gives -0.5, 0.5, -0.5 and so on, alike on every channel.
        juce::AudioBuffer<float> b (channels, 8000);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 8000; ++i)
                b.setSample (c, i, (i % 2 ? level : -level));
        return b;
    }

    std::vector<juce::String> rowNames (const AudioTrackHeader& h)
    {
        std::vector<juce::String> names;
        for (auto& r : h.getStemHeaders())
            names.push_back (r->nameLabel.getText());
        return names;
    }

    // A separator becomes "--" and a disabled item gets " (off)", so one comparison covers the
    // order, the grouping and the enabled state of a menu.
    juce::StringArray menuTexts (const juce::PopupMenu& m)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            texts.add (it.getItem().isSeparator ? "--" : it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return texts;
    }

    // Records where the view asks a summary to draw.
    struct SummarySpy : WaveformDisplay
    {
        SummarySpy (std::shared_ptr<WaveformDisplayData> d) : WaveformDisplay (std::move (d), false) {}
        // Notes the channel and its area instead of painting, so a test can compare lane pixels as
        // exact text.
        void drawChannel (juce::Graphics&, const juce::Rectangle<int>& area, int channel, double, double, float) override
        {
            calls.add ("ch " + juce::String (channel) + " " + area.toString());
        }
        void drawChannelPair (juce::Graphics&, const juce::Rectangle<int>& area, int a, int b, double, double, float) override
        {
            calls.add ("pair " + juce::String (a) + "+" + juce::String (b) + " " + area.toString());
        }
        // Grows with each repaint, so it has to be cleared before another drawing mode is checked.
        juce::StringArray calls;
    };
}

class AudioTrackHeaderTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<WaveformViewRig> (800, 415);
        rig->loadSong (part (2, 0.5f), 4000.0);
    }
    void TearDown() override { rig.reset(); }
    std::unique_ptr<WaveformViewRig> rig;
};

TEST_F (AudioTrackHeaderTest, RowsFollowOrderAndHiddenStemsWithTheirMenu)
{
    rig->loadStems ({ part (2, 0.5f), part (1, 0.5f), part (2, 0.5f) }, { "Drums", "Bass", "Vocals" }, 4000.0);
    auto& h = *rig->header;
    EXPECT_EQ (rowNames (h), (std::vector<juce::String> { "Drums", "Bass", "Vocals" }));
    // 2 + 1 + 2 channels, so Vocals starts at channel 3, after the two of Drums and the one of
    // Bass.
    EXPECT_EQ (h.totalStemChannels, 5);
    EXPECT_EQ (h.getStemHeaders()[2]->firstChannel, 3);
    EXPECT_EQ (menuTexts (h.getStemHeaders()[0]->buildMenu()), juce::StringArray ("Remove Track"));

    // The value need not be a valid row number: 5 simply ranks Drums behind the other two stems.
    rig->stems.tree.getChild (0).setProperty (IDs::StemOrder, 5, nullptr);
    h.stemOrderChanged();
    EXPECT_EQ (rowNames (h), (std::vector<juce::String> { "Bass", "Vocals", "Drums" }));

    // The index is the stem's place in the tree, not its row: 1 is still Bass, although Bass now
    // stands in the first row.
    rig->stems.loadIgnoredTrackAudioSource (1, true);
    EXPECT_EQ (rowNames (h), (std::vector<juce::String> { "Vocals", "Drums" }));
    EXPECT_EQ (h.getStemHeaders()[1]->firstChannel, 0); // counted over hidden stems too
    EXPECT_EQ (menuTexts (h.getStemHeaders()[0]->buildMenu()), juce::StringArray ({ "Remove Track", "--", "Add Track Bass" }));

    // Hiding goes through the message queue: the row that asked is deleted by it.
    h.getStemHeaders()[0]->handlePopupMenuResult (1);
    // Checked before the loop runs as well: a row removed at once would be destroyed while its own
    // handler was still running.
    EXPECT_EQ (h.getStemHeaders().size(), 2u);
    ASSERT_TRUE (runUntil ([&] { return h.getStemHeaders().size() == 1; }));
    // Stem 0 is Drums, the one row left now that Vocals is hidden too, so the request changes
    // nothing.
    rig->stems.loadIgnoredTrackAudioSource (0, true); // the last visible stem stays
    EXPECT_EQ (h.getStemHeaders().size(), 1u);

    // Showing it again reads its file back from the song's stem folder.
    ProgressMonitoredThreadPool pool;
    rig->stemsHost.pool = &pool;
    const juce::File folder (juce::String (rig->stems.getStemFolder (true)));
    ASSERT_TRUE (folder.createDirectory());
    {
        // The inner scope destroys the writer, which completes the WAV file and closes it before
        // the row asks for it.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (folder.getChildFile ("Bass.wav").createOutputStream().release(), 4000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        auto bass = part (1, 0.5f);
        writer->writeFromAudioSampleBuffer (bass, 0, bass.getNumSamples());
    }
    h.getStemHeaders()[0]->handlePopupMenuResult (1001);
    const bool shown = runUntil ([&] { return h.getStemHeaders().size() == 2; });
    // Cleared before the assertion: a failing ASSERT returns at once, and the host would keep a
    // pointer to a destroyed pool.
    rig->stemsHost.pool = nullptr;
    ASSERT_TRUE (shown);
}

TEST_F (AudioTrackHeaderTest, SoloShowsWhenAllButOneAreMuted)
{
    rig->loadStems ({ part (2, 0.5f), part (2, 0.5f), part (2, 0.5f) }, { "A", "B", "C" }, 4000.0);
    auto& h = *rig->header;
    for (auto& r : h.getStemHeaders())
        EXPECT_FALSE (r->soloButton.getToggleState());
    // The mixer is changed directly here, so the rows are rebuilt from it by hand before they are
    // read. The model calls further down are checked without a rebuild.
    rig->mixer->setTrackMuted (0, true);
    rig->header->rebuildStemHeaders (*rig->mixer);
    for (auto& r : h.getStemHeaders())
        EXPECT_FALSE (r->soloButton.getToggleState()); // two unmuted: no solo
    // With tracks 0 and 2 muted, B is the one track heard, and its row shows that as a solo
    // although none was requested.
    rig->mixer->setTrackMuted (2, true);
    rig->header->rebuildStemHeaders (*rig->mixer);
    EXPECT_TRUE (h.getStemHeaders()[1]->soloButton.getToggleState());
    EXPECT_TRUE (h.getStemHeaders()[0]->muteButton.getToggleState());

    // Through the model: a solo mutes the others, a mute ends the solo.
    rig->stems.soloStem (0);
    EXPECT_TRUE (h.getStemHeaders()[0]->soloButton.getToggleState());
    EXPECT_FALSE (h.getStemHeaders()[0]->muteButton.getToggleState());
    EXPECT_TRUE (h.getStemHeaders()[1]->muteButton.getToggleState());
    rig->stems.setStemMute (0, true, true);
    EXPECT_TRUE (h.getStemHeaders()[0]->muteButton.getToggleState());
    EXPECT_FALSE (h.getStemHeaders()[0]->soloButton.getToggleState());
}

TEST_F (AudioTrackHeaderTest, RowsShareTheHeightByChannelsAndResizeNoLowerThanFifteen)
{
    rig->loadStems ({ part (2, 0.5f), part (1, 0.5f), part (2, 0.5f) }, { "A", "B", "C" }, 4000.0);
    auto& h = *rig->header;
    h.setSize (150, 415);
    const auto area = h.getStemArea();
    EXPECT_EQ (area.getY(), 15 + h.titleLabel.getBorderSize().getTop());
    // Whole pixels per channel. An area 398 high would give 79, and the last row would take the 3
    // pixels left over: 158 + 3 = 161.
    const int per = area.getHeight() / 5;
    auto& rows = h.getStemHeaders();
    EXPECT_EQ (rows[0]->getHeight(), 2 * per);
    EXPECT_EQ (rows[1]->getHeight(), per);
    EXPECT_EQ (rows[2]->getBottom(), area.getBottom()); // the last row takes the remainder

    const int h0 = rows[0]->getHeight(), h1 = rows[1]->getHeight();
    // The neighbour loses exactly what the row gains, so the two heights keep their sum.
    h.moveStemBoundary (*rows[0], 10, false);
    EXPECT_EQ (rows[0]->getHeight(), h0 + 10);
    EXPECT_EQ (rows[1]->getHeight(), h1 - 10);
    EXPECT_EQ (rows[1]->getY(), rows[0]->getBottom());
    h.moveStemBoundary (*rows[0], 1000, false);
    EXPECT_EQ (rows[1]->getHeight(), 15);
    h.moveStemBoundary (*rows[1], 1000, true); // upper row shrinks to no less than 15
    // The flag selects the row's upper edge, so this large upward move takes height from row 0,
    // down to the minimum.
    h.moveStemBoundary (*rows[1], -1000, true);
    EXPECT_EQ (rows[0]->getHeight(), 15);
    // Heights are stored relative to the plain height, not in pixels: with 80 pixels per channel
    // this would be 15 / 160 = 0.09375.
    EXPECT_NEAR ((double) rig->stems.tree.getChild (0).getProperty (IDs::StemHeightScale), 15.0 / (2 * per), 1e-9);

    h.resetStemHeights();
    EXPECT_EQ (h.getStemHeaders()[0]->getHeight(), 2 * per);
    EXPECT_EQ ((double) rig->stems.tree.getChild (0).getProperty (IDs::StemHeightScale), 1.0);

    // A song saved without heights shows its rows at their plain size, not at height 0.
    for (auto t : rig->stems.tree)
        t.removeProperty (IDs::StemHeightScale, nullptr);
    h.rebuildStemHeaders (*rig->mixer);
    h.resized();
    EXPECT_EQ (h.getStemHeaders()[0]->getHeight(), 2 * per);
}

TEST_F (AudioTrackHeaderTest, DroppingARowMovesItByHalves)
{
    rig->loadStems ({ part (2, 0.5f), part (2, 0.5f), part (2, 0.5f) }, { "A", "B", "C" }, 4000.0);
    auto& h = *rig->header;
    // Sets the drag state by hand and finishes the drop, so no mouse events are needed. The order
    // of the steps matters: finishDrop works from the dragged row and the index set before it.
    auto drop = [&] (int row, juce::Point<int> at) {
        h.draggedStemHeader = h.getStemHeaders()[(size_t) row].get();
        h.dropIndex = h.dropIndexAt (at);
        h.finishDrop();
        return rowNames (h);
    };
    // The bounds are fetched anew for each drop, since a finished drop can change which row stands
    // where.
    auto b = h.getStemHeaders()[1]->getBounds();
    // Dropping above row 1 means the gap where row 0 already is, so the order stays.
    EXPECT_EQ (drop (0, { b.getCentreX(), b.getY() + 2 }), (std::vector<juce::String> { "A", "B", "C" })); // upper half of the next
    b = h.getStemHeaders()[1]->getBounds();
    EXPECT_EQ (drop (0, { b.getCentreX(), b.getBottom() - 2 }), (std::vector<juce::String> { "B", "A", "C" }));
    // The tree's children keep their places and just their order values change: child 0 is A, now
    // second.
    EXPECT_EQ ((int) rig->stems.tree.getChild (0).getProperty (IDs::StemOrder), 1);
    EXPECT_EQ ((int) rig->stems.tree.getChild (1).getProperty (IDs::StemOrder), 0);
    EXPECT_EQ (drop (2, { -5, 40 }), (std::vector<juce::String> { "B", "A", "C" })); // outside every row
    EXPECT_EQ (h.dropIndex, -1);
    EXPECT_EQ (h.draggedStemHeader, nullptr);
}

TEST_F (AudioTrackHeaderTest, StemRowLayoutTable)
{
    struct Case { int h, channels; bool buttons; juce::Rectangle<int> mute, solo; int nameWidth; };
    // Both button sizes end one pixel short of the row's width of 100: 85 + 14 and 81 + 18 are 99.
    // Solo stands two pixels left of mute (69 + 14 = 83) or two above it (3 + 18 = 21, mute at
    // 23). The height per channel selects the layout, so 20 / 2 = 10 still gets buttons and 18 / 2
    // = 9 does not.
    const Case cases[] = {
        { 20, 2, true, { 85, 3, 14, 14 }, { 69, 3, 14, 14 }, 100 },  // perChannel 10: small side-by-side buttons
        { 18, 2, false, {}, {}, 100 },                                // perChannel 9: the name only
        { 60, 1, true, { 81, 23, 18, 18 }, { 81, 3, 18, 18 }, 84 },   // a column of large buttons
    };
    rig->loadStems ({ part (2, 0.5f) }, { "A" }, 4000.0);
    for (const auto& c : cases)
    {
        stemTrackHeader row (*rig->header);
        row.init (0, 0, "A", juce::Colours::red, c.channels, false, false);
        row.setBounds (0, 0, 100, c.h);
        EXPECT_EQ (row.muteButton.isVisible(), c.buttons) << c.h;
        if (c.buttons)
        {
            EXPECT_EQ (row.muteButton.getBounds(), c.mute) << c.h;
            EXPECT_EQ (row.soloButton.getBounds(), c.solo) << c.h;
        }
        EXPECT_EQ (row.nameLabel.getWidth(), c.nameWidth) << c.h;
    }
}

TEST_F (AudioTrackHeaderTest, StemLanesSplitStereoUnlessDrawnAsMono)
{
    rig->loadStems ({ part (2, 0.5f), part (1, 0.5f) }, { "A", "B" }, 4000.0);
    auto spy = std::make_shared<SummarySpy> (std::make_shared<WaveformDisplayData> (1024, 8000, 4000, 3));
    spy->data->samplesAdded = 8000;
    rig->view->currentSummary = spy;
    // Fixed bounds replace the header's own layout, so the expected lanes can be written as plain
    // numbers.
    rig->header->getStemHeaders()[0]->setBounds (0, 15, 150, 100);
    rig->header->getStemHeaders()[1]->setBounds (0, 115, 150, 60);

    rig->view->setStemsAsMono (false);
    rig->snapshot();
    // The text reads channel, x, y, width, height. Lanes count from the first row's top at 15 and
    // leave a pixel free above and below: the row of 100 has 98 to share, 50 for the first channel
    // and 48 for the second. The mono row starts at 115 - 15 + 1 = 101 and has 60 - 2 = 58.
    EXPECT_TRUE (spy->calls.contains ("ch 0 0 1 1001 50")) << spy->calls.joinIntoString ("; ").toStdString();
    EXPECT_TRUE (spy->calls.contains ("ch 1 0 51 1001 48"));
    EXPECT_TRUE (spy->calls.contains ("ch 2 0 101 1001 58"));

    spy->calls.clear();
    rig->view->setStemsAsMono (true);
    rig->snapshot();
    EXPECT_TRUE (spy->calls.contains ("pair 0+1 0 1 1001 98")) << spy->calls.joinIntoString ("; ").toStdString();
    rig->view->currentSummary = nullptr;
}
