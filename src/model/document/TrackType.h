// The work area's track types, as the track commands, "Hide track" and the
// analysis commands name a track.
#pragma once

namespace TrackTypes
{
    // Unscoped: the hosts and the work area pass a track type as an int.
    enum TrackType : int
    {
        timeSignatureTrack = 0,
        sectionTrack = 1,
        chordTrack = 2,
        noteTrack = 3,
        controllerTrack = 4,
        subSectionTrack = 5,
        lyricTrack = 6
    };
}
