/*
 * Paints a round "?" button whose ring changes with the mouse state, and on a click opens a
 * call-out box pointing at the button's place on the screen. Measuring and painting the text share
 * one layout helper, so the box size matches what is drawn.
 */
#include "settings/InfoButton.h"
#include "look/ThemeColourTable.h"

using TC = ThemeColourTable;

InfoButton::InfoButton (const juce::String& info, juce::PropertyComponent* settingsRow)
    : juce::Button (info), infoText (info), row (settingsRow)
{
}

void InfoButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    repaint();
}

void InfoButton::clicked()
{
    showInfoWindow();
}

void InfoButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto c = findColour (TC::colourId (TC::controlPrimary));
    const juce::Rectangle<float> circle (2.0f, 2.0f, (float) juce::jmax (getWidth() - 4, 0),
                                         (float) juce::jmax (getHeight() - 4, 0));
    // Pressed wins over highlighted; only the highlighted state fills the disc, and the idle ring
    // is partly transparent (178 of 255).
    juce::Colour outline;
    if (pressed)
        outline = c;
    else if (highlighted)
    {
        g.setColour (c.darker (0.6f));
        g.fillEllipse (circle);
        outline = c.brighter (0.4f);
    }
    else
        outline = c.withAlpha ((juce::uint8) 0xb2);

    g.setColour (outline);
    g.drawEllipse (circle, 1.0f);
    g.drawText ("?", 4, 4, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight() - 8, 0),
                juce::Justification::centred, false);
}

namespace
{
    // The text starts at x 5 with its first baseline at y 20. A change here affects both the
    // measured size and the drawing.
    void layOut (juce::GlyphArrangement& glyphs, const juce::String& text, float wrapWidth)
    {
        glyphs.addJustifiedText (juce::Font (15.0f), text, 5.0f, 20.0f, wrapWidth, juce::Justification::left);
    }
}

juce::Rectangle<int> InfoButton::InfoWindow::sizeForText (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    layOut (glyphs, text, 400.0f);
    juce::Rectangle<float> box;
    bool any = false;
    // Glyphs without area are skipped, so they cannot stretch the box.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto b = glyphs.getGlyph (i).getBounds();
        if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
            continue;
        box = any ? box.getUnion (b) : b;
        any = true;
    }
    // Empty or blank text still gets a size, equal to the margins alone.
    if (! any)
        return { 0, 0, 20, 16 };
    return { 0, 0, (int) box.getWidth() + 20, (int) box.getHeight() + 16 };
}

void InfoButton::showInfoWindow()
{
    auto window = std::make_unique<InfoWindow> (infoText);
    window->setSize (InfoWindow::sizeForText (infoText).getWidth(), InfoWindow::sizeForText (infoText).getHeight());
    juce::CallOutBox::launchAsynchronously (std::move (window), getScreenBounds(), nullptr);
}

InfoButton::InfoWindow::InfoWindow (const juce::String& t) : text (t) {}

void InfoButton::InfoWindow::paint (juce::Graphics& g)
{
    g.setColour (findColour (TC::colourId (TC::onTooltip)));
    juce::GlyphArrangement glyphs;
    // Wraps wider than the measured text: a box 300 wide gives a window 320 wide and a wrap at
    // 310, so the widest line still fits.
    layOut (glyphs, text, (float) juce::jmax (getWidth() - 10, 0));
    glyphs.draw (g);
}
