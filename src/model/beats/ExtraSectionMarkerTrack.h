// A reference track of section markers; its sections model follows the song's
// bars like the song's own sections model does.
#pragma once

#include "beats/ExtraMarkerTrack.h"
#include "music/SectionsDataModel.h"

class ExtraSectionMarkerTrack : public ExtraMarkerTrack
{
public:
    ExtraSectionMarkerTrack (BeatsDataModel* songBars, SectionsDataModel::Neighbours& neighbours)
        : sections (neighbours, tree)
    {
        sections.setBarsModel (songBars);
    }
    ~ExtraSectionMarkerTrack() override
    {
        trackComponent.reset();
        sections.setBarsModel (nullptr);
    }

    juce::ValueTree tree { "Sections" };
    SectionsDataModel sections;
};
