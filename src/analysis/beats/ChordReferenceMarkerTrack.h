// A reference track of chord markers on a "Tonal" tree of its own.
#pragma once

#include "analysis/beats/ExtraMarkerTrack.h"
#include "models/ChordsDataModel.h"

class ChordReferenceMarkerTrack : public ExtraMarkerTrack
{
public:
    ~ChordReferenceMarkerTrack() override { trackComponent.reset(); }

    juce::ValueTree tree { "Tonal" };
    ChordsDataModel chords { tree };
};
