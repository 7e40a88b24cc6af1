/*
 * Checks one marker on its own: how its values follow its tree node, what a copy keeps, which zone
 * a point hits, and the colours, bounds and label position it works out. FakeTrack acts as the
 * owner, giving a fixed time scale and noting layout requests, while LabelRecorder catches label
 * text instead of drawing it. The hit and fill colour tests need neither, so they pass a null
 * owner. The last test reads pixels back from an image.
 */
#include "core/Identifiers.h"
#include "views/GenericMarker.h"
#include "views/MarkerTrackBase.h"

#include <gtest/gtest.h>

namespace
{
    // Handed to paintBackground as the base of a run of colour ids; FakeTrack registers the ones
    // at + 2 and + 3.
    constexpr int colourBase = 0x1234500;

    // A track that lays markers out at 100 pixels a second.
    struct FakeTrack : MarkerTrackBase
    {
        FakeTrack()
        {
            lnf.setColour (colourBase + 2, juce::Colours::blue);
            lnf.setColour (colourBase + 3, juce::Colours::yellow);
        }
        double timeToX (double seconds) const override { return seconds * 100.0; }
        double xToTime (int x) const override { return x / 100.0; }
        double timeToLayoutX (double seconds) const override { return seconds * 100.0; }
        double layoutXToTime (int x) const override { return x / 100.0; }
        juce::LookAndFeel& getTrackLookAndFeel() override { return lnf; }
        juce::Font getMarkerFont (int height) const override { return juce::Font ((float) height); }
        juce::Font getLabelFont() const override { return juce::Font (14.0f); }
        // Lays nothing out; the tests look at the last pair to see what a change asked for.
        void requestMarkerLayout (bool p, bool t) override { layouts.push_back ({ p, t }); }

        juce::LookAndFeel_V4 lnf;
        std::vector<std::pair<bool, bool>> layouts;
    };

    // Records the label it would draw instead of drawing it.
    struct LabelRecorder : GenericMarker
    {
        using GenericMarker::GenericMarker;
        void paintText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, juce::Justification) override
        {
            labels.push_back ({ text, area });
        }
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> labels;
    };

    // The node has no parent and no colour property, so a test that needs a certain colour has to
    // set it. The null undo manager keeps this setup out of any history.
    juce::ValueTree markerTree (float start, float end, const char* text = "Verse")
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        return m;
    }
}

TEST (GenericMarker, TreeBindingAndTimes)
{
    FakeTrack track;
    auto tree = markerTree (1.0f, 2.0f);
    GenericMarker m (tree, &track);
    EXPECT_EQ (m.markerColor.get(), juce::Colours::white);   // no colour stored: opaque white

    juce::UndoManager um;
    um.beginNewTransaction();
    // The times come in reversed on purpose: 5 and 3 must be stored as start 3 and end 5.
    m.setTimes (&um, 5.0f, 3.0f);
    EXPECT_FLOAT_EQ (m.startTime.get(), 3.0f);
    EXPECT_FLOAT_EQ (m.endTime.get(), 5.0f);
    EXPECT_DOUBLE_EQ ((double) tree.getProperty (IDs::startTime), 3.0);

    um.beginNewTransaction();
    // Zero here, because a transaction has just begun. Setting the same times again must record no
    // action, so the undo below takes back the change from 1-2 to 3-5 rather than an empty step.
    const int before = um.getNumActionsInCurrentTransaction();
    m.setTimes (&um, 3.0f, 5.0f);
    EXPECT_EQ (um.getNumActionsInCurrentTransaction(), before);
    um.undo();
    EXPECT_FLOAT_EQ (m.startTime.get(), 1.0f);   // undo shows through the cached values at once
    EXPECT_FLOAT_EQ (m.endTime.get(), 2.0f);

    track.layouts.clear();
    m.setText ("Chorus", &um);
    EXPECT_EQ (tree.getProperty (IDs::markerText).toString(), "Chorus");
    EXPECT_EQ (track.layouts.back(), std::make_pair (false, true));
    tree.setProperty (IDs::markerColor, "ff00ff00", nullptr);
    EXPECT_EQ (track.layouts.back(), std::make_pair (true, true));   // any change asks for a layout
}

