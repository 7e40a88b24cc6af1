// A settings window host for tests: what a test points it at, nothing
// otherwise, and counts of the layout requests it receives.
#pragma once

#include "core/DataModelStore.h"
#include "settings/SettingsDialogHost.h"

// The pointers below are handed out as they stand and are not owned here, so whatever a test
// points them at must outlive its use of the host.
class TestSettingsDialogHost : public SettingsDialogHost
{
public:
    AppSettings* appSettings = nullptr;
    AppTheme* appTheme = nullptr;
    DataModelStore ownModels;
    // Starts at this host's own store, so models() works with no setup. A test may point it
    // elsewhere, but never to null, because models() dereferences it unchecked.
    DataModelStore* store = &ownModels;
    juce::KeyPressMappingSet* mappings = nullptr;
    juce::Component* parent = nullptr;
    SongAudioPlayer* audioPlayer = nullptr;
    WaveformWorkArea* workArea = nullptr;
    int trackLayouts = 0;
    int bottomLayouts = 0;
    int settingsAsked = 0;

    // Counts the call even when it returns null, so a test can tell settings that were asked for
    // from settings that were never read.
    AppSettings* settings() override { ++settingsAsked; return appSettings; }
    AppTheme* theme() override { return appTheme; }
    DataModelStore& models() override { return *store; }
    juce::KeyPressMappingSet* keyMappings() override { return mappings; }
    juce::Component* dialogParent() override { return parent; }
    SongAudioPlayer* player() override { return audioPlayer; }
    WaveformWorkArea* settingsWorkArea() override { return workArea; }
    void markerTracksScaleChanged() override { ++trackLayouts; }
    void bottomPanelScaleChanged() override { ++bottomLayouts; }
};
