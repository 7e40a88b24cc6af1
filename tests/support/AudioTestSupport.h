// Offline rendering of the real-time processor without a device: test
// signal sources, a pass-through stretcher, a scripted command timeline and
// spectral helpers.
#pragma once

#include "rt/DspProcessor.h"
#include "rt/ITimeStretcher.h"

#include <functional>
#include <vector>

namespace audiotest
{
    // A stereo song whose samples follow a formula of the song position.
    class SignalSource : public juce::PositionableAudioSource
    {
    public:
        using Formula = std::function<float (int channel, juce::int64 position)>;

        SignalSource (Formula f, juce::int64 lengthInSamples);

        // Sample value = position (left) and -position (right).
        static std::shared_ptr<SignalSource> ramp (juce::int64 length);
        static std::shared_ptr<SignalSource> constant (float left, float right, juce::int64 length);
        static std::shared_ptr<SignalSource> sine (double frequency, float amplitude, juce::int64 length, double rate = 44100.0);

        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
        void setNextReadPosition (juce::int64 p) override { position = p; }
        juce::int64 getNextReadPosition() const override { return position; }
        juce::int64 getTotalLength() const override { return length; }
        bool isLooping() const override { return false; }
        void setLooping (bool) override {}

    private:
        Formula formula;
        juce::int64 length;
        juce::int64 position = 0;
    };

    // Hands its input straight back, after an optional start pad and delay,
    // so positions can be checked to the sample.
    class PassThroughStretcher : public ITimeStretcher
    {
    public:
        explicit PassThroughStretcher (int startPad = 0) : pad (startPad) {}

        void setPitchScale (float) override {}
        void setSpeed (float s) override { speed = s; }
        void setParameter (int, float) override {}
        float getParameter (int) override { return 1.0f; }
        double getSpeed() override { return speed; }
        int available() override { return count; }
        void prepare (const juce::dsp::ProcessSpec&) override;
        int retrieve (float* const* output, int numSamples) override;
        void reset() override;
        void process (const float* const* input, int numSamples) override;
        void process (const juce::dsp::ProcessContextNonReplacing<float>&) override {}
        int getPreferredStartPad() override { return pad; }
        int getStartDelay() override { return pad; }
        std::unique_ptr<ITimeStretcher> createAnother() const override { return std::make_unique<PassThroughStretcher> (pad); }

        int resets = 0;

    private:
        static constexpr int capacity = 1 << 17;
        std::vector<float> data[2];
        int readIndex = 0, count = 0;
        int pad = 0;
        double speed = 1.0;
    };

    struct TimedCommand
    {
        int block;
        DspCommand::Ptr command;
    };

    // Prepares the processor at 44100 Hz and renders numBlocks blocks, posting
    // each command at the start of its block and releasing spent ones after
    // every block. onBlock runs after each block with its index. A processor
    // that renders ahead has caught up before each block plays, so commands
    // that come while playing act after what it has rendered ahead.
    juce::AudioBuffer<float> renderOffline (DspProcessor& processor, int numBlocks, int blockSize,
                                            std::vector<TimedCommand> timeline, int numChannels = 2,
                                            const std::function<void (int)>& onBlock = {});

    DspCommand::Ptr value (int kind, float v, float v2 = 0.0f);

    // Frequency of the strongest spectral peak of a stretch of samples
    // (Hann window, parabolic interpolation between bins).
    double peakFrequency (const float* samples, int numSamples, double sampleRate);

    double centsBetween (double frequency, double reference);

    // Sample indices where a click starts: |x| reaches `threshold` after at
    // least 64 samples below a tenth of it. The recorded clicks rise from
    // zero, so a start is found within two samples of its trigger.
    std::vector<int> onsets (const float* samples, int numSamples, float threshold = 0.05f);
}
