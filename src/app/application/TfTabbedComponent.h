// A tabbed component with tabs at the top and a piano-keyboard toggle button
// at the right end of its tab bar.
#pragma once

#include "look/SvgButton.h"

class TfTabbedComponent : public juce::TabbedComponent
{
public:
    TfTabbedComponent();
    ~TfTabbedComponent() override;

    void resized() override;

    // Shows the button only where the tab bar leaves room right of the last tab.
    void placePianoButton();

    std::unique_ptr<SvgButton> pianoButton;

    static constexpr int togglePianoCommand = 0x20001c;
};
