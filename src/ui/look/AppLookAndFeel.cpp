/*
 * Paints the widgets of a JUCE application and holds the colours, typefaces and icons they are
 * painted with. The constructor fills the palette through applyTheme, then loads fonts and icons
 * from the embedded resources; applyTheme can run again with another table. JUCE components call
 * the draw methods, which look colours up at paint time, often through the component so that its
 * own setColour wins. Special widgets are recognised by LookRole casts, by component names such as
 * "xOutlined" or "xxTempo", and by the "HasFocus" property, so those strings tie the code that
 * sets them to the code that draws.
 */
#include "look/AppLookAndFeel.h"
#include "look/AppLnF_DocWindowButton.h"
#include "look/LookRoles.h"
#include "library/CoverColours.h"
#include "core/SongPackage.h"

#include <BinaryData.h>

using namespace juce;
using TC = ThemeColourTable;

namespace
{
    // A resource name that is not found yields a null pointer and no error, so users of the result
    // must allow for null, as getTextButtonFont does.
    Typeface::Ptr loadTypeface (const char* resourceName)
    {
        int size = 0;
        if (auto* data = BinaryData::getNamedResource (resourceName, size))
            return Typeface::createSystemTypefaceFor (data, (size_t) size);
        return {};
    }

    // Rasterises an SVG once, so that later painting costs an image draw and not a vector render.
    // An absent or unparsable resource gives a null Image, which drawAlertBox and
    // drawFileBrowserRow test with isValid before drawing.
    Image renderSvgIcon (const char* resourceName, int size)
    {
        int bytes = 0;
        auto* data = BinaryData::getNamedResource (resourceName, bytes);
        if (data == nullptr)
            return {};
        auto drawable = Drawable::createFromImageData (data, (size_t) bytes);
        if (drawable == nullptr)
            return {};
        // The last argument clears the pixels to transparent before drawing. With stretchToFit the
        // drawing fills the whole square, so an SVG that is not square comes out distorted.
        Image image (Image::ARGB, size, size, true);
        Graphics g (image);
        drawable->drawWithin (g, { 0.0f, 0.0f, (float) size, (float) size }, RectanglePlacement::stretchToFit, 1.0f);
        return image;
    }

    Font plainFont (float height) { return Font (height, Font::plain); }
    Font boldFont (float height) { return Font (height, Font::bold); }

    // Colour::withAlpha takes either a byte (0 to 255) or a float (0 to 1), and a plain int is
    // ambiguous between them; the cast selects the byte scale. The same cast is repeated wherever
    // withAlpha is called directly with a byte value.
    Colour withAlphaByte (Colour c, int alpha) { return c.withAlpha ((uint8) alpha); }

    // The match is exact and case-sensitive, so "Text" and "xText" are different styles, and
    // renaming a button changes how it is drawn.
    bool nameIs (const Component& c, const char* name) { return c.getName() == name; }

    // createAlertWindow sets this property on its buttons; a component without it counts as false.
    bool hasFocusProperty (const Component& c) { return (bool) c.getProperties().getWithDefault ("HasFocus", false); }

    // Gives the theme's focus colour to an enabled component that holds the keyboard focus itself;
    // the false argument leaves out focus held by a child. In the other cases the caller's
    // fallback comes back unchanged.
    Colour focusOrNone (const Component& c, Colour otherwise)
    {
        if (c.isEnabled() && c.hasKeyboardFocus (false))
            return c.findColour (TC::colourId (TC::groupTitle));
        return otherwise;
    }
}

//==============================================================================
AppLookAndFeel::AppLookAndFeel()
{
    // Runs first with no table, so that the colour ids, the two error colours included, hold
    // built-in values before a real theme is applied.
    applyTheme (nullptr);

    // A 14 by 12 pentagon pointing down, with its tip at (7, 12). drawLinearSlider relies on that
    // tip position when it moves a copy onto the track, so a change of shape needs a change of
    // offset there.
    tempoThumbShape.startNewSubPath (0.0f, 0.0f);
    tempoThumbShape.lineTo (14.0f, 0.0f);
    tempoThumbShape.lineTo (14.0f, 4.8f);
    tempoThumbShape.lineTo (7.0f, 12.0f);
    tempoThumbShape.lineTo (0.0f, 4.8f);
    tempoThumbShape.closeSubPath();

    mediumTypeface = loadTypeface ("RobotoMedium_ttf");
    condensedTypeface = loadTypeface ("RobotoCondensedRegular_ttf");
    defaultTypeface = mediumTypeface;
    musicSymbolTypeface = loadTypeface ("Euterpe_ttf");
    scriptTypeface = loadTypeface ("DancingScriptRegular_otf");
    chordTypeface = loadTypeface ("ChordSymbols_ttf");

    // The sizes match their use: 32 pixels for icons that are scaled down into list rows, 80 for
    // the alert icons, which drawAlertBox paints into an 80 by 80 square without rescaling.
    performerIcon = renderSvgIcon ("PerformerIcon_svg", 32);
    speakerIcon = renderSvgIcon ("SpeakerIcon_svg", 32);
    songFileIcon = renderSvgIcon ("SongFileIcon_svg", 32);
    audioFileIcon = renderSvgIcon ("AudioFileIcon_svg", 32);
    questionIcon = renderSvgIcon ("AlertQuestion_svg", 80);
    warningIcon = renderSvgIcon ("AlertWarning_svg", 80);
    infoIcon = renderSvgIcon ("AlertInfo_svg", 80);

    setDefaultSansSerifTypeface (mediumTypeface);
}

AppLookAndFeel::~AppLookAndFeel() = default;

// Cross-casts to the role interface, so a window counts as the main one by inheriting
// LookRole::MainWindow. A null pointer gives false.
bool AppLookAndFeel::isMainWindow (const Component* c)
{
    return dynamic_cast<const LookRole::MainWindow*> (c) != nullptr;
}

// NoIcon and unknown types give a null Image. So does an icon whose resource failed to load, hence
// the caller's isValid check.
Image AppLookAndFeel::getAlertIcon (MessageBoxIconType type) const
{
    switch (type)
    {
        case MessageBoxIconType::QuestionIcon: return questionIcon;
        case MessageBoxIconType::WarningIcon:  return warningIcon;
        case MessageBoxIconType::InfoIcon:     return infoIcon;
        case MessageBoxIconType::NoIcon:
        default:                               return {};
    }
}

