// The karaoke window: stored display choices, its menu, the header layout and
// colours, and following the lyric model; rendered to PNGs during playback.
#include "lyricview/KaraokeWindow.h"
#include "ui/lyricview/LyricViewsRig.h"
#include "look/ThemeColourTable.h"

namespace
{
    // The font sizes double as menu item ids, so a size must not collide with the fixed ids 1 to 5
    // or with 0.
    const std::vector<int> windowSizes { 10, 16, 24, 36, 48, 60, 96 };

    // Builds the window the way its two owners do. Both share the rig's host, lyric model and
    // settings but store their choices under different keys, "LyWin" and "LyTab". The bool decides
    // whether a header can appear, and the two numbers after it are the default font size and the
    // default theme.
    struct KaraokeWindowTest : LyricViewsRig
    {
        std::unique_ptr<KaraokeWindow> floatingWindow()
        {
            return std::make_unique<KaraokeWindow> (host, lyrics, "LyWin", windowSizes, true, 36, 2, models);
        }
        std::unique_ptr<KaraokeWindow> songPanel()
        {
            return std::make_unique<KaraokeWindow> (host, lyrics, "LyTab", std::vector<int> { 16, 24, 36 }, false, 24, 0, models);
        }

        // Flattens the menu, submenus included, into pairs of id and tick in menu order. Items
        // with id 0, such as separators, are left out because they cannot be chosen.
        static std::vector<std::pair<int, bool>> itemsOf (const juce::PopupMenu& menu)
        {
            std::vector<std::pair<int, bool>> out;
            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                if (it.getItem().itemID != 0)
                    out.emplace_back (it.getItem().itemID, it.getItem().isTicked);
            return out;
        }
    };
}

TEST_F (KaraokeWindowTest, ANewInstallationUsesEachOwnersDefaults)
{
    auto window = floatingWindow();
    EXPECT_EQ (window->theme, 2);
    EXPECT_EQ (window->lyricView.font.getHeight(), 36.0f);
    EXPECT_EQ (window->lyricView.lineGap, 36);
    EXPECT_FALSE (window->lyricView.useLyricColours);
    EXPECT_EQ (window->lyricView.currentLineColour, juce::Colour (0xfff2f2f2));
    EXPECT_EQ (window->lyricView.otherLinesColour, juce::Colour (0xff808080));
    EXPECT_EQ (window->lyricView.backgroundColour, juce::Colour (0xff111111));
    EXPECT_FALSE (settings.hasProperty ("LyWin")) << "nothing stored until the user chooses";

    auto panel = songPanel();
    EXPECT_EQ (panel->theme, 0);
    EXPECT_EQ (panel->lyricView.font.getHeight(), 24.0f);
    EXPECT_FALSE (panel->lyricView.useLyricColours);
    // No cover: the cover theme's background is the "Control Surface" colour.
    EXPECT_EQ (panel->lyricView.backgroundColour, lnf.findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface)));
}

TEST_F (KaraokeWindowTest, StoredChoicesAreReadPartByPart)
{
    // One stored text and what must be read from it. The parts are theme, font size and line
    // colours, in that order, and a missing part falls back to floatingWindow's defaults of 2, 36
    // and off. As empty parts do not hold their place, the 60 in " 0 , , 60 " is read as the size.
    // For the last part, a number other than 0, such as 7, means on.
    struct Case
    {
        const char* stored;
        int theme, size;
        bool lineColours;
    };
    const Case cases[] = {
        { "", 2, 36, false },
        { "1,48,1", 1, 48, true },
        { "3", 3, 36, false },
        { " 0 , , 60 ", 0, 60, false },   // empty parts are dropped
        { "3,+24,7", 3, 24, true },
        { "1,16x,0", 1, 16, false },      // leading digits only
        { "9,24,0", 9, 24, false },       // a theme outside 0..3 leaves the initial colours
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // Stored before the window is made, because the choices are read during construction.
        settings.setProperty ("LyWin", c.stored, nullptr);
        auto window = floatingWindow();
        EXPECT_EQ (window->lyricView.font.getHeight(), (float) c.size);
        EXPECT_EQ (window->lyricView.useLyricColours, c.lineColours);
        if (c.theme <= 3)
            EXPECT_EQ (window->theme, c.theme);
        else
        {
            // The unknown number is kept as the theme, yet no colour set belongs to it, so neither
            // the view's colours nor a menu tick may follow from it.
            EXPECT_EQ (window->theme, c.theme);
            EXPECT_EQ (window->lyricView.backgroundColour, juce::Colour (0xff00001a));
            EXPECT_EQ (window->lyricView.currentLineColour, juce::Colours::white);
            for (const auto& [id, ticked] : itemsOf (window->buildMenu()))
            {
                // Limits the check to the background items; ticks on sizes do not matter here.
                if (id >= KaraokeWindow::coverThemeId && id <= KaraokeWindow::whiteThemeId)
                {
                    EXPECT_FALSE (ticked) << "no background ticked";
                }
            }
        }
    }
}

