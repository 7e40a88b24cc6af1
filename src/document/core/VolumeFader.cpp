/*
 * Turns a slider proportion into a value and back with two inverse exponential lambdas.
 */
#include "document/core/VolumeFader.h"

#include <cmath>

juce::NormalisableRange<double> VolumeFader::logarithmicRange (float minimum, float maximum, float exponent)
{
    // Must not be zero, or both lambdas divide by zero.
    const float c = exponent;
    auto toValue = [c] (double start, double end, double proportion)
    {
        const float s = (float) start, e = (float) end, p = (float) proportion;
        // In the shared range, proportion 0.5 gives 2 * (2 - 1) / (4 - 1), about 0.67.
        return (double) (s + (e - s) * (std::exp2 (c * p) - 1.0f) / (std::exp2 (c) - 1.0f));
    };
    auto toProportion = [c] (double start, double end, double value)
    {
        const float s = (float) start, e = (float) end, v = (float) value;
        return (double) (std::log2 (1.0f + (std::exp2 (c) - 1.0f) * (v - s) / (e - s)) / c);
    };
    return juce::NormalisableRange<double> (minimum, maximum, toValue, toProportion);
}

const juce::NormalisableRange<double>& VolumeFader::sharedVolumeRange()
{
    static const auto range = logarithmicRange (0.0f, 2.0f, 2.0f);
    return range;
}
