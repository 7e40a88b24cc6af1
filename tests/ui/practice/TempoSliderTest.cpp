// The speed slider: a click on its scale snaps to a tenth, a thumb drag does
// not; double-click returns to 1; the value box shows only under the mouse.
#include "PracticeGui.h"

#include "practice/TempoSlider.h"

namespace
{
    struct Tempo : practicegui::Gui
    {
    };
}

TEST_F (Tempo, ClicksOnTheScaleSnapToTenths)
{
    juce::Value speed (1.0);
    TempoSlider slider (speed);
    slider.setBounds (0, 0, 300, 55);
    const auto image = slider.createComponentSnapshot (slider.getLocalBounds());   // the look-and-feel records the scale
    ASSERT_GT (slider.scaleTop, 0);
    EXPECT_FALSE (slider.thumbArea.isEmpty());

    struct Case
    {
        double value;
        bool onThumb;
        int y;   // press height
        double expected;
    };
    const Case cases[] = {
        { 1.234, false, slider.scaleTop + 2, 1.2 },
        { 1.26, false, slider.scaleTop + 5, 1.3 },
        { 0.14, false, slider.scaleTop + 5, 0.1 },
        { 1.26, true, slider.scaleTop + 5, 1.26 },    // dragging the thumb: no snap
        { 1.26, false, slider.scaleTop - 5, 1.26 },   // above the scale: no snap
    };
    for (const auto& c : cases)
    {
        slider.pressedOnThumb = c.onThumb;
        slider.mouseDownPosition = { 10, c.y };
        EXPECT_NEAR (slider.snapValue (c.value, juce::Slider::absoluteDrag), c.expected, 1e-6) << c.value;
    }
    slider.pressedOnThumb = false;
    EXPECT_DOUBLE_EQ (slider.snapValue (1.26, juce::Slider::velocityDrag), 1.26);

    slider.setValue (1.7);
    EXPECT_DOUBLE_EQ ((double) speed.getValue(), 1.7);
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 1.0);
    ASSERT_NE (slider.valueBox, nullptr);
    EXPECT_FALSE (slider.valueBox->isVisible());
    practicegui::Gui::writePng (slider, "tempo-slider");
}

// The value box is laid out by the slider at its right end; it goes back over
// the thumb after every change of size, also one that leaves the thumb where
// it was (here at the slowest speed, where the thumb keeps to the left end).
TEST_F (Tempo, TheValueBoxSitsOverTheThumbAfterEveryResize)
{
    juce::Value speed (1.0);
    TempoSlider slider (speed);
    auto boxIsOverTheThumb = [&slider]
    {
        slider.createComponentSnapshot (slider.getLocalBounds());   // painting places the box
        const auto box = slider.valueBox->getBounds();
        return std::abs (box.getCentreX() - (int) slider.thumbArea.getCentreX()) <= 1
               && box.getBottom() == (int) slider.thumbArea.getY();
    };
    ASSERT_NE (slider.valueBox, nullptr);
    for (double value : { 1.0, 0.1 })
    {
        slider.setValue (value);
        for (auto size : { juce::Rectangle<int> (0, 0, 300, 55), juce::Rectangle<int> (0, 0, 300, 70),
                           juce::Rectangle<int> (0, 0, 300, 55), juce::Rectangle<int> (0, 0, 220, 55),
                           juce::Rectangle<int> (0, 0, 300, 55) })
        {
            slider.setBounds (size);
            EXPECT_TRUE (boxIsOverTheThumb()) << "speed " << value << ", " << size.toString() << ": box "
                                              << slider.valueBox->getBounds().toString() << ", thumb " << slider.thumbArea.toString();
        }
    }
    slider.valueBox->setVisible (true);
    practicegui::Gui::writePng (slider, "tempo-slider-value-box");
}