TEST_F (KaraokeWindowTest, MenuChoicesChangeTheViewAndAreStored)
{
    auto window = floatingWindow();
    const auto items = itemsOf (window->buildMenu());
    std::vector<int> ids;
    for (const auto& [id, ticked] : items)
        ids.push_back (id);
    // The seven sizes come first, each with the size as its id, followed by the fixed items. Index
    // 7 is therefore the first item after the sizes: id 3, ticked because the default theme is 2.
    EXPECT_EQ (ids, (std::vector<int> { 10, 16, 24, 36, 48, 60, 96, 3, 4, 2, 1, 5 }));
    EXPECT_TRUE (items[7].second) << "Black ticked";

    window->handleMenuResult (KaraokeWindow::uiThemeId);
    window->handleMenuResult (KaraokeWindow::lyricColoursId);
    window->handleMenuResult (48);
    // The parts are written in the fixed order theme, size, line colours, whatever order they were
    // chosen in.
    EXPECT_EQ (settings["LyWin"].toString(), "1,48,1");
    EXPECT_EQ (window->lyricView.lineGap, 42) << "the gap stops at 42";
    const auto onSurface = lnf.findColour (ThemeColourTable::colourId (ThemeColourTable::onSurface));
    EXPECT_EQ (window->lyricView.currentLineColour, onSurface);
    // The other lines use the same colour with its rgb divided by 1.7 and its alpha unchanged. The
    // casts cut the fraction off, as the expected value must too: a channel of 200 gives 117.6 and
    // so 117, where rounding would give 118.
    EXPECT_EQ (window->lyricView.otherLinesColour,
               juce::Colour ((juce::uint8) (onSurface.getRed() * (1.0f / 1.7f)), (juce::uint8) (onSurface.getGreen() * (1.0f / 1.7f)),
                             (juce::uint8) (onSurface.getBlue() * (1.0f / 1.7f)), onSurface.getAlpha()));

    window->handleMenuResult (KaraokeWindow::whiteThemeId);
    EXPECT_TRUE (window->lyricView.useLyricColours) << "another theme leaves line colours alone";
    EXPECT_EQ (window->lyricView.otherLinesColour, juce::Colour (0xff787878));
    EXPECT_EQ (window->lyricView.backgroundColour, juce::Colour (0xffe7e7e7));
    EXPECT_EQ (settings["LyWin"].toString(), "3,48,1");

    window->handleMenuResult (KaraokeWindow::coverThemeId);
    EXPECT_FALSE (window->lyricView.useLyricColours) << "the cover theme switches line colours off";
    EXPECT_EQ (settings["LyWin"].toString(), "0,48,0");

    // A popup menu reports 0 when it is closed without a choice, so this result must leave the
    // stored text as it was.
    window->handleMenuResult (0);
    EXPECT_EQ (settings["LyWin"].toString(), "0,48,0");

    // A second window reads what the first stored.
    auto again = floatingWindow();
    EXPECT_EQ (again->theme, 0);
    EXPECT_EQ (again->lyricView.font.getHeight(), 48.0f);
}

