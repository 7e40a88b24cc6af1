// The tabbed bottom panel under the work area: "Tools", "Mixer/Stems" and
// "Analyzers"; remembers the chosen tab.
#pragma once

#include "analyzer/AnalyzersPanel.h"
#include "application/TfTabbedComponent.h"
#include "practice/ToolsPanel.h"
#include "mixer/MixPanel.h"

class DspDataModel;

class BottomPanelContent : public TfTabbedComponent
{
public:
    explicit BottomPanelContent (DspDataModel& dsp);
    ~BottomPanelContent() override;

    void resized() override;
    void currentTabChanged (int newIndex, const juce::String& newName) override;

    // Optional: told of the tab chosen (the main panels follow it).
    std::function<void (int, juce::String)> onTabChanged;

    ToolsPanel toolsPanel;
    MixPanel mixPanel;
    AnalyzersPanel analyzersPanel;
};
