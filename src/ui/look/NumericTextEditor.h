// A label showing a whole number with an optional unit, edited by clicking
// (digits only) and changed by dragging up or down like a vertical slider.
#pragma once

#include <JuceHeader.h>

class NumericTextEditor : public juce::Label
{
public:
    NumericTextEditor (const juce::String& componentName, const juce::String& suffix, int maxChars,
                       int pixelsForFullRange, double minimum, double maximum, double interval);
    ~NumericTextEditor() override;

    void setValue (int v);

    // Optional: told when a drag starts and of each dragged value.
    std::function<void()> onDragStart;
    std::function<void (NumericTextEditor*, float)> onValueDragged;

    juce::NormalisableRange<double> range;
    juce::String suffix;
    int maxChars = 0;
    bool allowDecimalPoint = false;
    bool dragEnabled = true;
    bool isDragging = false;
    juce::Point<float> dragStartPosition;
    double value = 0.0;
    double dragStartValue = 0.0;
    int pixelsForFullRange = 1;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumericTextEditor)
};
