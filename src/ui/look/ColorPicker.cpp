/*
 * Lets the user choose a colour by hex text, RGB and alpha sliders, a saturation/value square with
 * a hue strip, or swatches. The picker owns the state: the colour itself and its h, s and v, which
 * the nested components read through their owner reference. An edit in a part calls a setter of
 * the picker, which stores the result and calls updateParts() to bring every part into line and
 * send a change message. ShowComponents() decides which parts exist and are visible, and resized()
 * shares out the space from the same flags.
 */
#include "look/ColorPicker.h"

using namespace juce;

//==============================================================================
ColourComponentSlider::ColourComponentSlider (const String& name) : Slider (name)
{
    // Steps of one keep the values whole and within a byte, which changeColourFromSliders() relies
    // on when it casts them to uint8.
    setRange (0.0, 255.0, 1.0);
}

// Shows two hex digits: 10 becomes "0A" and 255 becomes "FF".
String ColourComponentSlider::getTextFromValue (double value)
{
    return String::toHexString ((int) value).toUpperCase().paddedLeft ('0', 2);
}

// Has to read the same base that getTextFromValue() writes: a typed "80" means 128. Larger input
// such as "1FF" is brought back to 255 by the slider's range.
double ColourComponentSlider::getValueFromText (const String& text)
{
    return (double) text.getHexValue32();
}

namespace
{
    // The squares show through only where `over` is translucent. `cell` must be positive, or the
    // loops would not advance; squares at the right and bottom edges are clipped to the area.
    void paintCheckerboard (Graphics& g, Rectangle<int> area, int cell, Colour over)
    {
        for (int y = area.getY(), row = 0; y < area.getBottom(); y += cell, ++row)
            for (int x = area.getX(), col = 0; x < area.getRight(); x += cell, ++col)
            {
                const auto base = ((row + col) % 2 == 0) ? Colour (0xffdddddd) : Colours::white;
                g.setColour (base.overlaidWith (over));
                g.fillRect (Rectangle<int> (x, y, cell, cell).getIntersection (area));
            }
    }
}

//==============================================================================
class ColorPicker::ColorPreviewComp : public Component
{
public:
    ColorPreviewComp (ColorPicker& o, bool editable) : owner (o)
    {
        label.setFont (Font (14.0f, Font::bold));
        label.setJustificationType (Justification::centred);
        label.setEditable (editable);
        // The label makes a new text editor for each edit, so the limits are set every time one
        // opens. That also lets them follow the current alpha flag: eight digits with alpha, six
        // without.
        label.onEditorShow = [this]
        {
            if (auto* ed = label.getCurrentTextEditor())
                ed->setInputRestrictions ((owner.flags & showAlphaChannel) != 0 ? 8 : 6, "1234567890ABCDEFabcdef");
        };
        label.onTextChange = [this]
        {
            // Six digits parse with an alpha of zero: "CEAF5A" gives 0x00CEAF5A.
            // setCurrentColour() makes that opaque when the alpha channel is not shown.
            const auto c = Colour ((uint32) label.getText().getHexValue32());
            if (c != colour)
                owner.setCurrentColour (c);
        };
        addAndMakeVisible (label);
    }

    void update (Colour c)
    {
        // The text test is for the first call: the stored colour may already equal the new one
        // while the label is still blank.
        if (c == colour && label.getText().isNotEmpty())
            return;
        colour = c;
        const bool alpha = (owner.flags & showAlphaChannel) != 0;
        // Padding keeps leading zeros, which toHexString() drops: an ARGB of 0x0F123456 would
        // otherwise read "F123456".
        const auto text = alpha ? String::toHexString ((int) c.getARGB()).paddedLeft ('0', 8).toUpperCase()
                                : String::toHexString ((int) (c.getARGB() & 0xffffff)).paddedLeft ('0', 6).toUpperCase();
        // A notification here would run onTextChange and send the colour back to the picker that
        // is just handing it out.
        label.setText (text, dontSendNotification);
        // A translucent colour is judged as it looks over white, since the checkerboard behind the
        // text is light.
        const auto textColour = Colours::white.overlaidWith (c).contrasting();
        label.setColour (Label::textColourId, textColour);
        label.setColour (Label::textWhenEditingColourId, textColour);
        textWidth = label.getFont().getStringWidth (text);
        // The label's size depends on textWidth, while this component's own bounds have not
        // changed, so nothing else would trigger the layout.
        resized();
        repaint();
    }

