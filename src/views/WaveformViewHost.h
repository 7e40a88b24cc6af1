// What the waveform view and the track headers need of the application above
// them: the player, the job pool, the command manager, the settings and the
// model registry, and a few window and editor actions. The application fills
// it at start-up and clears it at shut-down; tests fill their own. An empty
// action means that part of the application is not there.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>

class DataModelStore;
class MarkerLabelSet;
class ProgressMonitoredThreadPool;
class SongAudioPlayer;
class WaveformView;

struct WaveformViewHost
{
    SongAudioPlayer* player = nullptr;
    ProgressMonitoredThreadPool* pool = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::ValueTree settings; // the "AppSettings" settings tree
    juce::ValueTree uiState;  // the "UiState" settings tree
    DataModelStore* models = nullptr;

    // True while the main window holds an open song document.
    std::function<bool()> isSongOpen;
    // The open song's undo manager; null without a song or while shutting down.
    std::function<juce::UndoManager*()> songUndoManager;
    // The work area's waveform view, when the application holds a work area.
    std::function<WaveformView*()> workAreaView;

    // The label-colour set editor (it lives in a layer above): title, the set,
    // the track or null, the parent, the apply-toggle text (empty: the editor's
    // own), a close callback (result, apply toggle, set) or none, and the
    // preset sub-folder.
    using LabelSetClosed = std::function<void (int, bool, std::shared_ptr<MarkerLabelSet>)>;
    std::function<void (const juce::String&, std::shared_ptr<MarkerLabelSet>, juce::Component*, juce::Component*,
                        const juce::String&, LabelSetClosed, const juce::String&)>
        showLabelSetEditor;

    static WaveformViewHost& get();

    void commandStatusChanged() const
    {
        if (commandManager != nullptr)
            commandManager->commandStatusChanged();
    }
};
