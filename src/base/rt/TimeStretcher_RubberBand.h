// Time stretcher over the Rubber Band library in real-time mode with the
// finer (R3) engine, formants preserved and high-quality pitch shifting.
#pragma once

#include "rt/ITimeStretcher.h"

#include <memory>

namespace RubberBand { class RubberBandStretcher; }

class TimeStretcher_RubberBand : public ITimeStretcher
{
public:
    // Real-time, formant preserved, high-quality pitch, channels together, finer engine.
    static constexpr int rubberBandOptions = 0x33000001;

    TimeStretcher_RubberBand();
    ~TimeStretcher_RubberBand() override;

    void setPitchScale (float ratio) override;
    void setSpeed (float speed) override;
    void setParameter (int id, float value) override;
    float getParameter (int id) override;
    double getSpeed() override;
    int available() override;
    void prepare (const juce::dsp::ProcessSpec& processSpec) override;
    int retrieve (float* const* output, int numSamples) override;
    void reset() override;
    void process (const float* const* input, int numSamples) override;
    void process (const juce::dsp::ProcessContextNonReplacing<float>& context) override;
    int getPreferredStartPad() override;
    int getStartDelay() override;
    int getSamplesRequired() override;
    bool isBypassableAtUnity() const override { return true; }
    std::unique_ptr<ITimeStretcher> createAnother() const override;

    // 0: the finer engine; 1: the finer engine with its single short window
    // (several times cheaper); 2: the faster engine.
    static constexpr int numQualityLevels = 3;
    static int optionsForLevel (int level);
    int getNumQualityLevels() const override { return numQualityLevels; }
    int getQualityLevel() const override { return qualityLevel; }
    void setQualityLevel (int level) override { qualityLevel = juce::jlimit (0, numQualityLevels - 1, level); }

    RubberBand::RubberBandStretcher* getRubberBand() const { return rubberBand.get(); }

    bool enabled = true;

private:
    std::unique_ptr<RubberBand::RubberBandStretcher> rubberBand;
    float pitch = 1.0f;
    float parameter4 = 1.0f;
    int qualityLevel = 0;
};
