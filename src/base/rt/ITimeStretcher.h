// A real-time time stretcher and pitch shifter as the processor drives it:
// primed with a start pad, fed block by block, read as output becomes available.
#pragma once

#include <JuceHeader.h>

#include <memory>

class ITimeStretcher
{
public:
    virtual ~ITimeStretcher() = default;

    virtual void setPitchScale (float ratio) = 0;
    virtual void setSpeed (float speed) = 0;
    virtual void setParameter (int id, float value) = 0;
    virtual float getParameter (int id) = 0;
    virtual double getSpeed() = 0;
    virtual int available() = 0;
    virtual void prepare (const juce::dsp::ProcessSpec& processSpec) = 0;
    virtual int retrieve (float* const* output, int numSamples) = 0;
    virtual void reset() = 0;
    virtual void process (const float* const* input, int numSamples) = 0;
    virtual void process (const juce::dsp::ProcessContextNonReplacing<float>& context) = 0;

    // Zero samples to feed after a reset, and output samples to discard after
    // that priming, so the first real input sample comes out first.
    virtual int getPreferredStartPad() = 0;
    virtual int getStartDelay() = 0;

    // Input samples still needed before more output comes; 0 when unknown or
    // when some output is ready.
    virtual int getSamplesRequired() { return 0; }

    // True when at speed 1 with no pitch shift this stretcher would only delay
    // its input, so the processor may play the source itself instead.
    virtual bool isBypassableAtUnity() const { return false; }

    // A new stretcher of the same kind, not prepared (null when there is
    // none): it starts a new rendering while this one fades out.
    virtual std::unique_ptr<ITimeStretcher> createAnother() const { return nullptr; }

    // Settings from the best sound (0) to the cheapest, for a machine that
    // cannot afford the best; a new level holds from the next prepare.
    virtual int getNumQualityLevels() const { return 1; }
    virtual int getQualityLevel() const { return 0; }
    virtual void setQualityLevel (int) {}
};
