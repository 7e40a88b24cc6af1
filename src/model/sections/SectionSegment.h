// One labelled span of a section level: the unit that fusion, alignment, the
// dumps and the section job's tree all work on.
#pragma once

#include <string>
#include <vector>

struct SectionSegment
{
    float start = 0.0f;  // seconds
    float end = 0.0f;    // seconds
    std::string label;   // the cluster number in decimal
    int cluster = 0;     // the same number as an integer
    int startFrame = 0;  // index of the segment's first beat frame
};

// A level: segments in time order, each ending where the next begins.
using SectionLevel = std::vector<SectionSegment>;
