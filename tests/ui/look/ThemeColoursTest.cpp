/*
 * Checks how a table of theme colours turns into the colours that widgets look up by id. The
 * fixture's lnf is read first with its built-in defaults, then after applyTheme with a changed
 * table and with an empty one, which shows what each derived colour takes from its table entry and
 * what is fixed. The plain tests cover the static lookups and the hex reader, which need no
 * look-and-feel. The last test feeds cover palettes in and reads the label colours back, which
 * depend on the markerColourScheme set before the call.
 */
#include "LookTestSupport.h"

#include <set>

using TC = ThemeColourTable;

TEST_F (LookTest, BuiltInDefaultsGiveTheDerivedWidgetColours)
{
    // Pairs of colour id and ARGB value. One rgb, ceaf5a, appears at alphas ff, bf, 80, 66 and 4c,
    // so an entry is right only if both the rgb and the alpha match.
    const std::pair<int, uint32_t> expected[] = {
        { 0x2340000 + 17, 0xff018786 }, // "Audio Waveform" through its theme id
        { 0x1005700, 0xff121212 },      { 0x1005800, 0xff121212 },      { 0x1001900, 0xff1b1b1b },
        { 0x1001800, 0xff1b1b1b },      { 0x1001200, 0xff131313 },      { 0x1000300, 0xff131313 },
        { 0x100f001, 0xff252525 },      { 0x1000281, 0xdeffffff },      { 0x1000a00, 0xdeffffff },
        { 0x1008301, 0xdeffffff },      { 0x100f004, 0xded4d4d4 },      { 0x100f005, 0xde9f9f9f },
        { 0x1001f00, 0xffceaf5a },      { 0x1000101, 0xffceaf5a },      { 0x1000642, 0xffceaf5a },
        { 0x1000202, 0xbfceaf5a },      { 0x1000540, 0xbfceaf5a },      { 0x1000100, 0x66ceaf5a },
        { 0x1000503, 0x4cceaf5a },      { 0x1000440, 0x4cceaf5a },      { 0x1001300, 0xffd6bc75 },
        { 0x1001310, 0xff89743c },      { 0x1000401, 0xff89743c },      { 0x1000203, 0xff000000 },
        { 0x1000601, 0xbf000000 },      { 0x1000200, 0xff363640 },      { 0x1002800, 0xff363640 },
        { 0x1000643, 0xff363640 },      { 0x1000201, 0x99ffffff },      { 0x1000644, 0x99ffffff },
        { 0x1000206, 0x80ceaf5a },      { 0x1005410, 0x80ceaf5a },      { 0x1000700, 0xff1b1b1b },
        { 0x1000600, 0xdeffffff },      { 0x1001b00, 0xff1b1b1b },      { 0x1000af0, 0xff1b1b1b },
        { 0x1001c00, 0xdeffffff },      { 0x1001c10, 0x80ceaf5a },      { 0x1001820, 0x80ceaf5a },
        { 0x100f003, 0x00000000 },      { 0x1000205, 0x00000000 },      { 0x1005801, 0x00000000 },
        { 0x1005701, 0xffffffff },      { 0x1006503, 0xff808080 },      { 0x1005003, 0xffd097f7 },
        { 0x1005004, 0xffbd73ef },
        // own ids
        { 0x2310001, 0xff018786 },      { 0x2310002, 0xff00ff00 },      { 0x2310004, 0xff018786 },
        { 0x2310005, 0xffffd700 },      { 0x2310008, 0x66484848 },      { 0x2310009, 0xffc4a500 },
        { 0x231000b, 0xffffa500 },      { 0x231000c, 0xffff4500 },      { 0x231000e, 0xff121212 },
        { 0x2310012, 0xff000000 },      { 0x2310014, 0xffe1dfdf },      { 0x2310017, 0xffffffff },
        { 0x2310019, 0xfff2f3eb },      { 0x231001e, 0xffb8d6eb },      { 0x2310020, 0xffe3e754 },
        { 0x2310022, 0xffa0bbff },      { 0x2310023, 0xdeffffff },      { 0x2310024, 0xff252525 },
        { 0x2310026, 0xffcf6679 },      { 0x2310027, 0xff000000 },
    };
    for (auto [id, argb] : expected)
        EXPECT_EQ (lnf->findColour (id).getARGB(), argb) << "id 0x" << juce::String::toHexString (id);

    // The table entries can also be looked up directly, each under its own theme id.
    for (int i = 0; i < TC::numColours; ++i)
        EXPECT_EQ (lnf->findColour (TC::colourId (i)).getARGB(), TC::builtInDefault (i)) << TC::name (i);
}

