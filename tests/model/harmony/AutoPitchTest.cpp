#include "harmony/AutoPitch.h"

#include <gtest/gtest.h>

#include <limits>

TEST (AutoPitch, CorrectionForEstimatedReference)
{
    struct Case
    {
        float hz;
        int cents;
    };
    const Case cases[] {
        { 440.0f, 0 },  { 441.0f, -4 }, { 446.0f, -23 }, { 452.0f, -47 },
        { 453.0f, 50 }, // past half a semitone the nearest note is the one above
        { 434.97f, 20 }, { 439.5f, 0 }, { 441.3f, -5 }, { 220.0f, 0 }, { 880.0f * 0.99f, 17 },
        // A failed estimate reaches no logarithm.
        { 0.0f, 0 }, { -440.0f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (AutoPitch::correctionCents (c.hz), c.cents);
    }
}