//==============================================================================
void AppLookAndFeel::applyTheme (const ThemeColourTable* table)
{
    // A null table selects the built-in default for each entry. This loop has to come before the
    // mappings below, which are worked out from the theme's entries.
    for (int i = 0; i < TC::numColours; ++i)
        setColour (TC::colourId (i), Colour (table != nullptr ? (*table)[i] : TC::builtInDefault (i)));

    // A supplied table does not touch these two ids, so they keep whatever value they had before
    // the call.
    if (table == nullptr)
    {
        setColour (ownErrorColourId, Colour (0xffcf6679));
        setColour (ownOnErrorColourId, Colour (0xff000000));
    }

    // Stores a copy of one colour under several ids. Ids derived this way do not follow a later
    // setColour on the theme entry; applyTheme has to run again to refresh them.
    auto set = [this] (Colour c, std::initializer_list<int> ids)
    {
        for (auto id : ids)
            setColour (id, c);
    };

    const auto surface0 = theme (TC::surface0), surface1 = theme (TC::surface1), surface2 = theme (TC::surface2);
    const auto onSurface = theme (TC::onSurface), primary = theme (TC::controlPrimary), onPrimary = theme (TC::onPrimary);
    const auto controlSurface = theme (TC::controlSurface), onControl = theme (TC::onControl);
    const auto waveform = theme (TC::audioWaveform);

    set (surface0, { ResizableWindow::backgroundColourId, TabbedComponent::backgroundColourId });
    set (surface1, { ProgressBar::backgroundColourId, AlertWindow::backgroundColourId });
    // darker (0.4f) divides the channels by 1.4, so a channel of 70 becomes 50. brighter works on
    // the distance to white in the same way.
    set (surface1.darker (0.4f), { Slider::backgroundColourId, ScrollBar::backgroundColourId });
    set (surface2, { SidePanel::backgroundColour });
    set (onSurface, { SidePanel::titleTextColour, Label::textColourId, Label::textWhenEditingColourId,
                      TextButton::textColourOffId, TextButton::textColourOnId, ToggleButton::textColourId,
                      ComboBox::textColourId, ComboBox::arrowColourId, PropertyComponent::labelTextColourId });
    set (onSurface.darker (0.2f), { SidePanel::dismissButtonNormalColour });
    set (onSurface.darker (0.6f), { SidePanel::dismissButtonOverColour });
    set (primary, { HyperlinkButton::textColourId, CaretComponent::caretColourId, TextButton::buttonOnColourId,
                    ToggleButton::tickColourId, ComboBox::buttonColourId, Slider::rotarySliderFillColourId,
                    TreeView::dragAndDropIndicatorColourId, ScrollBar::thumbColourId, ProgressBar::foregroundColourId,
                    AlertWindow::textColourId, FileBrowserComponent::currentPathBoxArrowColourId });
    // Alpha 0xbf is 191 of 255, about 75 %, so what lies under a highlight still shows through.
    // Further down 0x66 gives 40 % and 0x4c about 30 %.
    set (withAlphaByte (primary, 0xbf), { TextEditor::highlightColourId, Slider::textBoxHighlightColourId,
                                          PopupMenu::highlightedBackgroundColourId,
                                          DirectoryContentsDisplayComponent::highlightColourId });
    set (withAlphaByte (primary, 0x66), { TextButton::buttonColourId });
    set (withAlphaByte (primary, 0x4c), { TreeView::selectedItemBackgroundColourId, 0x1000440 /* LassoComponent::lassoFillColourId */ });
    set (primary.brighter (0.2f), { Slider::thumbColourId });
    set (primary.darker (0.5f), { Slider::trackColourId, Slider::rotarySliderOutlineColourId, ScrollBar::trackColourId });
    set (onPrimary, { TextEditor::highlightedTextColourId, PopupMenu::highlightedTextColourId, TreeView::linesColourId,
                      DirectoryContentsDisplayComponent::highlightedTextColourId });
    set (withAlphaByte (onPrimary, 0xbf), { PopupMenu::headerTextColourId });
    set (controlSurface, { TextEditor::backgroundColourId, ComboBox::backgroundColourId, Slider::textBoxBackgroundColourId,
                           PropertyComponent::backgroundColourId, TextPropertyComponent::backgroundColourId,
                           BooleanPropertyComponent::backgroundColourId, TreeView::backgroundColourId,
                           TreeView::oddItemsColourId, TreeView::evenItemsColourId, ListBox::backgroundColourId,
                           KeyMappingEditorComponent::backgroundColourId,
                           FileBrowserComponent::currentPathBoxBackgroundColourId,
                           FileBrowserComponent::filenameBoxBackgroundColourId });
    set (onControl, { TextEditor::textColourId, Slider::textBoxTextColourId, TextPropertyComponent::textColourId,
                      ListBox::textColourId, DirectoryContentsDisplayComponent::textColourId,
                      KeyMappingEditorComponent::textColourId, FileBrowserComponent::currentPathBoxTextColourId,
                      FileBrowserComponent::filenameBoxTextColourId });
    set (theme (TC::groupTitle), { TextEditor::focusedOutlineColourId, ComboBox::focusedOutlineColourId,
                                   GroupComponent::outlineColourId, GroupComponent::textColourId });
    set (theme (TC::menuSurface), { PopupMenu::backgroundColourId });
    set (theme (TC::onMenu), { PopupMenu::textColourId });
    set (theme (TC::tooltipSurface), { TooltipWindow::backgroundColourId, BubbleComponent::backgroundColourId });
    set (theme (TC::onTooltip), { TooltipWindow::textColourId });
    set (theme (TC::outline), { TooltipWindow::outlineColourId, BubbleComponent::outlineColourId,
                                AlertWindow::outlineColourId });
    // Fully transparent outlines switch off the borders JUCE would draw; the methods below paint
    // their own focus marks and edges instead.
    set (Colour (0x00000000), { SidePanel::shadowBaseColour, TextEditor::outlineColourId, ComboBox::outlineColourId,
                                Slider::textBoxOutlineColourId, TextPropertyComponent::outlineColourId,
                                BooleanPropertyComponent::outlineColourId, ListBox::outlineColourId,
                                TabbedComponent::outlineColourId });
    set (Colour (0xffffffff), { DocumentWindow::textColourId });
    set (Colour (0xff808080), { ToggleButton::tickDisabledColourId });
    set (Colour (0xffd097f7), { MidiKeyboardComponent::mouseOverKeyOverlayColourId });
    set (Colour (0xffbd73ef), { MidiKeyboardComponent::keyDownOverlayColourId });

    // The program's own views.
    set (waveform, { overviewWaveformColourId, waveformOverlayColourId });
    // From here on most values are fixed and stay the same whichever theme is applied, so they
    // have to remain legible on light and dark surfaces alike.
    setColour (overviewLensColourId, Colour (0xff00ff00));
    setColour (0x2310003, Colour (0x00000000));
    setColour (loopRegionColourId, Colour (0xffffd700));
    setColour (0x2310006, Colour (0xff000000));
    setColour (0x2310007, Colour (0xffff0000));
    setColour (waveformShadingColourId, Colour (0x66484848));
    setColour (secondLoopHandlesColourId, Colour (0xffc4a500));
    setColour (0x231000a, Colour (0xffffffff));
    setColour (barGridHighlight1ColourId, Colour (0xffffa500));
    setColour (barGridHighlight2ColourId, Colour (0xffff4500));

    // One row per track kind, in the order of bases below; the two arrays must be kept in step.
    const uint32_t groups[4][4] = { { 0xffffffff, 0xff000000, 0xffffa500, 0xff000000 },
                                    { 0xffe1dfdf, 0xff000000, 0xffffa500, 0xffffffff },
                                    { 0xfff2f3eb, 0xfff2f3eb, 0xffffa500, 0xff000000 },
                                    { 0xffb8d6eb, 0xff224863, 0xffe3e754, 0xffffffff } };
    const int bases[4] = { sectionTrackColourBase, chordTrackColourBase, timeSignatureTrackColourBase, noteTrackColourBase };
    for (int g = 0; g < 4; ++g)
    {
        // The base id takes the surface colour and the next four ids take the row's values. For g
        // = 1 and slot = 3, chordTrackColourBase + 3 becomes groups[1][2], which is 0xffffa500.
        // The track bases must therefore lie at least five ids apart.
        setColour (bases[g], surface0);
        for (int slot = 1; slot <= 4; ++slot)
            setColour (bases[g] + slot, Colour (groups[g][slot - 1]));
    }

    setColour (displayDimColourId, theme (TC::onDisplayScreen));
    setColour (displayTextColourId, onSurface);
    setColour (ownSurface2ColourId, surface2);
}

// Common state look for buttons, toggles, combo boxes, tabs and tool bar items: a thin veil of the
// tint over the base colour. Disabled wins over pressed, and pressed wins over highlighted.
Colour AppLookAndFeel::stateTint (Colour base, Colour tint, bool enabled, bool highlighted, bool pressed)
{
    // The veil is about 8 % at rest (0x14), 16 % under the mouse (0x29) and 4 % while pressed
    // (0x0a), so pressing makes a hovered control drop back towards its base. White over a black
    // base gives a grey of about 20 at rest. The disabled veil is grey at 30 % and ignores the
    // tint.
    const auto t = ! enabled ? Colour (0xff808080).withAlpha ((uint8) 0x4c)
                             : tint.withAlpha ((uint8) (pressed ? 0x0a : highlighted ? 0x29 : 0x14));
    return base.overlaidWith (t);
}

//==============================================================================
// Shared drawing functions

void AppLookAndFeel::drawLinearProgressBar (Graphics& g, ProgressBar& bar, int width, int height, double progress,
                                            const String& text)
{
    const auto background = bar.findColour (ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (ProgressBar::foregroundColourId);
    const auto W = (float) bar.getWidth(), H = (float) bar.getHeight();

    g.setColour (background);
    // The radius is half the height cut down to whole pixels, which gives round ends: a bar 15
    // high gets a radius of 7.
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, (float) (int) (H / 2.0f));

    // Progress from 0 to 1 is drawn as a filled share of the width. A value outside that range
    // means the amount is unknown and selects the moving stripes, which need a non-empty area
    // because their period, 2 * height, is used as a divisor.
    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour (foreground);
        g.fillRect (Rectangle<float> (0.0f, 0.0f, W * (float) progress, H));
    }
    else if (width > 0 && height > 0)
    {
        // The pattern repeats every 2 * height pixels and shifts by one pixel per 15 ms. For a
        // height of 20 the period is 40 pixels, so the stripes are back where they began after 600
        // ms. The clock supplies the phase, so no state is kept between paints.
        const int s = 2 * height;
        const int p = (int) ((Time::getMillisecondCounter() / 15) % (uint32) s);
        Path stripes;
        // Starting at -p and running one period past the right edge keeps both ends covered
        // whatever the phase. The slanted stripes are half a period wide, leaving equal gaps.
        for (int x = -p; x < width + s; x += s)
            stripes.addQuadrilateral ((float) x, 0.0f, (float) x + (float) s / 2.0f, 0.0f, (float) x, (float) height,
                                      (float) x - (float) s / 2.0f, (float) height);

        g.setColour (foreground.withMultipliedAlpha (0.85f));
        g.fillPath (stripes);
    }

    if (text.isNotEmpty())
    {
        // The text may lie over filled and unfilled parts at once, so its colour has to stand out
        // from both.
        g.setColour (Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.8f);
        g.drawText (text, 0, 0, width, height, Justification::centred, false);
    }
}

// depth places the end of the gradient as a multiple of the height: 1 ends at the bottom edge, 2
// ends at twice the height, so just the first, flatter half is seen.
void AppLookAndFeel::fillSurfaceGradient (Graphics& g, Rectangle<int> area, float depth)
{
    const auto base = theme (TC::surface2);
    // The gradient is built from the width and height alone, so area is expected to start at (0,
    // 0), as it does in drawGroupComponentOutline.
    g.setGradientFill (ColourGradient (base.brighter (0.1f), (float) area.getWidth() / 2.0f, 0.0f, base.darker (0.05f),
                                       0.55f * (float) area.getWidth(), depth * (float) area.getHeight(), false));
    g.fillRect (area);
}

// getTooltipBounds measures with this layout and drawTooltip paints with it. Both must go through
// here, or the text would no longer fit the window sized for it. The colour has no effect on the
// size.
TextLayout layoutTooltipText (const String& text, Colour colour)
{
    AttributedString s;
    s.setJustification (Justification::centred);
    s.setWordWrap (AttributedString::byWord);
    s.append (text, Font (15.0f, Font::bold), colour);

    TextLayout tl;
    // Text with its own line breaks keeps them and is wrapped at 400 pixels; other text is wrapped
    // into lines of similar length, which avoids a last line of one word.
    if (text.containsChar ('\n'))
        tl.createLayout (s, 400.0f);
    else
        tl.createLayoutWithBalancedLineLengths (s, 400.0f);
    return tl;
}

// getTabButtonBestWidth measures with this font and drawTabButton draws low tabs with it, so a
// change here alters both tab widths and label text.
Font makeDefaultLabelFont()
{
    return Font (Font::getDefaultSansSerifFontName(), "Regular", 16.0f);
}

// Nine tenths of the track height, kept between 12 and 100: a track of 10 gives 12, one of 40
// gives 36, and one of 120 gives 100.
Font makeMarkerLabelFont (int trackHeight)
{
    const float h = 0.9f * (float) trackHeight;
    return Font (h < 12.0f ? 12.0f : jmin (h, 100.0f), Font::plain);
}

// Returns the same label so that calls can be chained. With a null owner the label is styled but
// stays unattached, and the caller has to position it.
Label& setupAttachedLabel (Label& label, Component* owner, bool onLeft)
{
    label.setFont (makeDefaultLabelFont());
    label.setJustificationType (Justification::centredLeft);
    label.setEditable (false, false, false);
    if (owner != nullptr)
        label.attachToComponent (owner, onLeft);
    return label;
}

// The caller owns the returned button.
DrawableButton* createDropDownArrowButton()
{
    auto* button = new DrawableButton ("dwn", DrawableButton::ImageOnButtonBackground);
    Path chevron;
    chevron.addLineSegment ({ 0.1f, 0.3f, 0.5f, 0.8f }, 0.15f);
    chevron.addLineSegment ({ 0.9f, 0.3f, 0.5f, 0.8f }, 0.15f);
    DrawablePath image;
    image.setPath (chevron);
    // The colour is read while the button has no parent, so it comes from the default
    // look-and-feel. It is baked into the image and does not follow a later theme change.
    image.setFill (button->findColour (TextButton::textColourOffId));
    // setImages makes its own copy of the drawable, so the local image may go out of scope.
    button->setImages (&image);
    return button;
}

