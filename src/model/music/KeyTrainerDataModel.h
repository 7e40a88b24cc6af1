// The key trainer: plays a looped phrase in a sequence of keys, moving to the
// next key after a set number of loop passes, through the pitch shift.
#pragma once

#include "music/ChordsDataModel.h"

#include <JuceHeader.h>
#include <optional>
#include <vector>

class DspDataModel;
class TransportModel;

class KeyTrainerDataModel : public juce::ValueTree::Listener,
                            public ChordsDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void keyTrainerEnabledChanged (bool /*enabled*/) {}
        virtual void keyTrainerPropertyChanged (juce::ValueTree& /*tree*/, const juce::Identifier& /*property*/) {}
        virtual void songKeyChanged (const juce::String& /*key*/) {}
    };

    enum class StepResult
    {
        unchanged,  // no repeats per key and no request: nothing happened
        progressed,
        finished    // the last repetition of the sequence has been played out
    };

    // The trainer transposes through the playback pitch, follows the song key
    // of the chords model and counts in the transport's loop counter; all
    // three outlive it.
    KeyTrainerDataModel (DspDataModel& dsp, TransportModel& transport, ChordsDataModel& chords);
    ~KeyTrainerDataModel() override;

    // Twelve key names from a start key (empty: the song key), each followed
    // by a blank; empty when the start key has no readable root.
    juce::String buildKeySequence (int type, juce::String key) const;
    static std::vector<int> parseKeySequence (const char* sequence, const char* key);
    void rebuildSequence();
    juce::String validateKeySequence (const char* text, juce::String key) const;
    void setKeySequence (const juce::String& text);
    void applyCurrentKey();
    void setEnabled (bool on);
    // The chords model reports the song's key and the key as shown transposed.
    void keyChanged (const juce::String& key, int transpose, const juce::String& realKey) override;

    // One loop pass; request 0 after an ordinary pass, +1 for the next key,
    // -1 for the previous one. Writes the transport's loop counter; the
    // practice controller runs its end-of-practice handling on `finished`
    // and then tells the phrase trainer's listeners unless unchanged.
    StepResult stepPass (int request);

    // The pitch ratio of the next ordinary pass when it moves to another key;
    // empty when it keeps the key or the run ends. Leaves the run as it is.
    std::optional<float> nextPassPitchScale();
    // Tells the playback parameters that ratio (none while not looping or
    // switched off), so the next pass starts in its key from its first sample.
    void planNextPass();

    // Song activation: reads the song's trainer settings and replays them.
    void LoadFromSong (const juce::ValueTree& songKeyTrainer);

    // Pitch class of a key name's root, -1 for no key or an unreadable one.
    static int keyRoot (const juce::String& keyName);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree tree;
    juce::CachedValue<int> repeatKey;
    juce::CachedValue<int> repeatSequence;
    juce::CachedValue<int> preSemitones;
    juce::CachedValue<int> predefinedSeq;
    juce::CachedValue<bool> enabled;
    juce::CachedValue<juce::String> keySequence;
    DspDataModel& dsp;
    TransportModel& transport;
    ChordsDataModel& chords;
    juce::String songKey;
    int currentKeyIndex = 0;
    juce::String realKey;
    std::vector<int> keyOffsets;
    int keyRepeatCount = 1;
    int sequenceCount = 1;
    bool finished = false;
    juce::ListenerList<Listener> listeners;

private:
    void replay();

    // While set, a step only moves the run's counters, to be undone.
    bool lookingAhead = false;

    JUCE_DECLARE_NON_COPYABLE (KeyTrainerDataModel)
};
