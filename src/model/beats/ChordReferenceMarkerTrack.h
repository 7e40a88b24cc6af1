// A reference track of chord markers on a "Tonal" tree of its own.
#pragma once

#include "beats/ExtraMarkerTrack.h"
#include "music/ChordsDataModel.h"

class ChordReferenceMarkerTrack : public ExtraMarkerTrack
{
public:
    // A reference model follows no playback pitch.
    explicit ChordReferenceMarkerTrack (ChordsDataModel::Neighbours& neighbours) : chords (neighbours, nullptr, tree) {}
    ~ChordReferenceMarkerTrack() override { trackComponent.reset(); }

    juce::ValueTree tree { "Tonal" };
    ChordsDataModel chords;
};
