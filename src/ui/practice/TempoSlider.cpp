#include "practice/TempoSlider.h"

#include "look/AppLookAndFeel.h"

TempoSlider::TempoSlider()
    : SliderOscSender ("speed")
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setRange (0.1, 2.0, 0.01);
    setTextBoxStyle (juce::Slider::TextBoxRight, false, 30, 20);
    setDoubleClickReturnValue (true, 1.0);
    lookAndFeelChanged();
}

TempoSlider::TempoSlider (juce::Value& speed) : TempoSlider()
{
    getValueObject().referTo (speed);
}

void TempoSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    if (valueBox == nullptr || (valueBox->isVisible() && valueBox->getAlpha() >= 1.0f))
        return;
    valueBox->setAlpha (0.0f);
    valueBox->setVisible (true);
    juce::Desktop::getInstance().getAnimator().animateComponent (valueBox, valueBox->getBounds(), 1.0f, 200, false, 1.0, 1.0);
}

void TempoSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    // Typing in the box keeps it.
    if (valueBox == nullptr || valueBox->hasKeyboardFocus (true))
        return;
    if (valueBox->isVisible())
        juce::Desktop::getInstance().getAnimator().fadeOut (valueBox, 200);
    valueBox->setVisible (false);
}

void TempoSlider::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    pressedOnThumb = p.x >= thumbArea.getX() && p.x < thumbArea.getRight() && p.y >= thumbArea.getY()
                     && p.y < thumbArea.getBottom();
    mouseDownPosition = p;
    juce::Slider::mouseDown (e);
}

void TempoSlider::mouseUp (const juce::MouseEvent& e)
{
    pressedOnThumb = false;
    juce::Slider::mouseUp (e);
}

void TempoSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    // The slider makes a new, visible box: it waits for the mouse like the
    // first, and goes over the thumb at the next paint.
    valueBox = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
    if (valueBox != nullptr && ! isMouseOver (true))
        valueBox->setVisible (false);
    thumbArea = {};
}

void TempoSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    auto* lnf = dynamic_cast<AppLookAndFeel*> (&getLookAndFeel());
    if (lnf == nullptr)
        return;
    scaleTop = lnf->tempoTrackY;
    if (lnf->tempoThumbBounds == thumbArea)
        return;
    thumbArea = lnf->tempoThumbBounds;
    if (valueBox != nullptr)
        valueBox->setTopLeftPosition ((int) (thumbArea.getX() + thumbArea.getWidth() / 2.0f) - valueBox->getWidth() / 2,
                                      (int) thumbArea.getY() - valueBox->getHeight());
}

void TempoSlider::resized()
{
    juce::Slider::resized();
    // The slider has put the box back at its right end: the next paint sets
    // it over the thumb again, even where the thumb has not moved.
    thumbArea = {};
    repaint();
}

double TempoSlider::snapValue (double value, juce::Slider::DragMode dragMode)
{
    // A click on the scale (not a drag of the thumb) lands on the nearest tenth.
    if (dragMode == juce::Slider::absoluteDrag && ! pressedOnThumb && mouseDownPosition.y - 2 >= scaleTop)
    {
        const double start = getMinimum();
        return start + (int) ((value - start) * 10.0 + 0.5) * (double) 0.099999994f;
    }
    return value;
}
