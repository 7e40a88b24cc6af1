/*
 * Drives practice runs from notifications of the transport and the two trainer models. A finished
 * pass goes to the phrase trainer, else to the key trainer, else to the plain repeat counter, and
 * a run that is used up goes to runEndAction. Manual steps take the same path, marked by
 * pendingStep. Most handlers end by planning the next pass, and savedTrainer carries the user's
 * trainer choice across a spell with looping off. Handlers can nest, since switching one trainer
 * on switches the other off, so the order of their writes matters.
 */
#include "practice/PlayroomController.h"

#include "core/Identifiers.h"
#include "practice/LoopControlComponent.h"
#include "practice/PitchModifyComponent.h"
#include "practice/TempoSlider.h"

PlayroomController::PlayroomController (LoopControlComponent* loop, TempoSlider* slider, PitchModifyComponent* pitch,
                                        PhraseTrainerDataModel& phrase, KeyTrainerDataModel& key, TransportModel& transportModel)
    : phraseTrainer (phrase), keyTrainer (key), transport (transportModel), loopPanel (loop), tempoSlider (slider),
      pitchPanel (pitch)
{
    transport.listeners.add (this);
    phraseTrainer.addListener (this);
    keyTrainer.addListener (this);
    // Trainers already on at construction send no notification for it, so the starting state is
    // read from the models.
    savedTrainerFromModels();
    lastLoopRegion = transport.loopRegion.get();
}

PlayroomController::~PlayroomController()
{
    transport.listeners.remove (this);
    phraseTrainer.removeListener (this);
    keyTrainer.removeListener (this);
}

void PlayroomController::resetPhraseTrainerRun()
{
    if (transport.isLooping.get())
        rewind();
    resetPhraseTrainer();
}

void PlayroomController::resetKeyTrainerRun()
{
    if (transport.isLooping.get())
        rewind();
    resetKeyTrainer();
}

void PlayroomController::savedTrainerFromModels()
{
    savedTrainer = phraseTrainer.enabled.get() ? 1 : (keyTrainer.enabled.get() ? 2 : 0);
}

void PlayroomController::stepTrainer (int direction)
{
    if (! transport.isLooping.get())
        return;
    // Must be set before loopPassFinished, which hands it to stepPass and then clears it, so the
    // next natural pass is not taken for a manual step.
    pendingStep = direction;
    rewind();
    loopPassFinished();
}

//==============================================================================
void PlayroomController::rewind()
{
    transport.SetPlayheadTime (true, (double) transport.loopRegion.get().getStart());
}

void PlayroomController::notify()
{
    // Progress is sent through the phrase trainer's model even when the key trainer or the plain
    // counter moved on.
    phraseTrainer.sendProgressed();
    planNextPass();
}

void PlayroomController::planNextPass()
{
    // Playback starts the next pass in the tempo or key it will have.
    phraseTrainer.planNextPass();
    keyTrainer.planNextPass();
}

void PlayroomController::resetLoopCount()
{
    pendingStep = 0;
    transport.looperCurrentLoop = 1;
    notify();
}

void PlayroomController::resetPhraseTrainer()
{
    pendingStep = 0;
    transport.looperCurrentLoop = 1;
    phraseTrainer.resetToStartBpm();
    notify();
}

void PlayroomController::resetKeyTrainer()
{
    pendingStep = 0;
    transport.looperCurrentLoop = 1;
    keyTrainer.finished = false;
    keyTrainer.keyRepeatCount = 1;
    keyTrainer.sequenceCount = 1;
    // The index counts from 0 while the repeat counters start at 1. It goes back before
    // applyCurrentKey, so that the first key of the sequence is the one applied.
    keyTrainer.currentKeyIndex = 0;
    keyTrainer.applyCurrentKey();
    notify();
}