// Returns 16 opaque colours scattered around the seed, accepting a random candidate if it is far
// enough from those already chosen. The values come from std::rand, so the list depends on the
// state of that generator and differs between calls.
std::vector<Colour> makeDistinctRandomColours (Colour seed)
{
    const float base[3] = { seed.getRed() / 256.0f - 0.5f, seed.getGreen() / 256.0f - 0.5f,
                            seed.getBlue() / 256.0f - 0.5f };
    float minDistance = 0.2f;
    int counter = 0;
    std::vector<Colour> list;

    while (list.size() < 16)
    {
        // After 100 candidates, accepted or not, the required distance is halved: 0.2, then 0.1,
        // then 0.05. Without this the search might not end when the clamped candidates crowd
        // together and no room is left at the wider spacing.
        if (counter > 99)
        {
            counter = 0;
            minDistance /= 2.0f;
        }
        else
        {
            ++counter;
        }

        int ch[3];
        for (int i = 0; i < 3; ++i)
        {
            const double r = (double) std::rand() * std::ldexp (1.0, -30);
            // The sum can fall outside the channel range, so it is clamped before the narrowing
            // cast to a byte, which would otherwise wrap round.
            ch[i] = jlimit (0, 255, (int) ((r + base[i]) * 256.0));
        }
        const auto candidate = Colour ((uint8) ch[0], (uint8) ch[1], (uint8) ch[2], (uint8) 0xff);

        bool accepted = true;
        // Straight-line distance in RGB with channels scaled to below 1. At 0.2, two colours that
        // differ in a single channel must lie at least 52 steps apart.
        for (auto& c : list)
        {
            const float dr = (candidate.getRed() - c.getRed()) / 256.0f;
            const float dg = (candidate.getGreen() - c.getGreen()) / 256.0f;
            const float db = (candidate.getBlue() - c.getBlue()) / 256.0f;
            if (std::sqrt (dr * dr + dg * dg + db * db) < minDistance)
            {
                accepted = false;
                break;
            }
        }
        if (accepted)
            list.push_back (candidate);
    }
    return list;
}

// Replaces the contents of out. The pastel form lays 40 % white over the colours, the same veil
// that coverPaletteChanged uses for scheme 3.
void makeRandomLabelColours (const LookAndFeel& lookAndFeel, bool pastel, std::vector<Colour>& out)
{
    const auto seed = lookAndFeel.findColour (TC::colourId (TC::audioWaveform)).brighter (0.4f);
    out = makeDistinctRandomColours (seed);
    if (pastel)
        for (auto& c : out)
            c = c.overlaidWith (Colours::white.withAlpha ((uint8) 0x66));
}

// The palette is stored before the early return, so coverPalette is up to date even while a marker
// scheme that does not use it is selected.
void AppLookAndFeel::coverPaletteChanged (const std::vector<Colour>& palette)
{
    coverPalette = palette;
    if (markerColourScheme != 2 && markerColourScheme != 3)
        return;

    // Uses the saturation ratio (hi - lo) / hi. For (200, 150, 120) it is 80 / 200 = 0.4, so the
    // colour is washed out; (200, 80, 60) gives 0.7 and passes. Black is caught first, which also
    // avoids dividing by zero.
    auto isWashedOut = [] (Colour c)
    {
        const int hi = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
        const int lo = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
        return hi == 0 || (double) (hi - lo) / hi < 0.5;
    };

    labelColours = palette;
    // With no cover colours, scheme 2 generates plain random colours and scheme 3 pastel ones.
    // Both then pass through the correction below like a real palette.
    if (labelColours.empty())
    {
        if (markerColourScheme == 2)
            labelColours = makeDistinctRandomColours (lighterStep (findColour (TC::colourId (TC::audioWaveform))));
        else
            makeRandomLabelColours (*this, true, labelColours);
    }
    // Dull colours are strengthened in place, so the count and order of the labels stay as they
    // were. Scheme 3 whitens after the boost, since doing it before would have the boost undo the
    // pastel look.
    for (auto& c : labelColours)
        if (isWashedOut (c))
        {
            c = c.withMultipliedSaturation (1.4f).withMultipliedBrightness (1.5f);
            if (markerColourScheme == 3)
                c = c.overlaidWith (Colours::white.withAlpha ((uint8) 0x66));
        }
}

//==============================================================================
// Buttons and toggles

Font AppLookAndFeel::getTextButtonFont (TextButton&, int buttonHeight)
{
    // Falls back to JUCE's default font when the embedded typeface could not be loaded.
    Font f (defaultTypeface != nullptr ? Font (defaultTypeface) : Font());
    // Six tenths of the button height, at most 16: a height of 20 gives 12, and 30 gives 16
    // instead of 18. drawButtonText uses the same method, so text measured with this font matches
    // what is painted.
    f.setHeight (jmin (0.6f * (float) buttonHeight, 16.0f));
    f.setExtraKerningFactor (0.05f);
    return f;
}

// The component name selects the style. "Outlined" and "Text" buttons show a fill just while
// hovered or pressed, and names beginning with x take their colours from the button's own
// TextButton ids instead of the theme.
void AppLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour&, bool highlighted, bool pressed)
{
    // Buttons inside a property row get square corners so that they sit flush with the row.
    const float corner = button.findParentComponentOfClass<PropertyComponent>() != nullptr ? 0.0f : 4.0f;
    const auto area = Rectangle<float> (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight());

    const bool outlined = nameIs (button, "Outlined") || nameIs (button, "xOutlined");
    const bool textual = nameIs (button, "Text") || nameIs (button, "xText");
    const bool ownColours = nameIs (button, "x") || nameIs (button, "xOutlined") || nameIs (button, "xText");
    // A focus outline is opt-in, by the name "OnDlg" or by the "HasFocus" property that
    // createAlertWindow sets. Names with their own colours are excluded further down.
    const bool focusable = nameIs (button, "OnDlg") || hasFocusProperty (button);
    const bool enabled = button.isEnabled();
    const bool toggled = button.getToggleState();

    // Looked up through the button, so a setColour on the button itself overrides the theme.
    const auto tinted = stateTint (button.findColour (TC::colourId (TC::surface2)),
                                   button.findColour (TC::colourId (TC::controlPrimary)), enabled, highlighted, pressed);
    Colour fill;
    if (ownColours)
        fill = toggled ? button.findColour (TextButton::buttonOnColourId)
                       : nameIs (button, "xOutlined") ? button.findColour (TextButton::buttonColourId) : tinted;
    else
        fill = (toggled && ! textual) ? button.findColour (TC::colourId (TC::controlPrimary)) : tinted;

    Colour outline (0x00000000);
    if (! ownColours && focusable)
        outline = focusOrNone (button, outline);

    if (! enabled)
    {
        // Grey follows the brightest channel of the fill, limited to 0.2 to 0.7: a maximum of 102
        // gives 0.4, and 230 gives 0.7. The limits keep a disabled button from turning black or
        // white.
        const float brightness = jlimit (0.2f, 0.7f, jmax (fill.getRed(), fill.getGreen(), fill.getBlue()) / 255.0f);
        fill = Colour::greyLevel (brightness);
        outline = Colour (0x00000000);
    }

    // Uses the state flags and not the fill colour, so a toggled "Outlined" button at rest has no
    // fill.
    const bool paintFill = pressed || highlighted || ! (outlined || textual);
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();

    if (! left && ! right)
    {
        if (paintFill)
        {
            g.setColour (fill);
            g.fillRoundedRectangle (area, corner);
        }
        // Text buttons stop here unless JUCE's focus outline is enabled for them. For the others
        // the outline colour is often transparent, and drawing it then changes nothing.
        if (textual && ! button.hasFocusOutline())
            return;
        g.setColour (outline);
        g.drawRoundedRectangle (area, corner, 2.0f);
        return;
    }

    Path path;
    // For buttons joined in a row, the corners on a connected side stay square so that neighbours
    // meet without a notch. The flags are in the order top left, top right, bottom left, bottom
    // right.
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                              ! left, ! right, ! left, ! right);
    if (paintFill)
    {
        g.setColour (fill);
        g.fillPath (path);
    }
    g.setColour (outline);
    g.strokePath (path, PathStrokeType (2.0f, PathStrokeType::mitered, PathStrokeType::butt));
}

void AppLookAndFeel::drawButtonText (Graphics& g, TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto onColour = button.findColour (TextButton::buttonOnColourId);
    Colour colour;
    if (! button.isEnabled())
    {
        // The mean of the three channels on a scale of 0 to 1, as 765 is 3 * 255: (255, 128, 0)
        // gives 383 / 765, about 0.5. The disabled text is then a darkened grey of that level.
        const float mean = jmin (1.0f, (onColour.getRed() + onColour.getGreen() + onColour.getBlue()) / 765.0f);
        colour = Colour::greyLevel (mean).darker (0.3f).withAlpha ((uint8) 0xff);
    }
    else if (button.getToggleState())
        colour = nameIs (button, "Text") ? onColour.darker (0.4f) : button.findColour (TC::colourId (TC::surface2));
    else
        colour = (nameIs (button, "x") || nameIs (button, "xOutlined")) ? button.findColour (TextButton::textColourOffId)
                                                                        : onColour;
    g.setColour (colour);

    // Margins shrink with the button: a width of 20 leaves 2 pixels on each side, and 30 or more
    // leaves 3. The jmax calls below keep the text area from going negative.
    const int dx = jmin (button.getWidth() / 10, 3), dy = jmin (button.getHeight() / 6, 3);
    // Captions are shown in capitals unless the button's name, not its text, contains "-noUp-".
    // Use that marker where upper case would change the meaning.
    const auto text = button.getName().contains ("-noUp-") ? button.getButtonText() : button.getButtonText().toUpperCase();
    g.drawFittedText (text, dx, dy, jmax (0, button.getWidth() - 2 * dx), jmax (0, button.getHeight() - 2 * dy),
                      Justification::centred, 3);
}

void AppLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& toggle, bool highlighted, bool pressed)
{
    const bool enabled = toggle.isEnabled();
    // Everything of a disabled toggle is drawn at half opacity.
    if (! enabled)
        g.beginTransparencyLayer (0.5f);
    // The layer opened for a disabled toggle has to be closed exactly once, so a new early return
    // in this method must call endLayer first.
    const auto endLayer = [&g, enabled] { if (! enabled) g.endTransparencyLayer(); };

    auto* parent = toggle.getParentComponent();
    const bool inProperty = dynamic_cast<BooleanPropertyComponent*> (parent) != nullptr
                            || dynamic_cast<MultiChoicePropertyComponent*> (parent) != nullptr;
    // s is the side of the square that holds the mark: 25 in property rows, otherwise the full
    // height. With text, the mark's column takes at most a third of the width; without text it
    // takes it all and dx centres the mark. A toggle 200 by 24 with text gives s = 24, bw = 24 and
    // dx = 0.
    const int s = inProperty ? 25 : toggle.getHeight();
    const bool hasText = toggle.getButtonText().isNotEmpty();
    const int bw = hasText ? jmin (toggle.getWidth() / 3, s) : toggle.getWidth();
    const int dx = (bw - s) / 2, dy = (toggle.getHeight() - s) / 2;
    const bool radio = toggle.getRadioGroupId() != 0;
    const auto tickOutline = toggle.findColour (ToggleButton::tickDisabledColourId);

    g.setColour (stateTint (toggle.findColour (TC::colourId (TC::surface2)),
                            toggle.findColour (TC::colourId (TC::controlPrimary)), enabled, highlighted, pressed));
    if (radio)
    {
        // Inset by 6 pixels on each side, and empty once s is 12 or less, so the size cannot go
        // negative. For s = 24 the ring is 12 across, and the dot drawn later is 8 across with an
        // 8 pixel inset, so both share a centre.
        const float d = s - 8 > 4 ? (float) (s - 12) : 0.0f;
        const Rectangle<float> r ((float) dx + 6.0f, (float) dy + 6.0f, d, d);
        g.fillEllipse (r);
        g.setColour (tickOutline);
        g.drawEllipse (r, 1.0f);
    }
    else
    {
        const float m = (float) jmax (0, s - 8);
        const Rectangle<float> r ((float) dx + 4.0f, (float) dy + 4.0f, m, m);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (tickOutline);
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }

    if (toggle.getToggleState())
    {
        auto mark = toggle.findColour (TC::colourId (TC::controlPrimary));
        if (! enabled)
            mark = mark.overlaidWith (Colour (0xff808080).withAlpha ((uint8) 0xcc));
        g.setColour (mark);
        if (radio)
        {
            const float e = s - 8 > 8 ? (float) (s - 16) : 0.0f;
            g.fillEllipse ((float) dx + 8.0f, (float) dy + 8.0f, e, e);
        }
        else if (s - 12 > 0)
        {
            auto tick = getTickShape (0.75f);
            const float d = (float) (s - 12);
            g.fillPath (tick, tick.getTransformToScaleToFit ({ (float) dx + 6.0f, (float) dy + 6.0f, d, d }, false));
        }
    }

    if (hasText)
    {
        g.setFont (jmin (0.75f * (float) toggle.getHeight(), 15.0f));
        // Property rows take the primary colour from this look-and-feel; other toggles use their
        // own label colour.
        auto colour = inProperty ? findColour (TC::colourId (TC::controlPrimary)) : toggle.findColour (Label::textColourId);
        if (! inProperty && ! enabled)
            colour = colour.withMultipliedAlpha (0.5f);
        g.setColour (colour);
        const int tw = toggle.getWidth() - bw;
        const int inset = jmin (tw, 5);
        g.drawFittedText (toggle.getButtonText(), bw + inset, 0, tw - inset, toggle.getHeight(),
                          Justification::centredLeft, 2);
    }
    endLayer();
}

//==============================================================================
// Sliders, labels and text editors

void AppLookAndFeel::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, const Slider::SliderStyle style,
                                       Slider& slider)
{
    const bool horizontal = slider.isHorizontal();
    const bool enabled = slider.isEnabled();
    // The track is a quarter of the slider's thickness, at most 6 pixels: a slider 16 high gets 4,
    // and one of 24 or more gets 6.
    const float tw = jmin (6.0f, horizontal ? (float) height * 0.25f : (float) width * 0.25f);
    // A vertical slider starts at the bottom and ends at the top, so the value track grows upwards
    // with the value.
    const Point<float> start (horizontal ? (float) x : (float) x + (float) width * 0.5f,
                              horizontal ? (float) y + (float) height * 0.5f : (float) (y + height));
    const Point<float> end (horizontal ? (float) (x + width) : start.x, horizontal ? start.y : (float) y);
    const PathStrokeType stroke (tw, PathStrokeType::curved, PathStrokeType::rounded);

    // Tempo sliders have their own drawing and leave the method at the end of this block. It is
    // laid out for a horizontal slider: the value line ends at sliderPos on the x axis, and a
    // vertical one would get no scale because its length is 0.
    if (dynamic_cast<LookRole::TempoSlider*> (&slider) != nullptr)
    {
        const float y0 = (float) y + (float) height / 2.0f;
        Path track;
        track.startNewSubPath (start);
        track.lineTo (end);
        g.setColour (slider.findColour (Slider::backgroundColourId));
        g.strokePath (track, stroke);

        const auto trackColour = slider.findColour (Slider::trackColourId);
        const auto mid = start + (end - start) * 0.5f;
        g.setGradientFill (ColourGradient (trackColour.darker (1.9f), start, trackColour.brighter (0.2f), mid, false));
        Path value;
        value.startNewSubPath (start);
        value.lineTo (sliderPos, y0);
        g.strokePath (value, stroke);

        g.setColour (findColour (TC::colourId (TC::onSurface)));
        g.setFont (2.0f * tw + 1.0f);
        const double mn = slider.getMinimum(), mx = slider.getMaximum();
        // One tick per 0.1 of the value range. A range from 0.5 to 1.5 gives n = 10 intervals
        // spread over the track.
        const int n = (int) ((mx - mn) * 10.0);
        const float length = end.x - start.x;
        if (length > 0.0f)
        {
            const float step = n > 0 ? length / (float) n : 0.0f;
            float tickX = (float) x;
            for (int i = 0; tickX <= end.x; ++i, tickX += step)
            {
                const int tx = (int) tickX;
                g.fillRect (Rectangle<float> ((float) tx, y0, 1.0f, (i % 2 == 0) ? 5.0f : 10.0f));
                if (i % 2 == 1)
                {
                    // Odd ticks are longer and carry a number. With a minimum of 0.5, i = 1 gives
                    // (50 + 10) * 0.01 = 0.6, then come 0.8, 1.0, 1.2 and 1.4. Counting in whole
                    // hundredths keeps rounding errors from building up along the scale.
                    const float v = (float) (((int) (mn * 100.0) + 10 * i) * 0.01);
                    g.drawText (String (v), Rectangle<float> (tickX - 25.0f, y0 + 9.0f, 50.0f, 3.0f * tw),
                                Justification::centred, false);
                }
                // With no intervals the step is 0 and tickX would stay put, so the loop has to be
                // left after the first tick.
                if (n == 0)
                    break;
            }
        }

        // Works on a copy, because the transform would otherwise move the stored shape further at
        // each paint. Subtracting (7, 12), the position of the tip, puts the tip on the track at
        // sliderPos.
        auto thumb = tempoThumbShape;
        thumb.applyTransform (AffineTransform::translation (sliderPos - 7.0f, y0 - 12.0f));
        g.setColour (slider.findColour (Slider::thumbColourId));
        g.fillPath (thumb);
        // Painting also records where the thumb and track ended up. The values describe the
        // TempoSlider painted last, so they are stale until the first paint and shared if there
        // are several such sliders.
        tempoThumbBounds = thumb.getBounds();
        tempoTrackY = (int) y0;
        return;
    }

    auto dim = [enabled] (Colour c) { return enabled ? c : c.withMultipliedAlpha (0.5f); };

    if (slider.isBar())
    {
        g.setColour (dim (slider.findColour (Slider::trackColourId)));
        // A vertical bar is filled from sliderPos down to the bottom edge. With y = 2, height =
        // 100 and sliderPos = 42 the fill is 60 high and ends at 102, which is y + height.
        g.fillRect (horizontal ? Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f)
                               : Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f,
                                                   (float) y + ((float) height - sliderPos)));
        return;
    }

    const bool twoVal = style == Slider::TwoValueVertical || style == Slider::TwoValueHorizontal;
    const bool threeVal = style == Slider::ThreeValueVertical || style == Slider::ThreeValueHorizontal;

    Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (slider.findColour (Slider::backgroundColourId));
    g.strokePath (background, stroke);

    Point<float> minPoint, maxPoint, thumbPoint;
    if (twoVal || threeVal)
    {
        minPoint = { horizontal ? minSliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : minSliderPos };
        if (threeVal)
            thumbPoint = { horizontal ? sliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : sliderPos };
        maxPoint = { horizontal ? maxSliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : maxSliderPos };
    }
    else
    {
        minPoint = start;
        maxPoint = { horizontal ? sliderPos : (float) x + (float) width * 0.5f,
                     horizontal ? (float) y + (float) height * 0.5f : sliderPos };
    }

    Path valueTrack;
    valueTrack.startNewSubPath (minPoint);
    // A three-value slider is filled from the minimum to the current value, a two-value one from
    // minimum to maximum, and the rest from the start of the track to the thumb.
    valueTrack.lineTo (threeVal ? thumbPoint : maxPoint);
    g.setColour (dim (slider.findColour (Slider::trackColourId)));
    g.strokePath (valueTrack, stroke);

    const auto thumbColour = dim (slider.findColour (Slider::thumbColourId));
    // Two-value sliders have no current value, so they get no round thumb, just the two pointers
    // below.
    if (! twoVal)
    {
        const auto thumbWidth = (float) getSliderThumbRadius (slider);
        g.setColour (thumbColour);
        g.fillEllipse (Rectangle<float> (thumbWidth, thumbWidth).withCentre (threeVal ? thumbPoint : maxPoint));
    }

    if (twoVal || threeVal)
    {
        const float sr = jmin (tw, (horizontal ? (float) height : (float) width) * 0.4f);
        if (horizontal)
        {
            // The minimum pointer sits above the track and the maximum one below, so they remain
            // distinguishable when both values meet. For a height of 40 and tw = 6 they cover 8 to
            // 20 and 20 to 32. The limits keep them inside the slider when it is thin.
            drawPointer (g, minSliderPos - sr, jmax (0.0f, (float) y + (float) height * 0.5f - tw * 2.0f), tw * 2.0f,
                         thumbColour, 2);
            drawPointer (g, maxSliderPos - tw, jmin ((float) (y + height) - tw * 2.0f, (float) y + (float) height * 0.5f),
                         tw * 2.0f, thumbColour, 4);
        }
        else
        {
            drawPointer (g, jmax (0.0f, (float) x + (float) width * 0.5f - tw * 2.0f), minSliderPos - tw, tw * 2.0f,
                         thumbColour, 1);
            drawPointer (g, jmin ((float) (x + width) - tw * 2.0f, (float) x + (float) width * 0.5f), maxSliderPos - sr,
                         tw * 2.0f, thumbColour, 3);
        }
    }
}