    void paint (Graphics& g) override { paintCheckerboard (g, getLocalBounds(), 10, colour); }

    void resized() override
    {
        const int lw = textWidth + 10, lh = (int) label.getFont().getHeight() + 10;
        label.setBounds (getLocalBounds().withSizeKeepingCentre (lw, lh));
    }

    ColorPicker& owner;
    Colour colour;
    Label label;
    int textWidth = 0;
};

//==============================================================================
class ColorPicker::ColorSpaceView : public Component
{
public:
    // `edge` is a margin around the square in which the marker can overhang when it sits at a
    // limit. The marker ignores the mouse, so a press on it still reaches this view.
    ColorSpaceView (ColorPicker& o, int edgeSize) : owner (o), edge (edgeSize)
    {
        addAndMakeVisible (marker);
        marker.setInterceptsMouseClicks (false, false);
    }

    void paint (Graphics& g) override
    {
        // The picture is kept between paints and rebuilt only after update() or resized() has
        // cleared it. It is made at half size, a quarter of the pixels, and stretched when drawn.
        // Saturation grows to the right and value grows upwards, for the one hue in owner.h.
        if (image.isNull())
        {
            const int w = jmax (1, getWidth() / 2), hh = jmax (1, getHeight() / 2);
            image = Image (Image::RGB, w, hh, false);
            for (int y = 0; y < hh; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixelAt (x, y, Colour (owner.h, (float) x / (float) w, 1.0f - (float) y / (float) hh, 1.0f));
            drawnHue = owner.h;
        }
        g.setOpacity (1.0f);
        g.drawImage (image, getLocalBounds().reduced (edge).toFloat(), RectanglePlacement::stretchToFit);
    }

    void mouseDown (const MouseEvent& e) override { mouseDrag (e); }

    void mouseDrag (const MouseEvent& e) override
    {
        // With a width of 212 and an edge of 6, x = 106 gives 100 / 200 = 0.5. The limits pin a
        // drag that leaves the square to its border, and jmax() prevents a division by zero in a
        // tiny view.
        const float sat = jlimit (0.0f, 1.0f, (float) (e.x - edge) / (float) jmax (1, getWidth() - 2 * edge));
        const float val = jlimit (0.0f, 1.0f, 1.0f - (float) (e.y - edge) / (float) jmax (1, getHeight() - 2 * edge));
        owner.setSV (sat, val);
    }

    void update()
    {
        // Only a new hue changes the picture; saturation and value just move the marker. drawnHue
        // starts at -1, outside the range of hues, so the first comparison always differs.
        if (owner.h != drawnHue)
        {
            image = {};
            repaint();
        }
        placeMarker();
    }

    void resized() override
    {
        image = {};
        placeMarker();
    }

    // Centres the marker on the point for s and v, the reverse of the mapping in mouseDrag(). With
    // an edge of 6 the marker is 14 wide, and s = 0 puts its left side at 6 - 7 = -1, so its
    // centre is at 6.
    void placeMarker()
    {
        const int m = jmax (14, 2 * edge);
        marker.setBounds (edge - m / 2 + (int) (owner.s * (float) jmax (0, getWidth() - 2 * edge)),
                          edge - m / 2 + (int) ((1.0f - owner.v) * (float) jmax (0, getHeight() - 2 * edge)), m, m);
    }

    struct ColourSpaceMarker : public Component
    {
        void paint (Graphics& g) override
        {
            g.setColour (Colour (0xff1a1a1a));
            g.drawEllipse (getLocalBounds().reduced (1).toFloat(), 1.0f);
            g.setColour (Colour (0xffe6e6e6));
            g.drawEllipse (getLocalBounds().reduced (2).toFloat(), 1.0f);
        }
    };

    ColorPicker& owner;
    float drawnHue = -1.0f;
    Image image;
    const int edge;
    ColourSpaceMarker marker;
};

//==============================================================================
class ColorPicker::HuePickerComp : public Component
{
public:
    HuePickerComp (ColorPicker& o, int edgeSize) : owner (o), edge (edgeSize)
    {
        addAndMakeVisible (marker);
        marker.setInterceptsMouseClicks (false, false);
    }

