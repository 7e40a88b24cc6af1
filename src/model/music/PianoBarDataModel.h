// The sound side of the on-screen piano keyboard: a sampled piano with its
// own device callback, the keyboard state the view plays into, an external
// MIDI keyboard, chord labels voiced and played on the piano, and the piano
// bar's settings.
#pragma once

#include "document/DspDataModel.h"
#include "document/TransportModel.h"
#include "music/PitchDataModel.h"

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TfSynth;

class PianoBarDataModel : public juce::ValueTree::Listener,
                          public TransportModel::Listener,
                          public PitchDataModel::Listener,
                          public DspDataModel::Listener
{
public:
    // One chord of the work area's chord track: its start and label.
    struct ChordMarker
    {
        double startTime;
        juce::String label;
    };

    // What automatic chord playing reads of the application above: the work
    // area's chord track (its markers in track order and its display
    // transposition) and the "AutoPlayChords" setting.
    class ChordSource
    {
    public:
        virtual ~ChordSource() = default;
        virtual std::vector<ChordMarker> chordMarkers() = 0;
        virtual int chordTrackTransposition() = 0;
        virtual bool autoPlayChords() = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pianoBarShownChanged (bool /*shown*/) {}
        virtual void pianoBarVolumeChanged (float /*volume*/) {}
        virtual void pianoBarPanChanged (float /*pan*/) {}
        virtual void pianoBarMuteChanged (bool /*mute*/) {}
        // For the keyboard view: a table of 128 colours by MIDI note
        // (transparent black for none).
        virtual void pianoBarKeyColoursChanged (const juce::Colour* /*colours*/) {}
    };

    // One recording of the built-in piano and the keys it plays.
    struct SampleZone
    {
        const char* name;
        const char* data;
        int size;
        int rootNote;
        int lowestNote;
        int highestNote;
        float attack;
        float release;
    };
    static const std::vector<SampleZone>& pianoZones();

    // Renders the piano into the device's outputs with the bar's gains.
    class Callback : public juce::AudioIODeviceCallback
    {
    public:
        Callback (juce::AudioSourcePlayer& p, PianoBarDataModel& m) : player (p), model (m) {}
        void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                               int numOutputs, int numSamples,
                                               const juce::AudioIODeviceCallbackContext& context) override;
        void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
        void audioDeviceStopped() override;

    private:
        juce::AudioSourcePlayer& player;
        PianoBarDataModel& model;
    };

    // settings: the piano bar's settings tree, kept bound for the whole run.
    // It follows the transport (chords played along), the playback
    // parameters and the pitch model's groups (the keys it lights).
    PianoBarDataModel (ChordSource& chordSource, juce::ValueTree settings, TransportModel& transport,
                       DspDataModel& dsp, PitchDataModel& pitch);
    ~PianoBarDataModel() override;

    // The audio side comes later than the model: the audio engine is made
    // after the models, and its device manager can be replaced or absent (no
    // device). Until a manager is given the piano stays silent.
    void setDeviceManager (juce::AudioDeviceManager* manager) { deviceManager = manager; }
    void createSynth (juce::AudioFormatManager* formats);

    void setShown (bool show);
    void loadSoundSet();
    // Puts the piano recordings into the synthesiser (once per run each).
    void loadPianoSounds();
    // Shut-down: the synthesiser and the sounds it holds go.
    void releaseSynth();
    // The process-wide cache of decoded recordings: a purge releases those
    // that no synthesiser holds any more and keeps the ones in use.
    static void purgeUnusedSamples();
    static int cachedSampleCount();
    void stopAudio();
    void connectMidiInput (bool connect);
    void playChord (const juce::String& label, int transpose, bool onlyIfActive);
    void playChordAt (double seconds);

    // The voicing of a chord label: notes before transposition, the bass first.
    static std::vector<int> voiceChord (const juce::String& label);

    // Song activation: the song's volume, pan and mute.
    void LoadFromSong (const juce::ValueTree& songKeyboard);

    // From the pitch model: bound or reset; a group of kind 2 added or removed.
    void pitchModelReset();
    void pitchGroupChanged (const juce::String& name, int kind, bool added);

    // PitchDataModel::Listener: every group the pitch model builds is one whose notes the keys may light.
    void pitchGroupsCleared() override { pitchModelReset(); }
    void pitchGroupAdded (const PitchDataModel::GroupDescription& group) override { pitchGroupChanged (group.name, 2, true); }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    void playheadTimeChanged (double time) override;
    void playStateChanged (PlayState state) override;
    void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    bool active = false;
    int currentChordIndex = -1;
    juce::ValueTree settingsTree;
    juce::ValueTree songTree;
    juce::CachedValue<bool> shown;
    juce::CachedValue<bool> useExtController;
    juce::CachedValue<float> volume;
    juce::CachedValue<float> pan;
    juce::CachedValue<bool> mute;
    juce::CachedValue<float> tone;
    juce::CachedValue<juce::String> soundSet;
    juce::CachedValue<juce::String> midiDeviceName;
    juce::CachedValue<juce::String> midiDeviceIdentifier;
    std::atomic<float> leftGain { 1.0f };
    std::atomic<float> rightGain { 1.0f };
    std::atomic<bool> muted { false };
    std::array<juce::Colour, 128> keyColours {};
    std::map<juce::String, std::set<int>> highlightGroups;
    juce::ListenerList<Listener> listeners;
    juce::MidiKeyboardState keyboardState;
    // Null until the audio engine hands one over, and after shut-down takes it
    // back; every use checks it.
    juce::AudioDeviceManager* deviceManager = nullptr;
    juce::AudioSourcePlayer player;
    std::unique_ptr<TfSynth> synth;
    std::vector<int> heldNotes;
    int chordTransposition = 0;
    Callback callback { player, *this };

private:
    ChordSource& chords;
    TransportModel& transport;
    DspDataModel& dsp;
    PitchDataModel& pitch;
    void bindSettings();
    void startAudio();
    void stopNotesAndDetach (bool allowTail);
    void queueNote (bool on, int note, juce::uint8 velocity);

    bool shownState = false;

    JUCE_DECLARE_NON_COPYABLE (PianoBarDataModel)
};
