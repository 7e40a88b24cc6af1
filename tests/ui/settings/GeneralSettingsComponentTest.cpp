// The General page: what applying it writes (and only that), the side effects
// on the models and panels, the stem format and quality rows, refused folder
// paths, and its picture.
#include "SettingsPagesFixture.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestModelNeighbours.h"
#include "audio/AudioEngine.h"
#include "document/SettingsNumbers.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "support/TestTransportHost.h"
#include "look/MarkerTracksScale.h"
#include "music/ChordsDataModel.h"
#include "settings/GeneralSettingsComponent.h"

#include <set>

using Page = GeneralSettingsComponent;

namespace
{
    // Records every property that changes in the trees it watches.
    struct ChangeRecorder : juce::ValueTree::Listener
    {
        // Listeners belong to the ValueTree object they were added to, not to the data behind it.
        // The trees are therefore moved into the member first and the recorder is added to those
        // objects; the vector has to stay as it is until the destructor removes the recorder
        // again.
        explicit ChangeRecorder (std::vector<juce::ValueTree> watched) : trees (std::move (watched))
        {
            for (auto& t : trees)
                t.addListener (this);
        }
        ~ChangeRecorder() override
        {
            for (auto& t : trees)
                t.removeListener (this);
        }
        // Called for a property of a watched tree or of its children. JUCE sends it only when the
        // stored value really changes, so writing an equal value again leaves no trace here. An
        // entry reads like "AppSettings/SongDir".
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override
        {
            changed.insert (tree.getType().toString() + "/" + key.toString());
        }
        std::vector<juce::ValueTree> trees;
        std::set<juce::String> changed;
    };

    // Rows are looked up by name afresh because the page can replace them. The result is null when
    // no row has the name, and also when the first one that does isn't a choice row.
    juce::ChoicePropertyComponent* choiceRow (Page& page, const juce::String& name)
    {
        for (auto* row : page.group.properties)
            if (row->getName() == name)
                return dynamic_cast<juce::ChoicePropertyComponent*> (row);
        return nullptr;
    }

    // JUCE keeps the combo box of a choice row private, so it is found among the row's direct
    // children.
    juce::ComboBox* comboOf (juce::Component* row)
    {
        for (auto* child : row->getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return box;
        return nullptr;
    }
}

class GeneralSettingsTest : public SettingsPagesTest
{
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        // Both models are registered before a test builds its page, so that applying the page has
        // them to update.
        models.Add<ChordsDataModel> ("Chords", chords);
        // On the page's settings, as the application makes it.
        viewAreaModel = std::make_unique<ViewAreaDataModel> (juce::ValueTree ("WaveView"), viewAreaTransport, *settings);
        models.Add ("ViewArea", *viewAreaModel);
        ::markerTracksScaleFactor = 1.0f;
    }

    // The track scale is a global and would carry over into later tests, so it goes back to 1 here
    // as well as in SetUp.
    void TearDown() override
    {
        ::markerTracksScaleFactor = 1.0f;
        // The view model was built on *settings, so it goes before the base class tears down.
        viewAreaModel.reset();
        SettingsPagesTest::TearDown();
    }

    std::vector<juce::ValueTree> allTrees()
    {
        // Nine trees are watched together, so a write that lands in a tree the page has no
        // business with is noticed too.
        auto& s = *settings;
        return { s.settingsTree, s.uiStateTree, s.windowPosTree, s.layoutTree, s.markerLabelSetsTree,
                 s.externalConnectionsTree, s.pianoBarTree, s.songSheetTree, s.audioSettingsTree };
    }

    AudioEngine engine { nothingSavedEngineHost() }; // the stem quality options come from its formats
    TestChordsModel chords;
    TransportModel viewAreaTransport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    std::unique_ptr<ViewAreaDataModel> viewAreaModel;
    // References, so a test reads the host's current count. The counts add up over the pages of
    // one test.
    int& trackLayouts = host.trackLayouts;
    int& bottomLayouts = host.bottomLayouts;
};

