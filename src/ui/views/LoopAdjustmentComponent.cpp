/*
 * Builds a panel of arrow buttons from one static table and lays it out beneath a small picture of
 * the loop edges. The table's order ties the parts together: the constructor makes one button per
 * row, in row order, and then places the buttons by index. A click goes from the button straight
 * to the command manager, so there is no click handler here. The buttons keep the manager as a raw
 * pointer, so it must outlive the panel.
 */
#include "views/LoopAdjustmentComponent.h"

#include "core/CommandIDs.h"

namespace
{
    // The quotient is cut off, not rounded: 200 / 1.3 is 153.8 and gives 153. Alpha is kept.
    juce::Colour darkened (juce::Colour c)
    {
        auto d = [] (juce::uint8 v) { return (juce::uint8) (int) ((float) v / 1.3f); };
        return juce::Colour (d (c.getRed()), d (c.getGreen()), d (c.getBlue()), c.getAlpha());
    }
}

const std::vector<LoopAdjustmentComponent::Row>& LoopAdjustmentComponent::commandTable()
{
    using namespace CommandIDs;
    // A row's position is its button's index in the constructor's layout, so a new or moved row
    // needs its placement changed there too. The numbers are juce::Button's edge flags: 2 joins a
    // button to its right neighbour, 1 to its left, 0 leaves it separate.
    static const std::vector<Row> rows = {
        { "<", 2, expandLoopStartToPreviousBar }, { ">", 1, reduceLoopStartToNextBar },
        { "<", 2, reduceLoopEndToPreviousBar },   { ">", 1, expandLoopEndToNextBar },
        { "<", 2, expandLoopStartBitBackward },   { ">", 1, reduceLoopStartBitForward },
        { "<", 2, reduceLoopEndBitBackward },     { ">", 1, expandLoopEndBitForward },
        { "<", 0, moveLoopBarLeft },              { ">", 0, moveLoopBarRight },
        { "<", 0, moveLoopLeftByAtEnd },          { ">", 0, moveLoopRightByAtEnd },
    };
    return rows;
}

LoopAdjustmentComponent::LoopAdjustmentComponent (juce::Colour inner, juce::Colour outer,
                                                  juce::ApplicationCommandManager* commands)
    : juce::GroupComponent ("loopActions", juce::String()),
      begin (darkened (inner), {}, {}, {}, nullptr), end (darkened (inner), {}, {}, {}, nullptr),
      beginOuter (darkened (outer), {}, {}, {}, nullptr), endOuter (darkened (outer), {}, {}, {}, nullptr),
      centre (darkened (inner), {}, {}, {}, nullptr)
{
    setSize (200, 110);

    const std::pair<juce::Label*, const char*> labels[] = {
        { &barLabel, "bar" }, { &nudgeLabel, "nudge" }, { &moveBarLabel, "move bar" }, { &moveAtEndLabel, "move 'At end'" }
    };
    for (auto [label, labelText] : labels)
    {
        label->setText (labelText, juce::dontSendNotification);
        addAndMakeVisible (*label);
        label->setJustificationType (juce::Justification::centred);
    }

    for (const auto& row : commandTable())
    {
        auto button = std::make_unique<ArrowButton2> (juce::String(), juce::String(), juce::String (row.text) == "<" ? 0.75f : 0.25f);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
        button->setConnectedEdges (row.connectedEdges);
        // Must come before setCommandToTrigger: setTooltip turns off the tooltip a button makes
        // from its command, and the last argument there turns it on again.
        button->setTooltip ({});
        if (commands != nullptr)
            button->setCommandToTrigger (commands, row.command, true);
        buttons.push_back (std::move (button));
    }

    // Added bottom to top, so the edges lie over the fill. The normal cursor replaces the dragging
    // hand that the centre sets for itself.
    for (juce::Component* glyph : { (juce::Component*) &centre, (juce::Component*) &beginOuter, (juce::Component*) &endOuter,
                                    (juce::Component*) &begin, (juce::Component*) &end })
    {
        addAndMakeVisible (glyph);
        glyph->setEnabled (false);
        glyph->setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    // Placed once from the size at construction; a later resize leaves them.
    const int w = juce::jmax (getWidth() - 20, 50);
    const int t = juce::jmin (juce::jmax (getHeight() - 20, 0), 19);
    begin.setBounds (35, 15, 14, 14);
    beginOuter.setBounds (35, 10, 14, 19);
    end.setBounds (w - 29, 15, 14, 14);
    endOuter.setBounds (w - 29, 10, 14, 19);
    centre.setBounds (35, 10, w - 50, t);

    auto button = [this] (int index, int x, int y) { buttons[(size_t) index]->setBounds (x, y, 22, 22); };
    // At the initial size w is 180 and t is 19, so the first row starts at y = 33 and its pieces
    // touch: buttons at 20 and 42, the label from 64 to 136, buttons at 136 and 158.
    const int row1 = t + 14, row2 = t + 38, row3 = t + 68, row4 = t + 92;
    button (0, 20, row1);
    button (1, 42, row1);
    barLabel.setBounds (64, row1, w - 108, 22);
    button (2, w - 44, row1);
    button (3, w - 22, row1);
    button (4, 20, row2);
    button (5, 42, row2);
    nudgeLabel.setBounds (64, row2, w - 108, 22);
    button (6, w - 44, row2);
    button (7, w - 22, row2);
    button (8, 31, row3);
    moveBarLabel.setBounds (53, row3, w - 86, 22);
    button (9, w - 33, row3);
    button (10, 31, row4);
    moveAtEndLabel.setBounds (53, row4, w - 86, 22);
    button (11, w - 33, row4);
}

LoopAdjustmentComponent::~LoopAdjustmentComponent()
{
    while (! buttons.empty())
        buttons.pop_back();
}
