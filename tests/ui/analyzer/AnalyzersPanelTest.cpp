/*
 * Runs a real AnalyzersPanel over real Analyzers and checks its layout, which controls are
 * enabled, and what its options write. The fixture puts section and chord models in a store that
 * the analyzers reach through a test host, and each test then makes its own panel. Commands go
 * through a command manager to a target that only records them. Clicks and commands arrive by the
 * message loop, so the tests pump it with runUntil before they check the outcome.
 */
#include "analyzer/AnalyzersPanel.h"
#include "support/TestModelNeighbours.h"

#include "analyzer/Analyzers.h"
#include "document/AppSettings.h"
#include "core/CommandIDs.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "music/ChordsDataModel.h"
#include "support/MessageLoop.h"
#include "support/TestAnalysisHost.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

namespace
{
    // Builds a section hierarchy with the given number of levels, all with the same times and
    // labels, since only the number of levels matters to these tests.
    juce::ValueTree hierarchy (int levels)
    {
        juce::ValueTree h (IDs::Hierarchy);
        for (int i = 0; i < levels; ++i)
        {
            juce::ValueTree level (IDs::Level);
            // Ids count up from 2, so hierarchy (2) holds levels 2 and 3.
            level.setProperty (IDs::Id, i + 2, nullptr);
            level.setProperty (IDs::Times, "0,4", nullptr);
            level.setProperty (IDs::Labels, "A|B", nullptr);
            h.appendChild (level, nullptr);
        }
        return h;
    }

    // A command target that answers the panel's commands, all enabled.
    struct Target : juce::ApplicationCommandTarget
    {
        explicit Target (Analyzers& a) : analyzers (a) {}
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override
        {
            using namespace CommandIDs;
            c.addArray ({ reAnalyzeSections, reAnalyzeBeats, reAnalyzeChords, reAnalyzeKey, reRunAllAlgorithms, halveBpm, doubleBpm,
                          shiftBeatsLeft, shiftBeatsRight, tidySectionMarkers, deleteAllSectionMarkers, tidyChordMarkers,
                          deleteAllChordMarkers, simplifyChordsDialog, toggleSectionTrack, toggleSubSectionTrack });
        }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            // Commands the analyzers do not describe get a generic entry named after their id, so
            // every command listed above can be registered.
            if (! analyzers.getCommandInfo (id, info))
                info.setInfo ("Command " + juce::String::toHexString (id), {}, "Test", 0);
            // Comes last so that it overrides any active state the analyzers gave: a command is
            // enabled unless a test has put it in disabled.
            info.setActive (! disabled.contains (id));
        }
        bool perform (const InvocationInfo& info) override
        {
            // Records the command and reports it as handled without doing it, so no analysis
            // starts and no track is toggled.
            performed.add (info.commandID);
            return true;
        }
        Analyzers& analyzers;
        juce::Array<juce::CommandID> disabled, performed;
    };
}

