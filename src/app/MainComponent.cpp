/*
 * Builds the content of the main window, a control bar of limited height over a workspace that
 * takes the rest. The constructor publishes the workspace's work area through the application
 * object, and the destructor withdraws it before the workspace is deleted. One setting, whether
 * keys control notes, is read at the start and then followed by listening to the settings tree.
 */
#include "app/MainComponent.h"
#include "app/TheApp.h"

#include "document/AppSettings.h"
#include "models/ChordsDataModel.h"
#include "models/PhraseTrainerDataModel.h"

MainComponent::MainComponent (juce::ApplicationCommandManager& commandManager, SongAudioPlayer* songPlayer,
                              TransportModel& transportModel, BeatsDataModel& barsModel, DspDataModel& dsp,
                              ViewAreaDataModel& viewAreaModel)
    : transport (transportModel),
      bars (barsModel),
      phraseTrainer (TheApp::getModels().Get<PhraseTrainerDataModel> ("PhraseTrainer")),
      player (songPlayer),
      viewArea (viewAreaModel),
      controlBar (dsp, transportModel, barsModel, TheApp::getModels().Get<ChordsDataModel> ("Chords"), commandManager)
{
    if (auto* settings = TheApp::GetAppSettings())
    {
        settingsTree = settings->settingsTree;
        settingsTree.addListener (this);
    }
    // Without settings the tree is invalid and getProperty() gives the default, true.
    keysControlNotes = (bool) settingsTree.getProperty (IDs::ASD_KeysControlNotes, true);

    setWantsKeyboardFocus (true);
    addAndMakeVisible (controlBar);
    setOpaque (true);

    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // A user area of 1920 by 1040 gives 1280 by 720, one of 1024 by 700 is used whole. Setting the
    // size calls resized() while workspace is still null, hence the check there.
    setSize (juce::jmin (userArea.getWidth(), 1280), juce::jmin (userArea.getHeight(), 720));

    auto& models = TheApp::getModels();
    juce::ValueTree layoutTree;
    if (auto* settings = TheApp::GetAppSettings())
        layoutTree = settings->layoutTree;
    workspace = std::make_unique<WorkspaceComponent> (layoutTree, models.Get<AudioDataModel> ("Audio"),
                                                      models.Get<DspDataModel> ("Dsp"),
                                                      models.Get<TransportModel> ("Transport"));
    addAndMakeVisible (*workspace);

    if (auto* app = TheApp::getInstance())
        app->workArea = workspace->mainPanels.workArea.get();

    // The size was set before the workspace existed, so this call gives the workspace its first
    // bounds.
    resized();
}

MainComponent::~MainComponent()
{
    // Withdrawn before workspace.reset(), or the application would hold a dangling pointer. The
    // comparison leaves the pointer alone if it has since been set to another work area.
    if (auto* app = TheApp::getInstance())
        if (workspace != nullptr && app->workArea == workspace->mainPanels.workArea.get())
            app->workArea = nullptr;
    workspace.reset();
    countInOverlay.reset();
    settingsTree.removeListener (this);
}

void MainComponent::resized()
{
    // The minimum keeps the workspace height from going negative: at height 720 the bar gets 80
    // and the workspace 640, at height 50 they get 50 and 0.
    const int top = juce::jmin (getHeight(), controlBarHeight);
    controlBar.setBounds (0, 0, getWidth(), top);
    if (workspace != nullptr)
        workspace->setBounds (0, top, juce::jmax (getWidth(), 0), getHeight() - top);
}

void MainComponent::lookAndFeelChanged()
{
    // The about, keyboard-help and karaoke windows and the song-information
    // colours are not built yet; nothing else draws outside this tree.
}

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == IDs::ASD_KeysControlNotes)
        keysControlNotes = (bool) tree.getProperty (IDs::ASD_KeysControlNotes, true);
}
