// The phrase trainer: plays a looped phrase from a start tempo up to an end
// tempo, a set number of loop passes per tempo, through the playback speed.
#pragma once

#include "music/BeatsDataModel.h"

#include <JuceHeader.h>

#include <optional>

class DspDataModel;
class TransportModel;

class PhraseTrainerDataModel : public juce::ValueTree::Listener,
                               public BeatsDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void phraseTrainerEnabledChanged (bool /*enabled*/) {}
        virtual void phraseTrainerPropertyChanged (juce::ValueTree& /*tree*/, const juce::Identifier& /*property*/) {}
        virtual void phraseTrainerProgressed() {}
        virtual void phraseTrainerLoaded (PhraseTrainerDataModel& /*model*/) {}
    };

    // What one loop pass did to the trainer.
    enum class StepResult
    {
        unchanged,  // no repeats and no request: nothing happened, nobody is told
        progressed,
        finished    // the end tempo has been played out
    };

    // The trainer plays through the playback speed, measures tempos against
    // the bars' average tempo and counts in the transport's loop counter;
    // all three outlive it.
    PhraseTrainerDataModel (DspDataModel& dsp, BeatsDataModel& bars, TransportModel& transport);
    ~PhraseTrainerDataModel() override;

    void setBpmRange (float a, float b);
    void setStartBpm (float value);
    void setEndBpm (float value);
    void setIncrementBpm (float value);
    void setNumRepeats (int count);
    void resetToStartBpm();
    void applyTempoToSpeed();
    void setEnabled (bool on);
    void avgBpmChanged (float average) override;
    // The song tempo that limits the range, given by a listener of the "Bars"
    // model that sets a range before this model has heard of the new tempo.
    void setSongBpm (float average) { avgBpm = average; }

    // One loop pass; request 0 after an ordinary pass, +1 for the next tempo,
    // -1 for the previous one. The practice controller runs its end-of-practice
    // handling on `finished` and then calls sendProgressed() unless unchanged.
    StepResult stepPass (int request);
    void sendProgressed();

    // The speed the next ordinary pass will play at when it steps the tempo;
    // empty when it keeps the tempo or the run ends. Leaves the run as it is.
    std::optional<float> nextPassSpeed();
    // Tells the playback parameters that speed (none while not looping or
    // switched off), so the next pass starts at it from its first sample.
    void planNextPass();

    // Song activation: reads the song's trainer settings, silently.
    void LoadFromSong (const juce::ValueTree& songTrainers);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    DspDataModel& dsp;
    BeatsDataModel& beats;
    TransportModel& transport;

    juce::ValueTree tree;
    juce::CachedValue<float> startBpm;
    juce::CachedValue<float> endBpm;
    juce::CachedValue<float> numRepeats;
    juce::CachedValue<float> incBpm;
    juce::CachedValue<float> preTempo;
    juce::CachedValue<bool> enabled;

    double currentBpm = 0.0;
    int repeatCounter = 0;
    float avgBpm = 0.0f;
    bool suppressNotifications = false;
    bool finished = false;
    juce::ListenerList<Listener> listeners;

private:
    float limitTempo (float value) const;
    void writeSpeed (float speed);

    // While set, a step only works out the speed it would write.
    bool lookingAhead = false;
    std::optional<float> speedAhead;
    void addToLoopCounter (int delta);

    JUCE_DECLARE_NON_COPYABLE (PhraseTrainerDataModel)
};
