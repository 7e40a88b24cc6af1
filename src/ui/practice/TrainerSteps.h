// What the trainer panels' Reset, Prev and Next buttons ask of the practice
// controller that runs the trainers.
#pragma once

class TrainerSteps
{
public:
    virtual ~TrainerSteps() = default;

    // Back to the first tempo or key of the run (and the loop start while looping).
    virtual void resetPhraseTrainerRun() = 0;
    virtual void resetKeyTrainerRun() = 0;
    // A manual step, -1 back or +1 on; only while looping.
    virtual void stepTrainer (int direction) = 0;
};
