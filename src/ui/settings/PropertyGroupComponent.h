// A settings group: a header strip, a description and the rows with their
// info buttons. The owning page lays the children out.
#pragma once

#include "settings/ContentViewHeader.h"
#include "settings/InfoButton.h"
#include "settings/PropertyListBuilder.h"

class PropertyGroupComponent : public juce::Component
{
public:
    PropertyGroupComponent() = default;
    ~PropertyGroupComponent() override;

    void paint (juce::Graphics&) override;
    // Replaces all rows and info buttons with the builder's rows.
    void setProperties (const PropertyListBuilder& builder);

    juce::OwnedArray<juce::PropertyComponent> properties;
    juce::OwnedArray<InfoButton> infoButtons;
    ContentViewHeader header;
    juce::AttributedString description;
    juce::TextLayout descriptionLayout;
    int headerHeight = 0;
};
