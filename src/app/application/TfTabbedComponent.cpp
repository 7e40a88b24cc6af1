/*
 * Puts a toggle button into the tab bar itself and places it anew whenever the component is
 * resized. The button only triggers an application command, so it holds no piano state of its own.
 */
#include "application/TfTabbedComponent.h"
#include "application/TheApp.h"

#include "BinaryData.h"

TfTabbedComponent::TfTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    createSvgButton (pianoButton, BinaryData::PianoKeys_svg, (size_t) BinaryData::PianoKeys_svgSize);
    // The on state shows the dark keys as drawn, without recolouring.
    pianoButton->onImage = juce::Drawable::createFromImageData (BinaryData::PianoKeysOn_svg,
                                                                (size_t) BinaryData::PianoKeysOn_svgSize);
    pianoButton->setTooltip ("Toggle display of the onscreen piano");
    // Without an application instance the button is still created and placed, but has no command
    // to trigger.
    if (auto* app = TheApp::getInstance())
        pianoButton->setCommandToTrigger (&app->getCommandManager(), togglePianoCommand, true);
    pianoButton->setName ("Text");
    pianoButton->imageMargin = 2;
    getTabbedButtonBar().addAndMakeVisible (*pianoButton);
    placePianoButton();
}

TfTabbedComponent::~TfTabbedComponent() = default;

void TfTabbedComponent::resized()
{
    // The base class lays out the bar and its tabs first; the placement reads their new edges.
    juce::TabbedComponent::resized();
    placePianoButton();
}

void TfTabbedComponent::placePianoButton()
{
    auto& bar = getTabbedButtonBar();
    const int barWidth = bar.getWidth();
    int lastRight = 0;
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (auto* tab = bar.getTabButton (i))
            lastRight = juce::jmax (lastRight, tab->getRight());

    // In a bar 300 wide, a last tab ending at 256 leaves 44 and the button spans 258 to 298;
    // ending at 257 leaves 43 and hides it.
    const bool fits = barWidth - lastRight > 43;
    pianoButton->setVisible (fits);
    if (fits)
    {
        const int b = juce::jmax (barWidth - 4, 0);
        const int w = juce::jmin (b, 40);
        pianoButton->setBounds (b - w + 2, 2, w, 24);
    }
}
