/*
 * Checks the group of loop buttons through a real command manager: a click must arrive at the
 * target as a command, and the buttons and glyphs must sit at fixed places with the right joined
 * edges and colours. LoopCommands is the target at the end of the chain; the fixture registers it
 * before a test builds a group with the manager. Clicks are delivered by the message loop, so the
 * test has to run it before looking at what was performed.
 */
#include "core/CommandIDs.h"
#include "look/AppLookAndFeel.h"
#include "support/MessageLoop.h"
#include "views/LoopAdjustmentComponent.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
    // Serves every loop command of the group and records what ran.
    struct LoopCommands : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            // Taken from the group's own table, so a button added there is registered here without
            // a change to the test.
            for (const auto& row : LoopAdjustmentComponent::commandTable())
                ids.add (row.command);
        }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            // The description is left empty, so the automatic tooltip falls back to this name, and
            // the hexadecimal id in it tells which command a button is tied to.
            info.setInfo ("Loop command " + juce::String::toHexString (id), {}, "Looping", 0);
        }
        bool perform (const InvocationInfo& info) override
        {
            performed.push_back (info.commandID);
            return true;
        }
        std::vector<juce::CommandID> performed;
    };
}

class LoopAdjustmentComponentTest : public MessageLoopTest
{
protected:
    LoopAdjustmentComponentTest()
    {
        // The group in each test is a local, so it is gone before this manager is.
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
    }

    juce::ApplicationCommandManager commands;
    LoopCommands target;
};

TEST_F (LoopAdjustmentComponentTest, ButtonsOnlyInvokeTheirCommands)
{
    LoopAdjustmentComponent group (juce::Colour (0xff3a8ee6), juce::Colour (0xffe6a03a), &commands);
    // Must hold before going on, since the checks below index up to 11.
    ASSERT_EQ (group.buttons.size(), 12u);
    group.buttons[0]->triggerClick();
    // triggerClick only posts a message; without running the loop nothing would have been
    // performed yet.
    ASSERT_TRUE (runUntil ([&] { return ! target.performed.empty(); }));
    EXPECT_EQ (target.performed.front(), CommandIDs::expandLoopStartToPreviousBar);
    // The tooltip comes from the command.
    EXPECT_EQ (group.buttons[11]->getTooltip(), "Loop command 301801");

    // The rows: left pairs joined inwards under the loop start, right pairs under the end.
    struct Case { size_t index; juce::Rectangle<int> bounds; int edges; };
    // Two columns, centred on x = 42 and x = 158. A joined pair meets there (136 + 22 = 158), and
    // a single button straddles it (147 + 11 = 158, 31 + 11 = 42).
    const Case cases[] = { { 0, { 20, 33, 22, 22 }, juce::Button::ConnectedOnRight },
                           { 1, { 42, 33, 22, 22 }, juce::Button::ConnectedOnLeft },
                           { 3, { 158, 33, 22, 22 }, juce::Button::ConnectedOnLeft },
                           { 6, { 136, 57, 22, 22 }, juce::Button::ConnectedOnRight },
                           { 9, { 147, 87, 22, 22 }, 0 },
                           { 10, { 31, 111, 22, 22 }, 0 } };
    for (auto c : cases)
    {
        EXPECT_EQ (group.buttons[c.index]->getBounds(), c.bounds) << c.index;
        EXPECT_EQ (group.buttons[c.index]->getConnectedEdgeFlags(), c.edges) << c.index;
    }
}

TEST_F (LoopAdjustmentComponentTest, GlyphsArePassiveAndKeepTheirPlaceAndColours)
{
    // Declared before the group so that it outlives it.
    AppLookAndFeel lnf;
    LoopAdjustmentComponent group (juce::Colour (0xff41829a), juce::Colour (0xffd0a060), &commands);
    group.setLookAndFeel (&lnf);
    // For example 0x9a is 154, and 154 / 1.3 = 118.46 becomes 118, or 0x76.
    EXPECT_EQ (group.begin.colour, juce::Colour (0xff326476));   // each component / 1.3, truncated
    EXPECT_EQ (group.endOuter.colour, juce::Colour (0xffa07b49));
    for (juce::Component* glyph : { (juce::Component*) &group.begin, (juce::Component*) &group.end, (juce::Component*) &group.centre })
        EXPECT_FALSE (glyph->isEnabled());
    // Centred on 151 + 7 = 158, the line where the right button pairs meet.
    EXPECT_EQ (group.end.getBounds(), juce::Rectangle<int> (151, 15, 14, 14));
    EXPECT_EQ (group.centre.getBounds(), juce::Rectangle<int> (35, 10, 130, 19));
    // The layout is fixed, not scaled: a larger component must leave every place as it was.
    group.setSize (400, 300);
    EXPECT_EQ (group.end.getBounds(), juce::Rectangle<int> (151, 15, 14, 14));
    // Starts at 53, the right edge of button 10, and ends at 147.
    EXPECT_EQ (group.moveAtEndLabel.getBounds(), juce::Rectangle<int> (53, 111, 94, 22));

    auto image = group.createComponentSnapshot ({ 0, 0, 200, 140 }, true, 2.0f);
    testenv::writePng (image, testenv::snapshotFile ("loop-adjustment.png"));
    group.setLookAndFeel (nullptr);
}
