/*
 * Drives a SlidingSidePanel inside a 1000 by 600 parent, with its real slide animation and
 * hand-made mouse events, and compares exact bounds, visibility and notifications. The fixture
 * gives the panel an owner that counts pin requests and a callback that logs shows and hides, so a
 * test sees both where the panel ends up and who was told. A panel starts parked just beyond the
 * right edge, so the tests slide it in first and wait for the animation before they press, drag or
 * measure. Presses and drags go straight to the panel's mouse handlers in parent coordinates.
 */
#include "browser/SidePanelHeader.h"
#include "browser/SlidingSidePanel.h"
#include "look/AppLookAndFeel.h"

#include "BrowserTestSupport.h"
#include "support/MessageLoop.h"

using namespace browsertest;

namespace
{
    // Counts the pin button's requests.
    struct CountingOwner : SlidingSidePanel::Owner
    {
        void pinRequested() override { ++pins; }
        int pins = 0;
    };

    class SlidingSidePanelTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            // lnf is a fixture member while the default look is global, so TearDown resets the
            // default before lnf is destroyed.
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            parent.setBounds (0, 0, 10, 10);
            parent.addAndMakeVisible (panel);
            panel.onPanelShowHide = [this] (bool shown) { shows.push_back (shown); };
            // The real size comes last, after the panel was added to a tiny parent, so the parked
            // position 1000, 0, 218, 600 shows the panel following its parent.
            parent.setSize (1000, 600);
        }
        void TearDown() override
        {
            parent.removeAllChildren();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        // Slides and waits for the animation to end.
        void slide (bool show)
        {
            panel.setShowing (show);
            // Taken from the panel's own calculation, so the helper works at whatever width a drag
            // has left. The panel must be visible in both directions: a hidden one is merely
            // parked outside the parent.
            const auto target = panel.boundsInParent (parent.getWidth(), parent.getHeight(), show);
            EXPECT_TRUE (runUntil ([&] { return panel.getBounds() == target && panel.isVisible(); }, 3000));
        }

        // A press at x (parent coordinates) and a drag to x + dx.
        void dragEdge (float x, float dx)
        {
            panel.mouseDown (mouseEvent (parent, { x, 300.0f }));
            panel.mouseDrag (mouseEvent (parent, { x + dx, 300.0f }, {}, { x, 300.0f }));
            panel.mouseUp (mouseEvent (parent, { x + dx, 300.0f }, {}, { x, 300.0f }));
        }

        // Valid only while the title bar is a SidePanelHeader; with another component, or none,
        // the cast gives null.
        SidePanelHeader& header() { return *dynamic_cast<SidePanelHeader*> (panel.getTitleBarComponent()); }

        AppLookAndFeel lnf;
        juce::Component parent;
        // Declared before the panel, which is constructed with this owner and must be destroyed
        // first.
        CountingOwner owner;
        SlidingSidePanel panel { owner, "Browsers", 218 };
        std::vector<bool> shows;
    };
}

TEST_F (SlidingSidePanelTest, SlidesToTheEdgeAndFollowsTheParent)
{
    EXPECT_EQ (panel.getName(), "SidePanel");
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (1000, 0, 218, 600));

    slide (true);
    // The left edge is the parent's width less the panel's: 1000 - 218 = 782.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (782, 0, 218, 600));
    slide (false);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (1000, 0, 218, 600));
    EXPECT_EQ (shows, (std::vector<bool> { true, false }));

    slide (true);
    parent.setSize (800, 500);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (582, 0, 218, 500));
    parent.setSize (150, 500); // narrower than the panel: as wide as the parent
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 150, 500));

    // Without a parent nothing changes and nobody is told.
    SlidingSidePanel loose (owner, "x", 200);
    loose.setShowing (true);
    EXPECT_FALSE (loose.isPanelShowing());
}

TEST_F (SlidingSidePanelTest, TheInnerEdgeDragsTheWidthWithinItsLimits)
{
    slide (true);
    const struct
    {
        // A drag to the left widens the panel: 218 + 200 = 418, while 218 + 400 = 618 is cut to
        // 550 and 218 - 200 = 18 is raised to 100.
        float dx;
        int width;
    } cases[] = { { -200.0f, 418 }, { -400.0f, 550 }, { 200.0f, 100 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dx);
        // Puts the panel back to 218 wide for this case. Without it the third drag would start at
        // 550 and end at 350 instead of 100.
        panel.setBounds (782, 0, 218, 600);
        // The press lands 3 pixels inside the left edge at 782, within the grab zone.
        dragEdge (785.0f, c.dx);
        EXPECT_EQ (panel.getWidth(), c.width);
        EXPECT_EQ (panel.getRight(), 1000);
        EXPECT_EQ (panel.panelWidth, c.width);
        EXPECT_FALSE (panel.isResizing());
    }
    slide (false);
    slide (true); // the next slide uses the dragged width
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (900, 0, 100, 600));
}

