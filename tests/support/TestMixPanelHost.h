// The application's side of a mix panel for tests, and a controller that
// drives nothing: a command manager of its own, no main view, the stems asked
// for kept, the other reports dropped.
#pragma once

#include "mixer/MixPanel.h"
#include "mixer/TrackMixComponent.h"

#include <string>
#include <vector>

class TestMixPanelHost : public MixPanel::Host,
                         public MixPanel::Controller
{
public:
    TestMixPanelHost() = default;
    explicit TestMixPanelHost (SongAudioPlayer* playerToShow) : songPlayer (playerToShow) {}

    juce::ApplicationCommandManager commands;
    std::vector<std::string> requestedStems;

    juce::ApplicationCommandManager& commandManager() override { return commands; }
    bool showStemsView() override { return false; }
    SongAudioPlayer* player() override { return songPlayer; }
    SongAudioPlayer* songPlayer = nullptr;   // none unless the test gives one

    void generateStemsRequested (const std::vector<std::string>& stems, int) override { requestedStems = stems; }
    void saveStemsRequested() override {}

    void trackGainChanged (int, float) override {}
    void trackPanChanged (int, double) override {}
    void trackMuteChanged (int, bool) override {}
    void trackSoloChanged (int, bool) override {}

    void panelMade (MixPanel&, SongAudioPlayer*) override {}
    void panelGoing (MixPanel&) override {}
};
