/*
 * Maps the picker's swatches one to one onto the children of the label set's tree, so a swatch
 * index is also a label index. Each change notice from the set rebuilds the swatches.
 */
#include "markers/MarkerColorSwatchPicker.h"

MarkerColorSwatchPicker::MarkerColorSwatchPicker (std::shared_ptr<MarkerLabelSet> labelSet, int pickerFlags)
    : ColorPicker (pickerFlags), m_labelSet (std::move (labelSet))
{
    if (m_labelSet != nullptr)
        m_labelSet->addListener (this);
    // The base built its parts before our swatch count was reachable.
    rebuildSwatches();
}

MarkerColorSwatchPicker::~MarkerColorSwatchPicker()
{
    // The set is shared and can outlive this picker, so it must not keep a pointer to it.
    if (m_labelSet != nullptr)
        m_labelSet->removeListener (this);
}

int MarkerColorSwatchPicker::getNumSwatches() const
{
    // A missing set or an invalid tree counts as no swatches rather than an error.
    return m_labelSet != nullptr && m_labelSet->getTree().isValid() ? m_labelSet->getTree().getNumChildren() : 0;
}

juce::Colour MarkerColorSwatchPicker::getSwatchColour (int index) const
{
    return m_labelSet != nullptr ? m_labelSet->getColourAt (index) : juce::Colour();
}

void MarkerColorSwatchPicker::setSwatchColour (int index, const juce::Colour& newColour)
{
    if (m_labelSet != nullptr)
        m_labelSet->setColourAt (index, newColour);
}

juce::String MarkerColorSwatchPicker::getSwatchTooltip (int index) const
{
    if (m_labelSet == nullptr)
        return {};
    juce::String name, colourText;
    m_labelSet->getDisplayLabelAt (index, name, colourText);
    return name;
}

void MarkerColorSwatchPicker::labelSetChanged (juce::ValueTree&)
{
    rebuildSwatches();
}