// The two unnamed arguments are the slider's own start and end angles. They are ignored, so
// setRotaryParameters does not change what is painted here.
void AppLookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                       Slider& slider)
{
    const float w = (float) jmax (width - 4, 0), h = (float) jmax (height - 4, 0);
    const float d = jmin (w, h);
    const float cx = (float) x + 2.0f + w / 2.0f, cy = (float) y + 2.0f + h / 2.0f;
    // Angles run clockwise from twelve o'clock. The sweep is 270 degrees, from lower left to lower
    // right, with the gap at the bottom.
    const float startAngle = degreesToRadians (225.0f), endAngle = degreesToRadians (495.0f);

    g.setColour (Colour (0xff121212));
    g.fillEllipse ((float) x + 2.0f, (float) y + 2.0f, w, h);

    auto fill = slider.findColour (Slider::rotarySliderFillColourId);
    if (! slider.isEnabled())
        fill = fill.overlaidWith (Colour (0xff808080).withAlpha ((uint8) 0x99));

    const float r = 0.46f * d;
    // Sine for x and minus cosine for y turn a clockwise angle from the top into screen
    // coordinates, where y grows downwards. This agrees with addCentredArc, so track, value arc
    // and pointer line up.
    auto pointAt = [cx, cy] (float angle, float radius)
    { return Point<float> (cx + radius * std::sin (angle), cy - radius * std::cos (angle)); };
    const PathStrokeType round4 (4.0f, PathStrokeType::curved, PathStrokeType::rounded);

    if (r > 0.0f)
    {
        Path arc;
        arc.startNewSubPath (pointAt (startAngle, r));
        // The outline is built from short chords of 0.05 radians, and the exact end point is added
        // afterwards, as the last step rarely lands on it.
        for (float a = startAngle + 0.05f; a < endAngle; a += 0.05f)
            arc.lineTo (pointAt (a, r));
        arc.lineTo (pointAt (endAngle, r));
        g.setColour (slider.findColour (Slider::rotarySliderOutlineColourId).withAlpha ((uint8) 0x33));
        g.strokePath (arc, round4);
    }

    // sliderPos runs from 0 to 1 and pi * 1.5 is the 270 degree sweep. At 0.5 the angle is 225 +
    // 135 = 360 degrees, straight up.
    const float angle = startAngle + sliderPos * MathConstants<float>::pi * 1.5f;
    // At zero the arc has no length, and the round stroke ends could still leave a dot, so it is
    // skipped.
    if (sliderPos > 0.0f)
    {
        Path value;
        value.addCentredArc (cx, cy, r, r, 0.0f, startAngle, angle, true);
        g.setColour (fill.withAlpha ((uint8) 0x66));
        // A wide translucent stroke goes down first and a narrower solid one on top, which leaves
        // a faint glow along the edges.
        g.strokePath (value, PathStrokeType (6.0f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (fill);
        g.strokePath (value, round4);
    }

    // The parts are sized as fractions of d, the smaller side after a 2 pixel margin. For d = 100
    // the knob has a radius of 39, the value arc lies outside it at 46, and the pointer runs from
    // 19.5 to 34.3 on the knob.
    const float k = 0.39f * d;
    ColourGradient knob (Colour (0xff2a2a2a), cx, cy - k, Colour (0xff0f0f0f), cx, cy + k, false);
    knob.addColour (0.45, Colour (0xff1f1f1f));
    g.setGradientFill (knob);
    g.fillEllipse (cx - k, cy - k, 2.0f * k, 2.0f * k);
    g.setColour (Colours::black.withAlpha ((uint8) 0x8c));
    g.drawEllipse (cx - k, cy - k, 2.0f * k, 2.0f * k, 1.2f);

    // The sheen and the ring lie inside the knob's edge; jmax keeps their diameters from going
    // negative when the slider is tiny.
    const float sheen = jmax (2.0f * k - 2.0f, 0.0f);
    g.setGradientFill (ColourGradient (Colours::white.withAlpha ((uint8) 0x1a), cx - k, cy - k,
                                       Colours::white.withAlpha ((uint8) 0), cx + k, cy + k, false));
    g.fillEllipse (cx - k + 1.0f, cy - k + 1.0f, sheen, sheen);

    const float ring = jmax (2.0f * k - 4.4f, 0.0f);
    g.setColour (Colours::black.withAlpha ((uint8) 0x38));
    g.drawEllipse (cx - k + 2.2f, cy - k + 2.2f, ring, ring, 3.5f);

    const Line<float> pointer (pointAt (angle, 0.195f * d), pointAt (angle, 0.3432f * d));
    const float thickness = jmax (0.039f * d, 2.0f);
    g.setColour (Colours::black.withAlpha ((uint8) 0x8c));
    g.drawLine (Line<float> (pointer.getStart() + Point<float> (1.0f, 1.0f), pointer.getEnd() + Point<float> (1.0f, 1.0f)),
                thickness);
    g.setColour (fill.withAlpha ((uint8) 0xcc));
    g.drawLine (pointer, thickness);

    // Shows the raw value with two decimals, so a text function or suffix set on the slider has no
    // effect here.
    const String text (slider.getValue(), 2);
    g.setFont (Font (jmax (0.1638f * d, 12.0f), Font::bold));
    const int side = roundToInt (2.0f * k);
    g.setColour (Colours::black.withAlpha ((uint8) 0x8c));
    // A dark copy one pixel down and to the right is drawn first as a shadow, so the light text
    // has to come after it.
    g.drawFittedText (text, roundToInt (cx - k + 1.0f), roundToInt (cy - k + 1.0f), side, side, Justification::centred, 1);
    g.setColour (Colour (0xebeaeaea));
    g.drawFittedText (text, roundToInt (cx - k), roundToInt (cy - k), side, side, Justification::centred, 1);
}

Label* AppLookAndFeel::createSliderTextBox (Slider& slider)
{
    auto* box = LookAndFeel_V4::createSliderTextBox (slider);
    if (dynamic_cast<LookRole::TempoSlider*> (&slider) != nullptr)
    {
        // The name is a signal to drawLabel, which gives a label called "xxTempo" a rounded frame.
        // Both strings must change together.
        box->setName ("xxTempo");
        // The colour is copied when the box is created, so it stays as it is until JUCE asks for a
        // new text box.
        box->setColour (Label::outlineColourId, slider.findColour (Slider::thumbColourId));
    }
    return box;
}

Font AppLookAndFeel::getLabelFont (Label& label) { return label.getFont(); }

void AppLookAndFeel::drawLabel (Graphics& g, Label& label)
{
    if (! label.isBeingEdited())
    {
        auto* parent = label.getParentComponent();
        // Disabled labels are drawn at half opacity, except those whose parent component is named
        // "key", which keep full strength.
        const float a = (! label.isEnabled() && ! (parent != nullptr && parent->getName() == "key")) ? 0.5f : 1.0f;
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (Label::textColourId).withMultipliedAlpha (a));
        g.setFont (font);
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        // Allows as many lines as fit the height, but at least one: an area 40 high with a font of
        // 16 gives 2 lines. Text that is still too long is squeezed down to the label's minimum
        // horizontal scale.
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
        g.setColour (label.findColour (Label::outlineColourId).withMultipliedAlpha (a));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (Label::outlineColourId));
    }

    // The frame uses the outline colour chosen above, so nothing in between may change the colour
    // of the Graphics object.
    if (label.getName() == "xxTempo")
        g.drawRoundedRectangle (0.0f, 0.0f, (float) label.getWidth(), (float) label.getHeight(), 10.0f, 2.0f);
    else
        g.drawRect (label.getLocalBounds());
}

// Paints the edge and focus line as well as the background, since drawTextEditorOutline does
// nothing.
void AppLookAndFeel::fillTextEditorBackground (Graphics& g, int width, int height, TextEditor& editor)
{
    g.setColour (editor.findColour (TextEditor::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // Disabled and read-only editors get a plain background without any line, which suits the
    // message blocks that createAlertWindow shows.
    if (! editor.isEnabled() || editor.isReadOnly())
        return;

    // Editors taller than 24 pixels have an underline, 2 pixels in the focus colour or 1 pixel
    // otherwise. Lower ones get a full frame, as an underline would crowd the text.
    if (height > 24)
    {
        if (width < 1)
            return;
        if (editor.hasKeyboardFocus (true))
        {
            g.setColour (editor.findColour (TC::colourId (TC::groupTitle)));
            g.fillRect (0, height - 2, width, 2);
        }
        else
        {
            g.setColour (editor.findColour (TC::colourId (TC::controlSurface)).brighter (0.1f));
            g.fillRect (0, height - 1, width, 1);
        }
        return;
    }

    // The half-pixel offset centres the 1 pixel line on whole pixels, so it is drawn sharp and
    // stays within the editor's bounds.
    g.setColour (focusOrNone (editor, editor.findColour (ComboBox::outlineColourId)));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) jmax (width - 1, 0), (float) jmax (height - 1, 0), 0.0f, 1.0f);
}

// Overridden to do nothing, or the base class would add its own outline over the lines drawn by
// fillTextEditorBackground.
void AppLookAndFeel::drawTextEditorOutline (Graphics&, int, int, TextEditor&) {}

//==============================================================================
// Combo boxes, popup menus and the menu bar

