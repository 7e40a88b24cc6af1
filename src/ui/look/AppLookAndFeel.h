// The application's look-and-feel: turns the 26 theme colours into the colours
// of every widget, carries the typefaces and icons, and draws the standard widgets.
#pragma once

#include <JuceHeader.h>
#include "look/ThemeColourTable.h"
#include "library/CoverPaletteSink.h"

#include <vector>

// Colours, drawing and measuring meet here. applyTheme stores colours under JUCE colour ids, and
// drawing code reads them back through findColour or themeColour, so a theme has to be applied
// before its colours are read. JUCE calls the overrides from its widgets, often asking for a font,
// width or position first and passing the resulting area to a draw method afterwards, so such
// pairs must agree. A few public fields are shared state between this object and the views: the
// tempo slider geometry, the marker label colours and the cover palette received through
// CoverPaletteSink.
class AppLookAndFeel : public juce::LookAndFeel_V4,
                       public CoverPaletteSink
{
public:
    // The program's own colour ids (views that are not JUCE widgets).
    enum OwnColourIds
    {
        // Each value is a key in JUCE's colour map, so it must stay unique. The numbering has
        // gaps, so do not loop from the first id to the last: findColour asserts and returns black
        // for an id that was not set.
        overviewWaveformColourId = 0x2310001,
        overviewLensColourId = 0x2310002,
        waveformOverlayColourId = 0x2310004,
        loopRegionColourId = 0x2310005,
        waveformShadingColourId = 0x2310008,
        secondLoopHandlesColourId = 0x2310009,
        barGridHighlight1ColourId = 0x231000b,
        barGridHighlight2ColourId = 0x231000c,
        // The four track bases are spaced five apart, which leaves room for five consecutive ids
        // each. This one covers 0x231000e to 0x2310012, and a sixth would land on
        // chordTrackColourBase at 0x2310013.
        sectionTrackColourBase = 0x231000e,
        chordTrackColourBase = 0x2310013,
        timeSignatureTrackColourBase = 0x2310018,
        noteTrackColourBase = 0x231001d,
        displayDimColourId = 0x2310022,
        displayTextColourId = 0x2310023,
        ownSurface2ColourId = 0x2310024,
        ownErrorColourId = 0x2310026,
        ownOnErrorColourId = 0x2310027,
    };

    // The LookAndFeel_V4 constructor runs first and registers its own colours, so colours set
    // afterwards replace those with the same id.
    AppLookAndFeel();
    // Components must stop using this object before it is destroyed; JUCE asserts in debug builds
    // if one still refers to it.
    ~AppLookAndFeel() override;

    // Sets the theme colours and everything derived from them; null means the
    // built-in defaults. Only sets colours: repainting is the caller's business.
    void applyTheme (const ThemeColourTable* table);

    // Theme colour by index, as stored in this look-and-feel.
    juce::Colour themeColour (int index) const { return findColour (ThemeColourTable::colourId (index)); }

    // Not an override, so JUCE does not call it by itself; the entry point for a ProgressBar is
    // drawProgressBar.
    void drawLinearProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                                const juce::String& text);
    void fillSurfaceGradient (juce::Graphics&, juce::Rectangle<int> area, float depth);

    // Whether a component is the application's main window.
    static bool isMainWindow (const juce::Component* c);

    // These are reference-counted pointers, so a font built from one keeps its typeface alive.
    juce::Typeface::Ptr defaultTypeface, condensedTypeface, mediumTypeface, musicSymbolTypeface, scriptTypeface;
    juce::Typeface::Ptr chordTypeface; // chord symbols, as the chord-name utilities write them
    juce::Path tempoThumbShape;
    juce::Image performerIcon, speakerIcon;
    // File rows of the browser: songs and the common audio files.
    juce::Image songFileIcon, audioFileIcon;

    // Published by the tempo slider's drawing, read by the slider after its paint.
    juce::Rectangle<float> tempoThumbBounds;
    // There is one copy per look-and-feel, not per slider, so it describes the last drawing that
    // wrote it and is 0 before that.
    int tempoTrackY = 0;

    // Marker label colours; under schemes 2 and 3 they come from the current
    // song's cover, whose palette the song information model hands over.
    int markerColourScheme = 1;
    // The length is not fixed by the type, so check the size before indexing.
    std::vector<juce::Colour> labelColours;
    // Held by value, so it does not depend on the lifetime of the vector passed to
    // coverPaletteChanged.
    std::vector<juce::Colour> coverPalette; // the current cover's adjusted palette, empty without one
    void coverPaletteChanged (const std::vector<juce::Colour>& palette) override;

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    // Viewports without a thickness of their own store this value when their look-and-feel
    // changes, so a new width needs a lookAndFeelChanged call to reach them.
    int getDefaultScrollbarWidth() override;
    // For a TextButton, backgroundColour has already been chosen from the on or off colour by
    // toggle state; only the highlighted and pressed looks remain to be applied.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // JUCE also measures with this font when it fits a button to its text, so drawButtonText
    // should use the same one or text may be cut off.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    // The caller owns the returned window. numButtons tells how many of the three texts count.
    // JUCE's box functions expect fixed results: with two buttons the first returns 1 and the
    // second 0; with three they return 1, 2 and 0.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    // The window has already laid out the text with the title and message fonts below, so drawing
    // only places that finished layout in textArea.
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    // A progress outside 0 to 1 means the amount is unknown, so it must not be used directly as a
    // fraction of the width.
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    // Runs after the editor's children are painted, while fillTextEditorBackground runs before
    // them, so filling the interior here would hide the text.
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    // JUCE may load icons in the background, so the image behind icon can still be invalid on the
    // first paint of a row.
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    // The preview pointer is null when the browser has no preview. The list is not itself a
    // juce::Component type, so it needs a dynamic_cast before its bounds can be set.
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    // The result fixes the item's place in the bar and comes back as the width given to
    // drawMenuBarItem.
    int getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
    // The button area is what the label leaves free on its right: in a box 100 wide whose label
    // ends at 70, buttonX is 70 and buttonW is 30. positionComboBoxText therefore decides where
    // the arrow can go.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    // The returned options are used in place of JUCE's defaults, so target component, minimum
    // width and selected item must be set here or taken from the inherited result.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    // The editor that opens on an editable label takes this font too, so text keeps its look while
    // being edited.
    juce::Font getLabelFont (juce::Label&) override;
    // The three positions are pixel coordinates, not proportions; the minimum and maximum ones
    // matter for two- and three-value styles.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    // Here the position is a proportion, and the angle is start + position * (end - start),
    // clockwise from the top. With 1.2 pi and 2.8 pi, 0.5 gives 2 pi, which points straight up.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    // The slider takes ownership of the returned label.
    juce::Label* createSliderTextBox (juce::Slider&) override;
    // Runs before drawTooltip and fixes the window size, so both must wrap the text alike.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                    juce::ResizableWindow&) override;
    // The title space is what the window buttons leave free, and icon is null when the window has
    // no valid icon.
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    // A button pointer is null when the window lacks that button, so test each one before
    // positioning it.
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    void drawGroupComponentOutline (juce::Graphics&, int w, int h, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;
    // This is a wish: the bar may shrink tabs that do not fit, so drawTabButton must work from the
    // button's actual area.
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void paintToolbarBackground (juce::Graphics&, int width, int height, juce::Toolbar&) override;
    void paintToolbarButtonBackground (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDown,
                                       juce::ToolbarItemComponent&) override;
    void paintToolbarButtonLabel (juce::Graphics&, int x, int y, int width, int height, const juce::String& text,
                                  juce::ToolbarItemComponent&) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    // Places the editor part of a property row; the label must stay outside this rectangle or the
    // editor covers it.
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent&) override;
    // The image is a cache kept by the box. It is null at first and again after the outline
    // changes, so a shadow is rendered only then and reused on later paints.
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

    //==============================================================================
    // Shared state tint: base overlaid with the tint colour at an alpha that
    // follows the widget's state (grey for a disabled widget).
    static juce::Colour stateTint (juce::Colour base, juce::Colour tint, bool enabled, bool highlighted, bool pressed);
    // The image carried for an alert icon type (invalid for NoIcon).
    juce::Image getAlertIcon (juce::MessageBoxIconType type) const;

private:
    juce::Colour theme (int index) const { return themeColour (index); }
    juce::Image questionIcon, warningIcon, infoIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppLookAndFeel)
};

//==============================================================================
// Drawing and styling helpers shared by the look-and-feel and the views.
juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);
juce::Font makeDefaultLabelFont();
juce::Font makeMarkerLabelFont (int trackHeight);
juce::Label& setupAttachedLabel (juce::Label& label, juce::Component* owner, bool onLeft);
// Returns a raw pointer, and adding it to a parent component does not transfer ownership, so the
// caller must see to its deletion.
juce::DrawableButton* createDropDownArrowButton();
// No count is passed in, so callers should rely on the size of the returned vector.
std::vector<juce::Colour> makeDistinctRandomColours (juce::Colour seed);
// Takes the base class by const reference, so colours can be read through findColour but not
// changed; the result goes to out, which can be a member such as labelColours.
void makeRandomLabelColours (const juce::LookAndFeel& lookAndFeel, bool pastel, std::vector<juce::Colour>& out);
