// View settings for tests: the built-in defaults unless a test stores others.
#pragma once

#include "document/ViewAreaDataModel.h"

class TestViewSettings : public ViewAreaDataModel::Settings
{
public:
    int autoScroll = 1, zoomRef = 3, wheel = 1;
    std::optional<double> playheadConstant;
    juce::String jumpScrollZone;
    juce::ValueTree uiState { "UiState" };

    int GetAutoScroll() const override { return autoScroll; }
    int GetZoomRefPt() const override { return zoomRef; }
    int GetMouseWheelAction() const override { return wheel; }
    std::optional<double> storedPlayheadConstant() const override { return playheadConstant; }
    juce::String storedJumpScrollZone() const override { return jumpScrollZone; }
    juce::ValueTree viewSettingsTree() const override { return uiState; }
};

// The defaults, for a view area whose tests do not look at its settings.
inline TestViewSettings& defaultViewSettings()
{
    static TestViewSettings settings;
    return settings;
}
