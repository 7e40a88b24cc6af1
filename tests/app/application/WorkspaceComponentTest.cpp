#include "application/TheApp.h"
#include "application/WorkspaceComponent.h"
#include "browser/SidePanelHeader.h"

#include <gtest/gtest.h>

namespace
{
    // An application object with its models registered, as start-up leaves
    // them, without its window, audio or settings.
    struct AppModels
    {
        AppModels() { app.registerModels(); }
        TheApp app;
    };

    juce::ValueTree layoutWithWidth (juce::var width)
    {
        juce::ValueTree layout ("Layout");
        if (! width.isVoid())
            layout.setProperty ("SidePanelWidth", width, nullptr);
        return layout;
    }
}

TEST (WorkspaceComponent, SidePanelWidthIsKeptWithinItsLimits)
{
    AppModels fixture;
    auto& app = fixture.app;
    struct Case { juce::var stored; int width; bool written; };
    for (auto c : { Case { {}, 218, false }, Case { 30, 80, true }, Case { 900, 550, true }, Case { 300, 300, true } })
    {
        auto layout = layoutWithWidth (c.stored);
        WorkspaceComponent workspace (layout, nullptr, app.audioModel, app.dspModel, app.transportModel);
        workspace.setBounds (0, 0, 1280, 640);

        EXPECT_EQ (layout.hasProperty ("SidePanelWidth"), c.written) << c.stored.toString();
        EXPECT_EQ (workspace.sideContent.getWidth(), c.width) << c.stored.toString();
        EXPECT_EQ (workspace.resizeBar.getWidth(), 5);
        EXPECT_EQ (workspace.mainPanels.getWidth(), 1280 - 5 - c.width);
        EXPECT_TRUE ((bool) layout["IsSidePanelDocked"]);
    }
}

TEST (WorkspaceComponent, UndockingGivesTheMainPanelsTheWholeWidth)
{
    AppModels fixture;
    auto& app = fixture.app;
    auto layout = layoutWithWidth (218);
    WorkspaceComponent workspace (layout, nullptr, app.audioModel, app.dspModel, app.transportModel);
    workspace.setBounds (0, 0, 1280, 640);

    workspace.setSidePanelSliding (true);
    EXPECT_EQ (workspace.mainPanels.getWidth(), 1280);
    EXPECT_EQ (workspace.slidingPanel.panelWidth, 238);
    EXPECT_EQ (workspace.sideContent.getParentComponent(), &workspace.slidingPanel);
    EXPECT_FALSE ((bool) layout["IsSidePanelDocked"]);

    workspace.setSidePanelSliding (false);
    EXPECT_EQ (workspace.sideContent.getParentComponent(), &workspace);
    EXPECT_EQ (workspace.sideContent.getWidth(), 218);
    EXPECT_TRUE ((bool) layout["IsSidePanelDocked"]);

    // The sliding panel's pin button docks it again.
    workspace.setSidePanelSliding (true);
    auto* header = dynamic_cast<SidePanelHeader*> (workspace.slidingPanel.getTitleBarComponent());
    ASSERT_NE (header, nullptr);
    header->pinButton.onClick();
    EXPECT_EQ (workspace.sideContent.getParentComponent(), &workspace);
    EXPECT_TRUE ((bool) layout["IsSidePanelDocked"]);
}

TEST (WorkspaceComponent, MainColumnStacksOverviewWorkAreaAndBottomPanel)
{
    AppModels fixture;
    auto& app = fixture.app;
    auto layout = layoutWithWidth (218);
    WorkspaceComponent workspace (layout, nullptr, app.audioModel, app.dspModel, app.transportModel);
    workspace.setBounds (0, 0, 1280, 800);
    auto& panels = workspace.mainPanels;

    EXPECT_EQ (panels.overview->getHeight(), 40);
    EXPECT_EQ (panels.bottomPanel.getHeight(), 260);
    EXPECT_EQ (panels.workArea->getHeight(), 800 - 40 - 260);
    EXPECT_EQ (panels.bottomPanel.getTabNames(), juce::StringArray ({ "Tools", "Mixer/Stems", "Analyzers" }));
    EXPECT_EQ (workspace.sideContent.getTabNames(), juce::StringArray ({ "Browser", "Playlist", "Song Info" }));

    // Hidden, the bottom panel keeps its tab and gives its height to the work area.
    panels.bottomPanel.setCurrentTabIndex (2);
    EXPECT_EQ ((int) layout["BottomPanelActiveTab"], 2);
    workspace.setBottomPanelVisible (false);
    EXPECT_EQ (panels.bottomPanel.getParentComponent(), nullptr);
    EXPECT_EQ (panels.workArea->getHeight(), 800 - 40);
    EXPECT_FALSE ((bool) layout["IsBottomPanelVisible"]);

    workspace.setBottomPanelVisible (true);
    EXPECT_EQ (panels.bottomPanel.getCurrentTabIndex(), 2);
    EXPECT_EQ (panels.workArea->getHeight(), 800 - 40 - 260);

    // The mixer view selects its tab even while the bottom panel is hidden.
    workspace.setBottomPanelVisible (false);
    workspace.showMainView (1);
    EXPECT_EQ (panels.bottomPanel.getCurrentTabIndex(), 1);
    EXPECT_EQ (panels.workArea->getMainViewerDisplaying(), 1);
}

TEST (WorkspaceComponent, PanesAreDisabledWithoutAudio)
{
    AppModels fixture;
    auto& app = fixture.app;
    auto layout = layoutWithWidth (218);
    WorkspaceComponent workspace (layout, nullptr, app.audioModel, app.dspModel, app.transportModel);
    EXPECT_FALSE (workspace.mainPanels.workArea->isEnabled());
    EXPECT_FALSE (workspace.mainPanels.bottomPanel.toolsPanel.isEnabled());
    EXPECT_FALSE (workspace.sideContent.songInfoPage.isEnabled());
    EXPECT_TRUE (workspace.sideContent.browserPage.isEnabled());
}
