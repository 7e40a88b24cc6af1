// A colour picker whose swatches are the colours of a marker track's
// label-colour set, kept current while the set changes.
#pragma once

#include "document/MarkerLabelSet.h"
#include "look/ColorPicker.h"

#include <memory>

class MarkerColorSwatchPicker : public ColorPicker, public MarkerLabelSet::Listener
{
public:
    MarkerColorSwatchPicker (std::shared_ptr<MarkerLabelSet> labelSet, int pickerFlags);
    ~MarkerColorSwatchPicker() override;

    int getNumSwatches() const override;
    juce::Colour getSwatchColour (int index) const override;
    void setSwatchColour (int index, const juce::Colour& colour) override;
    // The label's name without wildcards.
    juce::String getSwatchTooltip (int index) const override;

    void labelSetChanged (juce::ValueTree& setTree) override;

    std::shared_ptr<MarkerLabelSet> m_labelSet;
};
