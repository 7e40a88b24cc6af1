// The marker and bar tracks' own 32 x 32 mouse cursors, hot spot in the middle.
#pragma once

#include <JuceHeader.h>

class TrackCursors
{
public:
    enum class Kind
    {
        stretchMarkers,    // a box with arrows pointing out
        shiftMarkers,      // a left arrow beside a right arrow into a bar
        moveMarkers,       // arrows left and right
        moveAllBars,       // two framed boxes, arrows pointing out
        moveFollowingBars, // a dashed box with a left arrow beside a framed box with a right arrow
        moveOneBar,        // a bar with arrows to both sides
        selectRange        // a downward pentagon with arrows to both sides
    };

    static juce::MouseCursor make (Kind kind);
};
