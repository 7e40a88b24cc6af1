#include "library/ui/HyperlinkSearchButton.h"

#include "document/core/DesktopOpener.h"

HyperlinkSearchButton::~HyperlinkSearchButton() = default;

void HyperlinkSearchButton::clicked()
{
    if (webSearch != nullptr)
        return;

    webSearch = std::make_unique<WebSearchApi>();
    webSearch->fallbackQuery = searchText;
    webSearch->primaryQuery = searchText + " " + extraWords;

    // Runs in place: the wait is bounded by the search's short time-outs.
    webSearch->run();

    // The address is an https page of the encyclopedia's own host (checked by
    // the search) and goes to the opener as one argument.
    if (webSearch->resultUrl.isNotEmpty())
    {
        DesktopOpener::open (webSearch->resultUrl);
    }
    else
    {
        setEnabled (false);
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    webSearch.reset();
}

void HyperlinkSearchButton::clicked (const juce::ModifierKeys&)
{
    clicked();
}
