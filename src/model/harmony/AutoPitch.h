// The pitch shift that brings a song with the given reference frequency back
// onto the grid on 440 Hz, in whole cents; small deviations are left alone.
#pragma once

class AutoPitch
{
public:
    // 0 when the nearest whole-cent deviation lies within 3 cents.
    static int correctionCents (float referenceHz);
};
