/*
 * Checks the application's look-and-feel by drawing JUCE widgets into images and comparing chosen
 * pixels with colours computed from the theme, and by asking the look directly for widths, bounds
 * and fonts. The tests work through the fixture's lnf, and a theme table applied to it stays in
 * force until another applyTheme call. Sample points are picked to lie clear of text, edges or
 * neighbouring shapes, and near takes a tolerance where antialiasing or blending shifts a colour.
 * Component names, parents and properties matter as much as sizes, since the look chooses several
 * of its drawings by them.
 */
#include "ui/look/LookTestSupport.h"
#include "practice/ComboBoxNoButton.h"
#include "look/LookRoles.h"
#include "practice/TempoSlider.h"

using TC = ThemeColourTable;
using looktest::near;

namespace
{
    // An opaque colour put behind the widgets: a pixel that still has it was not painted by the
    // look.
    const juce::Colour backdrop (0xff102030);
}

TEST_F (LookTest, ButtonLooksFollowTheirNames)
{
    const auto surface2 = theme (TC::surface2), primary = theme (TC::controlPrimary);
    // Alpha 0x14 is 20 of 255, so the idle fill is "Surface 2" with about 8 % of the primary
    // colour over it.
    const auto idleTint = surface2.overlaidWith (primary.withAlpha ((juce::uint8) 0x14));

    juce::TextButton plain ("any");
    plain.setSize (80, 30);
    // A corner pixel stays clear (corner 4) and the body takes the tint over "Surface 2".
    auto im = looktest::render (plain, backdrop);
    // (5, 15) is at half height near the left edge, inside the fill but away from the centred
    // caption.
    EXPECT_TRUE (near (im.getPixelAt (5, 15), idleTint));
    EXPECT_TRUE (near (im.getPixelAt (0, 0), backdrop, 20));

    // The constructor's string becomes both the component's name and its caption; the name is what
    // selects the unfilled look.
    juce::TextButton text ("Text");
    text.setSize (80, 30);
    EXPECT_TRUE (near (looktest::render (text, backdrop).getPixelAt (5, 15), backdrop)); // nothing painted

    text.setToggleState (true, juce::dontSendNotification);
    plain.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (looktest::render (text, backdrop).getPixelAt (5, 15), backdrop)); // a toggled "Text" is not filled
    EXPECT_TRUE (near (looktest::render (plain, backdrop).getPixelAt (5, 15), primary));

    // Disabled fills are grey levels of the fill's brightness, clamped to 0.2 .. 0.7.
    ThemeColourTable table;
    // Every entry gets its default first, so that the control colour set in the loop below is the
    // only one that differs.
    for (int i = 0; i < TC::numColours; ++i)
        table[i] = TC::builtInDefault (i);
    // Black has brightness 0 and is raised to 0.2; white has brightness 1 and is lowered to 0.7.
    // The button is still toggled on from above, so its fill is the control colour being varied.
    for (auto [fill, level] : { std::pair<uint32_t, float> { 0xff000000, 0.2f }, { 0xffffffff, 0.7f } })
    {
        table[TC::controlPrimary] = fill;
        lnf->applyTheme (&table);
        plain.setEnabled (false);
        EXPECT_TRUE (near (looktest::render (plain).getPixelAt (5, 15), juce::Colour::greyLevel (level)));
        plain.setEnabled (true);
    }

    // In a property panel the corners are square.
    struct Row : juce::PropertyComponent
    {
        // PropertyComponent leaves refresh pure virtual, so even a row that shows nothing must
        // define it. The look needs only the button's parent to be of this type.
        Row() : juce::PropertyComponent ("row") {}
        void refresh() override {}
    } row;
    juce::TextButton inRow ("any");
    row.addAndMakeVisible (inRow);
    inRow.setBounds (0, 0, 80, 30);
    // idleTint was computed before the test table was applied, so the look has to drop that table
    // before this render can match it.
    lnf->applyTheme (nullptr);
    // The same corner pixel showed the backdrop on the free-standing button; here the fill reaches
    // it.
    EXPECT_TRUE (near (looktest::render (inRow, backdrop).getPixelAt (0, 0), idleTint));
}