TEST_F (SlidingSidePanelTest, APressBesideItHidesItAndNothingReactsWhileHidden)
{
    slide (true);
    // Inside, right of the grab zone: nothing.
    panel.mouseDown (mouseEvent (parent, { 900.0f, 300.0f }));
    EXPECT_TRUE (panel.isPanelShowing());
    EXPECT_FALSE (panel.isResizing());

    // 500 lies left of the panel's edge at 782, so this press is beside it.
    panel.mouseDown (mouseEvent (parent, { 500.0f, 300.0f }));
    EXPECT_FALSE (panel.isPanelShowing());
    // The slide out must end before the next press, which is meant for a parked panel.
    runUntil ([&] { return panel.getX() == 1000; });

    // Hidden: a press in the would-be grab zone starts nothing.
    panel.mouseDown (mouseEvent (parent, { 1005.0f, 300.0f }));
    EXPECT_FALSE (panel.isResizing());
    // One show and one hide; the presses inside and after hiding add no notification.
    EXPECT_EQ (shows.size(), 2u);
}

TEST_F (SlidingSidePanelTest, HeaderButtonsPinAndDismiss)
{
    slide (true);
    header().pinButton.triggerClick();
    // triggerClick posts the click as a message, so nothing has happened until the loop runs.
    runFor (20);
    EXPECT_EQ (owner.pins, 1);

    header().dismissButton.triggerClick(); // no onDismiss: hides
    runFor (20);
    EXPECT_FALSE (panel.isPanelShowing());

    slide (true);
    int dismissed = 0;
    // A set onDismiss takes the place of hiding: the counter rises and the panel stays open.
    panel.onDismiss = [&] { ++dismissed; };
    header().dismissButton.triggerClick();
    runFor (20);
    EXPECT_EQ (dismissed, 1);
    EXPECT_TRUE (panel.isPanelShowing());
}

TEST_F (SlidingSidePanelTest, LayoutOfPanelAndHeader)
{
    juce::Label content ("content", "Side panel content");
    // The label lives on this test's stack and the panel in the fixture, so the panel gets no
    // ownership and the last line of the test detaches the label.
    panel.setContent (&content, false);
    slide (true);
    // The shadow takes 15 of the 218 pixels, leaving 203 for header and content; the header takes
    // 30 of the 600 in height.
    EXPECT_EQ (panel.getShadowArea(), juce::Rectangle<int> (0, 0, 15, 600));
    EXPECT_EQ (header().getBounds(), juce::Rectangle<int> (15, 0, 203, 30));
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (15, 30, 203, 570));
    EXPECT_FALSE (panel.getDismissButton().isVisible());

    const struct
    {
        // At 203 the dismiss button ends 14 before the right edge (167 + 22 = 189), the pin ends 6
        // before the dismiss button (135 + 26 = 161) and the label 12 before the pin (10 + 113 =
        // 123). The narrow rows show widths shrinking to 0 instead of going negative.
        int width;
        juce::Rectangle<int> dismiss, pin, label;
    } cases[] = {
        { 203, { 167, 4, 22, 22 }, { 135, 2, 26, 26 }, { 10, 0, 113, 30 } },
        { 45, { 9, 4, 22, 22 }, { 2, 2, 1, 26 }, { 10, 0, 0, 30 } },
        { 5, { 4, 4, 0, 22 }, { 2, 2, 0, 26 }, { 10, 0, 0, 30 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        header().setSize (c.width, 30);
        EXPECT_EQ (header().dismissButton.getBounds(), c.dismiss);
        EXPECT_EQ (header().pinButton.getBounds(), c.pin);
        EXPECT_EQ (header().titleLabel.getBounds(), c.label);
    }
    EXPECT_EQ (header().titleLabel.getText(), "Browsers");

    // Without a header the panel's own dismiss button and title take the bar.
    panel.setTitleBarComponent (nullptr, true, false);
    panel.resized();
    EXPECT_EQ (panel.getDismissButton().getBounds(), juce::Rectangle<int> (25, 0, 20, 30));

    panel.setTitleBarComponent (new SidePanelHeader (panel), false, true);
    dynamic_cast<SidePanelHeader*> (panel.getTitleBarComponent())->titleLabel.setText ("Browsers", juce::dontSendNotification);
    content.setColour (juce::Label::textColourId, juce::Colours::white);
    content.setJustificationType (juce::Justification::centredTop);
    writePng (parent.createComponentSnapshot (parent.getLocalBounds()), "sliding-panel.png");
    panel.setContent (nullptr, false);
}
