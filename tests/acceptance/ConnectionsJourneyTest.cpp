// Features that only work when the application connects its parts, driven as
// a musician drives them: by commands, keys and clicks, heard on the JACK
// dummy device and read back from the saved song.
#include "JourneyFixture.h"

#include "app/BottomPanelContent.h"
#include "app/MainPanels.h"
#include "app/WorkspaceComponent.h"
#include "analysis/beats/ui/AnalyzersPanel.h"
#include "views/MarkerTrack.h"

namespace
{
    // The work area's track of the given name (reference tracks are named "Chord 2", "Section 2", ...).
    MarkerTrack* trackNamed (juce::Component& root, const juce::String& name)
    {
        if (auto* track = dynamic_cast<MarkerTrack*> (&root); track != nullptr && track->getName() == name)
            return track;
        for (auto* child : root.getChildren())
            if (auto* found = trackNamed (*child, name))
                return found;
        return nullptr;
    }
}

class AppConnections : public Journey
{
protected:
    MainComponent& main() { return *window().getMainComponent(); }

    // The pop song of the journeys, opened by its command and analysed.
    std::shared_ptr<SongDocument> openPopSong (const juce::String& name = "pop")
    {
        const auto mp3 = folder.getChildFile (name + ".mp3");
        EXPECT_TRUE (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (mp3));
        prompt.fileAnswers.push_back (mp3);
        EXPECT_TRUE (invoke (CommandIDs::openAudioFile));
        EXPECT_TRUE (waitForSwitch());
        EXPECT_TRUE (waitForAnalysis());
        runFor (200);
        return current();
    }

    BottomPanelContent& showBottomTab (int index)
    {
        auto& panels = main().workspace->mainPanels;
        if (! panels.bottomPanelVisible)
            invoke (CommandIDs::toggleBottomPanel);
        panels.bottomPanel.setCurrentTabIndex (index);
        runFor (100);
        return panels.bottomPanel;
    }
};

// Chords and sections analysed into new reference tracks: the tracks show what the analysis found.
TEST_F (AppConnections, AnalysesIntoNewReferenceTracksShowTheirMarkers)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    // The "new Track" options are developer options: on in the settings, then started again.
    app->GetAppSettings()->settingsTree.setProperty (IDs::DevMode, 1, nullptr);
    restart();
    if (HasFatalFailure())
        return;
    window().setSize (1500, 900);
    ASSERT_NE (openPopSong(), nullptr);

    auto& analyzers = showBottomTab (2).analyzersPanel;
    ASSERT_TRUE (analyzers.developerMode);
    ASSERT_NE (analyzers.chordsNewTrack, nullptr);
    ASSERT_NE (analyzers.sectionsNewTrack, nullptr);
    analyzers.chordsNewTrack->triggerClick();
    analyzers.sectionsNewTrack->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return app->chordsModel.analyzeIntoNewTrack && app->sectionsModel.analyzeIntoNewTrack; }));

    ASSERT_TRUE (runUntil ([&] { return analyzers.analyzeChords.isEnabled(); }, 5000));
    analyzers.analyzeChords.triggerClick();
    MarkerTrack* chords = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (chords = trackNamed (window(), "Chord 2")) != nullptr; }, 5000));
    ASSERT_TRUE (runUntil ([&] { return ! app->analyzers.isChordAnalysisRunning(); }, 60000));
    runFor (200);
    EXPECT_GT (chords->getNumMarkers(), 6) << "the reference chord track shows no markers";

    ASSERT_TRUE (runUntil ([&] { return analyzers.analyzeSections.isEnabled(); }, 5000));
    analyzers.analyzeSections.triggerClick();
    MarkerTrack* sections = nullptr;
    ASSERT_TRUE (runUntil ([&] { return (sections = trackNamed (window(), "Section 2")) != nullptr; }, 5000));
    ASSERT_TRUE (runUntil ([&] { return ! app->analyzers.isSectionAnalysisRunning(); }, 60000));
    runFor (200);
    EXPECT_GT (sections->getNumMarkers(), 1) << "the reference section track shows no markers";
    journey::saveSnapshot (window(), "connections-reference-tracks");
}