    void paint (Graphics& g) override
    {
        ColourGradient gradient;
        gradient.isRadial = false;
        gradient.point1 = { 0.0f, (float) edge };
        gradient.point2 = { 0.0f, (float) getHeight() };
        // The stops in between are needed because hue 0 and hue 1 are both red: a blend of the two
        // ends alone would show a single colour.
        for (float t = 0.0f; t <= 1.0f; t += 0.02f)
            gradient.addColour (t, Colour (t, 1.0f, 1.0f, 1.0f));
        g.setGradientFill (gradient);
        g.fillRect (getLocalBounds().reduced (edge));
    }

    void mouseDown (const MouseEvent& e) override { mouseDrag (e); }
    void mouseDrag (const MouseEvent& e) override
    {
        owner.setHue (jlimit (0.0f, 1.0f, (float) (e.y - edge) / (float) jmax (1, getHeight() - 2 * edge)));
    }

    void resized() override { update(); }

    void update()
    {
        const int mh = jmax (14, 2 * edge);
        // Turns the hue back into a position: with a height of 212, an edge of 6 and a hue of
        // 0.25, cy is 6 + 50 = 56, and the 14 pixel marker starts at 49.
        const int cy = edge + roundToInt (owner.h * (float) (getHeight() - 2 * edge));
        marker.setBounds (0, cy - mh / 2, getWidth(), mh);
    }

    // Two triangles point inwards from the sides, to 0.3 and 0.7 of the width, and leave the
    // middle open so that the chosen hue stays visible.
    struct HueSelectorMarker : public Component
    {
        void paint (Graphics& g) override
        {
            const float w = (float) getWidth(), hh = (float) getHeight();
            Path p;
            p.addTriangle (1.0f, 1.0f, 0.3f * w, 0.5f * hh, 1.0f, hh - 1.0f);
            p.addTriangle (w - 1.0f, 1.0f, 0.7f * w, 0.5f * hh, w - 1.0f, hh - 1.0f);
            g.setColour (Colours::white.withAlpha (0.75f));
            g.fillPath (p);
            g.setColour (Colours::black.withAlpha (0.75f));
            g.strokePath (p, PathStrokeType (1.2f));
        }
    };

    ColorPicker& owner;
    const int edge;
    HueSelectorMarker marker;
};

//==============================================================================
class ColorPicker::SwatchComponent : public Button
{
public:
    // The tooltip is read once, here; the colour is asked for on every paint. A changed tooltip
    // therefore needs rebuildSwatches().
    SwatchComponent (ColorPicker& o, int i) : Button ("cp"), owner (o), index (i)
    {
        setTooltip (owner.getSwatchTooltip (index));
    }

    void paintButton (Graphics& g, bool, bool) override
    {
        paintCheckerboard (g, getLocalBounds(), 6, owner.getSwatchColour (index));
    }

    void mouseDown (const MouseEvent& e) override
    {
        // In this mode a press is a final choice, whichever mouse button is used, so the popup
        // menu below is not reached.
        if ((owner.flags & pickSwatchOnClick) != 0)
        {
            owner.setCurrentColour (owner.getSwatchColour (index));
            if (owner.onSwatchPicked)
                owner.onSwatchPicked (&owner);
            return;
        }
        if (e.mods.isPopupMenu())
        {
            PopupMenu menu;
            menu.addItem (1, "Use this swatch as the current colour");
            menu.addSeparator();
            menu.addItem (2, "Set this swatch to the current colour");
            // The menu returns at once and answers later. The swatch may have been deleted by
            // then, for example by rebuildSwatches(), so the callback goes through a SafePointer.
            menu.showMenuAsync (PopupMenu::Options().withTargetComponent (this),
                                [safe = SafePointer<SwatchComponent> (this)] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->menuChosen (result);
                                });
            return;
        }
        owner.setCurrentColour (owner.getSwatchColour (index));
    }

