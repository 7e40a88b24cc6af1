// The tabbed bottom panel under the work area: "Tools", "Mixer/Stems" and
// "Analyzers"; remembers the chosen tab.
#pragma once

#include "analyzer/AnalyzersPanel.h"
#include "application/TfTabbedComponent.h"
#include "practice/ToolsPanel.h"
#include "mixer/MixPanel.h"

class AppSettings;
class DspDataModel;

class BottomPanelContent : public TfTabbedComponent
{
public:
    // settings: the application's, null only where there is no settings file;
    // layoutTree: where the chosen tab is kept for the main panels ("BottomPanelActiveTab").
    BottomPanelContent (DspDataModel& dsp, AppSettings* settings, juce::ValueTree layoutTree);
    ~BottomPanelContent() override;

    void resized() override;
    void currentTabChanged (int newIndex, const juce::String& newName) override;

    ToolsPanel toolsPanel;
    MixPanel mixPanel;
    AnalyzersPanel analyzersPanel;

private:
    AppSettings* settings;
    juce::ValueTree layoutTree;
    // The tabs added and restored while it is made are not a choice to keep.
    bool keepsChosenTab = false;
};
