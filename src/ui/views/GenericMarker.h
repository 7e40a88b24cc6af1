// One "Marker" tree as a marker object of a track: its times, text and colour
// as cached values, its place in the track's layout, hit zones and painting.
// Every marker kind builds on it.
#pragma once

#include "waveform/MarkerTree.h"
#include "core/ValueTreePropertyChangeListener.h"

#include <JuceHeader.h>

class GenericMarker;
class MarkerTrackBase;

struct MarkerHitZone
{
    enum : int
    {
        none = 0,
        boundary = 1,   // between `marker` and the following `other` on tracks that tile the time line
        startEdge = 2,
        endEdge = 3,
        body = 4
    };
};

struct MarkerHit
{
    GenericMarker* marker = nullptr;
    int zone = MarkerHitZone::none;
    GenericMarker* other = nullptr;
};

// Black or white, whichever reads on the fill laid over white.
juce::Colour getContrastingMarkerTextColour (juce::Colour fill);

class GenericMarker : public arbo::ValueTreePropertyChangeListener
{
public:
    // owner: the track that shows the marker; null for one that no track shows
    // (it is then laid out and drawn with no track's measures).
    explicit GenericMarker (const juce::ValueTree& markerTree, MarkerTrackBase* owner = nullptr);
    // A floating copy with a new, parentless tree.
    explicit GenericMarker (const GenericMarker& prototype);
    ~GenericMarker() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    virtual void setText (const juce::String& text, juce::UndoManager* um);
    virtual juce::String getDisplayText();
    virtual void setLabelAlignment (int alignment);
    virtual MarkerHit hitTest (juce::Point<int> point);
    virtual void paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft);
    virtual void paintText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification);
    virtual void markerChanged();
    virtual void updateBounds (juce::Rectangle<int> trackArea, bool positionsChanged, bool textChanged);
    virtual juce::Justification getJustification();
    virtual float getLabelFontHeight();

    void setTimes (juce::UndoManager* um, float a, float b);
    juce::Colour getBackgroundColour() const;

    juce::ValueTree state;
    juce::CachedValue<float> startTime;
    juce::CachedValue<float> endTime;
    juce::CachedValue<juce::String> markerText;
    juce::CachedValue<juce::Colour> markerColor;
    float fontHeightFactor = 0.9f;
    MarkerTrackBase* const owner;
    juce::Rectangle<float> bounds { 0.0f, 0.0f, 50.0f, 40.0f };
    int labelAlignment = 1;
    int highlightState = 0;
    float level = 1.0f;
    float lineThickness = 1.0f;
    int labelTextWidth = 0;
    bool roundedShape = true;
    bool visible = true;
    bool selected = false;
    bool draggable = true;
    bool sizeToText = false;
    bool stickyLabel = true;

protected:
    // The part of r near the view, empty when r is not finite: the rasteriser's
    // fixed-point coordinates overflow for a marker millions of pixels wide (a
    // song of hours zoomed in, or a damaged time), and nothing that far out is seen.
    static juce::Rectangle<float> nearView (juce::Graphics& g, juce::Rectangle<float> r);

    void paintOutline (juce::Graphics& g, juce::Colour fill, int colourIdBase);
    void paintLabelText (juce::Graphics& g, juce::Colour fill, int trackWidth, float visibleLeft);

private:
    void bind (juce::UndoManager* um);

    JUCE_LEAK_DETECTOR (GenericMarker)
};
