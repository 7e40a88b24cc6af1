// The piano bar's options, shown as the single item of a pop-up menu: the
// MIDI controller switch, the keyboard volume and the MIDI device settings.
#pragma once

#include <JuceHeader.h>
#include "practice/PracticeHost.h"

class PianoBarDataModel;

class MidiKeyboardOptionsComponent : public juce::PopupMenu::CustomComponent
{
public:
    MidiKeyboardOptionsComponent (PracticeHost& host, PianoBarDataModel& model);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    PracticeHost& host;
    PianoBarDataModel& pianoBar;
    juce::ToggleButton useController { "Play sounds with midi controller" };
    juce::Label volumeLabel { {}, "Volume" };
    juce::Slider volume;
    juce::TextButton midiInputButton { "Midi Input Device..." };
};