    // The presses before this have already set the colour; the double click adds the
    // onSwatchPicked call that marks the choice as final.
    void mouseDoubleClick (const MouseEvent&) override
    {
        owner.setCurrentColour (owner.getSwatchColour (index));
        if (owner.onSwatchPicked)
            owner.onSwatchPicked (&owner);
    }

    // Closing the menu without a choice gives 0, which matches neither branch.
    void menuChosen (int result)
    {
        if (result == 1)
        {
            owner.setCurrentColour (owner.getSwatchColour (index));
        }
        else if (result == 2)
        {
            // shownColour() leaves out an alpha that the user can't see, so the swatch stores what
            // the preview shows.
            const auto current = owner.shownColour();
            if (owner.getSwatchColour (index) != current)
            {
                owner.setSwatchColour (index, current);
                repaint();
            }
        }
    }

    ColorPicker& owner;
    const int index;
};

//==============================================================================
ColorPicker::ColorPicker (int requestedFlags, int gap, int gapAroundSpace)
    : edgeGap (gap), gapAroundColourSpace (gapAroundSpace)
{
    ShowComponents (requestedFlags);
    // Expands a reduced picker into the full one. The new flags replace the old set, so the button
    // itself disappears, and the top left corner stays where it was.
    customColourButton.onClick = [this]
    {
        ShowComponents (showColourAtTop | showSliders | showColourspace | showSwatches);
        setBounds (getX(), getY(), 300, 400);
    };
}

// Defined here because the nested component classes are complete only in this file, and destroying
// the owned parts needs their full definitions.
ColorPicker::~ColorPicker() = default;

// With a count of zero, resized() reserves no space for swatches and builds none, so the three
// functions below are not called from a swatch.
int ColorPicker::getNumSwatches() const { return 0; }
Colour ColorPicker::getSwatchColour (int) const { return Colour (0xff000000); }
void ColorPicker::setSwatchColour (int, const Colour&) {}
String ColorPicker::getSwatchTooltip (int) const { return {}; }

// resized() builds swatches only when their number differs from getNumSwatches(). Emptying the
// list first forces new ones even if the count is the same.
void ColorPicker::rebuildSwatches()
{
    swatchComponents.clear();
    resized();
    repaint();
}

Colour ColorPicker::shownColour() const
{
    return (flags & showAlphaChannel) != 0 ? colour : colour.withAlpha (1.0f);
}

// For colours that arrive as RGB. A grey has no hue of its own and comes back with hue 0, which is
// why setHue() and setSV() don't call this.
void ColorPicker::computeHSV()
{
    colour.getHSB (h, s, v);
}

