// The area below the control bar: the main panels on the left and the side
// panel on the right, docked behind a drag bar or sliding in over the edge.
#pragma once

#include "application/MainPanels.h"
#include "application/PaneResizeBar.h"
#include "application/PaneResizingGroup.h"
#include "application/RightSidebarContent.h"
#include "audio/AudioDataModel.h"
#include "browser/SlidingSidePanel.h"

class AppSettings;
class TransportModel;

class WorkspaceComponent : public juce::Component,
                           public AudioDataModel::Listener,
                           private SlidingSidePanel::Owner
{
public:
    // settings: the application's; null only where there is no settings file.
    WorkspaceComponent (juce::ValueTree& tree, AppSettings* settings, AudioDataModel& audio, DspDataModel& dsp,
                        TransportModel& transport);
    ~WorkspaceComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    void setBottomPanelVisible (bool visible);
    void setSidePanelSliding (bool sliding);
    void showMainView (int view);
    // Applies "BottomPanelScaleFactor" to the bottom panel and its pages.
    void applyBottomPanelScale();

    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems, int reason,
                             double length) override;

    juce::ValueTree tree;
    AppSettings* settings;
    AudioDataModel& audioModel;
    MainPanels mainPanels;
    tovo::PaneResizingGroup paneGroup { 0, 0 };
    tovo::PaneResizeBar resizeBar { 1 };
    RightSidebarContent sideContent;
    SlidingSidePanel slidingPanel { *this, "Browsers", 218 };
    juce::CachedValue<bool> bottomPanelVisible;
    juce::CachedValue<bool> sidePanelDocked;
    juce::CachedValue<int> sidePanelWidth;

    static constexpr int minSidePanelWidth = 80;
    static constexpr int maxSidePanelWidth = 550;

private:
    void enablePanes (bool hasAudio);
    // The sliding panel's pin button docks the side panel again.
    void pinRequested() override { setSidePanelSliding (false); }
};