TEST_F (LookTest, ButtonTextIsUpperCasedUnlessAskedNotTo)
{
    // Counts the pixels whose red is above 0x90, which on these black-backed buttons measures the
    // bright caption. Equal counts stand for equal drawn text, without naming any glyph's
    // position.
    auto inkOf = [] (const juce::Image& im) {
        int n = 0;
        for (int y = 0; y < im.getHeight(); ++y)
            for (int x = 0; x < im.getWidth(); ++x)
                n += im.getPixelAt (x, y).getRed() > 0x90 ? 1 : 0;
        return n;
    };
    // The "-noUp-" in a button's name asks the look to keep the caption's case. setButtonText
    // changes the caption alone, so the name keeps its marker.
    juce::TextButton upper ("x"), lower ("x-noUp-"), capitals ("x");
    for (auto* b : { &upper, &lower, &capitals })
        b->setSize (120, 30);
    upper.setButtonText ("mixed");
    lower.setButtonText ("mixed");
    capitals.setButtonText ("MIXED");
    lower.setName ("x");
    const auto a = looktest::render (upper, juce::Colours::black);
    const auto c = looktest::render (capitals, juce::Colours::black);
    // The marker must be in the name again before this render, as it is all that sets this button
    // apart from the first one.
    lower.setName ("x-noUp-");
    const auto b = looktest::render (lower, juce::Colours::black);
    // "mixed" drawn in capitals must give the same ink as a caption typed as "MIXED".
    EXPECT_EQ (inkOf (a), inkOf (c));
    EXPECT_NE (inkOf (a), inkOf (b));
}

TEST_F (LookTest, ToggleBoxesAndTicks)
{
    juce::ToggleButton small;
    small.setSize (10, 10);
    small.setToggleState (true, juce::dontSendNotification);
    const auto primary = theme (TC::controlPrimary);
    auto im = looktest::render (small, juce::Colours::black);
    // The whole 10 x 10 box is scanned with a wide tolerance of 30, so that even a faint or
    // blurred tick would be found.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_FALSE (near (im.getPixelAt (x, y), primary, 30)) << "no tick at " << x << "," << y;

    juce::ToggleButton big;
    big.setSize (30, 30);
    big.setToggleState (true, juce::dontSendNotification);
    im = looktest::render (big, juce::Colours::black);
    int tickPixels = 0;
    // Only the inner 18 x 18 pixels are searched, which keeps the box's border out of the count.
    // The tick's exact shape is left open: more than 20 of the 324 pixels must have its colour.
    for (int y = 6; y < 24; ++y)
        for (int x = 6; x < 24; ++x)
            tickPixels += near (im.getPixelAt (x, y), primary, 10) ? 1 : 0;
    EXPECT_GT (tickPixels, 20);
}

TEST_F (LookTest, ProgressBarBackgroundBarAndStripes)
{
    // ProgressBar keeps a reference to this variable, so it is declared first and outlives the
    // bar. The drawing calls below get their progress as an argument instead.
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    bar.setSize (200, 20);
    bar.setPercentageDisplay (false);
    const auto back = lnf->findColour (juce::ProgressBar::backgroundColourId);
    const auto fore = lnf->findColour (juce::ProgressBar::foregroundColourId);
    juce::Image im (juce::Image::ARGB, 200, 20, true);
    {
        juce::Graphics g (im);
        g.fillAll (backdrop);
        lnf->drawProgressBar (g, bar, 200, 20, 0.5, {});
    }
    // Half of 200 px puts the end of the bar at x 100, so 50 is within the filled part and 150
    // beyond it.
    EXPECT_TRUE (near (im.getPixelAt (50, 10), fore));
    EXPECT_TRUE (near (im.getPixelAt (150, 10), back));
    EXPECT_TRUE (near (im.getPixelAt (199, 0), backdrop, 4)); // rounded end, corner 10
    EXPECT_TRUE (near (im.getPixelAt (0, 0), fore));          // the bar itself is square

    // Progress outside 0 to 1 means that the amount is unknown; one value below the range and one
    // above it must both give stripes.
    for (double unknown : { -1.0, 1.5 })
    {
        juce::Image stripes (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (stripes);
        g.fillAll (backdrop);
        lnf->drawProgressBar (g, bar, 200, 20, unknown, {});
        // Counts the stripe colour, the foreground at 85 % over the background, along the middle
        // row. The limits of 60 and 140 out of 200 rule out an empty or a solid bar, yet leave
        // room for the stripes' position and soft edges.
        int foreCount = 0;
        for (int x = 0; x < 200; ++x)
            foreCount += near (stripes.getPixelAt (x, 10), back.overlaidWith (fore.withMultipliedAlpha (0.85f)), 6) ? 1 : 0;
        EXPECT_GT (foreCount, 60) << unknown;
        EXPECT_LT (foreCount, 140) << unknown;
    }
}

TEST_F (LookTest, TextEditorsUnderlineWhenTallOutlineWhenShortAndReadOnlyPlain)
{
    const auto bg = lnf->findColour (juce::TextEditor::backgroundColourId);
    const auto underline = theme (TC::controlSurface).brighter (0.1f);
    struct Case { int height; bool readOnly; juce::Colour bottom; };
    // 25 px is the smallest height here with an underline and 24 px has none, which pins the limit
    // between them. The 40 px editor is tall enough but read-only, so it stays plain.
    const Case cases[] = { { 25, false, underline }, { 24, false, bg }, { 40, true, bg } };
    for (auto& c : cases)
    {
        juce::TextEditor ed;
        ed.setReadOnly (c.readOnly);
        ed.setSize (100, c.height);
        auto im = looktest::render (ed);
        EXPECT_TRUE (near (im.getPixelAt (50, c.height - 1), c.bottom)) << c.height;
        // The row above the last is plain background in all cases, so the underline is one pixel
        // thick.
        EXPECT_TRUE (near (im.getPixelAt (50, c.height - 2), bg)) << c.height;
    }
}

TEST_F (LookTest, TabWidthsByBar)
{
    // The width asked for is that of tab 0. In the bottom panel six tabs share 900 px as 150 each,
    // while three would get 300 each and are held at 200. On another bar with four tabs, tab 0
    // gets 130 when tab 2 is current and 150 when tab 1 is.
    struct Case { const char* name; int tabs; int current; int width; int expected; };
    const Case cases[] = {
        { "BottomPanelContentTabs", 6, 0, 900, 150 }, { "BottomPanelContentTabs", 3, 0, 900, 200 },
        { "other", 4, 2, 900, 130 }, { "other", 4, 1, 900, 150 }, { "other", 2, 0, 900, 150 },
    };
    for (auto& c : cases)
    {
        juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
        bar.setName (c.name);
        bar.setSize (c.width, 30);
        for (int i = 0; i < c.tabs; ++i)
            bar.addTab ("Tab number " + juce::String (i), juce::Colours::grey, -1);
        // The current tab is chosen after the tabs are added, because an index can only select a
        // tab that exists.
        bar.setCurrentTabIndex (c.current, false);
        EXPECT_EQ (lnf->getTabButtonBestWidth (*bar.getTabButton (0), 30), c.expected) << c.name << " " << c.tabs;
    }
    juce::TabBarButton loose ("x", *std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop));
    EXPECT_EQ (lnf->getTabButtonBestWidth (loose, 30), 120);
}

