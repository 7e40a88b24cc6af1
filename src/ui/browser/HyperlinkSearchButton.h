// A link on the song information panel: a click looks its name up in the
// online encyclopedia and opens the first article found in the browser.
#pragma once

#include "library/WebSearchApi.h"

#include <JuceHeader.h>
#include <string>

class HyperlinkSearchButton : public juce::HyperlinkButton,
                              private juce::Timer
{
public:
    using juce::HyperlinkButton::HyperlinkButton;
    ~HyperlinkSearchButton() override;

    // Shows the link with its text, colour and font and what a click searches for;
    // an empty text only hides it. Also undoes a disabling by a search that found nothing.
    void setup (juce::Colour colour, const std::string& text, const juce::String& searchFor,
                const juce::String& qualifier, float fontHeight, int fontStyleFlags);

    juce::String searchText;
    juce::String extraWords;
    std::unique_ptr<WebSearchApi> webSearch;

protected:
    void clicked() override;
    void clicked (const juce::ModifierKeys&) override;

private:
    void timerCallback() override;
};
