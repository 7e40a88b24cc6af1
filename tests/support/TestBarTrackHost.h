// A bar track host for tests: its own trainer and metronome models unless the
// test points it at others, editing allowed unless the test says otherwise.
#pragma once

#include "models/KeyTrainerDataModel.h"
#include "models/MetronomeDataModel.h"
#include "models/PhraseTrainerDataModel.h"
#include "views/BarTrackHost.h"

#include <functional>

class TestBarTrackHost : public BarTrackHost
{
public:
    PhraseTrainerDataModel ownPhrase;
    KeyTrainerDataModel ownKey;
    MetronomeDataModel ownMetronome;
    PhraseTrainerDataModel* phrase = &ownPhrase;
    KeyTrainerDataModel* key = &ownKey;
    MetronomeDataModel* metronomeModel = &ownMetronome;

    std::function<bool()> editingAllowed;            // empty: always
    std::function<void (BarTrack&)> onDeleted;       // empty: nothing
    std::function<juce::Component*()> view;          // empty: none

    PhraseTrainerDataModel& phraseTrainer() override { return *phrase; }
    KeyTrainerDataModel& keyTrainer() override { return *key; }
    MetronomeDataModel& metronome() override { return *metronomeModel; }
    bool barEditingAllowed() override { return ! editingAllowed || editingAllowed(); }
    void barTrackDeleted (BarTrack& track) override
    {
        if (onDeleted)
            onDeleted (track);
    }
    juce::Component* waveformView() override { return view ? view() : nullptr; }
};
