/*
 * Places the main panels beside a side panel that is either docked in the pane group or hosted by
 * the sliding panel, and keeps these choices in the layout tree through cached values. The
 * constructor reads the stored state and passes it to the same setters that later changes use, so
 * each setter both applies a state and writes it back. One content component serves both modes and
 * is moved between parents. Audio source changes only enable or disable panes.
 */
#include "application/WorkspaceComponent.h"
#include "application/TheApp.h"

#include "document/AppSettings.h"
#include "document/SettingsNumbers.h"

WorkspaceComponent::WorkspaceComponent (juce::ValueTree& layoutTree, AppSettings* appSettings, AudioDataModel& audio,
                                        DspDataModel& dsp, TransportModel&)
    : tree (layoutTree), settings (appSettings), audioModel (audio), mainPanels (layoutTree, settings, dsp),
      sideContent (settings)
{
    bottomPanelVisible.referTo (layoutTree, IDs::IsBottomPanelVisible, nullptr, SettingsDefaults::IsBottomPanelVisible);
    sidePanelDocked.referTo (layoutTree, IDs::IsSidePanelDocked, nullptr, SettingsDefaults::IsSidePanelDocked);
    sidePanelWidth.referTo (layoutTree, IDs::SidePanelWidth, nullptr, SettingsDefaults::SidePanelWidth);

    // An out-of-range stored width is corrected in the tree too: 900 becomes 550 and 20 becomes
    // 80. A width already in range is not written.
    const int width = sidePanelWidth.get();
    const int clamped = juce::jlimit (minSidePanelWidth, maxSidePanelWidth, width);
    if (clamped != width)
        sidePanelWidth = clamped;
    slidingPanel.panelWidth = clamped;

    audioModel.addListener (this);
    addAndMakeVisible (mainPanels);
    addAndMakeVisible (resizeBar);
    addAndMakeVisible (sideContent);
    resizeBar.addListener (&paneGroup);

    // A layout pass also runs while the content sits in the sliding panel at that panel's wider
    // size. The parent check keeps that size from replacing the stored docked width.
    paneGroup.onLayoutChanged = [this]
    {
        if (sideContent.getWidth() != sidePanelWidth.get() && sideContent.getParentComponent() == this)
            sidePanelWidth = sideContent.getWidth();
    };

    setBottomPanelVisible (bottomPanelVisible.get());
    // Visible while hidden too: it waits just beyond the right edge.
    addAndMakeVisible (slidingPanel);
    setSidePanelSliding (! sidePanelDocked.get());
    enablePanes (audioModel.getPrimarySource() != nullptr || audioModel.getStemsMixer() != nullptr);
    applyBottomPanelScale();
}

WorkspaceComponent::~WorkspaceComponent()
{
    // Unhook while every member is still alive. The content is a member here, so the sliding panel
    // gives it up and keeps no pointer to it.
    resizeBar.removeListener (&paneGroup);
    audioModel.removeListener (this);
    slidingPanel.setContent (nullptr, false);
}

void WorkspaceComponent::resized()
{
    paneGroup.layOut (getLocalBounds());
}

void WorkspaceComponent::setBottomPanelVisible (bool visible)
{
    mainPanels.bottomPanelVisible = visible;
    mainPanels.updatePaneLayout();
    mainPanels.resized();
    bottomPanelVisible = visible;
}

// Moves the shared content between its two homes. The pane group is rebuilt from nothing each
// time, since a docked layout has three items and a sliding one just the main panels.
void WorkspaceComponent::setSidePanelSliding (bool sliding)
{
    if (sliding)
    {
        removeChildComponent (&sideContent);
        removeChildComponent (&resizeBar);
        slidingPanel.setContent (&sideContent, false);
        slidingPanel.panelWidth = sidePanelWidth.get() + 20;

        paneGroup.clear();
        paneGroup.addItem ({ &mainPanels, 200, 10000, -100, 1.0f });
        paneGroup.layOut (paneGroup.getArea());
        sidePanelDocked = false;
    }
    else
    {
        if (slidingPanel.hasContent())
        {
            slidingPanel.setContent (nullptr, false);
            slidingPanel.setShowing (false);
        }
        // The sliding panel laid the content out at its own, wider size; the
        // pane group keeps a fixed pane's current size, so give back the stored one.
        sideContent.setSize (sidePanelWidth.get(), sideContent.getHeight());
        addAndMakeVisible (sideContent);
        addAndMakeVisible (resizeBar);

        paneGroup.clear();
        paneGroup.addItem ({ &mainPanels, 200, 10000, -100, 1.0f });
        paneGroup.addItem ({ &resizeBar, 5, 5, 5, 0.0f });
        paneGroup.addItem ({ &sideContent, minSidePanelWidth, maxSidePanelWidth, sidePanelWidth.get(), 0.0f });
        resized();
        sidePanelDocked = true;
    }
}

void WorkspaceComponent::showMainView (int view)
{
    // The same number picks the viewer and the bottom tab, so both must keep their views in the
    // same order.
    mainPanels.workArea->setMainViewerDisplaying (view);
    mainPanels.bottomPanel.setCurrentTabIndex (view);
}

void WorkspaceComponent::applyBottomPanelScale()
{
    float scale = 1.0f;
    if (settings != nullptr)
        scale = (float) SettingsNumbers::get (settings->settingsTree, IDs::BottomPanelScaleFactor);
    auto& bottom = mainPanels.bottomPanel;
    mainPanels.bottomPanelScale = scale;
    bottom.setIndent (scale > 1.0f ? 2 : 5);
    bottom.resized();
    bottom.repaint();

    auto scalePage = [scale] (juce::Component& page, float& stored)
    {
        stored = scale;
        // A transform leaves the component's own bounds unchanged, so it does not trigger
        // resized(), which has to be called.
        page.setTransform (juce::AffineTransform::scale (scale, scale));
        page.resized();
    };
    scalePage (bottom.toolsPanel, bottom.toolsPanel.scale);
    scalePage (bottom.mixPanel, bottom.mixPanel.scale);
    scalePage (bottom.analyzersPanel, bottom.analyzersPanel.scale);

    mainPanels.updatePaneLayout();
    mainPanels.resized();
}

void WorkspaceComponent::enablePanes (bool hasAudio)
{
    // Of the side content just one page is switched; the side content itself stays enabled.
    for (juce::Component* c : { (juce::Component*) mainPanels.overview.get(), (juce::Component*) mainPanels.workArea.get(),
                                (juce::Component*) &mainPanels.bottomPanel.toolsPanel,
                                (juce::Component*) &mainPanels.bottomPanel.mixPanel,
                                (juce::Component*) &mainPanels.bottomPanel.analyzersPanel,
                                (juce::Component*) &sideContent.songInfoPage })
        c->setEnabled (hasAudio);
}

void WorkspaceComponent::audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool, int, double)
{
    enablePanes (source != nullptr);
}