TEST (GenericMarker, CopyFromAPrototype)
{
    FakeTrack track;
    auto tree = markerTree (1.0f, 2.0f, "Bridge");
    juce::ValueTree parent (IDs::Markers);
    parent.appendChild (tree, nullptr);
    GenericMarker proto (tree, &track);
    proto.selected = true;
    proto.level = 0.5f;
    proto.labelTextWidth = 40;
    proto.markerColor = juce::Colour (0xff102030);

    GenericMarker copy (proto);
    EXPECT_FALSE (copy.state.getParent().isValid());
    // Trees compare by node, not by content, so this shows that the copy has a node of its own
    // although the properties match.
    EXPECT_NE (copy.state, tree);
    EXPECT_EQ (copy.markerText.get(), "Bridge");
    EXPECT_FLOAT_EQ (copy.startTime.get(), 1.0f);
    EXPECT_EQ (copy.markerColor.get().getARGB(), 0xff102030u);
    EXPECT_FLOAT_EQ (copy.level, 0.5f);
    // Selection and the measured label width belong to the one marker on screen and start afresh,
    // while level, colour, text, times and owner carry over.
    EXPECT_FALSE (copy.selected);
    EXPECT_EQ (copy.labelTextWidth, 0);
    EXPECT_EQ (copy.owner, &track);
}

// An edge zone reaches five pixels inwards. At width 40, x 0 to 5 is the start edge, 6 to 34 the
// body and 35 to 39 the end edge; the right border itself is outside. At width 10, x = 5 is
// equally far from both ends and the start edge wins, which leaves no body.
TEST (GenericMarker, HitZones)
{
    GenericMarker m (markerTree (0, 1), nullptr);
    struct Case { float width; int x; int zone; };
    const Case cases[] = {
        { 10.0f, 0, MarkerHitZone::startEdge }, { 10.0f, 5, MarkerHitZone::startEdge },   // no body at the centre pixel
        { 10.0f, 6, MarkerHitZone::endEdge }, { 10.0f, 9, MarkerHitZone::endEdge }, { 10.0f, 10, MarkerHitZone::none },
        { 1.0f, 0, MarkerHitZone::startEdge }, { 1.0f, 1, MarkerHitZone::none },
        { 40.0f, 5, MarkerHitZone::startEdge }, { 40.0f, 6, MarkerHitZone::body }, { 40.0f, 34, MarkerHitZone::body },
        { 40.0f, 35, MarkerHitZone::endEdge }, { 40.0f, -1, MarkerHitZone::none },
    };
    for (const auto& c : cases)
    {
        m.bounds = { 0.0f, 0.0f, c.width, 20.0f };
        const auto hit = m.hitTest ({ c.x, 10 });
        EXPECT_EQ (hit.zone, c.zone) << c.width << " " << c.x;
        EXPECT_EQ (hit.marker, c.zone == MarkerHitZone::none ? nullptr : &m);
        EXPECT_EQ (hit.other, nullptr);
    }
    m.bounds = { 0.0f, 0.0f, 40.0f, 20.0f };
    // Inside horizontally, but y = 25 is below the 20 pixel height.
    EXPECT_EQ (m.hitTest ({ 5, 25 }).zone, MarkerHitZone::none);
    m.visible = false;
    // The same point would hit the body of a visible marker.
    EXPECT_EQ (m.hitTest ({ 20, 10 }).zone, MarkerHitZone::none);
}

// In state 0 the level becomes the alpha, limited to 0..1: 0.5 gives 0x80, and 2.0 gives the same
// as 1.0. States 1 and 2 have an alpha of 0.3 (0x4c), and state 2 also darkens each component by
// 1.4, so 200 becomes 142. State 3 has no fill at all.
TEST (GenericMarker, FillColoursAndLabelColour)
{
    GenericMarker m (markerTree (0, 1), nullptr);
    m.markerColor = juce::Colour (0xffc86432);
    struct Case { int state; float level; juce::uint32 argb; };
    const Case cases[] = {
        { 0, 1.0f, 0xffc86432 }, { 0, 0.5f, 0x80c86432 }, { 0, -1.0f, 0x00c86432 }, { 0, 2.0f, 0xffc86432 },
        { 1, 1.0f, 0x4cc86432 }, { 2, 1.0f, 0x4c8e4723 }, { 3, 1.0f, 0x00000000 },
    };
    for (const auto& c : cases)
    {
        m.highlightState = c.state;
        m.level = c.level;
        EXPECT_EQ (m.getBackgroundColour().getARGB(), c.argb) << c.state << " " << c.level;
    }
    EXPECT_EQ (getContrastingMarkerTextColour (juce::Colours::black), juce::Colours::white);
    EXPECT_EQ (getContrastingMarkerTextColour (juce::Colours::yellow), juce::Colours::black);
    // Full transparency counts as a light background: the components equal those of black, yet the
    // text colour is the opposite.
    EXPECT_EQ (getContrastingMarkerTextColour (juce::Colours::transparentBlack), juce::Colours::black);
}

