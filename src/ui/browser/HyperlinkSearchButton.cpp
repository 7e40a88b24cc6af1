#include "browser/HyperlinkSearchButton.h"

#include "core/DesktopOpener.h"

HyperlinkSearchButton::~HyperlinkSearchButton()
{
    stopTimer();
}

void HyperlinkSearchButton::setup (juce::Colour colour, const std::string& linkText, const juce::String& searchFor,
                                   const juce::String& qualifier, float fontHeight, int fontStyleFlags)
{
    setVisible (! linkText.empty());
    if (linkText.empty())
        return;

    setEnabled (true);
    setColour (juce::HyperlinkButton::textColourId, colour);
    setButtonText (juce::String::fromUTF8 (linkText.data(), (int) linkText.size()));
    setFont (juce::Font (fontHeight, fontStyleFlags & (juce::Font::bold | juce::Font::italic)), false,
             juce::Justification::centredLeft);
    searchText = searchFor;
    extraWords = qualifier;
    setEnabled (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    changeWidthToFitText();
}

void HyperlinkSearchButton::clicked()
{
    if (webSearch != nullptr)
        return;

    webSearch = std::make_unique<WebSearchApi>();
    webSearch->fallbackQuery = searchText;
    webSearch->primaryQuery = searchText + " " + extraWords;

    // The requests run on the search's own thread, so the window never waits on the network.
    webSearch->startThread();
    startTimer (40);
}

void HyperlinkSearchButton::clicked (const juce::ModifierKeys&)
{
    clicked();
}

void HyperlinkSearchButton::timerCallback()
{
    if (webSearch != nullptr && webSearch->isThreadRunning())
        return;
    stopTimer();
    if (webSearch == nullptr)
        return;

    const auto result = webSearch->resultUrl;
    webSearch.reset();

    // The address is an https page of the encyclopedia's own host (checked by
    // the search) and goes to the opener as one argument.
    if (result.isNotEmpty())
    {
        DesktopOpener::open (result);
    }
    else
    {
        setEnabled (false);
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}
