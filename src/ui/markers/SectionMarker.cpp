#include "markers/SectionMarker.h"

#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/MarkerTracksScale.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"

SectionMarker::SectionMarker (const juce::ValueTree& tree, MarkerTrackBase* track) : GenericMarker (tree, track) {}

std::unique_ptr<GenericMarker> SectionMarker::make (const juce::ValueTree& tree, MarkerTrack* track)
{
    auto marker = std::make_unique<SectionMarker> (tree, track);
    marker->roundedShape = false;
    return marker;
}

bool SectionMarker::showsBarCount (bool settingOn, float height, int numBars, float width, int textWidth)
{
    return settingOn && height >= 30.0f && numBars > 0 && width > (float) textWidth;
}

juce::Font SectionMarker::barCountFont() const
{
    // The marker's font height at the track scale, taken as a track height
    // (the label font is 0.9 of that again).
    return makeMarkerLabelFont (juce::roundToInt (fontHeightFactor * 19.2f * markerTracksScaleFactor));
}

void SectionMarker::paintBackground (juce::Graphics& g, int W, int colourIdBase, float L)
{
    if (! visible)
        return;
    const auto fill = getBackgroundColour();
    paintOutline (g, fill, colourIdBase);

    auto* track = dynamic_cast<MarkerTrack*> (owner);
    auto* settings = track != nullptr ? track->getHost().settings() : nullptr;
    const bool settingOn = settings == nullptr
                           || (bool) settings->settingsTree.getProperty (IDs::ShowNumBarsInSection,
                                                                         SettingsDefaults::ShowNumBarsInSection);
    const int numBars = (int) state.getProperty (IDs::numBars, 0);
    const float x = bounds.getX(), y = bounds.getY(), width = bounds.getWidth(), height = bounds.getHeight();
    const float tw = (float) labelTextWidth;

    if (showsBarCount (settingOn, height, numBars, width, labelTextWidth))
    {
        float xs = juce::jmax (x + 4.0f, L + 1.0f);
        // Too narrow for the count: neither the count nor the name is drawn.
        if (xs > x + juce::jmax (width - 4.0f, 0.0f) - 2.0f)
            return;
        if (xs + tw >= L + (float) W - 1.0f)
            xs = juce::jmax (x + 3.0f, L + (float) W - 1.0f - tw);
        const float avail = juce::jmax (x + 2.0f + juce::jmax (width - 4.0f, 0.0f) - xs, 0.0f);
        if (avail > (float) (labelTextWidth / 2) + 10.0f)
        {
            const auto saved = g.getCurrentFont();
            g.setFont (barCountFont());
            g.setColour (getContrastingMarkerTextColour (fill));
            const auto area = juce::Rectangle<float> (xs, y + 2.0f, avail, juce::jmax (height - 4.0f, 0.0f)).toNearestInt();
            g.drawFittedText (juce::String (numBars), area, juce::Justification::topLeft, 3, 0.2f);
            g.setFont (saved);
            // The name starts right of the count; the visible right edge stays
            // where it is, so a name past it still moves into view.
            const float shift = xs + 14.0f - L;
            L += shift;
            W = juce::roundToInt ((float) W - shift);
        }
    }
    paintLabelText (g, fill, W, L);
}
