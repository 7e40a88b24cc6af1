/*
 * One mixer strip: a coloured name header, solo and mute buttons, a pan slider and a fader,
 * stacked from the top. User changes go to the listener with the strip's track index, the fader's
 * through sliderValueChanged and the others' through their own callbacks. The strip stores no mix
 * values beyond what its controls hold.
 */
#include "mixer/TrackMixComponent.h"

#include "look/AppLookAndFeel.h"

TrackMixComponent::TrackMixComponent (Listener& stripListener) : listener (stripListener)
{
    // The buttons flip their own state before onClick runs, so the callbacks below report the new
    // state.
    soloButton.setClickingTogglesState (true);
    muteButton.setClickingTogglesState (true);

    fader.addListener (this);
    addAndMakeVisible (fader);

    panSlider.setRange (-1.0, 1.0, 0.01);
    panSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    panSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    panSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    panSlider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    panSlider.setValue (0.0, juce::dontSendNotification);
    panSlider.addListener (this);
    addAndMakeVisible (panSlider);
    panSlider.onValueChange = [this] { listener.trackPanChanged (getTrackIndex(), panSlider.getValue()); };

    addAndMakeVisible (soloButton);
    addAndMakeVisible (muteButton);
    soloButton.onClick = [this] { listener.trackSoloChanged (getTrackIndex(), soloButton.getToggleState()); };
    muteButton.onClick = [this] { listener.trackMuteChanged (getTrackIndex(), muteButton.getToggleState()); };
}

void TrackMixComponent::setTrackIndex (int n)
{
    // Index 3 gives "stemTrack3Volume".
    fader.controlName = "stemTrack" + juce::String (n) + "Volume";
}

void TrackMixComponent::setStripName (const juce::String& newName)
{
    if (name == newName)
        return;
    name = newName;
    repaint();
}

void TrackMixComponent::sliderValueChanged (juce::Slider* s)
{
    // The pan slider calls this too, but has already got onValueChange, so only the fader is
    // reported here.
    if (s == &fader)
        listener.trackGainChanged (getTrackIndex(), (float) fader.getValue());
}

// Takes each part's height out of rest with jmin, so a short strip loses its lower parts and no
// size goes negative. At 80 by 214 the buttons are 27 by 22 at y 33, the pan slider starts at 62,
// and the fader runs from 98 to 209.
void TrackMixComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    int rest = juce::jmax (0, H - 10);
    const int header = juce::jmin (rest, 24);
    rest -= header;
    const int row = juce::jmin (rest, 30);
    const int buttonHeight = row < 9 ? 0 : row - 8;
    const int buttonTop = header + 9;
    const int inner = juce::jmax (0, W - 10);
    const int half = inner / 2;
    const int buttonWidth = half < 8 ? 0 : half - 8;
    if (soloButton.isVisible())
    {
        soloButton.setBounds (9, buttonTop, buttonWidth, buttonHeight);
        muteButton.setBounds (half + 9, buttonTop, inner - half < 8 ? 0 : inner - half - 8, buttonHeight);
    }
    else
    {
        // Without a solo button, mute moves to the middle: 35 - 17 + 9 = 27 in a strip 80 wide.
        muteButton.setBounds (half - inner / 4 + 9, buttonTop, buttonWidth, buttonHeight);
    }
    rest -= row;
    const int gap = juce::jmin (rest, 3);
    const int panTop = header + row + gap + 5;
    const int panHeight = juce::jmin (rest - gap, 30);
    panSlider.setBounds (5, panTop, inner, panHeight);
    rest -= gap + panHeight;
    const int gap2 = juce::jmin (rest, 6);
    fader.setBounds (5, panTop + panHeight + gap2, inner, rest - gap2);
}

void TrackMixComponent::paint (juce::Graphics& g)
{
    // Under another look and feel the gradient is left out, but the header is still drawn.
    if (auto* lnf = dynamic_cast<AppLookAndFeel*> (&getLookAndFeel()))
        lnf->fillSurfaceGradient (g, getLocalBounds(), 1.0f);
    const auto headerArea = juce::Rectangle<int> (0, 0, getWidth(), juce::jmin (getHeight(), 24));
    g.setColour (headerColour);
    g.fillRect (headerArea);
    // The text colour is derived from the header, so the name stays readable on whatever colour a
    // label gives it.
    g.setColour (headerColour.contrasting (1.0f));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawFittedText (name, headerArea, juce::Justification::centred, 1, 1.0f);
}
