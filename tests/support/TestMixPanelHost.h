// The application's side of a mix panel for tests: a command manager of its
// own, no main view, the stems asked for kept, the other reports dropped.
#pragma once

#include "mixer/MixPanel.h"
#include "mixer/TrackMixComponent.h"

#include <string>
#include <vector>

class TestMixPanelHost : public MixPanel::Host,
                         public MixPanel::Listener,
                         public TrackMixComponent::Listener
{
public:
    juce::ApplicationCommandManager commands;
    std::vector<std::string> requestedStems;

    juce::ApplicationCommandManager& commandManager() override { return commands; }
    bool showStemsView() override { return false; }

    void generateStemsRequested (const std::vector<std::string>& stems, int) override { requestedStems = stems; }
    void saveStemsRequested() override {}

    void trackGainChanged (int, float) override {}
    void trackPanChanged (int, double) override {}
    void trackMuteChanged (int, bool) override {}
    void trackSoloChanged (int, bool) override {}
};
