/*
 * Forwards the stems model's volume, pan and mute changes to the model's mixer, translating the
 * stem index into a mixer track. The mixer is fetched on each change, so a replaced one is picked
 * up at once, and a change without a mixer is dropped here.
 */
#include "stems/AudioStemController.h"

#include "audio/rt/MultiMixer.h"

AudioStemController::AudioStemController (MetronomeDataModel& metronome, PianoBarDataModel& pianoBar, DspDataModel& dsp,
                                          StemsDataModel& stems)
    : m_metronome (metronome), m_pianoBar (pianoBar), m_dsp (dsp), m_stems (stems)
{
    m_stems.addListener (this);
}

AudioStemController::~AudioStemController()
{
    // The model is still used here, so it must outlive this object.
    m_stems.removeListener (this);
}

// Each setting is one atomic store in the mixer, read by the audio thread.
void AudioStemController::stemVolumeChanged (int index, float volume)
{
    // A volume of 2.5 reaches the mixer as a gain of 2.
    if (auto mixer = m_stems.getStemMixer(); mixer != nullptr)
        mixer->setTrackGain (m_stems.mixerTrackForStem (index), juce::jlimit (0.0f, 2.0f, volume));
}

void AudioStemController::stemPanChanged (int index, float pan)
{
    if (auto mixer = m_stems.getStemMixer(); mixer != nullptr)
        mixer->setTrackPan (m_stems.mixerTrackForStem (index), juce::jlimit (-1.0f, 1.0f, pan));
}

void AudioStemController::stemMuteChanged (int index, bool muted)
{
    if (auto mixer = m_stems.getStemMixer(); mixer != nullptr)
        mixer->setTrackMuted (m_stems.mixerTrackForStem (index), muted);
}
