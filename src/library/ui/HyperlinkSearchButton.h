// A link on the song information panel: a click looks its name up in the
// online encyclopedia and opens the first article found in the browser.
#pragma once

#include "library/WebSearchApi.h"

#include <JuceHeader.h>

class HyperlinkSearchButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;
    ~HyperlinkSearchButton() override;

    juce::String searchText;
    juce::String extraWords;
    std::unique_ptr<WebSearchApi> webSearch;

protected:
    void clicked() override;
    void clicked (const juce::ModifierKeys&) override;
};
