// The lyric line view: the song's lyric lines as a centred, word-wrapped
// column with the current line glided to the middle, and the main sections'
// names as small labels between the lines. It only draws; clicks fall through.
#pragma once

#include "music/SectionsDataModel.h"

#include <JuceHeader.h>
#include <cstdint>
#include <vector>

class DataModelStore;
class LyricDataModel;

struct LyricViewLine
{
    juce::String text;
    int baselineY = 0;      // first row's baseline, in content coordinates
    int blockHeight = 0;    // height of the wrapped block
    uint32_t colour = 0;    // the line's own ARGB colour
    float fontHeight = 0.0f; // smaller than the view's font when the line would not fit the view; 0 otherwise
};

struct LyricSectionLabel
{
    juce::String name;
    uint32_t colour = 0;
    float startTime = 0.0f;
    int top = 0;            // in content coordinates
};

class LyricComponent : public juce::Component,
                       private juce::Timer,
                       public SectionsDataModel::Listener
{
public:
    // Reads "Sections" and "Lyric" from the registry (the view host's when
    // none is given); a missing model throws the registry's error.
    // models: where the "Sections" and "Lyric" models are found.
    explicit LyricComponent (DataModelStore& models);
    ~LyricComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void sectionsChanged (juce::ValueTree&, juce::UndoManager*) override;
    void sectionMarkerChanged (const juce::ValueTree&) override;

    void setCurrentLine (int index);
    void layoutLines();
    void rebuildSectionLabels (const juce::ValueTree& sectionList);

    // The colour a line is drawn in (line colours, or the current/other colours).
    juce::Colour colourOfLine (int index) const;
    // The scroll offset the current line's centring aims at (the animation's end).
    int getScrollTarget() const noexcept { return scrollTo; }
    bool isScrolling() const { return isTimerRunning(); }
    float getAscent() const;
    // The font a line is drawn in: the view's, or a smaller one that fits it.
    juce::Font fontOfLine (const LyricViewLine& line) const;

    juce::Font font { juce::Font (36.0f, juce::Font::plain) };
    juce::Colour backgroundColour { 0xff00001a };
    juce::Colour currentLineColour { juce::Colours::white };
    juce::Colour otherLinesColour { 0xff808080 };
    bool useLyricColours = true;
    int margin = 5;
    int centreY = 0;
    int lineGap = 36;
    int currentIndex = 0;
    int scrollOffset = 0;
    std::vector<LyricViewLine> lines;
    std::vector<LyricSectionLabel> sectionLabels;
    bool sectionsDirty = false;
    int lastLayoutWidth = 0;
    int lastLayoutHeight = 0;
    int scrollFrom = 0, scrollTo = 0;
    juce::int64 scrollStartMs = 0;
    float scrollDuration = 0.2f;

private:
    void timerCallback() override;
    void centreCurrentLine();

    SectionsDataModel& sections;
    LyricDataModel& lyrics;
    // Each line's wrapped height, by its place, with the text, font and width
    // it was measured for: wrapping thousands of lines again after a change
    // of their times only would hold the window.
    struct Measured
    {
        juce::String text;
        int height = 0;             // in the view's font
        int fittedHeight = 0;       // in fittedFontHeight, for fittedFor
        float fittedFontHeight = 0.0f;
        int fittedFor = -1;         // the inner height it was fitted to
    };
    int blockHeightOf (const juce::String& text, const juce::Font& f, float width) const;
    bool anyLineTallerThan (int height) const;
    std::vector<Measured> measured;
    juce::Font measuredFont;
    float measuredWidth = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricComponent)
};