TEST_F (LookTest, ThemeTablesDeriveAlphaAndBrightnessAsSpecified)
{
    ThemeColourTable table;
    for (int i = 0; i < TC::numColours; ++i)
        table[i] = TC::builtInDefault (i);
    // Only this entry's alpha changes. The text highlight must still come out at bf, because its
    // alpha is set outright; scaling 0x40 by three quarters would give 0x30. The slider thumb
    // takes the entry's alpha over as it is.
    table[TC::controlPrimary] = 0x40ceaf5a;
    lnf->applyTheme (&table);
    EXPECT_EQ (lnf->findColour (juce::TextEditor::highlightColourId).getARGB(), 0xbfceaf5au);
    EXPECT_EQ (lnf->findColour (juce::Slider::thumbColourId).getAlpha(), 0x40);
    // Own ids that only the built-in defaults set keep their values.
    EXPECT_EQ (lnf->findColour (0x2310026).getARGB(), 0xffcf6679u);

    // With an all-zero table, ids with a fixed alpha become translucent black, such as bf000000,
    // while ids that take their entry whole become fully transparent.
    const ThemeColourTable zeros;
    lnf->applyTheme (&zeros);
    EXPECT_EQ (lnf->findColour (juce::TextEditor::highlightColourId).getARGB(), 0xbf000000u);
    EXPECT_EQ (lnf->findColour (juce::TextButton::buttonColourId).getARGB(), 0x66000000u);
    EXPECT_EQ (lnf->findColour (juce::TreeView::selectedItemBackgroundColourId).getARGB(), 0x4c000000u);
    EXPECT_EQ (lnf->findColour (juce::Slider::thumbColourId).getAlpha(), 0);
    EXPECT_EQ (lnf->findColour (juce::ListBox::backgroundColourId).getAlpha(), 0);
    EXPECT_EQ (lnf->findColour (0x2310027).getARGB(), 0xff000000u);

    // Applying the same table twice changes nothing.
    std::vector<uint32_t> first;
    // Samples six ids, 0x1000100 to 0x1000600. The loop after the second applyTheme must walk the
    // same ids in the same order, since k pairs each one with its earlier value.
    for (int id = 0x1000100; id < 0x1000700; id += 0x100)
        first.push_back (lnf->findColour (id).getARGB());
    lnf->applyTheme (&zeros);
    for (int id = 0x1000100, k = 0; id < 0x1000700; id += 0x100, ++k)
        EXPECT_EQ (lnf->findColour (id).getARGB(), first[(size_t) k]);
}

TEST (ThemeColourTable, NamesIdsAndDefinitionOrder)
{
    EXPECT_STREQ (TC::name (0), "Surface 0");
    EXPECT_STREQ (TC::name (17), "Audio Waveform");
    EXPECT_STREQ (TC::name (25), "Bar Line Color");
    // A theme id is 0x2340000 plus the index, so index 24 (0x18) gives 0x2340018.
    EXPECT_EQ (TC::colourId (24), 0x2340018);
    EXPECT_EQ (TC::indexOf ("Playhead"), 18);
    EXPECT_EQ (TC::indexOf ("surface 0"), -1); // names compare exactly
    EXPECT_EQ (TC::indexOf ("Surface  0"), -1);

    // The definition order is a list of indices and differs from index order: "Bar Line Color" has
    // index 25 but stands at place 15.
    const auto& order = TC::definitionOrder();
    EXPECT_STREQ (TC::name (order[4]), "ControlBar Surface");
    EXPECT_STREQ (TC::name (order[15]), "Bar Line Color");
    EXPECT_STREQ (TC::name (order[25]), "On Time Bar");
    // The set drops repeats, so a size of 26 shows that 26 different indices occur.
    std::set<int> seen (order.begin(), order.end());
    EXPECT_EQ (seen.size(), 26u);
}

