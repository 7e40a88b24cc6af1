// The metronome's settings outside the audio thread: on/off, tempo (the
// song's local tempo at the playhead), volume, pan, bar length, clicks per
// beat, click sounds and count-in. The song keeps the first few; the rest are
// user preferences in the application settings.
#pragma once

#include "document/TransportModel.h"

#include <JuceHeader.h>
#include <array>
#include <vector>

class BeatsDataModel;
class TimeSignatureDataModel;

class MetronomeDataModel : public juce::ValueTree::Listener,
                           public TransportModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void metronomeStateChanged (bool /*enabled*/, bool /*freeRunning*/) {}
        virtual void metronomeTempoChanged (float /*bpm*/, float /*speed*/) {}
        virtual void metronomeTimeSigChanged (int /*beatsPerBar*/, int /*beatUnit*/) {}
        virtual void metronomeVolumeChanged (float /*volume*/) {}
        virtual void metronomePanChanged (double /*pan*/) {}
        virtual void metronomeEnabledChanged (bool /*enabled*/) {}
        virtual void metronomeAutoOnPlayChanged (bool /*autoOnPlay*/) {}
        virtual void metronomeShowBpmChanged (bool /*show*/) {}
        virtual void countInEnabledChanged (bool /*enabled*/) {}
        virtual void metronomeSoundChanged (int /*index*/, int /*sound*/) {}
        virtual void metronomeSubdivisionsChanged (int /*subdivisions*/) {}
    };

    static constexpr int numSounds = 4;
    static constexpr int maxSound = 20;

    // The user preferences come from the "AppSettings" tree, which also
    // receives every later change of them (an invalid tree keeps them for
    // this run only). The metronome follows the transport's play state and
    // playhead; the local tempo comes from the bars, the bar length from the
    // time signatures. All outlive the model.
    MetronomeDataModel (juce::ValueTree appSettings, TransportModel& transport, BeatsDataModel& bars,
                        TimeSignatureDataModel& timeSignatures);
    ~MetronomeDataModel() override;

    void setMetronomeEnabled (bool enable);
    void setBeatsPerBar (int beatsPerBar);
    void setAutoOnPlay (bool autoOnPlay);
    void setBeatSound (int index, int sound);
    void setSubdivisions (int subdivisions);
    void setCountInEnabled (bool enabled);
    // The count-in switch of the "Toggle Count-in" command: the same as
    // setCountInEnabled (stores "CountIn" and tells every listener, each time).
    void setCountIn (bool on) { setCountInEnabled (on); }
    void setCountInBars (int bars);
    void setShowBpm (bool show);
    void setSpeed (float speed);
    // The tempo from the bars model: its global tempo while the control bar
    // shows that (show BPM), else the tempo of the bar at time.
    void updateLocalBpm (double time);

    // Song activation: copies the song's metronome values, then replays them.
    void LoadFromSong (const juce::ValueTree& songMetronome);

    // "MetroSnds": four numbers, each followed by a comma.
    static std::array<int, numSounds> parseSounds (const juce::String& text);
    static juce::String soundsToText (const std::vector<int>& sounds);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    void playStateChanged (PlayState state) override;
    void playheadTimeChanged (double time) override;

    juce::ValueTree tree;
    juce::CachedValue<bool> enabled;
    juce::CachedValue<bool> autoOnPlay;
    juce::CachedValue<float> volume;
    juce::CachedValue<double> pan;
    juce::CachedValue<float> tempo;
    int beatsPerBar = 4;
    int beatUnit = 4;
    TransportModel& transport;
    BeatsDataModel& bars;
    TimeSignatureDataModel& timeSignatures;
    PlayState lastPlayState = PlayState::stopped;
    int countInBars = 1;
    bool countInEnabled = false;
    bool countInRunning = false;
    float speed = 1.0f;
    bool showBpm = true;
    std::vector<int> sounds = std::vector<int> (numSounds, 0);
    int subdivisions = 1;
    juce::ListenerList<Listener> listeners;

private:
    void loadSettings();
    void writeSetting (const juce::Identifier& key, const juce::var& value);
    void replay();

    juce::ValueTree settings;

    JUCE_DECLARE_NON_COPYABLE (MetronomeDataModel)
};
