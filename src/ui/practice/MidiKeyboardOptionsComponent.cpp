/*
 * Binds a toggle and a slider directly to properties of the piano bar model's trees, so a change
 * on either side reaches the other without any callback here. The switch lives in the settings
 * tree and the volume in the song tree. Layout hands out the height from top to bottom until it is
 * used up.
 */
#include "practice/MidiKeyboardOptionsComponent.h"

#include "core/Identifiers.h"
#include "look/ThemeColourTable.h"
#include "music/PianoBarDataModel.h"

// The false passed to the base keeps a click on this item from choosing it and closing the menu.
MidiKeyboardOptionsComponent::MidiKeyboardOptionsComponent (PracticeHost& practiceHost, PianoBarDataModel& model)
    : juce::PopupMenu::CustomComponent (false), host (practiceHost), pianoBar (model)
{
    // An unset property would show as off/0 while the model plays with its
    // defaults (on, full volume): store what the model uses before binding.
    if (! pianoBar.settingsTree.hasProperty (IDs::PB_UseExtController))
        pianoBar.settingsTree.setProperty (IDs::PB_UseExtController, pianoBar.useExtController.get(), nullptr);
    if (! pianoBar.songTree.hasProperty (IDs::PB_Volume))
        pianoBar.songTree.setProperty (IDs::PB_Volume, pianoBar.volume.get(), nullptr);
    useController.getToggleStateValue().referTo (pianoBar.settingsTree.getPropertyAsValue (IDs::PB_UseExtController, nullptr));
    addAndMakeVisible (useController);

    addAndMakeVisible (volumeLabel);

    // The range comes before the binding, so the stored volume meets a slider that already runs
    // from 0 to 1.
    volume.setRange (0.0, 1.0, 0.01);
    volume.setTooltip ("Change the volume of sounds when keyboard is played");
    volume.getValueObject().referTo (pianoBar.songTree.getPropertyAsValue (IDs::PB_Volume, nullptr));
    addAndMakeVisible (volume);

    midiInputButton.setTooltip ("Select Midi Input device to use");
    midiInputButton.onClick = [this] { host.showAudioSettings ("Audio Settings"); };
    addAndMakeVisible (midiInputButton);
}

void MidiKeyboardOptionsComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 240;
    idealHeight = 118;
}

void MidiKeyboardOptionsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::onPrimary)));
}

void MidiKeyboardOptionsComponent::resized()
{
    // The inner area has a margin of 10 on each side and is held at 0 when the component is
    // smaller than that.
    const int a = juce::jmax (getWidth() - 20, 0), b = juce::jmax (getHeight() - 20, 0);
    int left = b;
    // Takes up to the wanted height from what is left, so the order of the calls decides which
    // rows shrink. At the ideal height of 118 there are 98 to share; 78 are gone before the last
    // row, so the MIDI button gets 20 of its 24.
    auto take = [&left] (int wanted)
    {
        const int got = juce::jmin (left, wanted);
        left -= got;
        return got;
    };
    int y = 10 + take (6);
    const int labelWidth = juce::jmin (a, 60);
    int r = take (24);
    volumeLabel.setBounds (10, y, labelWidth, r);
    volume.setBounds (10 + labelWidth, y, a - labelWidth, r);
    y += r;
    y += take (6);
    y += take (10);
    r = take (24);
    useController.setBounds (10, y, a, r);
    y += r;
    y += take (8);
    r = take (24);
    midiInputButton.setBounds (10, y, a, r);
}