TEST (GenericMarker, BoundsFollowTheTimesOrTheLabel)
{
    FakeTrack track;
    GenericMarker m (markerTree (1.0f, 3.0f), &track);
    m.updateBounds ({ 0, 10, 1000, 30 }, true, true);
    // At 100 pixels a second, 1 s to 3 s gives x = 100 and width 200; y and height come straight
    // from the area passed in.
    EXPECT_EQ (m.bounds, juce::Rectangle<float> (100.0f, 10.0f, 200.0f, 30.0f));
    EXPECT_GT (m.labelTextWidth, 0);
    // The font is nine tenths of the marker height, here 0.9 * 30, held between 10 and 100. Below,
    // height 8 would give 7.2 and is raised to 10, and height 500 would give 450 and is cut to
    // 100.
    EXPECT_FLOAT_EQ (m.getLabelFontHeight(), 27.0f);

    m.sizeToText = true;
    m.updateBounds ({ 0, 10, 1000, 8 }, true, false);
    // Sized to its text, the marker ignores its end time and is the label plus 12 pixels wide.
    EXPECT_FLOAT_EQ (m.bounds.getWidth(), (float) m.labelTextWidth + 12.0f);
    EXPECT_FLOAT_EQ (m.getLabelFontHeight(), 10.0f);
    m.bounds.setHeight (500.0f);
    EXPECT_FLOAT_EQ (m.getLabelFontHeight(), 100.0f);
}

TEST (GenericMarker, LabelPlacement)
{
    FakeTrack track;
    LabelRecorder m (markerTree (0, 1), &track);
    // Set by hand so that the expected positions do not depend on the fonts of the machine.
    m.labelTextWidth = 40;
    juce::Image image (juce::Image::ARGB, 400, 40, true);
    juce::Graphics g (image);

    // The label area starts one pixel before the text would: centring 40 in 100 gives 30, hence
    // 29. With the view starting at 150 the centred place is out of sight, so the label moves to
    // 150 + 1. With the track ending at 150 it moves back to 150 - 40 - 1 = 109; with the end at
    // 110 that would be 69, so the limit 100 + 2 holds instead.
    struct Case { float x, width, visibleLeft; int trackWidth; bool drawn; float left; const char* what; };
    const Case cases[] = {
        { 0, 100, 0, 400, true, 29.0f, "centred" },
        { 0, 30, 0, 400, true, 1.0f, "wider than the marker: from the left limit" },
        { 0, 4, 0, 400, false, 0, "too narrow" },
        { 0, 200, 150, 400, true, 151.0f, "sticks to the visible left edge" },
        { 0, 200, 195, 400, false, 0, "no room left in view" },
        { 100, 300, 0, 150, true, 109.0f, "moved left off the visible right edge" },
        { 100, 300, 0, 110, true, 102.0f, "never left of x + 2" },
    };
    for (const auto& c : cases)
    {
        m.labels.clear();
        m.bounds = { c.x, 0.0f, c.width, 40.0f };
        m.paintBackground (g, c.trackWidth, colourBase, c.visibleLeft);
        // Has to stop the test on a mismatch, as labels[0] is read next.
        ASSERT_EQ (m.labels.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn)
        {
            EXPECT_FLOAT_EQ (m.labels[0].second.getX(), c.left) << c.what;
            EXPECT_FLOAT_EQ (m.labels[0].second.getY(), 1.0f);
            EXPECT_FLOAT_EQ (m.labels[0].second.getHeight(), 38.0f);
            EXPECT_EQ (m.labels[0].first, "Verse");
        }
    }
    m.labels.clear();
    m.visible = false;
    m.paintBackground (g, 400, colourBase, 0.0f);
    EXPECT_TRUE (m.labels.empty());
}

TEST (GenericMarker, PaintsFillOutlineAndStartLine)
{
    FakeTrack track;
    // The empty text keeps a label from covering the pixels read below.
    GenericMarker m (markerTree (0, 1, ""), &track);
    m.markerColor = juce::Colours::red;
    m.roundedShape = false;
    m.bounds = { 10.0f, 0.0f, 50.0f, 20.0f };
    // Cleared on creation, so an alpha of 0 later means that nothing was painted there.
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        // The graphics context ends with this block, so drawing is finished before pixels are
        // read.
        juce::Graphics g (image);
        m.paintBackground (g, 100, colourBase, 0.0f);
    }
    EXPECT_EQ (image.getPixelAt (35, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::black);   // the line at the start
    EXPECT_EQ (image.getPixelAt (80, 10).getAlpha(), 0);

    m.visible = false;
    juce::Image blank (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (blank);
        m.paintBackground (g, 100, colourBase, 0.0f);
    }
    EXPECT_EQ (blank.getPixelAt (35, 10).getAlpha(), 0);
}
