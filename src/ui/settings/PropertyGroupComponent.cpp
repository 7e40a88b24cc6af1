/*
 * Swaps the rows of a settings group and paints its background and description. setProperties
 * takes ownership of the builder's row pointers and gives each row with a tooltip an info button;
 * it sets no bounds. A multi-choice row that changes height reports through the group to the
 * group's parent, which can then lay out again.
 */
#include "settings/PropertyGroupComponent.h"
#include "look/ThemeColourTable.h"

using TC = ThemeColourTable;

PropertyGroupComponent::~PropertyGroupComponent()
{
    removeAllChildren();
}

void PropertyGroupComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (TC::colourId (TC::surface2)));
    descriptionLayout.draw (g, juce::Rectangle<float> (20.0f, (float) headerHeight + 10.0f,
                                                       (float) juce::jmax (getWidth() - 40, 0),
                                                       juce::jmax (descriptionLayout.getHeight(), 0.0f)));
}

// The builder must hold new rows: the group's present ones are deleted before the builder's are
// added.
void PropertyGroupComponent::setProperties (const PropertyListBuilder& builder)
{
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);
    // Each button was made with a pointer to its row, so the buttons go before the rows.
    for (int i = infoButtons.size(); --i >= 0;)
        infoButtons.remove (i);
    for (int i = properties.size(); --i >= 0;)
        properties.remove (i);

    properties.addArray (builder.components);

    for (auto* row : properties)
    {
        addAndMakeVisible (row);
        const auto tip = row->getTooltip();
        if (tip.isNotEmpty())
        {
            auto* button = infoButtons.add (new InfoButton (tip, row));
            addAndMakeVisible (button);
        }
        if (auto* multi = dynamic_cast<juce::MultiChoicePropertyComponent*> (row))
            multi->onHeightChange = [this]
            {
                if (auto* parent = getParentComponent())
                    parent->parentSizeChanged();
            };
    }
    resized();
}