TEST_F (GeneralSettingsTest, ApplyingWritesOnlyThePageKeysAndAgainNothing)
{
    // Neighbours in the same trees that the page must leave alone.
    settings->settingsTree.setProperty (IDs::ThemeFilename, "Mine.theme", nullptr);
    settings->uiStateTree.setProperty (SettingsKeys::SB_ActiveTab, 2, nullptr);

    Page page { host };
    page.setSize (500, 600);
    // The recorder starts after the page is built, so it sees what applySettings() writes and
    // nothing from the construction.
    ChangeRecorder first (allTrees());
    page.applySettings (*settings);

    // The 26 keys, in two trees, that the page may write. The loop below checks one direction: a
    // change outside the set fails, while a listed key that didn't change is no error.
    const std::set<juce::String> pageKeys {
        "AppSettings/AudioDir", "AppSettings/SongDir", "AppSettings/PlaylistDir", "AppSettings/OtherDir",
        "AppSettings/UseOpenGL", "AppSettings/PromptToSave", "AppSettings/LoadLastSong", "AppSettings/AutoPitchNewSongs",
        "AppSettings/DownloadLyrics", "AppSettings/ChordNotationFormat", "AppSettings/ShowNumBarsInSection",
        "AppSettings/SaveStemsToSongFolder", "AppSettings/CopyAudioToSongFolder", "AppSettings/StemCacheDir",
        "AppSettings/StemAudioFormat", "AppSettings/StemFormatQ", "AppSettings/MarkerTracksScaleFactor",
        "AppSettings/BottomPanelScaleFactor", "UiState/MirrorAudioDirForSongs", "UiState/AutoScroll",
        "UiState/ZoomRefPt", "UiState/MouseWheelAction", "AppSettings/ReverseMouseWheel",
        "AppSettings/OnAudioSongLoadedShowTab", "AppSettings/OnAudioSongLoadedStartPlaying",
        "AppSettings/OnPlaylistLoadedShowTab",
    };
    for (auto& key : first.changed)
        EXPECT_TRUE (pageKeys.count (key) == 1) << key << " is not a key of the page";
    EXPECT_EQ (settings->settingsTree[IDs::ThemeFilename].toString(), "Mine.theme");
    EXPECT_EQ ((int) settings->uiStateTree[SettingsKeys::SB_ActiveTab], 2);
    EXPECT_EQ (trackLayouts, 0) << "an unchanged track height lays nothing out";
    EXPECT_EQ (bottomLayouts, 0);
    EXPECT_TRUE (prompt.asked.empty());

    // The defaults the page showed are what it wrote.
    EXPECT_EQ (settings->settingsTree[IDs::StemAudioFormat].toString(), "flac");
    EXPECT_EQ ((int) settings->settingsTree[IDs::StemFormatQ], 5);
    EXPECT_EQ ((int) settings->uiStateTree[SettingsKeys::ZoomRefPt], 3);
    EXPECT_EQ ((int) settings->uiStateTree[SettingsKeys::AutoScroll], 1);
    EXPECT_TRUE ((bool) settings->settingsTree[IDs::PromptToSave]);
    EXPECT_EQ ((double) settings->settingsTree[IDs::MarkerTracksScaleFactor], 1.0);

    // A second page over the written settings writes nothing new.
    Page again { host };
    ChangeRecorder second (allTrees());
    again.applySettings (*settings);
    // gtest builds the message only on failure, so begin() is dereferenced only when the set has
    // an entry.
    EXPECT_TRUE (second.changed.empty()) << *second.changed.begin();
}

