// What the bar tracks need of the application above them beyond the marker
// tracks' host: the trainer and metronome models, the analysis state that
// enables bar editing, and the work area. Each bar track receives it when it
// is made, so none is left without it.
#pragma once

#include "views/MarkerTrackHost.h"

#include <JuceHeader.h>

class BarTrack;
class KeyTrainerDataModel;
class MetronomeDataModel;
class PhraseTrainerDataModel;

class BarTrackHost : public MarkerTrackHost
{
public:
    virtual ~BarTrackHost() = default;

    virtual PhraseTrainerDataModel& phraseTrainer() = 0;   // "PhraseTrainer"
    virtual KeyTrainerDataModel& keyTrainer() = 0;         // "KeyTrainer"
    virtual MetronomeDataModel& metronome() = 0;           // "Metronome": a running count-in blocks the bar commands
    // True while no analysis runs and the beat analysis is idle.
    virtual bool barEditingAllowed() = 0;
    // The work area: a bar track going away (wheel gestures go to the marker
    // tracks' waveform view).
    virtual void barTrackDeleted (BarTrack& track) = 0;
};
