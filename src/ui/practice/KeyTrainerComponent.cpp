/*
 * Shows the key trainer's state and turns clicks into calls on the model or on the trainer steps.
 * State comes back through listener callbacks, which update the controls silently so that no click
 * handler runs again. The whole group is usable only while the transport loops and the song has a
 * key; within it, the step and reset buttons also follow the trainer's on/off state. The settings
 * dialog runs asynchronously and hands its values to applySettings, which cleans them before
 * storing.
 */
#include "practice/KeyTrainerComponent.h"

#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "practice/KeyTrainerDialog.h"
#include "practice/PhraseTrainerComponent.h"

KeyTrainerComponent::KeyTrainerComponent (KeyTrainerDataModel& keyTrainer, TransportModel& transportModel,
                                          TrainerSteps& trainerSteps)
    : transport (transportModel), model (keyTrainer), steps (trainerSteps)
{
    transport.listeners.add (this);
    model.addListener (this);
    // Starts disabled; updateEnablement decides anew when a looping or song key change is
    // reported.
    setEnabled (false);
    setSize (220, 100);

    group.setBounds (0, 0, 220, 100);
    addAndMakeVisible (group);
    powerButton = createPowerButton ("Enable Key Trainer when looping. A loop must be defined before this is enabled.", group);
    powerButton->setToggleState (model.enabled.get(), juce::dontSendNotification);
    powerButton->onClick = [this]
    {
        model.setEnabled (powerButton->getToggleState());
        // Follows what the model holds after the call, not what the click asked for.
        resetButton.setEnabled (model.enabled.get());
    };

    resetButton.setButtonText ("Reset");
    resetButton.setBounds (150, 4, 40, 18);
    resetButton.onClick = [this] { steps.resetKeyTrainerRun(); };
    group.addAndMakeVisible (resetButton);

    setupAttachedLabel (sequenceLabel, nullptr, true);
    sequenceLabel.setBounds (14, 27, 150, 24);
    sequenceLabel.setText (model.keySequence.get(), juce::dontSendNotification);
    group.addAndMakeVisible (sequenceLabel);

    setupButton.setButtonText ("setup");
    setupButton.setBounds (174, 27, 45, 20);
    setupButton.onClick = [this] { showDialog(); };
    group.addAndMakeVisible (setupButton);

    prevKeyButton.setButtonText ("Prev Key");
    prevKeyButton.setBounds (25, 49, 80, 22);
    // The argument is a direction: -1 goes back one key, and the other button passes 1 to go
    // forward.
    prevKeyButton.onClick = [this] { steps.stepTrainer (-1); };
    nextKeyButton.setButtonText ("Next Key");
    nextKeyButton.setBounds (115, 49, 80, 22);
    nextKeyButton.onClick = [this] { steps.stepTrainer (1); };
    for (auto* b : { &prevKeyButton, &nextKeyButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::limegreen);
        group.addAndMakeVisible (*b);
    }
    setStepButtonsEnabled (model.enabled.get());
    updateStepButtonStyle();
}

KeyTrainerComponent::~KeyTrainerComponent()
{
    // Both objects are held by reference and keep a pointer to this listener, so it must be taken
    // out before the component goes.
    transport.listeners.remove (this);
    model.removeListener (this);
}

void KeyTrainerComponent::updateEnablement()
{
    setEnabled (transport.isLooping.get() && model.songKey.isNotEmpty());
}

void KeyTrainerComponent::setStepButtonsEnabled (bool on)
{
    nextKeyButton.setEnabled (on);
    prevKeyButton.setEnabled (on);
    resetButton.setEnabled (on);
}

void KeyTrainerComponent::updateStepButtonStyle()
{
    // The style is carried by the component name: a repeat count of 0 gives "xOutlined", any other
    // count "Outlined". A new name alone does not redraw the button, hence the repaint.
    const auto name = model.repeatKey.get() != 0 ? "Outlined" : "xOutlined";
    for (auto* b : { &nextKeyButton, &prevKeyButton })
    {
        b->setName (name);
        b->repaint();
    }
}

void KeyTrainerComponent::loopingChanged (bool)
{
    updateEnablement();
}

void KeyTrainerComponent::songKeyChanged (const juce::String&)
{
    updateEnablement();
}

void KeyTrainerComponent::keyTrainerEnabledChanged (bool on)
{
    // Sent without notification, because a notified change would run onClick and write the same
    // state to the model again.
    powerButton->setToggleState (on, juce::dontSendNotification);
    setStepButtonsEnabled (on);
}

void KeyTrainerComponent::keyTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == IDs::KeyTrainerSequence)
        sequenceLabel.setText (model.keySequence.get(), juce::dontSendNotification);
    else if (property == IDs::KeyTrainerRepeatKey)
        updateStepButtonStyle();
}

void KeyTrainerComponent::showDialog()
{
    // A song key of "-" counts as no key here, just like an empty one.
    if (model.songKey.isEmpty() || model.songKey == "-")
        return;
    // The dialog answers after this method has returned, and the component may be deleted by then;
    // the safe pointer turns to null in that case and the answer is dropped.
    juce::Component::SafePointer<KeyTrainerComponent> safe (this);
    KeyTrainerDialog::ShowDialog (model, "Key Trainer Settings", model.repeatKey.get(), model.repeatSequence.get(),
                                  model.keySequence.get(), model.predefinedSeq.get(), 0,
                                  [safe] (int result, int keyReps, int seqReps, juce::String sequence, int preset)
                                  {
                                      if (safe != nullptr)
                                          safe->applySettings (result, keyReps, seqReps, sequence, preset);
                                  });
}

void KeyTrainerComponent::applySettings (int result, int keyRepeats, int sequenceRepeats, const juce::String& sequence,
                                         int presetId)
{
    // Only 1 stands for OK; any other result leaves the model untouched.
    if (result != 1)
        return;
    // A typed "-5" is no count of passes.
    model.repeatKey = juce::jmax (0, keyRepeats);
    model.repeatSequence = juce::jmax (0, sequenceRepeats);
    // The preset id is kept only while the text is still exactly what that preset builds for the
    // song key. Choosing preset 3 and then changing one key in the list stores id 0 with the
    // edited text.
    if (presetId != 0 && model.buildKeySequence (presetId, model.songKey) != sequence)
        presetId = 0;
    model.predefinedSeq = presetId;
    // An empty answer means no invalid key was found; a list that fails is not stored, and the
    // model keeps the sequence it had.
    if (model.validateKeySequence (sequence.toRawUTF8(), model.songKey).isEmpty())
        model.setKeySequence (sequence);
}
