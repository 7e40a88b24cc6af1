// Twelve arrow buttons that move the loop's edges, or the whole loop, by bars
// or small steps through the application's loop commands, under a passive
// picture of the loop edges they act on. It holds no loop state of its own.
#pragma once

#include "look/ArrowButton2.h"
#include "views/LoopCenterMarker.h"
#include "views/LoopPointMarker.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class LoopAdjustmentComponent : public juce::GroupComponent
{
public:
    struct Row
    {
        const char* text;
        int connectedEdges;
        juce::CommandID command;
    };
    static const std::vector<Row>& commandTable();

    // The colours of the inner and outer loop edges; each is darkened by 0.3.
    // commands: what the arrows trigger (null: they trigger nothing).
    LoopAdjustmentComponent (juce::Colour innerEdgeColour, juce::Colour outerEdgeColour,
                             juce::ApplicationCommandManager* commands);
    ~LoopAdjustmentComponent() override;

    std::vector<std::unique_ptr<ArrowButton2>> buttons;
    juce::Label barLabel, nudgeLabel, moveBarLabel, moveAtEndLabel;
    LoopPointMarker begin, end, beginOuter, endOuter;
    LoopCenterMarker centre;
};