TEST_F (GeneralSettingsTest, EditedRowsReachTheSettingsModelsAndPanels)
{
    // Stored as 1.0 beforehand, so the step to 1.2 is a change from a known scale and gives
    // exactly one layout.
    settings->settingsTree.setProperty (IDs::BottomPanelScaleFactor, 1.0, nullptr);
    const auto songs = folder.getChildFile ("my songs");
    songs.createDirectory();

    Page page { host };
    page.values[Page::songDir] = songs.getFullPathName();
    page.values[Page::chordNotationFormat] = 1;           // "Nashville"
    // The choices are floats widened to double: 1.6f becomes 1.600000023841858, not 1.6, and the
    // stored setting is compared with just that number below.
    page.values[Page::markerTracksScaleFactor] = (double) 1.6f; // "bigger"
    page.values[Page::bottomPanelScaleFactor] = (double) 1.2f;  // "a bit bigger"
    page.values[Page::zoomRefPt] = 0;
    page.values[Page::mouseWheelAction] = 0;
    page.values[Page::autoScroll] = 2;
    page.values[Page::promptToSave] = false;
    page.values[Page::onPlaylistLoadedShowTab] = false;
    page.applySettings (*settings);

    auto& app = settings->settingsTree;
    EXPECT_EQ (app[IDs::SongDir].toString(), songs.getFullPathName());
    EXPECT_EQ ((int) app[IDs::ChordNotationFormat], 1);
    EXPECT_EQ (chords.chordNotationFormat.get(), 1) << "the open song's chords show the new notation at once";
    EXPECT_EQ ((double) app[IDs::MarkerTracksScaleFactor], 1.600000023841858);
    EXPECT_EQ (::markerTracksScaleFactor, 1.6f);
    EXPECT_EQ (trackLayouts, 1);
    EXPECT_EQ ((double) app[IDs::BottomPanelScaleFactor], 1.2000000476837158);
    EXPECT_EQ (bottomLayouts, 1);
    EXPECT_EQ (viewAreaModel->zoomRefPoint.get(), ZoomRefPoint (0));
    EXPECT_EQ (viewAreaModel->mouseWheelAction.get(), MouseWheelAction (0));
    EXPECT_EQ (viewAreaModel->autoScrollType.get(), AutoScrollType (2));
    EXPECT_EQ ((int) settings->uiStateTree[SettingsKeys::AutoScroll], 2);
    EXPECT_EQ (SettingsNumbers::getInt (app, IDs::PromptToSave), 0);
    EXPECT_EQ (SettingsNumbers::getInt (app, IDs::OnPlaylistLoadedShowTab), 0);

    // Back to "normal": the bottom panel follows again.
    Page back { host };
    // A new page shows what the first one stored, again the widened 1.2f.
    EXPECT_EQ ((double) back.values[Page::bottomPanelScaleFactor].getValue(), (double) 1.2f);
    back.values[Page::bottomPanelScaleFactor] = 1.0;
    back.applySettings (*settings);
    EXPECT_EQ ((double) app[IDs::BottomPanelScaleFactor], 1.0);
    // One more layout for the bottom panel makes 2. The track scale stayed at 1.6 on this page, so
    // the track count stays at 1.
    EXPECT_EQ (bottomLayouts, 2);
    EXPECT_EQ (trackLayouts, 1);
}

TEST_F (GeneralSettingsTest, FolderPathsThatAreNotFullPathsAreRefused)
{
    // The old values are kept for comparison, since a refused path must leave the setting as it
    // was and not clear it.
    const auto before = settings->settingsTree[IDs::SongDir].toString();
    const auto stemsBefore = settings->GetStemCacheDir();
    Page page { host };
    page.values[Page::songDir] = "Music/songs";
    page.values[Page::stemCacheDir] = "";
    page.applySettings (*settings);

    EXPECT_EQ (settings->settingsTree[IDs::SongDir].toString(), before);
    EXPECT_EQ (settings->GetStemCacheDir(), stemsBefore);
    // Exactly two messages, Song Path before Stem Cache Path; the untouched folder rows raised
    // none. The assertion also guards the indexes used below.
    ASSERT_EQ (prompt.asked.size(), 2u);
    EXPECT_TRUE (prompt.asked[0].message.contains ("Song Path")) << prompt.asked[0].message;
    EXPECT_TRUE (prompt.asked[0].message.contains ("Music/songs"));
    EXPECT_TRUE (prompt.asked[1].message.contains ("Stem Cache Path"));
}

