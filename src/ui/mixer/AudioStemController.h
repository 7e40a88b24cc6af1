// Connects the mixer strips and the mix panel with what they control: the
// song's playback parameters, the metronome, the piano bar and the stems; and
// shows those models' changes on the strips and the panel while it exists.
#pragma once

#include "audio/SongAudioPlayer.h"
#include "document/DspDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PianoBarDataModel.h"
#include "stems/StemsDataModel.h"
#include "mixer/MixPanel.h"
#include "mixer/TrackMixComponent.h"

class MixerComponent;

class AudioStemController : public MixPanel::Controller,
                            public SongAudioPlayer::Listener,
                            public StemsDataModel::Listener,
                            public MetronomeDataModel::Listener,
                            public PianoBarDataModel::Listener,
                            public DspDataModel::Listener
{
public:
    AudioStemController (MetronomeDataModel& metronome, PianoBarDataModel& pianoBar, DspDataModel& dsp,
                         StemsDataModel& stems);
    ~AudioStemController() override;

    // MixPanel::Controller: the panel made with this controller shows the
    // models' changes from here on, until it goes; the controller follows the
    // panel's player meanwhile.
    void panelMade (MixPanel& panel, SongAudioPlayer* player) override;
    void panelGoing (MixPanel& panel) override;
    void rebuildStrips();
    int stemsStateCode() const;

    // TrackMixComponent::Listener
    void trackGainChanged (int track, float gain) override;
    void trackPanChanged (int track, double pan) override;
    void trackMuteChanged (int track, bool muted) override;
    void trackSoloChanged (int track, bool soloed) override;

    // MixPanel::Listener
    void generateStemsRequested (const std::vector<std::string>& stems, int model) override;
    void saveStemsRequested() override;

    // SongAudioPlayer::Listener
    void sourceAboutToChange (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems) override;
    void sourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems) override;

    // StemsDataModel::Listener
    void stemMixerChanged (std::shared_ptr<MultiMixer> mixer, bool generated) override;
    void stemsAvailabilityChanged (bool available, bool enabled) override;
    void stemGenerationChanged (bool generating) override;
    void stemsSavedChanged (bool saved) override;
    void stemDisplayNameChanged (int index, const juce::String& stemName, const juce::String& displayName) override;
    void stemVolumeChanged (int index, float volume) override;
    void stemPanChanged (int index, float pan) override;
    void stemMuteChanged (int index, bool muted) override;
    void stemSoloChanged (int index, bool soloed) override;
    void stemOrderChanged() override;
    void stemIgnoreChanged (int index, bool ignored) override;

    // MetronomeDataModel::Listener
    void metronomeVolumeChanged (float volume) override;
    void metronomePanChanged (double pan) override;
    void metronomeEnabledChanged (bool enabled) override;
    void metronomeAutoOnPlayChanged (bool autoOnPlay) override;

    // PianoBarDataModel::Listener
    void pianoBarVolumeChanged (float volume) override;
    void pianoBarPanChanged (float pan) override;
    void pianoBarMuteChanged (bool mute) override;

    // DspDataModel::Listener
    void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    std::shared_ptr<MultiMixer> getHeldMixer() const { return stemMixer; }

private:
    void showMetronomeMute();
    bool isIgnored (int index) const;
    void showState();
    void layOutPanel();

    MetronomeDataModel& m_metronome;
    PianoBarDataModel& m_pianoBar;
    DspDataModel& m_dsp;
    StemsDataModel& m_stems;
    // The panel made with this controller, its mixer and its host's player,
    // while the panel exists; null before and after (the player also where
    // the panel's host has none).
    MixPanel* mixPanel = nullptr;
    MixerComponent* mixer = nullptr;
    SongAudioPlayer* player = nullptr;
    std::shared_ptr<MultiMixer> stemMixer;
};
