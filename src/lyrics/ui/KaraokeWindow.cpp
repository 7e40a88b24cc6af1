/*
 * Draws the lyric model's current marker line, centred in white on black. The constructor reads
 * the line and registers as a listener; currentLineChanged looks the text up again and repaints
 * only if it differs from the cached copy that paint uses. The model is held by plain pointer and
 * is still used in the destructor, so it must outlive the window.
 */
#include "lyrics/ui/KaraokeWindow.h"

#include "document/core/Identifiers.h"

KaraokeWindow::KaraokeWindow (LyricDataModel& model, juce::String key, std::vector<int> sizes, bool header,
                              int fontSize, int theme)
    : fontSizes (std::move (sizes)),
      settingsKey (std::move (key)),
      lyricModel (&model),
      showHeader (header),
      defaultFontSize (fontSize),
      defaultTheme (theme)
{
    setWantsKeyboardFocus (false);
    lineText = getCurrentLineText();
    lyricModel->addListener (this);
}

KaraokeWindow::~KaraokeWindow()
{
    lyricModel->removeListener (this);
}

juce::String KaraokeWindow::getCurrentLineText() const
{
    const int index = lyricModel->getCurrentLineIndex();
    int markerIndex = 0;
    for (const auto& child : lyricModel->tree)
    {
        if (! child.hasType (IDs::Marker))
            continue;
        // Only Marker children are counted: for Marker, other, Marker, index 1 picks the third
        // child. Index -1 never matches and gives empty text.
        if (markerIndex++ == index)
            return child[IDs::markerText].toString();
    }
    return {};
}

void KaraokeWindow::paint (juce::Graphics& g)
{
    // Theme 2 is black with white text.
    g.fillAll (juce::Colours::black);
    if (lineText.isEmpty())
        return;
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) defaultFontSize));
    g.drawFittedText (lineText, getLocalBounds().reduced (8), juce::Justification::centred, 4);
}

void KaraokeWindow::lyricsReplaced (LyricDataModel&, juce::ValueTree&, juce::UndoManager*)
{
    currentLineChanged (lyricModel->getCurrentLineIndex());
}

void KaraokeWindow::currentLineChanged (int)
{
    const auto text = getCurrentLineText();
    if (text != lineText)
    {
        lineText = text;
        repaint();
    }
}