class AnalyzersPanelTest : public MessageLoopTest
{
public:
    void SetUp() override
    {
        // The skip leaves SetUp here with settings still null. The test body does not run, but
        // TearDown does.
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "no display";
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        settings = std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
        models.Add<SectionsDataModel> ("Sections", sections);
        models.Add<ChordsDataModel> ("Chords", chords);
        // Registration asks the target for its command list and each command's info. Making it the
        // first target sends invocations to it whatever has the keyboard focus.
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
        host.commands = &manager;
        host.appSettings = settings.get();
        // Type 1 follows sectionShown, which is read at each call, so a test can hide the section
        // track after setup. Every other type counts as visible.
        host.onIsTrackVisible = [this] (int type) { return type == 1 ? sectionShown : true; };
    }
    void TearDown() override
    {
        // The look and feel is a member that is destroyed after this, and JUCE expects it not to
        // be the default by then.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    AppLookAndFeel lookAndFeel;
    std::unique_ptr<AppSettings> settings;
    // The order from here down matters: the host takes the store, the analyzers take the host and
    // the target takes the analyzers, so each must exist before the next and outlive it.
    DataModelStore models;
    TestSectionsModel sections { juce::ValueTree (IDs::Sections) };
    TestChordsModel chords { juce::ValueTree (IDs::Tonal) };
    juce::ApplicationCommandManager manager;
    TestAnalysisHost host { models };
    Analyzers analyzers { host, {} };
    Target target { analyzers };
    bool sectionShown = true;
};

TEST_F (AnalyzersPanelTest, RowLayoutAndDeveloperControls)
{
    for (int devMode : { 0, 1 })
    {
        SCOPED_TRACE (devMode);
        // Written before the panel is made, and a new panel is made for each mode.
        settings->settingsTree.setProperty (IDs::DevMode, devMode, nullptr);
        AnalyzersPanel panel { analyzers };
        panel.setBounds (0, 0, 1100, 240);
        EXPECT_EQ (panel.developerMode, devMode != 0);
        EXPECT_EQ (panel.sectionAlgorithm != nullptr, devMode != 0);
        EXPECT_EQ (panel.chordsNewTrack != nullptr, devMode != 0);
        EXPECT_EQ (panel.autoTidy->getY(), devMode != 0 ? 232 : 150);
        // Row: 110 + 3 × 225 + 185 = 970 wide; gaps of at most 25, the row centred.
        EXPECT_EQ (panel.reRunAll.getBounds(), juce::Rectangle<int> (15, 0, 110, 50));
        EXPECT_EQ (panel.beatsGroup.getX(), 15 + 110 + 25);
        EXPECT_EQ (panel.keyGroup.getWidth(), 185);
        EXPECT_EQ (panel.analyzeSections.getCommandID(), CommandIDs::reAnalyzeSections);
        EXPECT_EQ (panel.deleteSections.getBounds(), juce::Rectangle<int> (120, 80, 90, 24));
        EXPECT_FALSE (panel.viewport.getHorizontalScrollBar().isVisible());
        testenv::writeSnapshot (panel, testenv::snapshotFile (devMode != 0 ? "tuneforge-analyzers-panel-dev.png" : "tuneforge-analyzers-panel.png"));

        // Narrower than the row: it scrolls.
        panel.setBounds (0, 0, 600, 240);
        // Even with gaps of 5 the row needs 970 + 20 = 990, far more than 600, so the gaps stop
        // shrinking there and the scroll bar appears.
        EXPECT_EQ (panel.beatsGroup.getX(), panel.reRunAll.getRight() + 5);
        EXPECT_TRUE (panel.viewport.getHorizontalScrollBar().isVisible());
    }
}

TEST_F (AnalyzersPanelTest, LevelFieldsFollowTheHierarchyAndTheSectionButton)
{
    AnalyzersPanel panel { analyzers };
    panel.setBounds (0, 0, 1000, 240);
    // The expected maximum is one less than the number of levels but at least 1: 5 levels give 4,
    // 2 give 1, and a single level gives 1 instead of 0.
    for (auto [levels, top] : { std::pair { 1, 1 }, std::pair { 2, 1 }, std::pair { 5, 4 } })
    {
        sections.setHierarchy (hierarchy (levels), nullptr);
        EXPECT_EQ (panel.mainLevel.getMaximum(), top) << levels;
        EXPECT_EQ (panel.subLevel.getMaximum(), top) << levels;
    }

    // Choosing a main level while the section track is hidden shows it.
    sectionShown = false;
    panel.mainLevel.setEnabled (true);
    // The synchronous notification runs the panel's handler inside setValue, so the index can be
    // checked at once. The command that shows the track comes later and has to be waited for.
    panel.mainLevel.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (sections.getMainIndex(), 2);
    ASSERT_TRUE (runUntil ([this] { return target.performed.contains (CommandIDs::toggleSectionTrack); }));

    // A negative index disables the field; only the section button's next change enables it again.
    sections.setMainLevel (-1, nullptr);
    // Called directly, so the panel has handled the new index by the time the field is checked.
    panel.sectionsChanged (sections.getTree(), nullptr);
    EXPECT_FALSE (panel.mainLevel.isEnabled());
    sections.setMainLevel (1, nullptr);
    panel.sectionsChanged (sections.getTree(), nullptr);
    EXPECT_FALSE (panel.mainLevel.isEnabled());
    // Setting a component to the state it already has notifies nobody, so the button is switched
    // off first to make switching it on a real change. The index is back at 1 by now, so the field
    // may follow.
    panel.analyzeSections.setEnabled (false);
    panel.analyzeSections.setEnabled (true);
    EXPECT_TRUE (panel.mainLevel.isEnabled());
    target.disabled.add (CommandIDs::reAnalyzeSections);
    // Makes the manager tell its buttons to ask for their command's info again, which now reports
    // it inactive. This happens asynchronously, hence the wait.
    manager.commandStatusChanged();
    ASSERT_TRUE (runUntil ([&] { return ! panel.analyzeSections.isEnabled(); }));
    EXPECT_FALSE (panel.mainLevel.isEnabled());
    EXPECT_FALSE (panel.subLevel.isEnabled());
}

TEST_F (AnalyzersPanelTest, OptionsWriteTheirSettingAndFlags)
{
    settings->settingsTree.setProperty (IDs::DevMode, 1, nullptr);
    AnalyzersPanel panel { analyzers };
    panel.autoTidy->triggerClick();
    panel.chordsNewTrack->triggerClick();
    // triggerClick posts its click, and this button was clicked second, so once its flag is set
    // the auto-tidy click before it has been handled too.
    ASSERT_TRUE (runUntil ([&] { return chords.analyzeIntoNewTrack; }));
    // The fallback is true, so this passes only if the click really stored false.
    EXPECT_FALSE ((bool) settings->settingsTree.getProperty (IDs::AutoTidyChords, true));

    // Item ids start at 1, as JUCE keeps 0 for no selection, so id 3 stands for algorithm 2. The
    // choice is taken over when section analysis is requested.
    panel.sectionAlgorithm->setSelectedId (3);
    EXPECT_EQ (analyzers.sectionAlgorithm, 0) << "a choice alone changes nothing";
    panel.analyzeSections.triggerClick();
    ASSERT_TRUE (runUntil ([this] { return target.performed.contains (CommandIDs::reAnalyzeSections); }));
    EXPECT_EQ (analyzers.sectionAlgorithm, 2);

    // A small knob writes the parameter at its own index, here 2, and the wide knob writes index
    // 5. Synchronous notification means both are stored before the checks.
    panel.smallKnobs[2]->setValue (0.25, juce::sendNotificationSync);
    panel.wideKnob->setValue (0.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (chords.chordAnalysisParameters[2], 0.25);
    EXPECT_DOUBLE_EQ (chords.chordAnalysisParameters[5], 0.5);
}
