// The on-screen piano below the work area: 88 keys that sound through the
// piano-bar model, coloured as the model asks, with a small options button.
#pragma once

#include "music/PianoBarDataModel.h"
#include "practice/PracticeHost.h"
#include "practice/TFMidiKeyboardComponent.h"
#include "views/ContextMenuButton.h"

#include <JuceHeader.h>

class PianoBarHorizontal : public juce::Component,
                           public PianoBarDataModel::Listener
{
public:
    PianoBarHorizontal (PracticeHost& host, PianoBarDataModel& model);
    ~PianoBarHorizontal() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void pianoBarKeyColoursChanged (const juce::Colour* colours) override;

    // Shows the options pop-up at the options button.
    void showOptions();

    PracticeHost& host;
    PianoBarDataModel& pianoBar;
    TFMidiKeyboardComponent keyboard;
    ContextMenuButton optionsButton;
};
