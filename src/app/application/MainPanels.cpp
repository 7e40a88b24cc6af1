/*
 * Stacks the overview strip, the work area and the bottom panel in one column and puts the piano
 * bar at the work area's lower edge. updatePaneLayout turns scale factors, visibility and track
 * counts into entries of paneGroup, and resized applies those entries to the real bounds. After a
 * change to one of these inputs both are needed, in that order, as in the constructor. The piano
 * bar stays outside the group and follows its model through pianoBarShownChanged.
 */
#include "application/MainPanels.h"
#include "application/TheApp.h"

#include "document/AppSettings.h"
#include "document/AudioThumbnailDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/SectionsDataModel.h"
#include "stems/StemsDataModel.h"

MainPanels::MainPanels (juce::ValueTree& tree, AppSettings* settings, DspDataModel& dsp)
    : pianoBarModel (TheApp::getModels().Get<PianoBarDataModel> ("PianoBar")),
      bottomPanel (dsp, settings, tree),
      layoutTree (tree)
{
    setName ("MainPanels");
    auto& models = TheApp::getModels();

    workArea = std::make_unique<WaveformWorkArea> (
        TheApp::getInstance()->getContext(), layoutTree, models.Get<ViewAreaDataModel> ("ViewArea"), models.Get<TransportModel> ("Transport"),
        models.Get<AudioThumbnailDataModel> ("AudioThumbnail"), models.Get<BeatsDataModel> ("Bars"),
        models.Get<AudioDataModel> ("Audio"), models.Get<StemsDataModel> ("Stems"));
    addAndMakeVisible (*workArea);

    // Comes after the work area, whose view model and waveform view it is given.
    overview = std::make_unique<OverviewWaveformComponent> (
        TheApp::getInstance()->getContext(), workArea->getViewAreaModel(), models.Get<TransportModel> ("Transport"),
        models.Get<SectionsDataModel> ("Sections"), models.Get<BeatsDataModel> ("Bars"),
        models.Get<AudioThumbnailDataModel> ("AudioThumbnail"), *workArea->getWaveformView());
    addAndMakeVisible (*overview);

    pianoBarModel.addListener (this);
    // The listener hears only of later changes, so a piano that is already shown is brought in by
    // hand. The resized call this leads to returns at once, as the component still has no height.
    if (pianoBarModel.shown.get())
        pianoBarShownChanged (true);

    addAndMakeVisible (bottomPanel);

    updatePaneLayout();
    resized();

    bottomPanel.setCurrentTabIndex ((int) layoutTree.getProperty (IDs::BottomPanelActiveTab, 0));
}

MainPanels::~MainPanels()
{
    pianoBarModel.removeListener (this);
}

// One third of the height follows the marker scale and two thirds stay fixed: scale 1 gives 40,
// scale 2 gives 53 rather than 80.
int MainPanels::overviewHeight (float markerScale)
{
    const float s = 0.33333334f * markerScale + 0.6666666f;
    return (int) std::nearbyint (40.0f * s);
}

int MainPanels::bottomPanelHeight (float bottomScale)
{
    return (int) std::nearbyint (260.0f * bottomScale);
}

int MainPanels::workAreaReferenceHeight (float markerScale, int notesTextLines, int referenceTracks)
{
    // The line height is cut to whole pixels before it is multiplied: at scale 1.1 a line is 17,
    // so three lines take 51 + 8 = 59.
    const int notesTrack = notesTextLines * (int) (16.0f * markerScale) + 8;
    return 2 + 35 + 25 + 30 + 25 + 40 + notesTrack + 40 + 150 + 14 + 30 * referenceTracks;
}

void MainPanels::updatePaneLayout()
{
    // Starting from an empty group lets this be called repeatedly without adding a pane twice.
    paneGroup.clear();

    if (bottomPanelVisible && bottomPanel.getParentComponent() != this)
        addAndMakeVisible (bottomPanel);
    else if (! bottomPanelVisible && bottomPanel.getParentComponent() == this)
        removeChildComponent (&bottomPanel);

    const int overviewH = overviewHeight (markerTracksScaleFactor);
    paneGroup.addItem ({ overview.get(), overviewH, overviewH, overviewH, 0.0f });

    if (workArea->isVisible())
    {
        const int l = workAreaReferenceHeight (markerTracksScaleFactor, workArea->getNumNotesTextLines(),
                                               workArea->getNumReferenceTracks());
        paneGroup.addItem ({ workArea.get(), l - 140, l + 10000, -l, l > 0 ? (float) l / 100.0f : 0.0f });
    }

    if (bottomPanelVisible)
    {
        const int h = bottomPanelHeight (bottomPanelScale);
        paneGroup.addItem ({ &bottomPanel, h, h, h, 0.0f });
    }
}

void MainPanels::resized()
{
    if (getHeight() == 0)
        return;

    paneGroup.layOut (getLocalBounds());

    // Must follow layOut, which has just given the work area its full height; the piano's strip is
    // then cut from that. At a height of 300 the piano gets 64 and the work area keeps 236; at 50
    // the piano takes everything.
    if (workArea->isVisible() && pianoBarModel.shown.get() && pianoBar != nullptr)
    {
        const auto area = workArea->getBounds();
        const int p = juce::jmin (area.getHeight(), 64);
        pianoBar->setBounds (area.getX(), area.getBottom() - p, area.getWidth(), p);
        workArea->setBounds (area.withHeight (area.getHeight() - p));
    }
}

void MainPanels::pianoBarShownChanged (bool shown)
{
    if (shown)
    {
        // Created on first showing and kept afterwards: hiding only takes it out of the parent.
        if (pianoBar == nullptr)
            pianoBar = std::make_unique<PianoBarHorizontal> (TheApp::getInstance()->getContext(), pianoBarModel);
        if (pianoBar->getParentComponent() == nullptr)
            addAndMakeVisible (*pianoBar);
    }
    else if (pianoBar != nullptr)
    {
        removeChildComponent (pianoBar.get());
    }
    // The component's own size has not changed, so JUCE would not call this by itself, yet the
    // work area must give up or regain the piano's strip.
    resized();
    repaint();
}
