// Applies the mixer settings (stem volume, pan, mute, solo) to playback.
// STAND-IN: routes the stems model's volume, pan and mute changes to the
// stems mixer; the mixer strips, metronome and piano-bar routing come with
// the mixer panel.
#pragma once

#include "stems/StemsDataModel.h"

class MetronomeDataModel;
class PianoBarDataModel;
class DspDataModel;

class AudioStemController : private StemsDataModel::Listener
{
public:
    AudioStemController (MetronomeDataModel& metronome, PianoBarDataModel& pianoBar, DspDataModel& dsp,
                         StemsDataModel& stems);
    ~AudioStemController() override;

private:
    void stemVolumeChanged (int index, float volume) override;
    void stemPanChanged (int index, float pan) override;
    void stemMuteChanged (int index, bool muted) override;

    MetronomeDataModel& m_metronome;
    PianoBarDataModel& m_pianoBar;
    DspDataModel& m_dsp;
    StemsDataModel& m_stems;
};
