// The 26 named theme colours: their ids, names, built-in defaults and the
// table of values in which a theme travels to the look-and-feel.
#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstdint>

struct ThemeColourTable
{
    static constexpr int numColours = 26;
    static constexpr int firstColourId = 0x2340000;

    enum Index
    {
        surface0, surface1, surface2, onSurface, controlPrimary, onPrimary, controlSurface, onControl,
        controlBarText, groupTitle, controlBarSurface, onControlBar, menuSurface, onMenu, tooltipSurface,
        onTooltip, audioWaveformBG, audioWaveform, playhead, displayScreen, onDisplayScreen, timeBarBG,
        onTimeBar, outline, dragReferenceLine, barLineColor
    };

    std::array<uint32_t, numColours> values {};

    uint32_t& operator[] (int index) { return values[(size_t) index]; }
    uint32_t operator[] (int index) const { return values[(size_t) index]; }

    static constexpr int colourId (int index) { return firstColourId + index; }

    // Exact name of a theme colour by index (case and spaces matter).
    static const char* name (int index);
    // Index of a theme colour name, -1 when the name is not one of the 26.
    static int indexOf (const juce::String& name);
    // The look-and-feel's value when no theme has been applied.
    static uint32_t builtInDefault (int index);
    // The order in which a theme tree's children are created and saved.
    static const std::array<int, numColours>& definitionOrder();

    // Reads a colour text: every hex digit shifts the result four bits left,
    // every other character is skipped, no digits gives 0.
    static uint32_t parseHex (const juce::String& text);
};
