// The control bar's master volume: a slider for the output gain with a
// stereo level meter (-48..0 dB) and a clip mark drawn behind it.
#pragma once

#include <JuceHeader.h>
#include <functional>

class DspDataModel;
class SongAudioPlayer;
class WaveformViewHost;

class MasterVolumeMeterSlider : public juce::ToolbarItemComponent
{
public:
    // One reading of the processor's meter values (all zero without a player).
    struct Reading
    {
        float peakLeft = 0.0f, peakRight = 0.0f, rmsLeft = 0.0f, rmsRight = 0.0f;
        int clipCount = 0;
    };

    class MeterSlider : public juce::Slider,
                        public juce::Timer
    {
    public:
        // host: where the song player whose levels the meters show is found.
        MeterSlider (juce::ValueTree uiState, WaveformViewHost& host);

        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void timerCallback() override;
        void drawMeterBar (juce::Graphics& g, bool clipping, float x, float y, float w, float h, float level);

        // The lit share of a bar for a linear level: -48 dB and below is 0, 0 dB is 1.
        static float proportionForLevel (float level);
        // One 33 ms step of the meter ballistics: fast rise, 14 % fall.
        static float nextLevel (float level, float input);

        void setMetersEnabled (bool on);

        // Reads the player's meter (set when made, from the host); tests replace it.
        std::function<Reading()> readMeter;
        float levels[2] { 0.0f, 0.0f };
        int lastClipCount = 0;
        int clipHoldTicks = 0;
        bool metersEnabled = true;

    private:
        juce::ValueTree uiState;
    };

    MasterVolumeMeterSlider (WaveformViewHost& host, DspDataModel& dsp);

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& min, int& max) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>& area) override;

    // The song player's processor, read on the message thread.
    static Reading readPlayerMeter (SongAudioPlayer* player);

    MeterSlider slider;
};
