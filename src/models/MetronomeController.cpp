/*
 * Passes changes of the metronome, speed, time signature and bar models on to the click's audio
 * source. Single values go straight into the source's atomics, while bar lists and signature
 * tables travel as commands through post. The constructor registers with the four models and then
 * copies their current settings, and the destructor unregisters.
 */
#include "models/MetronomeController.h"
#include "audio/rt/MetronomeAudioSource.h"
#include "document/core/Identifiers.h"

#include <cmath>

MetronomeController::MetronomeController (MetronomeAudioSource& src, PostCommand postCommand,
                                          MetronomeDataModel& metronomeModel, DspDataModel& dspModel,
                                          TimeSignatureDataModel& timeSignatureModel, BeatsDataModel& barsModel)
    : source (src),
      post (std::move (postCommand)),
      metronome (metronomeModel),
      dsp (dspModel),
      timeSignatures (timeSignatureModel),
      bars (barsModel)
{
    dsp.listeners.add (this);
    bars.addListener (this);
    timeSignatures.addListener (this);
    metronome.addListener (this);

    // Listeners report only later changes, so the present values are copied here. Sounds 1 to 3
    // are the bar, beat and subdivision notes, numbered as in metronomeSoundChanged.
    metronomeVolumeChanged (metronome.volume.get());
    source.subdivisions.store (metronome.subdivisions, std::memory_order_release);
    source.barNote.store (metronome.sounds[1], std::memory_order_release);
    source.beatNote.store (metronome.sounds[2], std::memory_order_release);
    source.subdivisionNote.store (metronome.sounds[3], std::memory_order_release);
}

MetronomeController::~MetronomeController()
{
    // The models are held by reference and may outlive this object, so each must forget it before
    // it goes.
    dsp.listeners.remove (this);
    metronome.removeListener (this);
    bars.removeListener (this);
    timeSignatures.removeListener (this);
}

void MetronomeController::barTimingsChanged (BeatTimingsPtr list, bool, bool)
{
    // With no post function the list is dropped.
    if (post)
        post (DspCommand::makeMetronomeBars (std::move (list)));
}

void MetronomeController::timeSignaturesChanged (juce::ValueTree&, juce::UndoManager*)
{
    // A whole new table is built on every change and its ownership moves into the command, so
    // nothing here refers to it afterwards.
    if (post)
        post (DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (timeSignatures.getAllTimeSignatures())));
}

void MetronomeController::dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == IDs::speed)
        metronome.setSpeed ((float) (double) tree.getProperty (IDs::speed, 0.0));
}

void MetronomeController::metronomeStateChanged (bool enabled, bool freeRunning)
{
    if (! enabled)
    {
        // Switching off clears only this flag; tempo, phase and notes keep their values.
        source.enabled.store (false, std::memory_order_release);
        return;
    }
    if (! freeRunning)
    {
        // The mode is stored before the enable flag, so a reader that acquires enabled as true
        // also sees count-in off.
        source.countIn.store (false, std::memory_order_release);
        source.enabled.store (true, std::memory_order_release);
        return;
    }
    // Tempo and phase are in place before the source is switched on.
    source.bpm.store (metronome.speed * metronome.tempo.get(), std::memory_order_release);
    source.countIn.store (true, std::memory_order_release);
    source.countInPhase.store (0, std::memory_order_release);
    // Stored last, for the same reason: whoever acquires this true value also sees the tempo, mode
    // and zero phase above.
    source.enabled.store (true, std::memory_order_release);
}

void MetronomeController::metronomeTempoChanged (float bpm, float)
{
    // The source gets the tempo as played: 120 BPM at speed 0.5 is stored as 60.
    source.bpm.store (metronome.speed * bpm, std::memory_order_release);
}

void MetronomeController::metronomeTimeSigChanged (int beatsPerBar, int beatUnit)
{
    source.beatsPerBar.store (beatsPerBar, std::memory_order_release);
    source.beatUnit.store (beatUnit, std::memory_order_release);
}

// Limits the volume to 0..2, so 3.5 becomes 2 and -1 becomes 0. NaN needs its own test because it
// fails each comparison and would pass through std::min unchanged.
void MetronomeController::metronomeVolumeChanged (float volume)
{
    // A value that is not a number (a damaged song file) silences the click.
    const float v = std::isnan (volume) || volume < 0.0f ? 0.0f : std::min (volume, 2.0f);
    source.volume.store (v, std::memory_order_release);
}

// Constant-power panning: -1..1 maps to an angle of 0..pi/2 whose cosine and sine are the left and
// right gains, so their squares add up to 1. Pan 0 gives about 0.707 on both sides, -1 gives 1 and
// 0.
std::pair<float, float> MetronomeController::panGains (double pan)
{
    const float quarterPi = 0.7853982f;
    if (std::isnan (pan))
        pan = 0.0;
    const float angle = pan < -1.0 ? 0.0f : ((float) std::min (pan, 1.0) + 1.0f) * quarterPi;
    // Rounding leaves a tiny negative cosine at full right; anything below 0.0001 becomes an exact
    // 0.
    auto gain = [] (float g) { return g < 0.0001f ? 0.0f : g; };
    return { gain (std::cos (angle)), gain (std::sin (angle)) };
}

void MetronomeController::metronomePanChanged (double pan)
{
    const auto [left, right] = panGains (pan);
    source.leftGain.store (left, std::memory_order_release);
    source.rightGain.store (right, std::memory_order_release);
}

void MetronomeController::metronomeSoundChanged (int index, int sound)
{
    switch (index)
    {
        case 1: source.barNote.store (sound, std::memory_order_release); break;
        case 2: source.beatNote.store (sound, std::memory_order_release); break;
        case 3: source.subdivisionNote.store (sound, std::memory_order_release); break;
        // Any index outside 1 to 3 is ignored.
        default: break;
    }
}

void MetronomeController::metronomeSubdivisionsChanged (int subdivisions)
{
    source.subdivisions.store (subdivisions, std::memory_order_release);
}
