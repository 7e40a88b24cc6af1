// The small pentagon in the bar track's lower band that follows the playhead
// and drags it.
#pragma once

#include "document/TransportModel.h"

#include <JuceHeader.h>

class BarTrack;

class PlayheadMarker : public juce::Component,
                       public TransportModel::Listener
{
public:
    PlayheadMarker (TransportModel& transport, BarTrack& owner);
    ~PlayheadMarker() override;

    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void playheadTimeChanged (double seconds) override;

    // Moves the marker (by its transform) under a time.
    void placeAt (double seconds);
    // The horizontal centre of the marker in the bar track, for tests.
    float getCentreX() const;

    static constexpr int playheadColourId = 0x2340012;

private:
    TransportModel& transport;
    BarTrack& owner;
    juce::Path shape;

    JUCE_DECLARE_NON_COPYABLE (PlayheadMarker)
};