TEST_F (LookTest, AlertsWidenForLongLinesAndMakeRoomForTheIcon)
{
    // Gives the width the stock JUCE look needs for the same message. The qualified call bypasses
    // the override under test, so the difference between the two widths is what this look adds.
    auto baseWidth = [this] (const juce::String& message) {
        std::unique_ptr<juce::AlertWindow> aw (lnf->LookAndFeel_V2::createAlertWindow ("Title", {}, "OK", {}, {},
                                                                                        juce::MessageBoxIconType::NoIcon, 1, nullptr));
        aw->addTextBlock (message);
        return aw->getWidth();
    };
    // 55 characters add nothing and 100 add 180 px, which is 4 px for each of the 45 beyond 55. At
    // that rate 200 characters would add 580 px, but the growth is 320.
    for (auto [chars, growth] : { std::pair<int, int> { 55, 0 }, { 100, 180 }, { 200, 320 } })
    {
        const auto message = juce::String::repeatedString ("a", chars);
        std::unique_ptr<juce::AlertWindow> aw (lnf->createAlertWindow ("Title", message, "OK", {}, {},
                                                                       juce::MessageBoxIconType::NoIcon, 1, nullptr));
        EXPECT_EQ (aw->getWidth() - baseWidth (message), growth) << chars;
        EXPECT_TRUE (aw->isAlwaysOnTop());
        for (auto* child : aw->getChildren())
        {
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
            {
                // A property that was never set reads as a void var, which converts to false, so
                // the look must have set it on the button.
                EXPECT_TRUE ((bool) b->getProperties()["HasFocus"]);
            }
        }
    }

    std::unique_ptr<juce::AlertWindow> info (lnf->createAlertWindow ("Title", "Short", "OK", {}, {},
                                                                     juce::MessageBoxIconType::InfoIcon, 1, nullptr));
    for (auto* child : info->getChildren())
    {
        if (auto* ed = dynamic_cast<juce::TextEditor*> (child); ed != nullptr && ed->isReadOnly())
        {
            // The icon is 80 px wide, so text that starts at 120 or further right stays clear of
            // it.
            EXPECT_GE (ed->getX(), 120);
        }
    }
    EXPECT_TRUE (lnf->getAlertIcon (juce::MessageBoxIconType::InfoIcon).isValid());
    EXPECT_EQ (lnf->getAlertIcon (juce::MessageBoxIconType::InfoIcon).getWidth(), 80);
}

