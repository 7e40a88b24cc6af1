/*
 * Builds a fixed picture of a loop from disabled markers, captions and arrow buttons. The arrows
 * come from a table whose rows give the place, direction and command of each, and the constructor
 * turns every row into a button bound to the command manager. All positions are constants, so
 * table and captions must be changed together.
 */
#include "practice/LoopAdjustmentComponent.h"

#include "document/core/CommandIDs.h"
#include "look/AppLookAndFeel.h"

namespace
{
    // One arrow button: its top left corner, direction, the edges it shares with a neighbour (0
    // when it stands alone) and the command it runs.
    struct ArrowSpec
    {
        int y;
        bool left;
        int x;
        int connectedEdges;
        juce::CommandID command;
    };

    constexpr int edgeLeft = juce::Button::ConnectedOnLeft, edgeRight = juce::Button::ConnectedOnRight;

    // In the rows at 33 and 57 the arrows form touching pairs: a 22 pixel button at x 20 ends at
    // 42, where the next begins, so the facing edges are marked connected. The single arrows below
    // are centred under the pairs: 31 + 11 = 42.
    const ArrowSpec arrowSpecs[] = {
        { 33, true, 20, edgeRight, CommandIDs::expandLoopStartToPreviousBar },
        { 33, false, 42, edgeLeft, CommandIDs::reduceLoopStartToNextBar },
        { 33, true, 136, edgeRight, CommandIDs::reduceLoopEndToPreviousBar },
        { 33, false, 158, edgeLeft, CommandIDs::expandLoopEndToNextBar },
        { 57, true, 20, edgeRight, CommandIDs::expandLoopStartBitBackward },
        { 57, false, 42, edgeLeft, CommandIDs::reduceLoopStartBitForward },
        { 57, true, 136, edgeRight, CommandIDs::reduceLoopEndBitBackward },
        { 57, false, 158, edgeLeft, CommandIDs::expandLoopEndBitForward },
        { 87, true, 31, 0, CommandIDs::moveLoopBarLeft },
        { 87, false, 147, 0, CommandIDs::moveLoopBarRight },
        { 111, true, 31, 0, CommandIDs::moveLoopLeftByAtEnd },
        { 111, false, 147, 0, CommandIDs::moveLoopRightByAtEnd },
    };
}

LoopAdjustmentComponent::LoopAdjustmentComponent (juce::ApplicationCommandManager* commandManager)
    : juce::GroupComponent ("loopActions", {})
{
    setSize (200, 110);

    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto loopColour = lf.findColour (AppLookAndFeel::loopRegionColourId);
    const auto outerColour = lf.findColour (AppLookAndFeel::secondLoopHandlesColourId);
    // The handles vector owns each marker, while the component holds it only as a child. Moving
    // the unique_ptr afterwards leaves the marker's address, and so the child link, intact.
    auto addHandle = [this] (std::unique_ptr<BaseMarker> handle, const juce::String& name, juce::Rectangle<int> bounds)
    {
        handle->setName (name);
        // The markers only illustrate the loop: they get null pointers, are disabled and show the
        // normal cursor.
        handle->setEnabled (false);
        handle->setMouseCursor (juce::MouseCursor::NormalCursor);
        handle->setBounds (bounds);
        addAndMakeVisible (*handle);
        handles.push_back (std::move (handle));
    };
    // Outer handles and the fill first, so the inner handles draw on top.
    addHandle (std::make_unique<LoopCenterMarker> (loopColour, nullptr, nullptr, nullptr), "C", { 35, 10, 130, 19 });
    addHandle (std::make_unique<LoopPointMarker> (outerColour, nullptr, nullptr, nullptr), "oB", { 35, 10, 14, 19 });
    addHandle (std::make_unique<LoopPointMarker> (outerColour, nullptr, nullptr, nullptr), "oE", { 151, 10, 14, 19 });
    // The inner handles start 5 pixels lower than the outer ones and end at the same y of 29, so a
    // 5 pixel strip of the outer colour shows above them.
    addHandle (std::make_unique<LoopPointMarker> (loopColour, nullptr, nullptr, nullptr), "B", { 35, 15, 14, 14 });
    addHandle (std::make_unique<LoopPointMarker> (loopColour, nullptr, nullptr, nullptr), "E", { 151, 15, 14, 14 });

    // Each caption fills the space between its arrows: 64 to 136 beside the pairs, 53 to 147
    // beside the single arrows.
    const std::pair<const char*, juce::Rectangle<int>> labelSpecs[] = {
        { "bar", { 64, 33, 72, 22 } },
        { "nudge", { 64, 57, 72, 22 } },
        { "move bar", { 53, 87, 94, 22 } },
        { "move 'At end'", { 53, 111, 94, 22 } },
    };
    for (const auto& [caption, bounds] : labelSpecs)
    {
        // The OwnedArray deletes the label; the pointer is used only to set it up.
        auto* label = labels.add (new juce::Label (caption, caption));
        label->setJustificationType (juce::Justification::centred);
        label->setBounds (bounds);
        addAndMakeVisible (label);
    }

    for (const auto& spec : arrowSpecs)
    {
        Arrow arrow { std::make_unique<ArrowButton2> ("tooltip", juce::String(), spec.left ? 0.75f : 0.25f), spec.command };
        auto& b = *arrow.button;
        // Clicking an arrow leaves the keyboard focus where it was.
        b.setWantsKeyboardFocus (false);
        b.setConnectedEdges (spec.connectedEdges);
        b.setBounds (spec.x, spec.y, 22, 22);
        b.setTooltip ({});
        // The command manager enables the button with its command and gives
        // it the command's description and key as tooltip.
        if (commandManager != nullptr)
            b.setCommandToTrigger (commandManager, spec.command, true);
        addAndMakeVisible (b);
        arrows.push_back (std::move (arrow));
    }
}

// Members go before the Component base, so markers, labels and buttons can still detach themselves
// from their parent.
LoopAdjustmentComponent::~LoopAdjustmentComponent() = default;
