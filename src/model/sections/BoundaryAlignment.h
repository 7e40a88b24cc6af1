// Pulls the section boundaries of the finer levels onto the boundaries that
// many levels share, so that sections and sub-sections line up.
#pragma once

#include "sections/SectionSegment.h"

#include <vector>

// In place; only segment starts of levels 1 and finer move (level 0 is never
// counted nor moved, the first and last segment of a level stay). A start
// moves to the nearest shared boundary within 3 s that stays strictly between
// its neighbours' starts.
void alignLevelBoundaries (std::vector<SectionLevel>& levels);
