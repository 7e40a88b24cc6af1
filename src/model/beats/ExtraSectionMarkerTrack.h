// A reference track of section markers; its sections model follows the song's
// bars like the song's own sections model does.
#pragma once

#include "beats/ExtraMarkerTrack.h"
#include "music/SectionsDataModel.h"

class ExtraSectionMarkerTrack : public ExtraMarkerTrack
{
public:
    ExtraSectionMarkerTrack (BeatsDataModel* songBars, SectionsDataModel::Neighbours& neighbours)
        : sections (neighbours, tree, songBars)
    {
    }
    ~ExtraSectionMarkerTrack() override
    {
        trackComponent.reset();
    }

    juce::ValueTree tree { "Sections" };
    SectionsDataModel sections;
};
