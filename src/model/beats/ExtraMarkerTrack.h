// A reference track that an analysis command adds to the work area: it owns
// the track component (a bar track or a marker track kind) that shows it.
#pragma once

#include <JuceHeader.h>
#include <memory>

class ExtraMarkerTrack
{
public:
    virtual juce::Component* getTrackComponent() { return trackComponent.get(); }
    virtual ~ExtraMarkerTrack() = default;

    std::unique_ptr<juce::Component> trackComponent;
};
