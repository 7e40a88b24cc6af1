/*
 * Draws the side panel's title bar and places the title and two icon buttons in it. The icons are
 * built from SVG text and coloured from the look and feel, once on construction and again when the
 * look changes. The clicks are wired up by the owner, which also supplies the height for the
 * layout and the background colour.
 */
#include "browser/SidePanelHeader.h"

#include "browser/SlidingSidePanel.h"
#include "look/ThemeColourTable.h"

#include <cstring>

namespace
{
    // 48 by 48, drawn in white; the white becomes the theme's control colour.
    const char* const pinSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
        R"(<g id="pin" fill="#ffffff"><path d="M30 12h4v24h-4v-4l-8-4H12l-2-2v-4l2-2h10l8-4z"/>)"
        R"(<path d="M4 23h6v2H4z"/></g></svg>)";
    const char* const closeSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
        R"(<g id="close" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round">)"
        R"(<path d="M12 12l24 24M36 12L12 36"/></g></svg>)";

    // Gives null when the text cannot be read as an image. The replacement reaches fills and
    // strokes alike, so it suits both icons.
    std::unique_ptr<juce::Drawable> iconDrawable (const char* svg, juce::Colour colour)
    {
        auto drawable = juce::Drawable::createFromImageData (svg, std::strlen (svg));
        if (drawable != nullptr)
            drawable->replaceColour (juce::Colours::white, colour);
        return drawable;
    }
}

SidePanelHeader::SidePanelHeader (SlidingSidePanel& panel) : owner (panel)
{
    setName ("SidePanelHeader");
    // Promises that paint covers the whole area, which its fillAll does with an opaque colour.
    setOpaque (true);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (pinButton);
    addAndMakeVisible (dismissButton);
    pinButton.setTooltip ("Dock the side panel");
    dismissButton.setTooltip ("Hide the side panel");
    lookAndFeelChanged();
}

void SidePanelHeader::lookAndFeelChanged()
{
    const auto colour = getLookAndFeel().findColour (ThemeColourTable::colourId (ThemeColourTable::controlPrimary));
    auto pin = iconDrawable (pinSvg, colour);
    auto close = iconDrawable (closeSvg, colour);
    // The button keeps its own copy, so the local drawables may go at the end of this method.
    pinButton.setImages (pin.get());
    dismissButton.setImages (close.get());
}

void SidePanelHeader::paint (juce::Graphics& g)
{
    g.fillAll (owner.findColour (juce::SidePanel::backgroundColour));
}

void SidePanelHeader::resized()
{
    const int t = owner.getTitleBarHeight();
    const int h = getHeight();
    int remaining = juce::jmax (0, getWidth() - 10);

    // Hands out slots from the right, so on a narrow bar the dismiss button gets its room first.
    // For a width of 285 and a height of 30, dismiss is cut from x 245 to 275, pin from 215 to
    // 245, and the title runs from 10 to 205.
    auto slot = [&] (int inset) -> juce::Rectangle<int>
    {
        const int s = juce::jmax (0, juce::jmin (remaining, t));
        remaining -= s;
        return juce::Rectangle<int> (remaining, 0, s, h).reduced (inset);
    };
    dismissButton.setBounds (slot (4));
    pinButton.setBounds (slot (2));
    remaining = juce::jmax (0, remaining - 10);
    titleLabel.setBounds (10, 0, juce::jmax (0, remaining - 10), h);
}
