/*
 * Answers lookups on the theme colours from one constant table, in which a row's position is the
 * enum index declared in the header. indexOf turns a name into that index, while name and
 * builtInDefault turn the index into data, so they agree as long as the table keeps the enum's
 * order. definitionOrder lists the same indices in a separate sequence.
 */
#include "look/ThemeColourTable.h"

namespace
{
    struct Entry
    {
        const char* name;
        uint32_t builtInDefault;
    };

    // Row i must describe enum value i: controlPrimary is 4, so "Control Primary" is row 4. Too
    // few rows would still compile and leave null names at the end.
    constexpr Entry entries[ThemeColourTable::numColours] = {
        { "Surface 0", 0xff121212 },         { "Surface 1", 0xff1b1b1b },
        { "Surface 2", 0xff252525 },         { "On Surface", 0xdeffffff },
        { "Control Primary", 0xffceaf5a },   { "On Primary", 0xff000000 },
        { "Control Surface", 0xff363640 },   { "On Control", 0x99ffffff },
        { "ControlBar Text", 0xdeffffff },   { "Group Title", 0x80ceaf5a },
        { "ControlBar Surface", 0xff1b1b1b },{ "On ControlBar", 0xffceaf5a },
        { "Menu Surface", 0xff1b1b1b },      { "On Menu", 0xdeffffff },
        { "Tooltip Surface", 0xff1b1b1b },   { "On Tooltip", 0xdeffffff },
        { "Audio Waveform BG", 0xff000000 }, { "Audio Waveform", 0xff018786 },
        { "Playhead", 0xd9ff0000 },          { "Display Screen", 0xff000000 },
        { "On Display Screen", 0xffa0bbff }, { "Time Bar BG", 0xff263238 },
        { "On Time Bar", 0xffd3d3d3 },       { "Outline", 0x80ceaf5a },
        { "Drag Reference Line", 0xff5c9df4 },{ "Bar Line Color", 0xccb0e0e6 },
    };
}

const char* ThemeColourTable::name (int index)
{
    return juce::isPositiveAndBelow (index, numColours) ? entries[index].name : "";
}

// No row has an empty name, so the "" that name() returns for a bad index comes back as -1.
int ThemeColourTable::indexOf (const juce::String& text)
{
    for (int i = 0; i < numColours; ++i)
        if (text == entries[i].name)
            return i;
    return -1;
}

uint32_t ThemeColourTable::builtInDefault (int index)
{
    return juce::isPositiveAndBelow (index, numColours) ? entries[index].builtInDefault : 0u;
}

// Holds each index exactly once; a new colour needs an entry here as well as in the table.
const std::array<int, ThemeColourTable::numColours>& ThemeColourTable::definitionOrder()
{
    static const std::array<int, numColours> order = {
        surface0, surface1, surface2, onSurface, controlBarSurface, onControlBar, controlBarText,
        controlPrimary, onPrimary, controlSurface, onControl, groupTitle, outline, audioWaveformBG,
        audioWaveform, barLineColor, playhead, dragReferenceLine, menuSurface, onMenu, displayScreen,
        onDisplayScreen, tooltipSurface, onTooltip, timeBarBG, onTimeBar
    };
    return order;
}

// With fewer than eight digits the high bits stay zero: "#ff12" gives 0x0000ff12, whose alpha is
// 0.
uint32_t ThemeColourTable::parseHex (const juce::String& text)
{
    // JUCE's hex reading skips every non-digit and keeps the last eight digits, as theme files expect.
    return (uint32_t) text.getHexValue32();
}
