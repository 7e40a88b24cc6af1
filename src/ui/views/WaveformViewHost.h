// What the waveform view, the overview, the track headers and the panels
// around them need of the application above them: the player, the job pool,
// the command manager, the settings, the model registry, the open song's undo
// history, and a few window and editor actions. Each receives it when it is
// made, so none is left without it.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>

class DataModelStore;
class MarkerLabelSet;
class ProgressMonitoredThreadPool;
class SongAudioPlayer;
class WaveformView;

class WaveformViewHost
{
public:
    virtual ~WaveformViewHost() = default;

    // Each may be null (or an invalid tree) where a host has none, as for a
    // view shown on its own: the view then plays, queues jobs, sends commands
    // and keeps settings nowhere.
    virtual SongAudioPlayer* player() = 0;
    virtual ProgressMonitoredThreadPool* jobPool() = 0;
    virtual juce::ApplicationCommandManager* commands() = 0;
    virtual juce::ValueTree settingsTree() = 0;  // the "AppSettings" settings tree
    virtual juce::ValueTree uiStateTree() = 0;   // the "UiState" settings tree
    virtual DataModelStore& models() = 0;
    virtual juce::UndoManager* currentUndoManager() = 0;  // the open song's; null without one

    // True while the main window holds an open song document.
    virtual bool isSongOpen() = 0;
    // The work area's waveform view, when the application holds a work area.
    virtual WaveformView* workAreaView() = 0;

    // The label-colour set editor (it lives in a layer above): title, the set,
    // the track or null, the parent, the apply-toggle text (empty: the editor's
    // own), a close callback (result, apply toggle, set) or none, and the
    // preset sub-folder.
    using LabelSetClosed = std::function<void (int, bool, std::shared_ptr<MarkerLabelSet>)>;
    virtual void showLabelSetEditor (const juce::String& title, std::shared_ptr<MarkerLabelSet> set, juce::Component* track,
                                     juce::Component* centreAround, const juce::String& toggleText, LabelSetClosed onClose,
                                     const juce::String& presetFolder) = 0;

    void commandStatusChanged()
    {
        if (auto* manager = commands())
            manager->commandStatusChanged();
    }
};
