// The face of the bar model that everything placing things on the time line
// uses: the snapping setting, the grid switch and snapping of times to bars.
#pragma once

#include <JuceHeader.h>

enum class SnappingValue : int
{
    None = 0,
    Auto = 1,
    Bar = 2,
    HalfNote = 3,
    Beat = 4,
    BarIfClose = 5,
    FromSetting = 6,   // request only: the current setting
    AlwaysBeat = 7,    // request only: Beat whatever the setting
    Eighth = 8,
    Sixteenth = 9,
    ThirtySecond = 10,
    SixtyFourth = 11,
    HundredTwentyEighth = 12,
    HalfTriplet = 13,
    QuarterTriplet = 14,
    EighthTriplet = 15,
    SixteenthTriplet = 16,
    ThirtySecondTriplet = 17,
    SixtyFourthTriplet = 18
};

namespace juce
{
    // Stored as the plain integer.
    template <>
    struct VariantConverter<SnappingValue>
    {
        static SnappingValue fromVar (const juce::var& v) { return static_cast<SnappingValue> ((int) v); }
        static juce::var toVar (const SnappingValue& s) { return static_cast<int> (s); }
    };
}

class SnappingInterface
{
public:
    virtual ~SnappingInterface() = default;

    virtual SnappingValue getSnapping() const = 0;
    virtual SnappingValue resolveSnapping (SnappingValue requested) const = 0;
    virtual float snapTime (double time, SnappingValue requested, double closeDistance = 0.0) const = 0;
    virtual void setSnapping (SnappingValue value, juce::UndoManager* um) = 0;
    virtual int getSnapDivisionsPerBar (int numerator, SnappingValue autoValue) const = 0;
    virtual float getSnapInterval (double time, SnappingValue requested) const = 0;
    virtual double snapToBarIfClose (double time, double closeDistance) const = 0;
    virtual bool getShowGrid() const = 0;
    virtual void setShowGrid (bool show) = 0;
    virtual float getAvgBpm() const = 0;
};
