// A reference track of bars and time signatures, shown by a bar track.
#pragma once

#include "beats/ExtraMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

class BarReferenceMarkerTrack : public ExtraMarkerTrack
{
public:
    // Starts with one time signature, 4/4 from time 0.
    BarReferenceMarkerTrack();
    ~BarReferenceMarkerTrack() override;

    juce::ValueTree tree { "Beats" };
    TimeSignatureDataModel timeSignatures;
    BeatsDataModel bars { timeSignatures, tree };
};
