/*
 * Keeps the playback parameters as cached properties of one tree and passes property changes on to
 * its listeners. Pitch is stored twice, as a ratio and as octaves, semitones and cents; a change
 * to either form is caught in the property callback, which rewrites the other. A flag held during
 * such a rewrite stops the resulting writes from starting another. The plan for the next loop pass
 * stays outside the tree in two plain floats and has its own callback.
 */
#include "document/DspDataModel.h"
#include "core/Identifiers.h"

#include <cmath>

DspDataModel::DspDataModel (juce::ValueTree dspTree)
    : tree (dspTree)
{
    speed.referTo (tree, IDs::speed, nullptr, 1.0f);
    pitchScale.referTo (tree, IDs::pitch_scale, nullptr, 1.0f);
    semitones.referTo (tree, IDs::tuning_semitones, nullptr, 0);
    cents.referTo (tree, IDs::tuning_cents, nullptr, 0);
    octaves.referTo (tree, IDs::tuning_octaves, nullptr, 0);
    songVolume.referTo (tree, IDs::songVolume, nullptr, 1.0f);
    songMuted.referTo (tree, IDs::songMuted, nullptr, false);
    masterVolume.referTo (tree, IDs::masterVolume, nullptr, 1.0f);
    pan.referTo (tree, IDs::isoPan, nullptr, 0.0f);
    isoEQ.referTo (tree, IDs::isoEQ, nullptr, 0.0f);
    isoEnabled.referTo (tree, IDs::isoEnabled, nullptr, false);
    centreFrequencyHz.referTo (tree, IDs::centreFrequencyHz, nullptr, 0.0);
    // The controls bound to the tree read its properties: before a song
    // sets them they show the defaults, not a missing value's 0.
    for (auto* value : { &speed, &pitchScale, &songVolume, &masterVolume, &pan, &isoEQ })
        if (! tree.hasProperty (value->getPropertyID()))
            *value = value->getDefault();
    // The whole-number values need a loop of their own, since a braced list of pointers takes one
    // type.
    for (auto* value : { &semitones, &cents, &octaves })
        if (! tree.hasProperty (value->getPropertyID()))
            *value = value->getDefault();
    // Added after the defaults are written, so those writes do not run the pitch derivation.
    tree.addListener (this);
}

DspDataModel::~DspDataModel()
{
    tree.removeListener (this);
    listeners.clear();
}

void DspDataModel::setPitchShift (int newOctaves, int newSemitones, int newCents)
{
    const juce::ScopedValueSetter<bool> busy (pitchUpdateInProgress, true);

    // 70 cents on 2 semitones become -30 on 3, the same 270 in total; exactly 50 or -50 stays as
    // it is.
    if (newCents > 50)
    {
        newCents -= 100;
        ++newSemitones;
    }
    else if (newCents < -50)
    {
        newCents += 100;
        --newSemitones;
    }

    cents = newCents;
    semitones = newSemitones;
    octaves = newOctaves;
    pitchScale = pitchScaleFor (newOctaves, newSemitones, newCents);
}

float DspDataModel::pitchScaleFor (int octaveShift, int semitoneShift, int centShift)
{
    // 7 semitones give 700 / 1200 and so a ratio of about 1.498; one octave gives 2.
    const double exponent = (1200.0 * octaveShift + 100.0 * semitoneShift + centShift) * (1.0 / 1200.0);
    return (float) std::pow (2.0, exponent);
}

void DspDataModel::setNextPassSpeed (float planned)
{
    if (planned != nextPassSpeed)
    {
        nextPassSpeed = planned;
        sendNextPass();
    }
}

void DspDataModel::setNextPassPitchScale (float ratio)
{
    if (ratio != nextPassPitchScale)
    {
        nextPassPitchScale = ratio;
        sendNextPass();
    }
}

void DspDataModel::sendNextPass()
{
    const float s = nextPassSpeed, p = nextPassPitchScale;
    listeners.call ([s, p] (Listener& l) { l.dspNextPassChanged (s, p); });
}