TEST_F (LookTest, WindowButtonsTooltipsAndComboGeometry)
{
    // The last argument keeps the window off the desktop; it serves only as an argument to the
    // layout call.
    juce::DocumentWindow window ("w", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    juce::TextButton minimise, maximise, close;
    lnf->positionDocumentWindowButtons (window, 0, 0, 400, 26, &minimise, &maximise, &close, false);
    // The buttons are placed from the right: close covers 368 to 399 and leaves 1 px of the 400.
    // The others follow without gaps, 368 - 31 = 337 and 337 - 31 = 306.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (368, 0, 31, 26));
    EXPECT_EQ (maximise.getBounds(), juce::Rectangle<int> (337, 0, 31, 26));
    EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (306, 0, 31, 26));

    const juce::Rectangle<int> screen (0, 0, 1000, 800);
    // The variables are named after the pointer's side of the screen, and the tip opens towards
    // the other side. At x 900 it ends at least 12 px before the pointer; at x 100 it starts 24 px
    // after it. Likewise it hangs 6 px below a pointer at y 100 and ends 6 px above one at y 700.
    const auto right = lnf->getTooltipBounds ("tip", { 900, 100 }, screen);
    EXPECT_LE (right.getRight(), 900 - 12);
    EXPECT_EQ (right.getY(), 106);
    const auto left = lnf->getTooltipBounds ("tip", { 100, 700 }, screen);
    EXPECT_EQ (left.getX(), 124);
    EXPECT_EQ (left.getBottom(), 694);

    ComboBoxNoButton box;
    box.setSize (120, 20);
    juce::Label label;
    lnf->positionComboBoxText (box, label);
    // The label fills the box except for a 1 px margin, 120 - 2 by 20 - 2, so no width is set
    // aside for an arrow.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 118, 18));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 13.0f);
    EXPECT_EQ (lnf->getOptionsForComboBoxPopupMenu (box, label).getStandardItemHeight(), 18);
}

TEST_F (LookTest, TempoSliderPublishesItsThumb)
{
    TempoSlider slider;
    slider.setRange (0.5, 2.0);
    slider.setValue (1.0);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setSize (300, 40);
    // The image is not needed: drawing the slider is what makes the look store the thumb's bounds
    // and the track's position, so it has to come before the checks.
    looktest::render (slider);
    EXPECT_FLOAT_EQ (lnf->tempoThumbBounds.getWidth(), 14.0f);
    EXPECT_FLOAT_EQ (lnf->tempoThumbBounds.getHeight(), 12.0f);
    // The track starts where the thumb ends, so the thumb stands on top of the scale and does not
    // cover it.
    EXPECT_EQ (lnf->tempoTrackY, (int) lnf->tempoThumbBounds.getBottom());

    // The look hands over a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<juce::Label> box (lnf->createSliderTextBox (slider));
    EXPECT_EQ (box->getName(), "xxTempo");
}