// Compares the new flags with the old and touches only the preview, sliders and colour space whose
// bit differs. A part is built when it is first wanted and afterwards only shown or hidden, so
// pointers to it may be null until then.
void ColorPicker::ShowComponents (int n)
{
    const int changed = n ^ flags;
    computeHSV();

    if ((changed & showColourAtTop) != 0)
    {
        if ((n & showColourAtTop) != 0 && previewComponent == nullptr)
        {
            // Whether the text can be edited is settled when the preview is built.
            previewComponent = std::make_unique<ColorPreviewComp> (*this, (n & editableColour) != 0);
            addChildComponent (*previewComponent);
        }
        if (previewComponent != nullptr)
            previewComponent->setVisible ((n & showColourAtTop) != 0);
    }

    if ((changed & showSliders) != 0)
    {
        // The four sliders are created together, so sliders[0] stands for all of them in the null
        // tests throughout.
        if ((n & showSliders) != 0 && sliders[0] == nullptr)
        {
            const char* names[] = { "red", "green", "blue", "alpha" };
            for (int i = 0; i < 4; ++i)
            {
                sliders[i] = std::make_unique<ColourComponentSlider> (names[i]);
                sliders[i]->onValueChange = [this] { changeColourFromSliders(); };
                addChildComponent (*sliders[i]);
            }
        }
        if (sliders[0] != nullptr)
        {
            for (int i = 0; i < 3; ++i)
                sliders[i]->setVisible ((n & showSliders) != 0);
            sliders[3]->setVisible ((n & showSliders) != 0 && (n & showAlphaChannel) != 0);
        }
    }

    if ((changed & showColourspace) != 0)
    {
        if ((n & showColourspace) != 0 && colourSpace == nullptr)
        {
            colourSpace = std::make_unique<ColorSpaceView> (*this, gapAroundColourSpace);
            hueSelector = std::make_unique<HuePickerComp> (*this, gapAroundColourSpace);
            addChildComponent (*colourSpace);
            addChildComponent (*hueSelector);
        }
        if (colourSpace != nullptr)
        {
            colourSpace->setVisible ((n & showColourspace) != 0);
            hueSelector->setVisible ((n & showColourspace) != 0);
        }
    }

    if ((n & showCustomColourButton) != 0 && (flags & showCustomColourButton) == 0
        && customColourButton.getParentComponent() != this)
        addChildComponent (customColourButton);
    customColourButton.setVisible ((n & showCustomColourButton) != 0);

    // Has to come before the two calls below: updateParts() uses the alpha flag through
    // shownColour(), and resized() divides the space by the new flags. No change message is sent,
    // as the colour is the same.
    flags = n;
    updateParts (false);
    resized();
}

void ColorPicker::setCurrentColour (Colour newColour)
{
    // Alpha is forced before the comparison, so colours that differ only in a hidden alpha count
    // as equal. The early return also ends the loop when a listener sets the colour it has just
    // received.
    const auto c = (flags & showAlphaChannel) != 0 ? newColour : newColour.withAlpha (1.0f);
    if (c == colour)
        return;
    colour = c;
    computeHSV();
    updateParts (true);
}

// Keeps h, s and v as the truth and derives the colour from them. With s = 0 any hue gives the
// same grey; reading the hue back would yield 0 and make the hue marker jump to the top.
void ColorPicker::setHue (float newHue)
{
    newHue = jlimit (0.0f, 1.0f, newHue);
    if (newHue == h)
        return;
    h = newHue;
    colour = Colour (h, s, v, colour.getFloatAlpha());
    updateParts (true);
}

void ColorPicker::setSV (float newS, float newV)
{
    newS = jlimit (0.0f, 1.0f, newS);
    newV = jlimit (0.0f, 1.0f, newV);
    if (newS == s && newV == v)
        return;
    s = newS;
    v = newV;
    // h is left alone, so dragging down to black and up again returns to the same hue.
    colour = Colour (h, s, v, colour.getFloatAlpha());
    updateParts (true);
}

void ColorPicker::changeColourFromSliders()
{
    if (sliders[0] == nullptr)
        return;
    auto c = Colour ((uint8) sliders[0]->getValue(), (uint8) sliders[1]->getValue(), (uint8) sliders[2]->getValue(),
                     (uint8) sliders[3]->getValue());
    if ((flags & showAlphaChannel) == 0)
        c = c.withAlpha (1.0f);
    if (c == colour)
        return;
    colour = c;
    computeHSV();
    updateParts (true);
}

// Copies the state into every part that exists, hidden ones included, so that a part is current
// when it is shown again.
void ColorPicker::updateParts (bool sendChange)
{
    if (sliders[0] != nullptr)
    {
        // Notifying here would run changeColourFromSliders() after the first slider, while the
        // other three still hold the old colour, and mix the two.
        sliders[0]->setValue (colour.getRed(), dontSendNotification);
        sliders[1]->setValue (colour.getGreen(), dontSendNotification);
        sliders[2]->setValue (colour.getBlue(), dontSendNotification);
        sliders[3]->setValue (colour.getAlpha(), dontSendNotification);
    }
    if (colourSpace != nullptr)
    {
        colourSpace->update();
        hueSelector->update();
    }
    if (previewComponent != nullptr)
        previewComponent->update (shownColour());

    if (sendChange)
        sendChangeMessage();
}

