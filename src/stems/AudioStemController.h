// Applies the mixer settings (stem volume, pan, mute, solo) to playback.
// STAND-IN: holds the models it will follow; applies nothing yet.
#pragma once

class MetronomeDataModel;
class PianoBarDataModel;
class DspDataModel;
class StemsDataModel;

class AudioStemController
{
public:
    AudioStemController (MetronomeDataModel& metronome, PianoBarDataModel& pianoBar, DspDataModel& dsp,
                         StemsDataModel& stems)
        : m_metronome (metronome), m_pianoBar (pianoBar), m_dsp (dsp), m_stems (stems)
    {
    }

private:
    MetronomeDataModel& m_metronome;
    PianoBarDataModel& m_pianoBar;
    DspDataModel& m_dsp;
    StemsDataModel& m_stems;
};
