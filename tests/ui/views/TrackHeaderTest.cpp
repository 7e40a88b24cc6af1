/*
 * Checks where track headers put their title and menu button, when their menu opens and what its
 * callbacks receive, and how label text is wrapped to a width. Button clicks and menu dismissals
 * arrive through the message queue, so the tests pump the loop with runUntil or runFor before they
 * read their counters. Direct calls such as showContextMenu and mouseDown build the menu before
 * they return and are checked at once. The menu button is reached as child 1 of the header.
 */
#include "WaveformViewRig.h"
#include "support/MessageLoop.h"
#include "support/TestWaveformViewHost.h"
#include "views/SectionTrackHeader.h"
#include "views/TrackHeader.h"
#include "views/WrappingLabel.h"

#include <gtest/gtest.h>

class TrackHeaderTest : public MessageLoopTest
{
protected:
    TestWaveformViewHost host;
};

TEST_F (TrackHeaderTest, LayoutOfTitleAndMenuButton)
{
    struct Case { int w, h; juce::Rectangle<int> title; juce::Point<int> button; };
    // The expected numbers follow the width: the button starts at w - 18 and may go negative (3
    // gives -15), the title starts at 5 or at w if that is less, and its width is w - 15 but not
    // below 0.
    const Case cases[] = { { 100, 40, { 5, 0, 85, 40 }, { 82, 1 } },
                           { 15, 30, { 5, 0, 0, 30 }, { -3, 1 } },
                           { 3, 30, { 3, 0, 0, 30 }, { -15, 1 } } };
    for (const auto& c : cases)
    {
        TrackHeader header (host, "Bars", nullptr, {}, {});
        header.setSize (c.w, c.h);
        EXPECT_EQ (header.titleLabel.getBounds(), c.title) << c.w;
        auto* button = header.getChildComponent (1);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (c.button.x, c.button.y, 16, 12)) << c.w;
    }
    TrackHeader header (host, "Chords", nullptr, "Chords", {});
    EXPECT_EQ (header.titleLabel.getText(), "Chords");
    EXPECT_EQ (header.titleLabel.getName(), "Chords");
    // Both flags start as true so that the false values below must come from the label. With both
    // off, clicks on the title fall through to the header.
    bool self = true, children = true;
    header.titleLabel.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (header.getPresetFolder(), "Chords");
}

TEST_F (TrackHeaderTest, MenuOpensOnlyForAnEnabledTrackAndReportsDismissalAsZero)
{
    juce::Component track;
    juce::Component parent;
    // The header is given only the track, but a JUCE component counts as enabled only while its
    // parents are too, so disabling the parent covers both cases.
    parent.addAndMakeVisible (track);
    int built = 0;
    std::vector<int> results;
    TrackHeader::Menu menu { [&] (juce::PopupMenu& m) { ++built; m.addItem (5, "Five"); },
                             [&] (TrackHeader&, int r) { results.push_back (r); } };
    auto header = std::make_unique<TrackHeader> (host, "Notes", &track, juce::String(), std::move (menu));
    header->setSize (120, 40);

    auto* button = dynamic_cast<juce::Button*> (header->getChildComponent (1));
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return built == 1; }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runUntil ([&] { return results.size() == 1; }));
    EXPECT_EQ (results[0], 0);
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal);

    // A disabled track (or parent) opens no menu, neither by button nor by right-click.
    parent.setEnabled (false);
    button->triggerClick();
    // Nothing is expected to happen, so there is no condition to wait for; the queued click just
    // gets time to arrive.
    runFor (50);
    EXPECT_EQ (built, 1);
    parent.setEnabled (true);

    // A header deleted while its menu is open receives nothing.
    header->showContextMenu();
    EXPECT_EQ (built, 2);
    header.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    runFor (100);
    // The one entry is still the 0 from the first dismissal.
    EXPECT_EQ (results.size(), 1u);
}

TEST_F (TrackHeaderTest, AudioHeaderButtonAlwaysOpensRightClickOnlyWithStems)
{
    WaveformViewRig rig;
    int built = 0;
    rig.headerMenu = [&] (juce::PopupMenu& m) { ++built; m.addItem (1, "x"); };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, right, 1.0f, 0, 0, 0, 0,
                                   rig.header.get(), rig.header.get(), juce::Time(), { 10.0f, 10.0f }, juce::Time(), 1, false);
    rig.header->mouseDown (event);
    EXPECT_EQ (built, 0);
    dynamic_cast<juce::Button*> (rig.header->getChildComponent (1))->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return built == 1; }));
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the dismissal finish before the next menu is opened.
    runFor (30);

    juce::AudioBuffer<float> part (2, 4000);
    part.clear();
    rig.loadSong (part, 4000.0);
    rig.loadStems ({ part, part }, { "Drums", "Bass" }, 4000.0);
    rig.header->mouseDown (event);
    EXPECT_EQ (built, 2);
    juce::PopupMenu::dismissAllActiveMenus();
    runFor (30);
}

TEST_F (TrackHeaderTest, WrappingBreaksInsideWordsByWidth)
{
    const juce::Font font (14.0f);
    // The cast drops the fraction of the measured width, so one pixel is added to make sure
    // "Backgr" still fits.
    const auto wrapped = WrappingLabel::wrapByCharacters ("Background vocals", font, (int) font.getStringWidthFloat ("Backgr") + 1);
    const auto lines = juce::StringArray::fromLines (wrapped);
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[0], "Backgr");
    // Joining the lines without a separator gives back the full text, so wrapping may add breaks
    // but must keep each character, the space included.
    EXPECT_EQ (lines.joinIntoString (""), "Background vocals");
    EXPECT_EQ (WrappingLabel::wrapByCharacters ("a\nb", font, 1000), "a\nb");
    EXPECT_EQ (WrappingLabel::wrapByCharacters ("W", font, 1), "W"); // a line always takes one character
}
