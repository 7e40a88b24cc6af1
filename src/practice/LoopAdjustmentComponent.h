// The "Adjust" page of the loop panel: a small picture of the loop with arrow
// buttons that run the loop-editing commands (grow, shrink, nudge, move).
#pragma once

#include <JuceHeader.h>

#include "library/ui/ArrowButton2.h"
#include "views/LoopCenterMarker.h"
#include "views/LoopPointMarker.h"

class LoopAdjustmentComponent : public juce::GroupComponent
{
public:
    // Binds the arrows to the commands of commandManager (when given).
    explicit LoopAdjustmentComponent (juce::ApplicationCommandManager* commandManager);
    ~LoopAdjustmentComponent() override;

    struct Arrow
    {
        std::unique_ptr<ArrowButton2> button;
        juce::CommandID command;
    };

    std::vector<std::unique_ptr<BaseMarker>> handles;
    juce::OwnedArray<juce::Label> labels;
    std::vector<Arrow> arrows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopAdjustmentComponent)
};