void AppLookAndFeel::drawComboBox (Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, ComboBox& box)
{
    // Corners are square in a property row and slightly rounded elsewhere.
    const float c = box.findParentComponentOfClass<ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const bool hovered = box.isMouseOver (true);
    const auto fill = stateTint (box.findColour (ComboBox::backgroundColourId),
                                 box.findColour (TC::colourId (TC::controlPrimary)), box.isEnabled(), hovered, isButtonDown);

    // Inside a ControlBar the fill is left out and the bar's own surface shows through; the focus
    // outline and arrow are still drawn.
    if (box.findParentComponentOfClass<LookRole::ControlBar>() == nullptr)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, c);
    }

    g.setColour (focusOrNone (box, box.findColour (ComboBox::outlineColourId)));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) jmax (width - 1, 0), (float) jmax (height - 1, 0), c, 1.0f);

    // A box without a button ends here, with no arrow. positionComboBoxText gives its text the
    // space that this frees.
    if (dynamic_cast<LookRole::ComboBoxNoButton*> (&box) != nullptr)
        return;

    // The arrow keeps a fixed place, 13 to 27 pixels from the right edge, centred on the height.
    // For a height of 30 it runs from y = 13 down to 18 and back up.
    const int m = height / 2;
    Path arrow;
    arrow.startNewSubPath ((float) width - 27.0f, (float) m - 2.0f);
    arrow.lineTo ((float) width - 20.0f, (float) m + 3.0f);
    arrow.lineTo ((float) width - 13.0f, (float) m - 2.0f);
    g.setColour (box.findColour (ComboBox::arrowColourId).withAlpha ((uint8) (box.isEnabled() ? 0xe6 : 0x33)));
    g.strokePath (arrow, PathStrokeType (2.0f));
}

Font AppLookAndFeel::getComboBoxFont (ComboBox& box)
{
    if (dynamic_cast<LookRole::ComboBoxNoButton*> (&box) != nullptr)
        return plainFont (0.65f * (float) box.getHeight());
    return LookAndFeel_V4::getComboBoxFont (box);
}

void AppLookAndFeel::positionComboBoxText (ComboBox& box, Label& label)
{
    if (dynamic_cast<LookRole::ComboBoxNoButton*> (&box) == nullptr)
    {
        LookAndFeel_V4::positionComboBoxText (box, label);
        return;
    }
    // The text covers the box up to a 1 pixel border, which stays clear for the outline. The font
    // is set here too, because its size depends on the height of the box.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

PopupMenu::Options AppLookAndFeel::getOptionsForComboBoxPopupMenu (ComboBox& box, Label& label)
{
    if (dynamic_cast<LookRole::ComboBoxNoButton*> (&box) == nullptr)
        return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    // The list is at least as wide as the box, has a single column and opens with the selected
    // item in view. Rows follow the label height within 16 to 22, so a tall box does not produce
    // huge rows.
    return PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (jlimit (16, 22, label.getHeight()));
}

void AppLookAndFeel::drawPopupMenuBackground (Graphics& g, int, int)
{
    g.fillAll (findColour (PopupMenu::backgroundColourId));
}

void AppLookAndFeel::drawMenuBarBackground (Graphics& g, int width, int height, bool, MenuBarComponent&)
{
    g.setColour (theme (TC::surface1).brighter (0.03f));
    g.fillRect (0, 0, width, height);
}

int AppLookAndFeel::getMenuBarItemWidth (MenuBarComponent& bar, int itemIndex, const String& itemText)
{
    // The text width is rounded up so that the last letter is not squeezed; the bar height plus 6
    // is the padding. A text of 40.2 pixels in a bar 24 high gives 41 + 24 + 6 = 71.
    return (int) std::ceil (getMenuBarFont (bar, itemIndex, itemText).getStringWidthFloat (itemText)) + bar.getHeight() + 6;
}

void AppLookAndFeel::drawMenuBarItem (Graphics& g, int width, int height, int itemIndex, const String& itemText,
                                      bool isMouseOverItem, bool isMenuOpen, bool, MenuBarComponent& bar)
{
    if (! bar.isEnabled())
    {
        g.setColour (bar.findColour (TextButton::textColourOffId).withMultipliedAlpha (0.5f));
    }
    else if (isMouseOverItem || isMenuOpen)
    {
        const auto fill = bar.findColour (TextButton::buttonOnColourId);
        g.fillAll (fill);
        // The text colour is worked out from the fill, so it stays readable with any primary
        // colour.
        g.setColour (fill.contrasting (1.0f));
    }
    else
    {
        g.setColour (bar.findColour (TextButton::textColourOffId));
    }
    g.setFont (getMenuBarFont (bar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, Justification::centred, 1);
}

//==============================================================================
// Windows, alerts and tooltips

AlertWindow* AppLookAndFeel::createAlertWindow (const String& title, const String& message, const String& button1,
                                                const String& button2, const String& button3, MessageBoxIconType iconType,
                                                int numButtons, Component* associatedComponent)
{
    // The base version gets an empty message, because the text is added below as a read-only text
    // block. The caller owns the returned window.
    auto* aw = LookAndFeel_V2::createAlertWindow (title, {}, button1, button2, button3, iconType, numButtons,
                                                  associatedComponent);
    // The block has to be added before any child is moved: adding content makes the AlertWindow
    // lay itself out again, which would undo the shifts made below.
    if (message.isNotEmpty())
        aw->addTextBlock (message);
    aw->setAlwaysOnTop (true);

    int e = 0;
    if (message.isNotEmpty())
    {
        int longest = 0;
        for (auto& line : StringArray::fromLines (message))
            longest = jmax (longest, line.length());
        // Extra width for long messages, 4 pixels per character of the longest line beyond 55, at
        // most 320. A line of 80 characters gives 100; 55 or fewer gives 0, and 135 or more gives
        // 320.
        e = jlimit (0, 320, 4 * longest - 220);
    }

    for (auto* child : aw->getChildren())
        if (auto* b = dynamic_cast<TextButton*> (child))
        {
            b->setTopLeftPosition (b->getX() + 20, b->getY());
            // Lets drawButtonBackground show a focus outline on these buttons, so that keyboard
            // users see which one will be pressed.
            b->getProperties().set ("HasFocus", true);
        }

    int s = 0;
    const bool withIcon = iconType != MessageBoxIconType::NoIcon;
    for (auto* child : aw->getChildren())
        if (auto* ed = dynamic_cast<TextEditor*> (child); ed != nullptr && ed->isReadOnly())
        {
            // Keeps text clear of the icon, which drawAlertBox paints up to x = 90. s records the
            // largest shift, so the window can grow by the same amount.
            if (withIcon && ed->getX() < 120)
            {
                s = jmax (s, 120 - ed->getX());
                ed->setTopLeftPosition (120, ed->getY());
            }
            ed->setSize (ed->getWidth() + e, ed->getHeight());
        }

    // For a block at x = 40 and a longest line of 80 characters, s = 80 and e = 100, so the window
    // grows by 180. It moves left by 90 to stay centred, and the buttons move right by 90 to keep
    // their place in the middle.
    const int t = e + s;
    if (t > 0)
    {
        aw->setBounds (aw->getX() - t / 2, aw->getY(), aw->getWidth() + t, aw->getHeight());
        for (auto* child : aw->getChildren())
            if (auto* b = dynamic_cast<TextButton*> (child))
                b->setTopLeftPosition (b->getX() + t / 2, b->getY());
    }
    return aw;
}

void AppLookAndFeel::drawAlertBox (Graphics& g, AlertWindow& alert, const Rectangle<int>& textArea, TextLayout& layout)
{
    const auto type = alert.getAlertType();
    Colour outline;
    switch (type)
    {
        case MessageBoxIconType::QuestionIcon: outline = Colour (0xffd5d080); break;
        case MessageBoxIconType::WarningIcon:  outline = Colour (0xffda5151); break;
        case MessageBoxIconType::InfoIcon:     outline = Colour (0xff54c4f1); break;
        case MessageBoxIconType::NoIcon:
        default:                               outline = alert.findColour (AlertWindow::outlineColourId); break;
    }

    Path path;
    path.addRoundedRectangle (0.0f, 0.0f, (float) alert.getWidth(), (float) alert.getHeight(), 3.0f);
    const float w = (float) jmax (alert.getWidth() - 2, 0), h = (float) jmax (alert.getHeight() - 2, 0);
    const auto bg = alert.findColour (AlertWindow::backgroundColourId);
    // The gradient starts near the top centre and ends at the bottom, slightly to the right, which
    // gives the same faint slant as fillSurfaceGradient.
    g.setGradientFill (ColourGradient (bg.brighter (0.1f), 0.5f * w, 0.0f, bg.darker (0.05f), 0.55f * w, h, false));
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, PathStrokeType (2.0f));

    const auto icon = getAlertIcon (type);
    if (icon.isValid())
        g.drawImage (icon, 10, 10, 80, 80, 0, 0, icon.getWidth(), icon.getHeight());

    // With an icon type the layout moves 90 pixels further right and loses 90 in width. The shift
    // depends on the type, not on the image, so the text stays in place even if the icon could not
    // be loaded.
    const int i = type == MessageBoxIconType::NoIcon ? 0 : 90;
    g.setColour (alert.findColour (AlertWindow::textColourId));
    layout.draw (g, Rectangle<int> (textArea.getX() + i + 20, textArea.getY(), textArea.getWidth() - i,
                                    textArea.getHeight()).toFloat());
}

int AppLookAndFeel::getAlertWindowButtonHeight() { return 30; }
Font AppLookAndFeel::getAlertWindowTitleFont() { return boldFont (22.0f); }
Font AppLookAndFeel::getAlertWindowMessageFont() { return plainFont (18.0f); }
Font AppLookAndFeel::getAlertWindowFont() { return plainFont (18.0f); }

Rectangle<int> AppLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos, Rectangle<int> parentArea)
{
    const auto tl = layoutTooltipText (tipText, Colours::black);
    // Adds 18 pixels to the width and 8 to the height as a margin around the centred text.
    const int w = (int) (tl.getWidth() + 18.0f), h = (int) (tl.getHeight() + 8.0f);
    // The tip opens towards the larger part of the parent area. In an area from 0 to 1920 with the
    // mouse at 1500 and w = 200, x is 1500 - 212 = 1288; with the mouse at 300 it is 324. The last
    // step pushes the result back inside the area.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (w + 12) : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (h + 6) : screenPos.y + 6;
    return Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void AppLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    // The background is forced to full opacity, so a translucent theme colour does not let the
    // content behind the tip shine through the text.
    g.fillAll (findColour (TooltipWindow::backgroundColourId).withAlpha ((uint8) 0xff));
    layoutTooltipText (text, findColour (TooltipWindow::textColourId))
        .draw (g, Rectangle<float> ((float) width, (float) height));
}