DspDataModel::Transposition DspDataModel::transpositionForRatio (float ratio)
{
    Transposition t;
    // The negated comparison also catches NaN, so an unusable ratio yields no transposition.
    if (! (ratio > 0.0f) || ! std::isfinite (ratio))
        return t;

    // Rounded to the nearest cent: truncation would turn the ratio that
    // setPitchShift stored for, say, 7 cents back into 6.
    int c = (int) std::lround (std::log2 (ratio) * 1200.0f);

    // Octaves are taken out of upward shifts only: 1.5 is 702 cents and gives 7 semitones and 2
    // cents, while 0.5 is -1200 and gives -12 semitones with octaves left at 0.
    while (c >= 1200)
    {
        c -= 1200;
        ++t.octaves;
    }
    while (c > 50)
    {
        c -= 100;
        ++t.semitones;
    }
    while (c < -50)
    {
        c += 100;
        --t.semitones;
    }
    t.cents = c;
    return t;
}

void DspDataModel::derivePitchFromRatio()
{
    const juce::ScopedValueSetter<bool> busy (pitchUpdateInProgress, true);

    const float ratio = (float) tree.getProperty (IDs::pitch_scale, 1.0f);
    const auto t = transpositionForRatio (ratio);

    // Assigning a cached value what it already holds writes nothing, so a stale cache could leave
    // an old number in the tree.
    pitchScale.forceUpdateOfCachedValue();
    octaves.forceUpdateOfCachedValue();
    semitones.forceUpdateOfCachedValue();
    cents.forceUpdateOfCachedValue();

    pitchScale = ratio;
    octaves = t.octaves;
    semitones = t.semitones;
    cents = t.cents;
}

void DspDataModel::dataModelPropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (! pitchUpdateInProgress)
    {
        if (property == IDs::pitch_scale)
        {
            derivePitchFromRatio();
        }
        else if (property == IDs::tuning_semitones)
        {
            octaves.forceUpdateOfCachedValue();
            cents.forceUpdateOfCachedValue();
            setPitchShift (octaves.get(), (int) tree.getProperty (IDs::tuning_semitones), cents.get());
        }
        else if (property == IDs::tuning_cents)
        {
            octaves.forceUpdateOfCachedValue();
            semitones.forceUpdateOfCachedValue();
            setPitchShift (octaves.get(), semitones.get(), (int) tree.getProperty (IDs::tuning_cents));
        }
        else if (property == IDs::tuning_octaves)
        {
            semitones.forceUpdateOfCachedValue();
            cents.forceUpdateOfCachedValue();
            setPitchShift ((int) tree.getProperty (IDs::tuning_octaves), semitones.get(), cents.get());
        }
    }

    // Runs during a guarded rewrite as well, so listeners also hear of the derived values. The
    // copy is a second handle to the same node, not a duplicate of its data.
    juce::ValueTree copy (changed);
    const juce::Identifier prop (property);
    listeners.call ([&] (Listener& l) { l.dspDataChanged (copy, prop); });
}

void DspDataModel::LoadFromSong (juce::ValueTree s)
{
    // With the flag down, the pitch writes below derive from one another, so their order matters:
    // the ratio goes first and the transposition has the last word. A ratio of 1.5 beside a zero
    // transposition first gives 7 semitones and 2 cents, then ends at ratio 1 as those are set to
    // 0.
    pitchUpdateInProgress = false;

    speed = (float) s.getProperty (IDs::speed, 1.0f);
    pitchScale = (float) s.getProperty (IDs::pitch_scale, 1.0f);
    semitones = (int) s.getProperty (IDs::tuning_semitones, 0);
    cents = (int) s.getProperty (IDs::tuning_cents, 0);
    octaves = (int) s.getProperty (IDs::tuning_octaves, 0);
    songVolume = (float) s.getProperty (IDs::songVolume, 1.0f);
    songMuted = (bool) s.getProperty (IDs::songMuted, false);
    masterVolume = (float) s.getProperty (IDs::masterVolume, 1.0f);
    pan = (float) s.getProperty (IDs::isoPan, 0.0f);
    isoEQ = (float) s.getProperty (IDs::isoEQ, 0.0f);
    centreFrequencyHz = (double) s.getProperty (IDs::centreFrequencyHz, 440.0);
    isoEnabled = (bool) s.getProperty (IDs::isoEnabled, false);
}
