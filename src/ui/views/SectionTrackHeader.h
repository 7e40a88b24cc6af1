// The header of the two section tracks: recolouring and the scheme editor act
// on every level of the section hierarchy.
#pragma once

#include "views/TrackHeader.h"

class SectionTrackHeader : public TrackHeader
{
public:
    using TrackHeader::TrackHeader;

    void refreshTrackColours() override;
    void editLabelSet() override;
};