void AppLookAndFeel::drawBubble (Graphics& g, BubbleComponent& bubble, const Point<float>& tip, const Rectangle<float>& body)
{
    Path p;
    // The permitted area is the body joined with the tip, so the arrow can reach it. The arrow's
    // base is at most 15 pixels and a fifth of either side: a body 100 by 30 gives 6.
    p.addBubble (body.reduced (0.5f), body.getUnion (Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                 jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));
    g.setColour (bubble.findColour (BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (BubbleComponent::outlineColourId));
    g.strokePath (p, PathStrokeType (1.0f));
}

void AppLookAndFeel::drawCallOutBoxBackground (CallOutBox& box, Graphics& g, const Path& path, Image& cachedImage)
{
    // The blurred shadow is costly, so it is rendered once and then reused for as long as the
    // caller keeps cachedImage. After a change of size or path the image must be reset, or the old
    // shadow would remain.
    if (cachedImage.isNull())
    {
        cachedImage = Image (Image::ARGB, box.getWidth(), box.getHeight(), true);
        Graphics g2 (cachedImage);
        DropShadow (Colours::black.withAlpha ((uint8) 0xb2), 8, { 0, 2 }).drawForPath (g2, path);
    }
    // Images are drawn with the opacity of the current colour, so an opaque one is set first to
    // show the shadow at full strength.
    g.setColour (Colours::black);
    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (theme (TC::tooltipSurface).withAlpha ((uint8) 0xff));
    g.fillPath (path);
    g.setColour (theme (TC::controlPrimary).withAlpha ((uint8) 0xff));
    g.strokePath (path, PathStrokeType (2.0f));
}

void AppLookAndFeel::drawResizableWindowBorder (Graphics& g, int w, int h, const BorderSize<int>& border, ResizableWindow&)
{
    g.setColour (theme (TC::controlPrimary).darker (0.4f));
    // A 1 pixel frame that lies just outside the content: with a border of 4 on each side and w =
    // 200, it starts at x = 3 and is 194 wide.
    g.drawRect (border.getLeft() - 1, border.getTop() - 1,
                jmax (w - border.getLeftAndRight() + 2, 0), jmax (h - border.getTopAndBottom() + 2, 0), 1);
}

void AppLookAndFeel::drawDocumentWindowTitleBar (DocumentWindow& window, Graphics& g, int w, int h, int titleSpaceX,
                                                 int titleSpaceW, const Image* icon, bool drawTitleTextOnLeft)
{
    // An empty title bar would also give a font height of 0, so nothing is drawn.
    if (w * h == 0)
        return;

    const bool main = isMainWindow (&window);
    const auto background = main ? theme (TC::surface1) : theme (TC::controlPrimary).darker (0.1f);
    const auto textColour = main ? theme (TC::onSurface).withAlpha ((uint8) 0xb2) : theme (TC::surface1);
    const float factor = main ? 0.58f : 0.7f;
    // The main window's title is always on the left; other windows follow the caller's wish.
    const bool onLeft = main || drawTitleTextOnLeft;

    g.setColour (background);
    g.fillAll();

    const Font font ((float) (int) (factor * (float) h), Font::plain);
    g.setFont (font);
    const int tw = (int) std::ceil (font.getStringWidthFloat (window.getName()));

    const bool withIcon = icon != nullptr && icon->isValid();
    int ih = 0, iw = 0;
    if (withIcon)
    {
        ih = h - 8;
        // Width of the icon scaled to its height, plus 4 pixels of space. jmax avoids a division
        // by zero.
        iw = icon->getWidth() * ih / jmax (1, icon->getHeight()) + 4;
    }

    int bw = jmin (tw + iw, titleSpaceW);
    // The title is centred on the whole bar, not on the space between the buttons, and then
    // corrected to stay inside that space. With w = 400, a space from 6 to 306 and a title of 260,
    // bx is first 70, which would end at 330, so it is moved to 46.
    int bx = (onLeft || (w - bw) / 2 < titleSpaceX) ? titleSpaceX : (w - bw) / 2;
    if (bx + bw > titleSpaceX + titleSpaceW)
        bx = titleSpaceX + titleSpaceW - bw;

    if (withIcon)
    {
        // Opacity affects the icon alone: it dims while the window is inactive, and the setColour
        // before the text replaces it.
        g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
        const float scale = jmin ((float) ih / (float) icon->getHeight(), (float) iw / (float) icon->getWidth());
        const float sw = (float) icon->getWidth() * scale, sh = (float) icon->getHeight() * scale;
        const Rectangle<float> box ((float) bx, (float) ((h - ih) / 2), (float) iw, (float) ih);
        g.drawImage (*icon, Rectangle<float> (sw, sh).withCentre (box.getCentre()));
        bx += iw + 5;
        bw -= iw;
    }

    g.setColour (textColour);
    g.drawText (window.getName(), bx, 0, bw, h, Justification::centredLeft, true);
}

// The caller owns the returned button, and an unknown type gives null. The first shape is for the
// normal state and the second for the toggled one; close and minimise look the same in both.
Button* AppLookAndFeel::createDocumentWindowButton (int buttonType)
{
    Path shape;
    const float t = 0.15f;

    if (buttonType == DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, t);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, t);
        return new AppLnF_DocWindowButton ("close", Colour (0xff9a131d), shape, shape);
    }
    if (buttonType == DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, t);
        return new AppLnF_DocWindowButton ("minimise", Colour (0xffaa8811), shape, shape);
    }
    if (buttonType == DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, t);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, t);

        Path frame;
        // The toggled look, two overlapping window frames. It is drawn on a scale of 100 while the
        // other shapes use a scale of 1, so the coordinates give proportions and not sizes in
        // pixels.
        frame.startNewSubPath (45.0f, 100.0f);
        frame.lineTo (0.0f, 100.0f);
        frame.lineTo (0.0f, 0.0f);
        frame.lineTo (100.0f, 0.0f);
        frame.lineTo (100.0f, 45.0f);
        frame.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        Path toggled;
        // Turns the line drawing into a closed outline 30 units thick, so that it has an area to
        // fill like the shapes made with addLineSegment.
        PathStrokeType (30.0f, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (toggled, frame);
        return new AppLnF_DocWindowButton ("maximise", Colour (0xff0a830a), shape, toggled);
    }
    return nullptr;
}

void AppLookAndFeel::positionDocumentWindowButtons (DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                                    int titleBarH, Button* minimiseButton, Button* maximiseButton,
                                                    Button* closeButton, bool onLeft)
{
    const int bh = titleBarY > 0 ? titleBarH - titleBarY : titleBarH;
    const int bw = (int) (1.2f * (float) bh);
    const bool resizable = window.isResizable();
    // x is the left edge of the next button. From the right, with titleBarX = 0, a width of 400, a
    // height of 26 and a resizable window, bw is 31 and x starts at 400 - 31 - 3 = 366; the
    // buttons that follow go to 335 and 304.
    int x = onLeft ? titleBarX + 2 : titleBarX + titleBarW - bw;
    x -= (resizable && ! onLeft) ? 3 : 1;
    const int y = titleBarY + (resizable ? 1 : 0);

    // A button the window does not have is null and takes no space, so the remaining ones close
    // up.
    auto place = [&] (Button* b)
    {
        if (b == nullptr)
            return;
        b->setBounds (x, y, bw, bh);
        x += onLeft ? bw : -bw;
    };

    // Close is placed first and so is outermost on either side. The order of the other two is
    // swapped between the sides.
    place (closeButton);
    if (onLeft)
    {
        place (minimiseButton);
        place (maximiseButton);
    }
    else
    {
        place (maximiseButton);
        place (minimiseButton);
    }
}

//==============================================================================
// Tabs, tool bars, panels and bars

void AppLookAndFeel::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                                    int thumbStart, int thumbSize, bool isMouseOver, bool)
{
    auto colour = bar.findColour (ScrollBar::thumbColourId);
    // At rest the alpha is set to half, replacing any alpha in the thumb colour; under the mouse
    // the colour is used as it is.
    if (! isMouseOver)
        colour = colour.withAlpha ((uint8) 0x80);
    g.setColour (colour);
    if (vertical)
        g.fillRoundedRectangle ((float) x + 1.0f, (float) thumbStart + 1.0f, (float) jmax (width - 2, 0),
                                (float) jmax (thumbSize - 2, 0), 4.0f);
    else
        g.fillRoundedRectangle ((float) thumbStart + 1.0f, (float) y + 1.0f, (float) jmax (thumbSize - 2, 0),
                                (float) jmax (height - 2, 0), 4.0f);
}

int AppLookAndFeel::getDefaultScrollbarWidth() { return 8; }

void AppLookAndFeel::drawProgressBar (Graphics& g, ProgressBar& bar, int width, int height, double progress,
                                      const String& textToShow)
{
    drawLinearProgressBar (g, bar, width, height, progress, textToShow);
}

void AppLookAndFeel::drawStretchableLayoutResizerBar (Graphics& g, int w, int h, bool vertical, bool isMouseOver,
                                                      bool isMouseDragging)
{
    g.setColour (theme (TC::surface1));
    g.fillRect (0, 0, w, h);
    if (isMouseOver || isMouseDragging)
    {
        g.setColour (theme (TC::controlPrimary).darker (0.4f).withAlpha ((uint8) 0x80));
        if (vertical)
            g.fillRect (1, 0, jmax (w - 2, 0), h);
        else
            g.fillRect (0, 1, w, jmax (h - 2, 0));
    }
}

void AppLookAndFeel::drawGroupComponentOutline (Graphics& g, int w, int h, const String& text, const Justification&,
                                                GroupComponent& group)
{
    // Groups lower than 80 pixels stretch the gradient to twice their height. At h = 60 it would
    // end at 120, so the visible half changes more gently.
    fillSurfaceGradient (g, { 0, 0, w, h }, h < 80 ? 2.0f : 1.0f);
    g.setFont (boldFont (16.0f));
    // Dims the title of a disabled group to 97 of 255, about 38 %. The title takes up y = 8 to 24,
    // so the group's contents should start below that.
    g.setColour (group.findColour (GroupComponent::textColourId).withAlpha ((uint8) (group.isEnabled() ? 0xff : 97)));
    g.drawText (text, 8, 8, roundToInt ((float) w - 16.0f), 16, Justification::left, true);
}

