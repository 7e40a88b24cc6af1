// A chord marker: the chord symbol of its label, transposed, spelled for the
// song key and written in the chosen notation, drawn in the chord typeface,
// stacked when the box is too narrow for one line.
#pragma once

#include "views/GenericMarker.h"

class MarkerTrack;

class ChordMarker : public GenericMarker
{
public:
    ChordMarker (const juce::ValueTree& markerTree, MarkerTrackBase* track);
    explicit ChordMarker (const GenericMarker& prototype);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void setText (const juce::String& text, juce::UndoManager* um) override;
    juce::String getDisplayText() override;
    void paintText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    juce::Justification justification) override;

    // Formats the label for the key (0-23) and stores it when it changed.
    void updateDisplayText (int keyIndex);
    // The key the marker's track holds, or C major without a chord track.
    int trackKeyIndex() const;

    int m_transpose = 0;
    juce::String m_displayText;
    int m_notation = 0;

private:
    void initialiseLook();

    JUCE_LEAK_DETECTOR (ChordMarker)
};

// The marker factory of chord tracks.
std::unique_ptr<GenericMarker> createChordMarker (const juce::ValueTree& tree, MarkerTrack* track);
