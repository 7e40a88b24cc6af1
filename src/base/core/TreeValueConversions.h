// Stored forms of values that are neither numbers nor flags: time ranges as
// "start|end" text and the transport/view enumerations as integers. All text
// is written and read independently of the process locale.
#pragma once

#include <JuceHeader.h>

enum class PlayState : int
{
    stopped = 0,
    playing = 1,
    paused = 2,
    noAudioDevice = 3
};

enum class LoopMode : int
{
    dontMove = 0,
    byBeats = 1,
    toNextNote = 2,
    toNextSection = 3,
    byPercent = 4,
    byBar = 5
};

enum class AutoScrollType : int
{
    noScroll = 0,
    minimumScroll = 1,
    continuousScroll = 2
};

enum class ZoomRefPoint : int
{
    playhead = 0,
    viewLeft = 1,
    viewMiddle = 2,
    mouse = 3
};

enum class MouseWheelAction : int
{
    zoom = 0,
    scroll = 1
};

namespace TreeValueConversions
{
    // "1.500000|3.250000": fixed notation, six decimals, point separator.
    juce::String rangeToText (double start, double end);

    // Parses range text the way the C library's strtod would in the C locale:
    // leading blanks skipped, the longest numeric prefix used, 0 when none.
    // The end is clamped to be no lower than the start.
    juce::Range<double> textToRange (const juce::String& text);

    // strtod in the C locale on one token (prefix semantics as above).
    double parseDoubleC (const juce::String& text);

    // Locale-independent decimal text of a double (shortest round-trip form).
    juce::String doubleToText (double value);

    // "x|y|width|height", each fixed with six decimals; missing parts read as 0.
    juce::String rectangleToText (const juce::Rectangle<double>& r);
    juce::Rectangle<double> textToRectangle (const juce::String& text);
}

namespace juce
{
    template <>
    struct VariantConverter<juce::Range<float>>
    {
        static juce::Range<float> fromVar (const juce::var& v)
        {
            const auto r = TreeValueConversions::textToRange (v.toString());
            const float start = (float) r.getStart();
            const float end = (float) r.getEnd();
            return { start, juce::jmax (start, end) };
        }
        static juce::var toVar (const juce::Range<float>& r)
        {
            return TreeValueConversions::rangeToText ((double) r.getStart(), (double) r.getEnd());
        }
    };

    template <>
    struct VariantConverter<juce::Range<double>>
    {
        static juce::Range<double> fromVar (const juce::var& v) { return TreeValueConversions::textToRange (v.toString()); }
        static juce::var toVar (const juce::Range<double>& r)
        {
            return TreeValueConversions::rangeToText (r.getStart(), r.getEnd());
        }
    };

    template <>
    struct VariantConverter<juce::Rectangle<double>>
    {
        static juce::Rectangle<double> fromVar (const juce::var& v) { return TreeValueConversions::textToRectangle (v.toString()); }
        static juce::var toVar (const juce::Rectangle<double>& r) { return TreeValueConversions::rectangleToText (r); }
    };

    // Enumerations are stored as their plain integer; out-of-table values are kept.
    template <typename Enum>
    struct EnumVariantConverter
    {
        static Enum fromVar (const juce::var& v) { return static_cast<Enum> ((int) v); }
        static juce::var toVar (const Enum& e) { return static_cast<int> (e); }
    };

    template <> struct VariantConverter<PlayState>        : EnumVariantConverter<PlayState> {};
    template <> struct VariantConverter<LoopMode>         : EnumVariantConverter<LoopMode> {};
    template <> struct VariantConverter<AutoScrollType>   : EnumVariantConverter<AutoScrollType> {};
    template <> struct VariantConverter<ZoomRefPoint>     : EnumVariantConverter<ZoomRefPoint> {};
    template <> struct VariantConverter<MouseWheelAction> : EnumVariantConverter<MouseWheelAction> {};
}