TEST_F (KaraokeWindowTest, TheHeaderNeedsMoreThan240Pixels)
{
    auto window = floatingWindow();
    // 240 is the greatest height without a header; the lyrics then fill the whole window.
    window->setSize (400, 240);
    EXPECT_FALSE (window->headerVisible);
    EXPECT_EQ (window->lyricView.getBounds(), window->getLocalBounds());

    window->setSize (400, 241);
    EXPECT_TRUE (window->headerVisible) << "growing again brings the header back";
    // The header takes the top 80 pixels and the lyrics get the rest: 241 - 80 = 161.
    EXPECT_EQ (window->lyricView.getBounds(), juce::Rectangle<int> (0, 80, 400, 161));

    auto panel = songPanel();
    // Far above the limit, but the panel was made with the header turned off, so height makes no
    // difference.
    panel->setSize (400, 500);
    EXPECT_EQ (panel->lyricView.getBounds(), panel->getLocalBounds());
}

TEST_F (KaraokeWindowTest, HeaderTextsKeepTheirDistanceFromTheSurface)
{
    // The dark built-in surface: near-white and grey texts read as they are.
    {
        // The checks follow construction directly, so the constructor already settles the header
        // colours. That is why each block sets the surface colour first and then makes a new
        // window.
        auto window = floatingWindow();
        EXPECT_EQ (window->titleColour, juce::Colour (0xfff2f2f2));
        EXPECT_EQ (window->albumColour, juce::Colour (0xff808080));
        EXPECT_EQ (window->artistColour, juce::Colour (0xff808080));
    }
    // A light surface darkens them to 0.625.
    lnf.setColour (ThemeColourTable::colourId (ThemeColourTable::surface1), juce::Colours::white);
    {
        auto window = floatingWindow();
        // Worked per channel: 242 x 0.625 = 151.25, cut to 151 (0x97), and 128 x 0.625 = 80
        // (0x50).
        EXPECT_EQ (window->titleColour, juce::Colour (0xff979797));
        EXPECT_EQ (window->albumColour, juce::Colour (0xff505050));
    }
    // A very dark surface brightens grey, which is too close to it.
    lnf.setColour (ThemeColourTable::colourId (ThemeColourTable::surface1), juce::Colour (0xff303030));
    {
        auto window = floatingWindow();
        EXPECT_EQ (window->titleColour, juce::Colour (0xfff2f2f2));
        // The grey 0x80 is only 80 levels above the surface's 0x30 and is raised to 0xaf; the
        // title's 0xf2 is 194 levels above it and stays.
        EXPECT_EQ (window->albumColour, juce::Colour (0xffafafaf));
    }
}

TEST_F (KaraokeWindowTest, CoverThemePicksReadableLineColours)
{
    auto window = songPanel();
    // The cover theme takes its line colours from headerColours while setTheme runs, so the
    // colours have to be in place before the call.
    const auto apply = [&] (juce::Colour background, juce::Colour primary, juce::Colour secondary)
    {
        window->headerColours = { background, primary, secondary, juce::Colours::grey, juce::Colours::grey };
        window->setTheme (0, false);
    };
    apply (juce::Colours::white, juce::Colour (0xff202020), juce::Colour (0xff404040));
    EXPECT_EQ (window->lyricView.currentLineColour, juce::Colour (0xff202020)) << "light background: the darker one";
    EXPECT_EQ (window->lyricView.otherLinesColour, juce::Colour (0xff404040));

    // Here the secondary colour becomes the current line's and the primary goes to the other
    // lines: contrast with the background decides, not the place in headerColours.
    apply (juce::Colours::black, juce::Colour (0xff202020), juce::Colour (0xffe0e0e0));
    EXPECT_EQ (window->lyricView.currentLineColour, juce::Colour (0xffe0e0e0)) << "dark background: the lighter one";
    EXPECT_EQ (window->lyricView.otherLinesColour, juce::Colour (0xff202020));

    // Too close to a dark background: the same hue at lightness 0.3.
    apply (juce::Colour (0xff404040), juce::Colour (0xff800000), juce::Colour (0xff400000));
    const auto current = window->lyricView.currentLineColour;
    EXPECT_NEAR (current.getHue(), 0.0f, 0.01f);
    // This is HSL lightness, half of max + min on a 0 to 1 scale, hence the division by 510. The
    // lighter candidate, 800000, starts at 128 / 510 = 0.25 and must be lifted to 0.3; the
    // tolerance leaves room for 8-bit channels.
    EXPECT_NEAR ((juce::jmax (current.getRed(), current.getGreen(), current.getBlue())
                  + juce::jmin (current.getRed(), current.getGreen(), current.getBlue())) / 510.0f, 0.3f, 0.01f);
    EXPECT_EQ (current.getAlpha(), 255);
    EXPECT_EQ (window->lyricView.backgroundColour, juce::Colour (0xff404040));
}

