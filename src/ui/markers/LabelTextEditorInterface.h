// The operations through which the marker edit panel drives its label editor;
// the chord, time-signature and lyric editors override some of them.
#pragma once

#include <JuceHeader.h>
#include <vector>

class GenericMarker;
class MarkerEditControl;

class LabelTextEditorInterface
{
public:
    virtual ~LabelTextEditorInterface() = default;

    virtual juce::Value& getTextValue() = 0;
    virtual int getPreferredHeight() = 0;
    // Width -1 means no preference.
    virtual juce::Point<int> getPreferredSize() = 0;
    virtual int getLabelWidth() = 0;
    virtual void selectAllText (bool grabFocus) = 0;
    virtual void setNumTextLines (int numLines) = 0;
    virtual void markersLoaded (MarkerEditControl& control, std::vector<GenericMarker*>& markers, int editFlags) = 0;
    virtual bool editorClosing (bool cancelled) = 0;
    virtual void leavingMarker (int markerIndex) { juce::ignoreUnused (markerIndex); }
    // The label as this editor writes it back when it shows it (an editor
    // that re-spells labels says how); the panel does not write a mere
    // re-spelling over the marker's own label.
    virtual juce::String respelled (const juce::String& label) { return label; }
};
