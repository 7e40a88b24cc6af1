/*
 * Configures a juce::Slider entirely in its constructor; the 1.0 interval snaps typed and dragged
 * values to whole numbers within the limits.
 */
#include "practice/SliderWithOnlyTextField.h"

SliderWithOnlyTextField::SliderWithOnlyTextField (const juce::String& name, double minimum, double maximum)
    : juce::Slider (name)
{
    setNumDecimalPlacesToDisplay (0);
    setRange (minimum, maximum, 1.0);
    setSliderStyle (juce::Slider::IncDecButtons);
    setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    setTextBoxStyle (juce::Slider::TextBoxLeft, false, 34, 22);
}
