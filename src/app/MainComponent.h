// The content of the main window: the control bar above the workspace; the
// first target of the application's commands.
#pragma once

#include "app/WorkspaceComponent.h"
#include "practice/ControlBar.h"

// Forward declarations are enough because these types appear here only as pointers or references.
class BeatsDataModel;
class DspDataModel;
class PhraseTrainerDataModel;
class SongAudioPlayer;
class SongDocument;
class TransportModel;
class ViewAreaDataModel;

class MainComponent : public juce::Component,
                      public juce::ApplicationCommandTarget,
                      public juce::ValueTree::Listener
{
public:
    MainComponent (juce::ApplicationCommandManager& commandManager, SongAudioPlayer* player, TransportModel& transport,
                   BeatsDataModel& bars, DspDataModel& dsp, ViewAreaDataModel& viewArea);
    ~MainComponent() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    // This class lists no commands and its perform() handles none, so the search goes on to the
    // nearest parent that is a command target.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    static constexpr int controlBarHeight = 80;

    // The models and the player are not owned here and have to outlive this component.
    TransportModel& transport;
    BeatsDataModel& bars;
    PhraseTrainerDataModel& phraseTrainer;
    SongAudioPlayer* player;
    ViewAreaDataModel& viewArea;
    SongDocument* currentSong = nullptr;
    // The constructor replaces this with the stored setting, whose default is true.
    bool keysControlNotes = false;
    ControlBar controlBar;
    // Null until late in the constructor. TheApp::workArea points into it while it exists.
    std::unique_ptr<WorkspaceComponent> workspace;
    std::unique_ptr<juce::Component> countInOverlay;

private:
    // Listeners are registered on this ValueTree object, not on the data it shares, so it has to
    // stay a member for the callbacks to keep coming.
    juce::ValueTree settingsTree;
};