int AppLookAndFeel::getTabButtonBestWidth (TabBarButton& button, int)
{
    auto* bar = button.findParentComponentOfClass<TabbedButtonBar>();
    if (bar == nullptr)
        return 120;
    const int n = bar->getNumTabs();
    // The bottom panel shares its width among its tabs, up to 200 each: 5 tabs in 800 pixels get
    // 160. With no tabs the result is 0, which avoids dividing by zero.
    if (bar->getName() == "BottomPanelContentTabs")
        return n == 0 ? 0 : jmin (bar->getWidth() / n, 200);
    // With four tabs and the third one selected, the width follows the text: 6 pixels of text give
    // 126, while 40 would give 160 and are cut to 130. The result depends on the current tab, so
    // the widths can change when the selection does.
    if (n == 4 && bar->getCurrentTabIndex() == 2)
        return jlimit (48, 130,
                       (int) std::ceil (makeDefaultLabelFont().getStringWidthFloat (button.getButtonText().trim())) + 120);
    return 150;
}

void AppLookAndFeel::drawTabButton (TabBarButton& button, Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    auto textColour = theme (TC::controlPrimary);
    // The front tab keeps its full colour; the others are dimmed to 80 %, or to 30 % when
    // disabled, and return to full strength under the mouse.
    if (! button.isFrontTab())
        textColour = textColour.withMultipliedAlpha (! button.isEnabled() ? 0.3f
                                                                         : (isMouseOver || isMouseDown) ? 1.0f : 0.8f);

    g.setColour (stateTint (button.findColour (TC::colourId (TC::surface2)),
                            button.findColour (TC::colourId (TC::controlPrimary)), button.isEnabled(), isMouseOver,
                            isMouseDown));
    g.fillRect (area);

    if (button.isFrontTab())
    {
        g.setColour (theme (TC::groupTitle));
        // The marker under the front tab is 1 pixel high on low tabs. The second rectangle adds
        // the two rows above it on tabs over 24 pixels, making 3 in all.
        g.fillRect (0, button.getHeight() - 1, button.getWidth(), 1);
        if (button.getHeight() > 24)
            g.fillRect (0, button.getHeight() - 3, button.getWidth(), 2);
    }

    // Tabs lower than 25 pixels use the fixed label font; taller ones scale with half their height
    // and underline the text while they hold the keyboard focus.
    Font font = area.getHeight() < 25 ? makeDefaultLabelFont() : plainFont ((float) area.getHeight() / 2.0f);
    if (area.getHeight() >= 25 && button.hasKeyboardFocus (false))
        font.setUnderline (true);

    AttributedString s;
    s.setJustification (Justification::centred);
    s.append (button.getButtonText().trim(), font, textColour);
    TextLayout tl;
    tl.createLayout (s, (float) area.getWidth());
    tl.draw (g, button.getTextArea().toFloat());
}

// Overridden to do nothing, so the base class's tool bar background is not painted.
void AppLookAndFeel::paintToolbarBackground (Graphics&, int, int, Toolbar&) {}

void AppLookAndFeel::paintToolbarButtonBackground (Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown,
                                                   ToolbarItemComponent& item)
{
    juce::ignoreUnused (height);
    const auto surface = theme (TC::controlBarSurface), on = theme (TC::onControlBar);
    if (isMouseOver || isMouseDown)
    {
        g.setColour (stateTint (surface, on, true, isMouseOver, isMouseDown));
        // The plates have fixed heights: 24 with a margin of 4 here, and 28 with a margin of 2
        // below. Both are centred in an item 32 pixels high, and the given height is not used.
        g.fillRoundedRectangle (2.0f, 4.0f, (float) jmax (width - 4, 0), 24.0f, 4.0f);
    }
    else if (auto* b = dynamic_cast<LookRole::ToolbarButton*> (&item);
             b != nullptr && item.getToggleState() && b->getIconDimming() != 0.0f)
    {
        // A switched-on item gets this stronger plate, about 32 % of the tint, if it is a
        // ToolbarButton whose icon dimming is not zero. Hovering or pressing takes precedence over
        // it.
        g.setColour (surface.overlaidWith (on.withAlpha ((uint8) 0x52)));
        g.fillRoundedRectangle (1.0f, 2.0f, (float) jmax (width - 2, 0), 28.0f, 4.0f);
    }
}

void AppLookAndFeel::paintToolbarButtonLabel (Graphics& g, int x, int y, int width, int height, const String& text,
                                              ToolbarItemComponent& item)
{
    g.setColour (theme (TC::controlBarText).withMultipliedAlpha (item.isEnabled() ? 0.6f : 0.4f));
    const float fh = jmin (0.85f * (float) height, 14.0f);
    g.setFont (fh);
    // The number of lines follows from the height: 28 gives a font of 14 and two lines, 10 gives
    // one. The inner jmax prevents a division by zero when the font height is cut down to 0.
    g.drawFittedText (text, x, y, width, height, Justification::centred, jmax (1, height / jmax (1, (int) fh)));
}

void AppLookAndFeel::drawPropertyComponentBackground (Graphics& g, int width, int height, PropertyComponent& component)
{
    g.setColour (component.findColour (PropertyComponent::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

// Splits a row into name and editor: the name gets half the width, up to 190. A row of 300 splits
// at 150; one of 500 splits at 190 and leaves 310. The last pixel row stays free as a gap between
// properties. drawPropertyComponentLabel uses this split as well.
Rectangle<int> AppLookAndFeel::getPropertyComponentContentPosition (PropertyComponent& component)
{
    const int tw = jmin (component.getWidth() / 2, 190);
    return { tw, 0, component.getWidth() - tw, component.getHeight() - 1 };
}

void AppLookAndFeel::drawPropertyComponentLabel (Graphics& g, int, int height, PropertyComponent& component)
{
    g.setColour (component.findColour (PropertyComponent::labelTextColourId)
                     .withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    g.setFont (0.65f * (float) jmin (height, 24));
    const auto c = getPropertyComponentContentPosition (component);
    // A name a little too long is narrowed (to 70 % at most) on one line;
    // only a longer one is wrapped onto a second.
    g.drawFittedText (component.getName(), jmin (component.getWidth() / 10, 10), c.getY(), c.getX() - 5, c.getHeight(),
                      Justification::centredLeft, 2, 0.7f);
}

void AppLookAndFeel::drawFileBrowserRow (Graphics& g, int width, int height, const File& file, const String& filename,
                                         Image* icon, const String& fileSizeDescription,
                                         const String& fileTimeDescription, bool isDirectory, bool isItemSelected, int,
                                         DirectoryContentsDisplayComponent& list)
{
    auto* listComp = dynamic_cast<Component*> (&list);
    // Colours are taken from the list if it is a Component, so its own settings apply; otherwise
    // from this look-and-feel.
    auto colour = [this, listComp] (int id) { return listComp != nullptr ? listComp->findColour (id) : findColour (id); };

    Colour iconColour = Colours::black;
    if (isItemSelected)
    {
        const auto hl = colour (DirectoryContentsDisplayComponent::highlightColourId);
        g.fillAll (hl);
        iconColour = hl.contrasting (1.0f);
    }

    const Rectangle<float> iconBox (2.0f, 2.0f, 28.0f, (float) height - 4.0f);
    g.setColour (iconColour);
    // A song package is chosen as one song: it is drawn as a song, not a folder.
    const bool song = isDirectory ? resolveSongPackageFile (file) != File() : file.hasFileExtension (".song");
    // The icons are tried in order: song, the one supplied by the caller, then JUCE's folder or
    // document drawing. An icon that failed to load simply passes on to the next choice.
    // onlyReduceInSize keeps small icons from being blown up.
    if (song && songFileIcon.isValid())
    {
        g.drawImage (songFileIcon, iconBox, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize);
    }
    else if (icon != nullptr && icon->isValid())
    {
        g.drawImage (*icon, iconBox, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize);
    }
    else if (auto* d = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        d->drawWithin (g, iconBox, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    g.setColour (colour (isItemSelected ? DirectoryContentsDisplayComponent::highlightedTextColourId
                                        : DirectoryContentsDisplayComponent::textColourId));
    g.setFont (0.7f * (float) height);

    // Folders, and any file in a list of 450 pixels or less, show just the name across the full
    // row. The minimum of 5 keeps the text width positive in very narrow lists.
    if (width <= 450 || isDirectory)
    {
        g.drawFittedText (filename, 32, 0, jmax (width - 32, 5), height, Justification::centredLeft, 1);
        return;
    }

    // Columns for name, size and time split at 70 % and 80 % of the width. At 600 the name runs
    // from 32 to 420, the size from 420 to 472 and the time from 480 to 592.
    const int sx = roundToInt (0.7f * (float) width), dx = roundToInt (0.8f * (float) width);
    g.drawFittedText (filename, 32, 0, sx - 32, height, Justification::centredLeft, 1);
    g.setFont (0.5f * (float) height);
    g.setColour (Colour (0xff555555));
    g.drawFittedText (fileSizeDescription, sx, 0, dx - sx - 8, height, Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dx, 0, width - dx - 8, height, Justification::centredRight, 1);
}

void AppLookAndFeel::layoutFileBrowserComponent (FileBrowserComponent& browser, DirectoryContentsDisplayComponent* list,
                                                 FilePreviewComponent* preview, ComboBox* currentPathBox,
                                                 TextEditor* filenameBox, Button* goUpButton)
{
    int w = browser.getWidth();
    const int h = browser.getHeight();
    // The preview takes the right third, and w then shrinks by that plus a gap of 4, so everything
    // placed below stays to its left. At a width of 600 the preview starts at 400 and w becomes
    // 396.
    if (preview != nullptr)
    {
        preview->setBounds (w - w / 3, 0, w / 3, h);
        w -= w / 3 + 4;
    }
    // The path box and the 35 pixel button share the top row with 4 pixels between them: for w =
    // 396 they cover 0 to 357 and 361 to 396.
    if (currentPathBox != nullptr)
        currentPathBox->setBounds (0, 0, w - 39, 22);
    if (goUpButton != nullptr)
        goUpButton->setBounds (w - 35, 0, 35, 22);

    int y = 26;
    // Casting a null list gives null, so the list is optional; without it y stays at 26, just
    // below the top row.
    if (auto* listComp = dynamic_cast<Component*> (list))
    {
        const bool nameBoxVisible = filenameBox != nullptr && filenameBox->isVisible();
        // A visible name box costs the list another 30 pixels: the list ends at h - 30, the box
        // starts at h - 26 and its 22 pixels end 4 above the bottom.
        listComp->setBounds (0, 26, w, nameBoxVisible ? h - 56 : h - 26);
        y = listComp->getBottom() + 4;
    }
    // The box starts at x = 50, leaving space on its left for the label that JUCE's file browser
    // attaches to it.
    if (filenameBox != nullptr && filenameBox->isVisible())
        filenameBox->setBounds (50, y, w - 50, 22);
}
