// The piano bar's keyboard: a MIDI keyboard that paints keys in the colours
// the piano-bar model hands over (the notes of a chord, for instance).
#pragma once

#include <JuceHeader.h>

class TFMidiKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    TFMidiKeyboardComponent (juce::MidiKeyboardState& keyState, Orientation keyboardOrientation)
        : juce::MidiKeyboardComponent (keyState, keyboardOrientation)
    {
    }

    // Indexed by MIDI note, owned by the piano-bar model; null or transparent
    // black means no colour.
    const juce::Colour* noteColours = nullptr;

    // The strip at a key's front that keeps the key-down look on a coloured key.
    juce::Rectangle<float> frontStrip (juce::Rectangle<float> key) const;
    bool isColoured (int midiNoteNumber) const;

protected:
    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
};
