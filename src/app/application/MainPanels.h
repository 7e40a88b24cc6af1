// The main column of the main window: the overview strip, the work area (with
// the on-screen piano at its bottom when shown) and the tabbed bottom panel.
#pragma once

#include "application/BottomPanelContent.h"
#include "application/PaneResizingGroup.h"
#include "music/PianoBarDataModel.h"
#include "practice/PianoBarHorizontal.h"
#include "views/OverviewWaveformComponent.h"
#include "views/WaveformWorkArea.h"

class MainPanels : public juce::Component,
                   public PianoBarDataModel::Listener
{
public:
    // settings: the application's; null only where there is no settings file.
    MainPanels (juce::ValueTree& layoutTree, AppSettings* settings, DspDataModel& dsp);
    ~MainPanels() override;

    void updatePaneLayout();
    void resized() override;
    void pianoBarShownChanged (bool shown) override;

    // Height of the work area when every part it holds has its natural size.
    static int workAreaReferenceHeight (float markerScale, int notesTextLines, int referenceTracks);
    static int overviewHeight (float markerScale);
    static int bottomPanelHeight (float bottomScale);

    std::unique_ptr<PianoBarHorizontal> pianoBar;
    PianoBarDataModel& pianoBarModel;
    tovo::PaneResizingGroup paneGroup { 1, 0 };
    std::unique_ptr<OverviewWaveformComponent> overview;
    std::unique_ptr<WaveformWorkArea> workArea;
    BottomPanelContent bottomPanel;
    float bottomPanelScale = 1.0f;
    juce::ValueTree layoutTree;
    bool bottomPanelVisible = false;
};