void PlayroomController::resetActiveRun()
{
    if (phraseTrainer.enabled.get())
        resetPhraseTrainer();
    else if (keyTrainer.enabled.get())
        resetKeyTrainer();
    else if (transport.looperNumRepeats.get() >= 1)
        resetLoopCount();
}

void PlayroomController::pauseAtLoopEnd()
{
    transport.SetPlayState (PlayState::paused);
    transport.SetPlayheadTime (true, (double) transport.loopRegion.get().getEnd());
}

void PlayroomController::runEndAction()
{
    const auto mode = transport.loopMode.get();
    if (mode == LoopMode::dontMove)
    {
        pauseAtLoopEnd();
        // The playhead now rests at the loop end; the flag makes the next start of playback rewind
        // and begin a new run.
        restartPending = true;
        return;
    }
    // A move resets the run through the loop-region notification; a move
    // that cannot happen (end of song, no next marker) stops at the loop end.
    if (! transport.ShiftLoop (true, mode))
        pauseAtLoopEnd();
}

//==============================================================================
void PlayroomController::loopPassFinished()
{
    if (! transport.isLooping.get())
    {
        pendingStep = 0;
        notify();
        return;
    }

    if (phraseTrainer.enabled.get())
    {
        const auto result = phraseTrainer.stepPass (pendingStep);
        if (result == PhraseTrainerDataModel::StepResult::unchanged)
            return;   // no repeats: the tempo changes only through the buttons
        pendingStep = 0;
        if (result == PhraseTrainerDataModel::StepResult::finished)
            runEndAction();
        notify();
        return;
    }

    if (keyTrainer.enabled.get())
    {
        const auto result = keyTrainer.stepPass (pendingStep);
        if (result == KeyTrainerDataModel::StepResult::unchanged)
            return;
        pendingStep = 0;
        if (result == KeyTrainerDataModel::StepResult::finished)
            runEndAction();
        notify();
        return;
    }

    pendingStep = 0;
    const int repeats = transport.looperNumRepeats.get();
    if (repeats >= 1)
    {
        // The counter holds the pass being played, from 1. With repeats at 3, finished passes take
        // it from 1 to 2 and 2 to 3, and the third runs the end action. With repeats at 0 it stays
        // put and the loop goes on.
        if (transport.looperCurrentLoop.get() >= repeats)
            runEndAction();
        else
            transport.looperCurrentLoop = transport.looperCurrentLoop.get() + 1;
    }
    notify();
}

void PlayroomController::transportTreeChanged (juce::ValueTree&)
{
    savedTrainer = 0;
}

void PlayroomController::playStateChanged (PlayState state)
{
    if (state != PlayState::playing || ! restartPending)
        return;
    // Cleared even when looping is off. The flag starts out true, so the first playback with
    // looping on also begins at the loop start with fresh counters.
    restartPending = false;
    if (transport.isLooping.get())
    {
        rewind();
        resetActiveRun();
    }
}

void PlayroomController::loopRegionChanged (juce::Range<float>& region)
{
    const PlanAfter plan { *this };
    // After a loop of 10 to 20, a region of 10 to 25 or 12 to 20 keeps one edge and the counters,
    // while 20 to 30 changes both and resets the run. lastLoopRegion is updated on each path, or
    // the next comparison would use an old loop.
    if (region.getStart() == lastLoopRegion.getStart())
    {
        lastLoopRegion = region;
        return;
    }
    const float oldEnd = lastLoopRegion.getEnd();
    lastLoopRegion = region;
    // One handle dragged keeps the counters; a moved or new loop starts over.
    if (oldEnd == region.getEnd())
        return;
    if (transport.isLooping.get())
        resetActiveRun();
}

