#include "harmony/AutoPitch.h"

#include <cmath>

int AutoPitch::correctionCents (float f)
{
    // No frequency (a failed estimate) must not reach the logarithm.
    if (! std::isfinite (f) || f <= 0.0f)
        return 0;
    // The MIDI note of f, computed in the widths the application has always used,
    // so that a boundary case (453 Hz) rounds the same way.
    float m = (float) (57.0 + std::log ((double) f * 0.004545454545454545) * 17.31234049066756);
    m = m - (float) (int) ((double) m + 0.00001);
    float c = m * 100.0f;
    if (c >= 50.0f)
        c = m * 100.0f - 100.0f;
    const auto nearest = (int) std::nearbyint (c);
    return (nearest >= -3 && nearest <= 3) ? 0 : -nearest;
}
