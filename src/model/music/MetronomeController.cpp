/*
 * Passes changes of the models on to the click source. Plain settings go through changeSettings,
 * while bar lists and time signatures are posted as commands. The constructor subscribes to four
 * models and sends the volume, subdivisions and sounds itself, since they may have been set before
 * it listened. A speed change takes a detour: dspDataChanged hands it to the metronome model,
 * which answers with metronomeTempoChanged.
 */
#include "music/MetronomeController.h"
#include "rt/MetronomeAudioSource.h"
#include "core/Identifiers.h"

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

    metronomeVolumeChanged (metronome.volume.get());
    source.changeSettings ([this] (auto& s)
    {
        s.subdivisions = metronome.subdivisions;
        s.barNote = metronome.sounds[1];
        s.beatNote = metronome.sounds[2];
        s.subdivisionNote = metronome.sounds[3];
    });
}

MetronomeController::~MetronomeController()
{
    dsp.listeners.remove (this);
    metronome.removeListener (this);
    bars.removeListener (this);
    timeSignatures.removeListener (this);
}

// The list is moved into the command and must not be read afterwards. The tempo update takes its
// bars from the metronome's own bars model instead.
void MetronomeController::barTimingsChanged (BeatTimingsPtr list, bool, bool)
{
    if (post)
        post (DspCommand::makeMetronomeBars (std::move (list)));
    // New bars are a new tempo: the metronome's follows them, not only a playhead move.
    metronome.updateLocalBpm (metronome.transport.playheadTime.get());
}

void MetronomeController::timeSignaturesChanged (juce::ValueTree&, juce::UndoManager*)
{
    if (post)
        post (DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (timeSignatures.getAllTimeSignatures())));
}

void MetronomeController::dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == IDs::speed)
        metronome.setSpeed ((float) (double) tree.getProperty (IDs::speed, 0.0));
}

// Switching off clears only the enabled flag, so the other settings stay for the next start. With
// playback running the source is taken out of count-in mode; free running puts it there and sends
// the tempo along.
void MetronomeController::metronomeStateChanged (bool enabled, bool freeRunning)
{
    if (! enabled)
    {
        source.changeSettings ([] (auto& s) { s.enabled = false; });
        return;
    }
    if (! freeRunning)
    {
        source.changeSettings ([] (auto& s)
        {
            s.countIn = false;
            s.enabled = true;
        });
        return;
    }
    // The phase is reset before the count-in settings arrive with their tempo.
    source.countInPhase.store (0, std::memory_order_release);
    const float bpm = metronome.speed * metronome.tempo.get();
    source.changeSettings ([bpm] (auto& s)
    {
        s.bpm = bpm;
        s.countIn = true;
        s.enabled = true;
    });
}

void MetronomeController::metronomeTempoChanged (float bpm, float)
{
    const float clickBpm = metronome.speed * bpm;
    source.changeSettings ([clickBpm] (auto& s) { s.bpm = clickBpm; });
}

void MetronomeController::metronomeTimeSigChanged (int beatsPerBar, int beatUnit)
{
    source.changeSettings ([=] (auto& s)
    {
        s.beatsPerBar = beatsPerBar;
        s.beatUnit = beatUnit;
    });
}

void MetronomeController::metronomeVolumeChanged (float volume)
{
    // A value that is not a number (a damaged song file) silences the click.
    const float v = std::isnan (volume) || volume < 0.0f ? 0.0f : std::min (volume, 2.0f);
    source.changeSettings ([v] (auto& s) { s.volume = v; });
}

// Pan -1 to +1 maps to an angle from 0 to a quarter turn, and the squares of cosine and sine add
// up to 1. The centre gives about 0.707 on both sides.
std::pair<float, float> MetronomeController::panGains (double pan)
{
    const float quarterPi = 0.7853982f;
    // Must come before the limits: a value that is not a number fails both comparisons and would
    // end up in the gains. It counts as the centre.
    if (std::isnan (pan))
        pan = 0.0;
    const float angle = pan < -1.0 ? 0.0f : ((float) std::min (pan, 1.0) + 1.0f) * quarterPi;
    // At full right the cosine of the rounded angle is a tiny value next to zero, possibly
    // negative. Cutting it off makes the far side exactly silent.
    auto gain = [] (float g) { return g < 0.0001f ? 0.0f : g; };
    return { gain (std::cos (angle)), gain (std::sin (angle)) };
}

void MetronomeController::metronomePanChanged (double pan)
{
    const auto gains = panGains (pan);
    source.changeSettings ([gains] (auto& s)
    {
        s.leftGain = gains.first;
        s.rightGain = gains.second;
    });
}

void MetronomeController::metronomeSoundChanged (int index, int sound)
{
    switch (index)
    {
        case 1: source.changeSettings ([sound] (auto& s) { s.barNote = sound; }); break;
        case 2: source.changeSettings ([sound] (auto& s) { s.beatNote = sound; }); break;
        case 3: source.changeSettings ([sound] (auto& s) { s.subdivisionNote = sound; }); break;
        default: break;
    }
}

void MetronomeController::metronomeSubdivisionsChanged (int subdivisions)
{
    source.changeSettings ([subdivisions] (auto& s) { s.subdivisions = subdivisions; });
}
