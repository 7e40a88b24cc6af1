// What the bar tracks need of the application above them beyond the marker
// tracks' host: the trainer and metronome models, the analysis state that
// enables bar editing, and the work area's hooks. The application fills it at
// start-up; tests fill their own.
#pragma once

#include <JuceHeader.h>
#include <functional>

class BarTrack;
class KeyTrainerDataModel;
class MetronomeDataModel;
class PhraseTrainerDataModel;

struct BarTrackHost
{
    PhraseTrainerDataModel* phraseTrainer = nullptr;   // "PhraseTrainer"
    KeyTrainerDataModel* keyTrainer = nullptr;         // "KeyTrainer"
    MetronomeDataModel* metronome = nullptr;           // "Metronome": a running count-in blocks the bar commands

    // True while no analysis runs and the beat analysis is idle; empty means always.
    std::function<bool()> barEditingAllowed;
    // The work area: a dying bar track, and the waveform view that wheel gestures go to.
    std::function<void (BarTrack*)> trackDeleted;
    std::function<juce::Component*()> waveformView;

    bool editingAllowed() const { return ! barEditingAllowed || barEditingAllowed(); }

    static BarTrackHost& get();
};
