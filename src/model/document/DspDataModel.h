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
    };

    explicit DspDataModel (juce::ValueTree dspTree);
    ~DspDataModel() override;

    // Sets the transposition and derives the pitch ratio; cents beyond ±50
    // are folded once into the semitones.
    void setPitchShift (int octaves, int semitones, int cents);

    void LoadFromSong (juce::ValueTree songDspData);

    void dataModelPropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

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

    JUCE_DECLARE_NON_COPYABLE (DspDataModel)
};