TEST_F (LookTest, FontsAndLabelHelpers)
{
    // A height of 50 gives a 45 px font, nine tenths of it. The same share would be 9 for a height
    // of 10 and 180 for 200, and those come out as 12 and 100, the ends of the allowed range.
    EXPECT_FLOAT_EQ (makeMarkerLabelFont (10).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (makeMarkerLabelFont (50).getHeight(), 45.0f);
    EXPECT_FLOAT_EQ (makeMarkerLabelFont (200).getHeight(), 100.0f);
    EXPECT_FLOAT_EQ (makeDefaultLabelFont().getHeight(), 16.0f);
    ASSERT_NE (lnf->defaultTypeface, nullptr);
    ASSERT_NE (lnf->condensedTypeface, nullptr);
    ASSERT_NE (lnf->musicSymbolTypeface, nullptr);
    ASSERT_NE (lnf->scriptTypeface, nullptr);
    EXPECT_TRUE (lnf->performerIcon.isValid());
    EXPECT_TRUE (lnf->speakerIcon.isValid());
    EXPECT_EQ (lnf->defaultTypeface->getName(), "Roboto");

    const auto twoLines = layoutTooltipText ("first line\nsecond", juce::Colours::white);
    EXPECT_EQ (twoLines.getNumLines(), 2);
    // 300 characters are far too long for one line, so the layout has to wrap them within 400 px.
    const auto balanced = layoutTooltipText (juce::String::repeatedString ("word ", 60), juce::Colours::white);
    EXPECT_LE (balanced.getWidth(), 400.0f);
    EXPECT_GT (balanced.getNumLines(), 1);

    // A fixed seed makes std::rand give the same sequence on every run.
    std::srand (7);
    auto colours = makeDistinctRandomColours (juce::Colour (0xffff0000));
    ASSERT_EQ (colours.size(), 16u);
    for (auto c : colours)
    {
        EXPECT_EQ (c.getAlpha(), 0xff);
        // The base colour's red is 255, and averaging it with any other red value gives at least
        // 127.
        EXPECT_GE (c.getRed(), 127);
    }
    std::vector<juce::Colour> pastel;
    makeRandomLabelColours (*lnf, true, pastel);
    ASSERT_EQ (pastel.size(), 16u);
    // The darkest channel is tested, so all three must reach 0x66, 102 of 255, for a colour to
    // count as pastel.
    for (auto c : pastel)
        EXPECT_GE (std::min ({ c.getRed(), c.getGreen(), c.getBlue() }), 0x66);
}

TEST_F (LookTest, RotaryDialAndComboBoxesInTheToolBar)
{
    juce::Slider rotary (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    rotary.setSize (100, 60);
    // At its minimum the slider is drawn at position 0, which the check of the value arc below
    // relies on.
    rotary.setValue (rotary.getMinimum());
    const auto white = juce::Colours::white;
    auto im = looktest::render (rotary, white);
    // The dark ellipse spans x 2..98 and y 2..58; the knob (radius 21.84) is darker at its top.
    EXPECT_TRUE (near (im.getPixelAt (1, 30), white));
    EXPECT_TRUE (near (im.getPixelAt (4, 30), juce::Colour (0xff121212), 6));
    EXPECT_TRUE (near (im.getPixelAt (98, 30), white, 40));
    // 18 px above the centre is still inside the knob, whose edge is 21.84 px away.
    EXPECT_TRUE (near (im.getPixelAt (50, 30 - 18), juce::Colour (0xff2a2a2a), 12));
    // Position 0 draws no value arc: the dial ring at the right side shows only the faint track.
    const auto ring = im.getPixelAt (50 + 26, 30);
    // The sample is 26 px from the centre, about 4 px outside the knob and well inside the dark
    // ellipse, where a value arc would brighten it.
    EXPECT_LT (ring.getRed(), 0x60);

    // Any component in the control bar's role: the look draws no combo background inside it.
    struct InControlBar : juce::Component, LookRole::ControlBar {} bar;
    juce::ComboBox inBar, outside;
    bar.setSize (200, 40);
    bar.addAndMakeVisible (inBar);
    inBar.setBounds (0, 0, 120, 24);
    outside.setSize (120, 24);
    const auto backdrop2 = juce::Colour (0xff400000);
    // Both boxes have the same size and are sampled at their centre; only the parent differs, so
    // the missing background comes from the control bar's role.
    EXPECT_TRUE (near (looktest::render (inBar, backdrop2).getPixelAt (60, 12), backdrop2));
    EXPECT_FALSE (near (looktest::render (outside, backdrop2).getPixelAt (60, 12), backdrop2));
}

TEST_F (LookTest, DisabledTogglesAreDrawnAtHalfOpacity)
{
    juce::ToggleButton on ("Toggle");
    on.setSize (120, 30);
    on.setToggleState (true, juce::dontSendNotification);
    const auto black = juce::Colours::black;
    const auto enabledMark = looktest::render (on, black).getPixelAt (15, 15);
    on.setEnabled (false);
    const auto disabledMark = looktest::render (on, black).getPixelAt (15, 15);
    // The mark is first greyed, with 0x80 grey at 80 % over the primary colour, and then drawn at
    // half opacity. A channel of 255 becomes 51 + 102 = 153, and about 77 over black.
    const auto expected = theme (TC::controlPrimary).overlaidWith (juce::Colour (0xff808080).withAlpha ((juce::uint8) 0xcc));
    EXPECT_TRUE (near (disabledMark, black.overlaidWith (expected.withMultipliedAlpha (0.5f)), 12))
        << "enabled mark " << enabledMark.toDisplayString (true);
}

TEST_F (LookTest, MenuBarItemsAreTextWidthPlusBarHeight)
{
    juce::MenuBarComponent bar;
    bar.setSize (400, 24);
    const auto font = lnf->getMenuBarFont (bar, 0, "File");
    // The font comes from the look itself, so the test measures the text as the look does. A part
    // of a pixel is rounded up, then the bar's height of 24 and another 6 px are added.
    EXPECT_EQ (lnf->getMenuBarItemWidth (bar, 0, "File"), (int) std::ceil (font.getStringWidthFloat ("File")) + 24 + 6);
}
