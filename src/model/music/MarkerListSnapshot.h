// The markers of a marker parent as they were at one moment: the marker trees
// themselves (not copies) with their properties, so putting them back keeps
// every tree that older undo steps refer to.
#pragma once

#include <JuceHeader.h>
#include <utility>
#include <vector>

class MarkerListSnapshot
{
public:
    MarkerListSnapshot() = default;
    explicit MarkerListSnapshot (const juce::ValueTree& parent);

    bool isValid() const { return parent.isValid(); }
    // Puts the children back in their order with their properties, without undo.
    void restore() const;

private:
    juce::ValueTree parent;
    std::vector<std::pair<juce::ValueTree, juce::ValueTree>> children;   // the tree, a copy of its properties
};
