// The karaoke lyric view: the current lyric line in large type, following the
// lyric model as the playhead moves.
// Stand-in: one centred line, no header, menu or stored display choices.
#pragma once

#include "lyrics/LyricDataModel.h"

#include <JuceHeader.h>
#include <vector>

class KaraokeWindow : public juce::Component,
                      public LyricDataModel::Listener
{
public:
    KaraokeWindow (LyricDataModel& model, juce::String settingsKey, std::vector<int> fontSizes, bool showHeader,
                   int defaultFontSize, int defaultTheme);
    ~KaraokeWindow() override;

    void paint (juce::Graphics&) override;

    void lyricsReplaced (LyricDataModel&, juce::ValueTree&, juce::UndoManager*) override;
    void currentLineChanged (int index) override;

    // The text of the model's current line, empty when there is none.
    juce::String getCurrentLineText() const;

    std::vector<int> fontSizes;
    juce::String settingsKey;
    LyricDataModel* lyricModel;
    bool showHeader;
    int defaultFontSize;
    int defaultTheme;

private:
    juce::String lineText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaraokeWindow)
};
