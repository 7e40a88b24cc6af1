// The count-in overlay: a box with the beat number over the main window while
// the metronome counts the player in, then it starts playback.
#pragma once

#include <JuceHeader.h>

#include "document/TransportModel.h"
#include "music/MetronomeDataModel.h"

class MetronomeAudioSource;

class CountInComponent : public juce::Component, private juce::Timer
{
public:
    // The timing the play command works out at the playhead.
    struct Params
    {
        int bars = 1;
        int beatsPerBar = 4;
        float beatPeriod = 0.5f;   // seconds per beat at the playback speed
        float tempo = 120.0f;      // BPM before the playback speed
        float tickPeriod = 0.5f;   // seconds per click
        int totalTicks = 4;
        int ticksPerBeat = 1;
    };

    enum State
    {
        idle = 0,
        starting,
        counting,
        lastClickHeard,
        finishing,
        finished
    };

    CountInComponent (TransportModel& transportModel, MetronomeDataModel& metronomeModel);
    ~CountInComponent() override;

    // Covers the parent, draws the box centred on centre and starts counting;
    // the clicks of source (when given) drive the count.
    void StartCountIn (juce::Component& parent, juce::Point<int> centre, const Params& p, MetronomeAudioSource* source);

    // Message thread: one count-in click with its index in the metronome's bar.
    void onClick (int clickIndex);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    State getState() const { return state; }
    int getShownBeat() const { return beatShown; }
    int getClicksLeft() const { return clicksLeft; }
    int getClicksDone() const { return clicksDone; }
    juce::Rectangle<float> getBox() const { return box; }
    // The outline turns lime once the clicks of the partial bar begin.
    bool isInPartialBar() const;

    // Whether the metronome comes back on once playback starts.
    bool restoreMetronome = false;

private:
    void timerCallback() override;
    void withdrawCallback();
    void repaintBox();

    TransportModel& transport;
    MetronomeDataModel& metronome;
    MetronomeAudioSource* clickSource = nullptr;   // whose clicks drive the count, given with each count-in; null for none
    juce::Font font { 72.0f, juce::Font::bold };
    juce::Rectangle<float> box;
    State state = idle;
    int beatShown = 1;
    int beatsPerBar = 4;
    int numBars = 1;
    float bpm = 0.0f;
    float beatPeriod = 0.0f;
    float clickPeriod = 0.0f;
    int clicksLeft = 0;
    int clicksDone = 0;
    int subdivisions = 1;
};