void PlayroomController::loopingChanged (bool on)
{
    const PlanAfter plan { *this };
    if (on)
    {
        if (savedTrainer == 2)
            keyTrainer.setEnabled (true);
        else if (savedTrainer == 1)
            phraseTrainer.setEnabled (true);
        // A plain loop without trainer or repeat count leaves the playhead where it is.
        if ((phraseTrainer.enabled.get() || keyTrainer.enabled.get() || transport.looperNumRepeats.get() != 0)
            && transport.isLooping.get())
            rewind();
        if (transport.isLooping.get())
            resetActiveRun();
        return;
    }

    if (phraseTrainer.enabled.get())
    {
        phraseTrainer.setEnabled (false);
        // Stored after the switch-off, because phraseTrainerEnabledChanged may clear savedTrainer
        // on the way.
        savedTrainer = 1;
    }
    else if (keyTrainer.enabled.get())
    {
        keyTrainer.setEnabled (false);
        savedTrainer = 2;
    }
    else
    {
        savedTrainer = 0;
    }
}

void PlayroomController::setRepeatControlsEnabled (bool on)
{
    if (loopPanel == nullptr)
        return;
    loopPanel->repeatLabel.setEnabled (on);
    loopPanel->repeatField.setEnabled (on);
    loopPanel->clearButton.setEnabled (on);
}

void PlayroomController::phraseTrainerEnabledChanged (bool on)
{
    const bool looping = transport.isLooping.get();
    if (on)
    {
        // The other trainer's own switch-off runs first and clears the saved choice.
        keyTrainer.setEnabled (false);
        savedTrainer = 1;
        if (looping)
            rewind();
    }
    else if (looping)
    {
        // Switching the trainer off during looping drops the saved choice. With looping off it is
        // kept, so loopingChanged can bring the trainer back.
        savedTrainer = 0;
    }
    resetPhraseTrainer();
    // Has to follow the key trainer's switch-off above, whose own handler enables these controls
    // again.
    setRepeatControlsEnabled (! on);
    if (tempoSlider != nullptr)
        tempoSlider->setEnabled (! on);
}

void PlayroomController::keyTrainerEnabledChanged (bool on)
{
    const bool looping = transport.isLooping.get();
    if (on)
    {
        // The other trainer's own switch-off runs first and clears the saved choice.
        phraseTrainer.setEnabled (false);
        savedTrainer = 2;
        if (looping)
            rewind();
    }
    else if (looping)
    {
        savedTrainer = 0;
        rewind();
    }
    resetKeyTrainer();
    setRepeatControlsEnabled (! on);
    // The key trainer owns the semitones while it runs, as the phrase trainer owns the tempo
    // slider.
    if (pitchPanel != nullptr)
        pitchPanel->semitonesSlider.setEnabled (! on);
}

void PlayroomController::phraseTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const PlanAfter plan { *this };
    if (! transport.isLooping.get() || ! phraseTrainer.enabled.get())
        return;
    // With the run at 90, raising the start tempo from 80 to 100 restarts it, while lowering it to
    // 70 lets it go on.
    if (property == IDs::PhraseStartBpm && phraseTrainer.currentBpm < (double) phraseTrainer.startBpm.get())
    {
        rewind();
        resetPhraseTrainer();
    }
}

void PlayroomController::phraseTrainerLoaded (PhraseTrainerDataModel&)
{
    savedTrainerFromModels();
}

void PlayroomController::keyTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const PlanAfter plan { *this };
    if (! transport.isLooping.get() || ! keyTrainer.enabled.get())
        return;
    if (property == IDs::KeyTrainerSequence)
    {
        // The position belongs to the old sequence, so a changed one starts from its first key.
        rewind();
        resetKeyTrainer();
    }
    else if ((property == IDs::KeyTrainerRepeatKey && keyTrainer.keyRepeatCount > keyTrainer.repeatKey.get())
             || (property == IDs::KeyTrainerRepeatSequence && keyTrainer.sequenceCount > keyTrainer.repeatSequence.get()))
    {
        // A count now above its limit ends the pass early: on repeat 4, lowering the limit to 3
        // steps on at once, while a limit of 4 lets the pass finish.
        loopPassFinished();
    }
}
