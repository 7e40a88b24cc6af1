// The count-in overlay: counts the bars and beats with the metronome before
// playback starts, then starts playing.
// STAND-IN: the practice tools will give it its final drawing; the state
// machine and the protocol with the main component are as they will stay.
#pragma once

#include <JuceHeader.h>

#include "audio/rt/MetronomeAudioSource.h"
#include "document/TransportModel.h"
#include "models/MetronomeDataModel.h"

class CountInComponent : public juce::Component, private juce::Timer
{
public:
    struct Params
    {
        int bars = 1;
        int beatsPerBar = 4;
        float beatPeriod = 0.5f;   // seconds
        float tempo = 120.0f;      // BPM
        float tickPeriod = 0.5f;   // seconds
        int totalTicks = 4;
        int ticksPerBeat = 1;
    };

    enum State
    {
        idle = 0,
        started = 1,
        counting = 2,
        lastClickHeard = 4,
        starting = 5,
        finished = 6
    };

    CountInComponent (TransportModel& transportModel, MetronomeDataModel& metronomeModel)
        : transport (transportModel), metronome (metronomeModel)
    {
        setWantsKeyboardFocus (true);
        setInterceptsMouseClicks (false, false);
    }

    ~CountInComponent() override
    {
        stopTimer();
        removeTickCallback();
        metronome.countInRunning = false;
    }

    // Places the overlay over the parent (the box centred on centre), makes it
    // the topmost child and starts the count. The tick callback is installed by the caller.
    void StartCountIn (juce::Component& parent, juce::Point<int> centre, const Params& p, MetronomeAudioSource* source)
    {
        params = p;
        clickSource = source;
        remainingTicks = params.totalTicks;
        ticksDone = 0;
        shownBeat = 0;
        boxCentre = centre;
        setBounds (parent.getLocalBounds());
        parent.addAndMakeVisible (this);
        toFront (false);
        state = started;
        startTimer (100);
    }

    // Message thread: one count-in click with its index.
    void onTick (int clickIndex)
    {
        if (state != started && state != counting)
            return;
        const int before = remainingTicks;
        --remainingTicks;
        ++ticksDone;
        if (params.ticksPerBeat <= 0 || clickIndex % params.ticksPerBeat == 0)
        {
            shownBeat = shownBeat >= params.beatsPerBar ? 1 : shownBeat + 1;
            repaint();
        }
        if (before <= 1)
        {
            // The click source calls this from its own timer: the callback is
            // taken away on the next tick of ours, not from inside itself.
            state = lastClickHeard;
            startTimer (40);
        }
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if ((key == juce::KeyPress::spaceKey || key == juce::KeyPress::escapeKey) && state < starting)
        {
            state = starting;
            startTimer (1);
            return true;
        }
        return false;
    }

    void paint (juce::Graphics& g) override
    {
        const auto box = juce::Rectangle<int> (200, 120).withCentre (boxCentre).toFloat();
        g.setColour (findColour (juce::ResizableWindow::backgroundColourId).withAlpha (0.9f));
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (findColour (juce::Label::textColourId));
        g.drawRoundedRectangle (box, 10.0f, 2.0f);
        g.setFont (juce::Font (72.0f, juce::Font::bold));
        g.drawText (juce::String (juce::jmax (1, shownBeat)), box, juce::Justification::centred);
    }

    State getState() const { return state; }
    int getShownBeat() const { return shownBeat; }
    int getRemainingTicks() const { return remainingTicks; }
    const Params& getParams() const { return params; }

    // Whether the metronome stays on once playback starts.
    bool keepMetronomeOn = false;

private:
    void removeTickCallback()
    {
        if (clickSource != nullptr)
            clickSource->setTickCallback ({});
        clickSource = nullptr;
    }

    void timerCallback() override
    {
        switch (state)
        {
            case started:
                grabKeyboardFocus();
                metronome.tempo.setValue (params.tempo, nullptr);
                metronome.setBeatsPerBar (params.beatsPerBar);
                metronome.countInRunning = true;
                metronome.setMetronomeEnabled (true);
                state = counting;
                startTimer (33);
                break;
            case counting:
                repaint();
                break;
            case lastClickHeard:
                removeTickCallback();
                metronome.setMetronomeEnabled (false);
                state = starting;
                startTimer (juce::jmax (1, juce::roundToInt (params.tickPeriod * 1000.0f)));
                break;
            case starting:
                stopTimer();
                removeTickCallback();
                state = finished;
                metronome.setMetronomeEnabled (keepMetronomeOn || metronome.autoOnPlay.get());
                transport.SetPlayState (PlayState::playing);
                metronome.countInRunning = false;
                if (auto* parent = getParentComponent())
                    parent->removeChildComponent (this);
                break;
            case idle:
            case finished:
                stopTimer();
                break;
        }
    }

    TransportModel& transport;
    MetronomeDataModel& metronome;
    MetronomeAudioSource* clickSource = nullptr;
    Params params;
    State state = idle;
    int remainingTicks = 0;
    int ticksDone = 0;
    int shownBeat = 0;
    juce::Point<int> boxCentre;
};