TEST_F (GeneralSettingsTest, StemFormatRowRebuildsTheQualityRow)
{
    Page page { host };
    page.setSize (500, 600);
    auto* format = choiceRow (page, "Stem save format");
    ASSERT_NE (format, nullptr);
    auto* quality = choiceRow (page, "Stem save Quality");
    ASSERT_NE (quality, nullptr);
    EXPECT_EQ (comboOf (quality)->getNumItems(), engine.getFormatManager().findFormatForFileExtension ("flac")->getQualityOptions().size());

    // The page starts on flac, so ogg comes first: choosing the item already selected would not
    // count as a change. The last case returns to flac, and the quality has to go back to 5 with
    // it.
    const struct
    {
        const char* format;
        int quality;
    } cases[] = { { "ogg", 9 }, { "wav", 0 }, { "flac", 5 } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        // The place in the list is the item index: ogg is 1, wav 2 and flac 0.
        comboOf (choiceRow (page, "Stem save format"))->setSelectedItemIndex (juce::StringArray { "flac", "ogg", "wav" }.indexOf (c.format));
        // Two conditions, since the new value alone doesn't prove that the row was rebuilt. The
        // old quality pointer is only compared here, not followed, as its row may already be
        // deleted.
        ASSERT_TRUE (runUntil ([&] { return (int) page.values[Page::stemFormatQ].getValue() == c.quality
                                            && choiceRow (page, "Stem save Quality") != quality; }));
        quality = choiceRow (page, "Stem save Quality");
        const auto options = Page::qualityOptionsFor (c.format);
        EXPECT_EQ (comboOf (quality)->getNumItems(), options.size());
        // wav has no quality options: the value is 0, but an empty combo box has nothing to select
        // and reports -1.
        if (options.isEmpty())
            EXPECT_EQ (comboOf (quality)->getSelectedItemIndex(), -1);
        else
            EXPECT_EQ (comboOf (quality)->getSelectedItemIndex(), c.quality);
    }
    EXPECT_TRUE (Page::qualityOptionsFor ("wav").isEmpty());
    EXPECT_EQ (Page::qualityOptionsFor ("ogg").size(), engine.getFormatManager().findFormatForFileExtension ("ogg")->getQualityOptions().size());

    // The last choice was flac, so flac with quality 5 gets stored and nothing is left over from
    // ogg or wav.
    page.applySettings (*settings);
    EXPECT_EQ (settings->settingsTree[IDs::StemAudioFormat].toString(), "flac");
    EXPECT_EQ ((int) settings->settingsTree[IDs::StemFormatQ], 5);
}

TEST_F (GeneralSettingsTest, RowsCarryInfoButtonsAndTitlesAndLayOutOneLineHigh)
{
    Page page { host };
    page.setSize (500, 600);
    EXPECT_EQ (page.group.properties.size(), 30);
    EXPECT_EQ (page.group.infoButtons.size(), 26) << "the four titles have no info text";
    for (auto* button : page.group.infoButtons)
    {
        ASSERT_NE (button->row, nullptr);
        EXPECT_EQ (button->infoText, button->row->getTooltip());
        EXPECT_EQ (button->getWidth(), 16);
        EXPECT_EQ (button->getBounds().getCentreY(), button->row->getBounds().getCentreY());
    }
    EXPECT_EQ (page.group.properties[0]->getName(), "File Locations");
    EXPECT_EQ (Page::infoText (Page::promptToSave).substring (0, 45), "Select this option to be PROMPTED to save the");

    // The first layout after a rebuild has no widths to wrap names by; the next one does.
    page.resized();
    // Index 1 is the first row after the "File Locations" title.
    const int rowHeight = page.group.properties[1]->getHeight();
    EXPECT_EQ (rowHeight, 25);
    // At 120 pixels the name no longer fits on one line. Two layouts are needed here as well, one
    // from setSize() and one from resized().
    page.setSize (120, 600);
    page.resized();
    auto* longRow = choiceRow (page, "On Audio/Song Loaded");
    ASSERT_NE (longRow, nullptr);
    EXPECT_GT (longRow->getHeight(), 25) << "a name wider than its label area takes more lines";
    // The row grows with its name, but the combo box keeps its one-line height of 25.
    auto* box = comboOf (longRow);
    EXPECT_EQ (box->getHeight(), 25);

    EXPECT_GT (page.group.getHeight(), page.getHeight()) << "the viewport scrolls the rows";

    // The picture gets a page of its own, 500 wide and 1100 high, because the first one has been
    // narrowed.
    Page shown { host };
    shown.setSize (500, 1100);
    shown.resized();
    writePng (shown, "settings-general");
}
