/*
 * Shows the metronome's state in a small panel and turns clicks and typed digits into changes of
 * the MetronomeDataModel. The controls do not update each other: model and transport call back as
 * listeners, and those callbacks bring buttons and digits up to date. What the digits allow
 * depends on both the play state and the metronome's on/off state, so updateBpmDisplay works out
 * the two together and ends in setBpmText. The constructor registers with both models and the
 * destructor has to undo it.
 */
#include "practice/MetronomeComponent.h"

#include "look/ThemeColourTable.h"
#include "practice/MetronomeOptionsComponent.h"
#include "practice/PhraseTrainerComponent.h"

MetronomeComponent::MetronomeComponent (PracticeHost& practiceHost, MetronomeDataModel& metronomeModel,
                                        TransportModel& transportModel)
    : host (practiceHost), transport (transportModel), metronome (metronomeModel),
      bpmSlider (metronomeModel.tempo, { 10.0f, 300.0f }, 1.0f, 1.0f, "bpm", {})
{
    metronome.addListener (this);
    transport.listeners.add (this);
    setSize (180, 220);

    group.setBounds (0, 0, 180, 220);
    addAndMakeVisible (group);

    // Placed from the parent's current width, so setSize must have run: 180 - 16 - 4 puts it at x
    // = 160.
    powerButton = createPowerButton ("Turn the Metronome on/off", *this);
    powerButton->setToggleState (metronome.enabled.get(), juce::dontSendNotification);
    powerButton->onClick = [this] { metronome.setMetronomeEnabled (powerButton->getToggleState()); };

    onPlayButton.setButtonText ("On Play");
    onPlayButton.setBounds (100, 2, 60, 20);
    onPlayButton.setTooltip ("Automatically turn on the metronome when starting to play");
    onPlayButton.onClick = [this]
    {
        // The count-in switches the metronome itself; leave it alone meanwhile.
        if (! metronome.countInRunning)
            metronome.setAutoOnPlay (! metronome.autoOnPlay.get());
    };
    addAndMakeVisible (onPlayButton);

    bpmLabel.setFont (juce::Font ("<Sans-Serif>", "Regular", 68.0f));
    bpmLabel.setJustificationType (juce::Justification::centred);
    bpmLabel.setEditable (true, true, false);
    bpmLabel.setBounds (15, 40, 124, 80);
    bpmLabel.addListener (this);
    addAndMakeVisible (bpmLabel);

    auto& s = bpmSlider.slider;
    s.setName ("bpm");
    s.setSliderStyle (juce::Slider::IncDecButtons);
    s.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_AutoDirection);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 10, 10);
    s.setTooltip ("Modify the BPM when in Solo mode");
    s.setBounds (145, 55, 25, 50);
    addAndMakeVisible (s);

    optionsButton.setButtonText ("Options...");
    optionsButton.setBounds (40, 190, 100, 24);
    optionsButton.onClick = [this]
    {
        auto at = getScreenPosition() - juce::Point<int> (12, 20);
        ShowOptionsDialog (&at);
    };
    addAndMakeVisible (optionsButton);

    // Listeners report later changes, so the present state is read once here. The play state comes
    // first because the auto-on-play callback already runs updateBpmDisplay, which uses it.
    playState = transport.playState.get();
    metronomeAutoOnPlayChanged (metronome.autoOnPlay.get());
    updateBpmDisplay();
}

MetronomeComponent::~MetronomeComponent()
{
    metronome.removeListener (this);
    transport.listeners.remove (this);
}

// Shows the tempo that is heard, the stored tempo times the speed: 120 at speed 0.5 reads "60.0".
// Text is left alone during an edit so that a model change can't wipe out half-typed digits; the
// colour, which marks a speed other than 1, is still updated.
void MetronomeComponent::setBpmText()
{
    if (! bpmLabel.isBeingEdited())
        bpmLabel.setText (juce::String (metronome.tempo.get() * metronome.speed, 1), juce::dontSendNotification);
    const auto id = metronome.speed == 1.0f ? ThemeColourTable::onDisplayScreen : ThemeColourTable::playhead;
    bpmLabel.setColour (juce::Label::textColourId, findColour (ThemeColourTable::colourId (id)));
}

void MetronomeComponent::metronomeTempoChanged (float, float)
{
    setBpmText();
}

void MetronomeComponent::metronomeEnabledChanged (bool on)
{
    powerButton->setToggleState (on, juce::dontSendNotification);
    updateBpmDisplay();
}

void MetronomeComponent::metronomeAutoOnPlayChanged (bool on)
{
    onPlayButton.setToggleState (! on, juce::dontSendNotification);
    if (on)
        onPlayButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff0dc609));
    else
        onPlayButton.removeColour (juce::TextButton::buttonOnColourId);
    updateBpmDisplay();
}

void MetronomeComponent::playStateChanged (PlayState state)
{
    playState = state;
    updateBpmDisplay();
}

void MetronomeComponent::labelTextChanged (juce::Label* label)
{
    if (label != &bpmLabel)
        return;
    // The digits include the speed, so it is divided out before storing: 60 typed at speed 0.5
    // stores 120. The limit applies to the stored tempo, and setBpmText then replaces the raw
    // text, so 400 at speed 1 turns into "300.0" and text without a number goes back to the old
    // tempo.
    const double typed = bpmLabel.getText().getDoubleValue();
    // A speed of 0 or a typed 0 gives no tempo to store.
    if (typed > 0.0 && metronome.speed > 0.0f)
        metronome.tempo = (float) juce::jlimit (10.0, 300.0, typed / metronome.speed);
    setBpmText();
}

void MetronomeComponent::updateBpmDisplay()
{
    const bool stopped = playState == PlayState::paused;
    // While playing, the digits look active if the metronome is on, yet they can't be edited.
    bpmLabel.setEnabled (stopped || (playState == PlayState::playing && metronome.enabled.get()));
    bpmLabel.setEditable (stopped, stopped, false);
    bpmLabel.setWantsKeyboardFocus (stopped);
    setBpmText();
    bpmSlider.slider.setEnabled (stopped);
}

void MetronomeComponent::ShowOptionsDialog (juce::Point<int>* position)
{
    // The raw pointer is handed to the host and not kept here. A null position falls back to this
    // component's top-left corner on screen.
    auto* options = new MetronomeOptionsComponent (metronome);
    const auto at = position != nullptr ? *position : getScreenPosition();
    host.showToolWindow (options, "Metronome Options", at);
}
