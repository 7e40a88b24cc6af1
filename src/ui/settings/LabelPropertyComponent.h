// A property row that shows only a text: a group heading in the primary
// colours, or (not a header) an invisible spacer row.
#pragma once

#include "look/AppLookAndFeel.h"

class LabelPropertyComponent : public juce::PropertyComponent
{
public:
    LabelPropertyComponent (const juce::String& text, int preferredHeight, bool isHeader, const juce::Font& font);
    ~LabelPropertyComponent() override;

    void lookAndFeelChanged() override;
    void resized() override;
    void refresh() override {}

    // Draws no property name: the row shows only its label.
    class LabelLookAndFeel : public AppLookAndFeel
    {
    public:
        void drawPropertyComponentLabel (juce::Graphics&, int, int, juce::PropertyComponent&) override {}
    };

    const bool isHeader;
    LabelLookAndFeel labelLookAndFeel;
    juce::Label label;
};
