// A waveform view host for tests: each part is what the test points it at, and
// none (null, an invalid tree, nothing done, an empty model store) unless it
// does. The marker, bar-track and work-area hosts for tests build on it.
#pragma once

#include "core/DataModelStore.h"
#include "views/WaveformViewHost.h"

#include <functional>
#include <memory>

template <typename Base = WaveformViewHost>
class TestWaveformViewHostOf : public Base
{
public:
    SongAudioPlayer* songPlayer = nullptr;
    ProgressMonitoredThreadPool* pool = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::ValueTree appTree, uiTree;   // "AppSettings", "UiState"
    DataModelStore ownModels;
    DataModelStore* store = &ownModels;
    juce::UndoManager* undo = nullptr;
    std::function<bool()> songOpen;                      // empty: no song
    std::function<WaveformView*()> view;                 // empty: none
    std::function<void (const juce::String&, std::shared_ptr<MarkerLabelSet>, juce::Component*, juce::Component*,
                        const juce::String&, WaveformViewHost::LabelSetClosed, const juce::String&)>
        labelSetEditor;                                  // empty: none opens

    SongAudioPlayer* player() override { return songPlayer; }
    ProgressMonitoredThreadPool* jobPool() override { return pool; }
    juce::ApplicationCommandManager* commands() override { return commandManager; }
    juce::ValueTree settingsTree() override { return appTree; }
    juce::ValueTree uiStateTree() override { return uiTree; }
    DataModelStore& models() override { return *store; }
    juce::UndoManager* currentUndoManager() override { return undo; }
    bool isSongOpen() override { return songOpen && songOpen(); }
    WaveformView* workAreaView() override { return view ? view() : nullptr; }
    void showLabelSetEditor (const juce::String& title, std::shared_ptr<MarkerLabelSet> set, juce::Component* track,
                             juce::Component* centreAround, const juce::String& toggleText,
                             WaveformViewHost::LabelSetClosed onClose, const juce::String& presetFolder) override
    {
        if (labelSetEditor)
            labelSetEditor (title, std::move (set), track, centreAround, toggleText, std::move (onClose), presetFolder);
    }
};

using TestWaveformViewHost = TestWaveformViewHostOf<>;
