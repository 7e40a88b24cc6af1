/*
 * Plays a sampler sound by walking its buffer at a fractional position and adding the result to
 * the output. startNote sets the sound, pitch ratio and envelope, a wheel move recomputes only the
 * ratio, and renderNextBlock advances by that ratio for each output sample. A hard stop or the end
 * of the sample frees the voice.
 */
#include "rt/TovoSamplerVoice.h"
#include "rt/TovoSamplerSound.h"

bool TovoSamplerVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<TovoSamplerSound*> (sound) != nullptr;
}

void TovoSamplerVoice::updatePitchRatio()
{
    if (playingSound == nullptr)
        return;
    // A full wheel swing is about two semitones either way. Note 72 over root 60 with the wheel at
    // 8192 gives 12 semitones, so at equal sample rates the ratio is 2.
    const double semitones = currentNote - playingSound->midiRootNote + (pitchWheel - 8192) / 4096.0;
    const double rate = getSampleRate() > 0 ? getSampleRate() : 44100.0;
    pitchRatio = (float) (playingSound->sourceSampleRate * std::pow (2.0, semitones / 12.0) / rate);
}

void TovoSamplerVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* s, int wheel)
{
    auto* sound = dynamic_cast<TovoSamplerSound*> (s);
    if (sound == nullptr)
        return;
    playingSound = sound;
    currentNote = midiNoteNumber;
    pitchWheel = wheel;
    updatePitchRatio();
    sourceSamplePosition = 0.0;
    lgain = rgain = velocity;
    // The envelope advances once per output sample, so it runs at the playback
    // rate; times in the sound's parameters are seconds.
    adsr.setSampleRate (getSampleRate() > 0 ? getSampleRate() : sound->sourceSampleRate);
    adsr.setParameters (sound->params);
    adsr.noteOn();
}

void TovoSamplerVoice::stopNote (float, bool allowTailOff)
{
    if (allowTailOff)
    {
        // This only starts the release; the note stays current so that renderNextBlock keeps
        // rendering the tail.
        adsr.noteOff();
    }
    else
    {
        clearCurrentNote();
        adsr.reset();
    }
}

void TovoSamplerVoice::pitchWheelMoved (int newValue)
{
    pitchWheel = newValue;
    updatePitchRatio();
}

void TovoSamplerVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    auto* sound = dynamic_cast<TovoSamplerSound*> (getCurrentlyPlayingSound().get());
    if (sound == nullptr || sound->data == nullptr)
        return;
    const auto& data = *sound->data;
    const float* inL = data.getReadPointer (0);
    const float* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
    float* outL = output.getWritePointer (0, startSample);
    float* outR = output.getNumChannels() > 1 ? output.getWritePointer (1, startSample) : nullptr;
    // Interpolation reads pos + 1, so with 1004 samples the last usable pos is 1002.
    const int maxIndex = data.getNumSamples() - 2;

    while (--numSamples >= 0)
    {
        const int pos = (int) sourceSamplePosition;
        if (pos > maxIndex)
        {
            stopNote (0.0f, false);
            break;
        }
        const float alpha = (float) (sourceSamplePosition - pos);
        const float inv = 1.0f - alpha;
        float l = inL[pos] * inv + inL[pos + 1] * alpha;
        float r = inR != nullptr ? inR[pos] * inv + inR[pos + 1] * alpha : l;
        const float e = adsr.getNextSample();
        l *= lgain * e;
        r *= rgain * e;
        // Samples are added because voices share the output buffer; a mono output gets the average
        // of both sides.
        if (outR != nullptr)
        {
            *outL++ += l;
            *outR++ += r;
        }
        else
        {
            *outL++ += (l + r) * 0.5f;
        }
        sourceSamplePosition += pitchRatio;
        if (sourceSamplePosition > sound->length)
        {
            // Stopping drops the voice's reference to the sound, so the loop must end before sound
            // is used again.
            stopNote (0.0f, false);
            break;
        }
    }
}