TEST (ThemeColourTable, HexTextReading)
{
    // Characters that are not hex digits are skipped, and the digits left over fill the value from
    // the right. Seven digits therefore get a leading zero, ten digits keep only the last eight,
    // and a text without any digit gives 0.
    const std::pair<const char*, uint32_t> cases[] = {
        { "ffceaf5a", 0xffceaf5a }, { "FFCEAF5A", 0xffceaf5a }, { "#ffceaf5a", 0xffceaf5a },
        { "0xffceaf5a", 0xffceaf5a }, { "a0b0c0d", 0x0a0b0c0d }, { "", 0 },
        { "ghij", 0 }, { "zzz", 0 }, { "12ffceaf5a", 0xffceaf5a }, { " ff 12-34 56 ", 0xff123456 },
    };
    for (auto [text, value] : cases)
        EXPECT_EQ (TC::parseHex (text), value) << '"' << text << '"';
}

TEST_F (LookTest, LabelColoursFollowTheMarkerColourScheme)
{
    const auto grey = juce::Colour (180, 180, 180);
    const juce::Colour green (132, 204, 92);
    // Two colours lie on each side of the 0.5 saturation limit: the greys have saturation 0, the
    // green (204 - 92) / 204 = 0.55 and the blue 0.75.
    const std::vector<juce::Colour> palette { grey, green, juce::Colour (40, 40, 160), juce::Colour (250, 250, 250) };
    const auto boosted = [] (juce::Colour c) { return c.withMultipliedSaturation (1.4f).withMultipliedBrightness (1.5f); };

    // Scheme 1 keeps the label colours; the palette is kept all the same.
    const std::vector<juce::Colour> previous { juce::Colours::pink };
    lnf->markerColourScheme = 1;
    lnf->labelColours = previous;
    lnf->coverPaletteChanged (palette);
    EXPECT_EQ (lnf->labelColours, previous);
    EXPECT_EQ (lnf->coverPalette, palette);

    // Scheme 2: the palette, washed-out colours boosted.
    lnf->markerColourScheme = 2;
    lnf->coverPaletteChanged (palette);
    ASSERT_EQ (lnf->labelColours.size(), palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
    {
        const auto c = palette[i];
        EXPECT_EQ (lnf->labelColours[i], c.getSaturation() < 0.5f ? boosted (c) : c) << c.toString();
    }

    // Scheme 3: boosted washed-out colours are made pastel too.
    lnf->markerColourScheme = 3;
    lnf->coverPaletteChanged (palette);
    // Looked up by value and not by index, so the order of the labels under scheme 3 is left open.
    EXPECT_NE (std::find (lnf->labelColours.begin(), lnf->labelColours.end(),
                          boosted (grey).overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x66))),
               lnf->labelColours.end());
    EXPECT_NE (std::find (lnf->labelColours.begin(), lnf->labelColours.end(), green), lnf->labelColours.end());

    // Without a cover the labels get fresh random colours, under both schemes.
    for (int scheme : { 2, 3 })
    {
        lnf->markerColourScheme = scheme;
        lnf->coverPaletteChanged ({});
        EXPECT_TRUE (lnf->coverPalette.empty());
        // Random colours cannot be compared with anything, so only their number is checked; it is
        // 16, although the palette before had four.
        EXPECT_EQ (lnf->labelColours.size(), 16u) << scheme;
    }
}
