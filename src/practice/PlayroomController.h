// The practice controller: on each completed loop pass it counts the pass and
// moves the active trainer (phrase trainer tempo or key trainer key).
// STAND-IN: only the manual step (pendingStep and the loop-pass handler);
// it does not listen to the transport or to the trainers yet.
#pragma once

#include "document/TransportModel.h"
#include "models/KeyTrainerDataModel.h"
#include "models/PhraseTrainerDataModel.h"

class PlayroomController : public TransportModel::Listener
{
public:
    PlayroomController (PhraseTrainerDataModel& phrase, KeyTrainerDataModel& key, TransportModel& transportModel)
        : phraseTrainer (phrase), keyTrainer (key), transport (transportModel)
    {
    }

    // One loop pass, or a manual step when pendingStep is -1 or +1.
    void loopPassFinished() override
    {
        if (! transport.isLooping.get())
        {
            pendingStep = 0;
            return;
        }
        if (phraseTrainer.enabled.get())
        {
            if (phraseTrainer.stepPass (pendingStep) != PhraseTrainerDataModel::StepResult::unchanged)
                phraseTrainer.sendProgressed();
        }
        else if (keyTrainer.enabled.get())
        {
            if (keyTrainer.stepPass (pendingStep) != KeyTrainerDataModel::StepResult::unchanged)
                phraseTrainer.sendProgressed();
        }
        pendingStep = 0;
    }

    PhraseTrainerDataModel& phraseTrainer;
    KeyTrainerDataModel& keyTrainer;
    TransportModel& transport;
    int pendingStep = 0;
};
