// The parameters the song is played with: speed, pitch (as a ratio and as a
// transposition, each derived from the other), volumes, mute and pan.
#pragma once

#include "core/DataModelListener.h"

class DspDataModel : public DataModelListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) = 0;
        // The speed or pitch ratio planned for the next loop pass changed.
        virtual void dspNextPassChanged (float /*speed*/, float /*pitchScale*/) {}
    };

    explicit DspDataModel (juce::ValueTree dspTree);
    ~DspDataModel() override;

    // Sets the transposition and derives the pitch ratio; cents beyond ±50
    // are folded once into the semitones.
    void setPitchShift (int octaves, int semitones, int cents);

    void LoadFromSong (juce::ValueTree songDspData);

    void dataModelPropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // The pitch ratio of a transposition, as setPitchShift derives it.
    static float pitchScaleFor (int octaves, int semitones, int cents);

    // What a practice trainer will set for the next loop pass (0: it keeps
    // that setting), so playback can start that pass with it from its first
    // sample; the trainer still sets it when the pass begins. Not saved.
    void setNextPassSpeed (float speed);
    void setNextPassPitchScale (float ratio);
    float getNextPassSpeed() const noexcept { return nextPassSpeed; }
    float getNextPassPitchScale() const noexcept { return nextPassPitchScale; }

    // The transposition (octaves, semitones, cents) nearest to a pitch ratio.
    struct Transposition { int octaves = 0, semitones = 0, cents = 0; };
    static Transposition transpositionForRatio (float ratio);

    juce::ValueTree tree;
    juce::CachedValue<float> speed;
    juce::CachedValue<float> pitchScale;
    juce::CachedValue<int> semitones;
    juce::CachedValue<int> cents;
    juce::CachedValue<int> octaves;
    juce::CachedValue<float> songVolume;
    juce::CachedValue<bool> songMuted;
    juce::CachedValue<float> masterVolume;
    juce::CachedValue<float> pan;
    juce::CachedValue<float> isoEQ;
    juce::CachedValue<bool> isoEnabled;
    juce::CachedValue<double> centreFrequencyHz;

    bool pitchUpdateInProgress = false;
    juce::ListenerList<Listener> listeners;

private:
    void derivePitchFromRatio();
    void sendNextPass();

    float nextPassSpeed = 0.0f, nextPassPitchScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (DspDataModel)
};