void ColorPicker::paint (Graphics& g)
{
    g.fillAll (findColour (ColourSelector::backgroundColourId));
    if ((flags & showSliders) == 0 || sliders[0] == nullptr)
        return;

    g.setColour (findColour (ColourSelector::labelTextColourId));
    g.setFont (11.0f);
    // Labels take their place from the slider bounds set in resized() and end 8 pixels to the
    // left. The alpha slider is skipped while hidden.
    for (auto& slider : sliders)
        if (slider->isVisible())
            g.drawText (slider->getName() + ":", 0, slider->getY(), slider->getX() - 8, slider->getHeight(),
                        Justification::centredRight, false);
}

// Works out the height of each band first, then places the bands from top to bottom; the colour
// space gets what is left. For a height of 400, an edge gap of 4, three sliders and neither
// swatches nor button, the top takes 38 and the sliders 70, leaving 400 - 38 - 70 - 4 = 288.
void ColorPicker::resized()
{
    const int W = getWidth(), H = getHeight(), e = edgeGap;
    const int N = getNumSwatches();
    // Rounds up to full rows of eight: 8 swatches need (8 + 7) / 8 = 1 row, 9 need 2.
    const int swatchRows = (N + 7) / 8;
    const bool swatches = (flags & showSwatches) != 0 && N > 0;
    const int swatchSpace = swatches ? e + 22 * swatchRows : 0;
    const int buttonSpace = (flags & showCustomColourButton) != 0 ? e + 24 : 0;
    const int numSliders = (flags & showAlphaChannel) != 0 ? 4 : 3;
    // The share of the height keeps the sliders from crowding out the rest in a low window.
    const int sliderSpace = (flags & showSliders) != 0 ? jmin (roundToInt (0.3 * H), 22 * numSliders + e) : 0;
    const int topSpace = (flags & showColourAtTop) != 0 ? jmin (roundToInt (0.2 * H), 2 * e + 30) : e;

    if (previewComponent != nullptr)
        previewComponent->setBounds (e, e, W - 2 * e, topSpace - 2 * e);

    int y = topSpace;
    if ((flags & showColourspace) != 0 && colourSpace != nullptr)
    {
        const int hueWidth = jmin (roundToInt (0.15 * W), 50);
        colourSpace->setBounds (e, y, W - e - hueWidth - 4, H - topSpace - sliderSpace - swatchSpace - buttonSpace - e);
        const int hx = colourSpace->getRight() + 4;
        hueSelector->setBounds (hx, y, W - e - hx, colourSpace->getHeight());
        // Moves to the bottom of the colour space. Without one, y stays at topSpace and the
        // sliders follow the preview directly.
        y = H - e - sliderSpace - swatchSpace - buttonSpace;
    }

    if ((flags & showSliders) != 0 && sliders[0] != nullptr)
    {
        const int sliderHeight = jmax (4, sliderSpace / numSliders);
        for (int i = 0; i < numSliders; ++i)
        {
            sliders[i]->setBounds (roundToInt (0.2 * W), y, roundToInt (0.72 * W), sliderHeight - 2);
            y += sliderHeight;
        }
    }

    for (auto* swatch : swatchComponents)
        swatch->setVisible (swatches);

    if (swatches)
    {
        // Built here, on the first layout that needs them, and again when the count has changed.
        if (swatchComponents.size() != N)
        {
            swatchComponents.clear();
            for (int i = 0; i < N; ++i)
                addAndMakeVisible (swatchComponents.add (new SwatchComponent (*this, i)));
        }
        y += e;
        // Eight equal columns: a width of 300 gives 292 / 8 = 36, so each swatch is 32 wide.
        // Swatch 9 falls in column 1 of row 1, at x = 4 + 36 + 2 = 42 and 24 below y.
        const int cw = (W - 8) / 8;
        for (int i = 0; i < N; ++i)
            swatchComponents[i]->setBounds (4 + (i % 8) * cw + 2, y + (i / 8) * 22 + 2, cw - 4, 18);
        if ((flags & showCustomColourButton) != 0)
            customColourButton.setBounds (4, y + 22 * swatchRows + e, W - 2 * e - 4, 24);
    }
}