TEST_F (KaraokeWindowTest, FollowsTheLyricModel)
{
    auto window = floatingWindow();
    std::vector<bool> present;
    // Keeps every report, and the checks read only the latest, so an import may report more than
    // once.
    window->onLyricsPresent = [&] (bool p) { present.push_back (p); };

    importLines ({ "only one" });
    ASSERT_FALSE (present.empty());
    EXPECT_EQ (present.back(), false) << "one line is not enough";

    importNumberedLines (6);
    EXPECT_EQ (present.back(), true);
    lyrics.updateCurrentLine (35.0);
    EXPECT_EQ (window->lyricView.currentIndex, 3);
    EXPECT_EQ (window->getCurrentLineText(), "line 3");

    lyrics.tree.getChild (2).setProperty (IDs::markerText, "edited", nullptr);
    EXPECT_EQ (window->lyricView.lines[2].text, "edited");
    EXPECT_EQ (window->lyricView.currentIndex, 3) << "an edit keeps the current line";

    // Five lines would still leave index 3 valid, so a 0 here proves a real reset and not just a
    // clamp to the new line count.
    importNumberedLines (5);
    EXPECT_EQ (window->lyricView.currentIndex, 0) << "an import starts at the top";
}

TEST_F (KaraokeWindowTest, RenderedDuringPlayback)
{
    const juce::StringArray texts { "...", "Morning light on the harbour wall", "Gulls are calling out my name",
                                    "Every boat is going somewhere", "Every tide comes back the same", "...",
                                    "Hold the rope and hold the evening", "Till the lantern finds the shore",
                                    "Sing it once for all the sailors", "Sing it twice and then once more" };
    importLines (texts);
    const juce::Colour colours[] = { juce::Colour (0xffe0a040), juce::Colour (0xff40a0e0) };
    // i / 5 gives the first five lines one colour and the next five the other. The array has two
    // entries, so more than ten texts would need more colours.
    for (int i = 0; i < lyrics.getNumLines(); ++i)
        lyrics.tree.getChild (i).setProperty (IDs::markerColor, colours[i / 5].toString(), nullptr);
    addSection ("Verse", 10.0f, 50.0f, juce::Colour (0xff7fc97f));
    addSection ("Chorus", 60.0f, 100.0f, juce::Colour (0xffbeaed4));

    auto window = floatingWindow();
    window->titleText = "Harbour Song";
    window->albumText = "Tides";
    window->artistText = "The Test Band";
    window->setSize (400, 500);
    // The playhead moves as playback runs.
    lyrics.updateCurrentLine (32.0);
    // The picture is taken only once the glide has ended; otherwise its content would depend on
    // timing.
    ASSERT_TRUE (runUntil ([&] { return ! window->lyricView.isScrolling(); }));
    writePng (*window, "karaoke-black-playing.png");

    window->handleMenuResult (KaraokeWindow::whiteThemeId);
    window->handleMenuResult (KaraokeWindow::lyricColoursId);
    lyrics.updateCurrentLine (72.0);
    ASSERT_TRUE (runUntil ([&] { return ! window->lyricView.isScrolling(); }));
    writePng (*window, "karaoke-white-line-colours.png");

    // 200 is below the header limit, so this picture shows the lyrics alone, scrolled for the new
    // height.
    window->setSize (400, 200);
    ASSERT_TRUE (runUntil ([&] { return ! window->lyricView.isScrolling(); }));
    writePng (*window, "karaoke-small-no-header.png");

    // Made only after the model has moved on to 72, and given no update of its own, so the picture
    // shows a panel opened in the middle of playback.
    auto panel = songPanel();
    panel->setSize (300, 400);
    ASSERT_TRUE (runUntil ([&] { return ! panel->lyricView.isScrolling(); }));
    writePng (*panel, "karaoke-song-panel.png");
}
