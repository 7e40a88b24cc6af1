/*
 * Runs the count-in as a small state machine moved on by a timer, by metronome clicks and by keys.
 * StartCountIn stores the timing and registers for clicks, the first timer tick turns the
 * metronome on, and onClick counts down until the last click. Two further ticks then remove the
 * callback and start playback. Space or escape jumps straight to the final step, so playback
 * starts there as well.
 */
#include "practice/CountInComponent.h"

#include "rt/MetronomeAudioSource.h"
#include "look/ThemeColourTable.h"

CountInComponent::CountInComponent (TransportModel& transportModel, MetronomeDataModel& metronomeModel)
    : transport (transportModel), metronome (metronomeModel)
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

CountInComponent::~CountInComponent()
{
    stopTimer();
    withdrawCallback();
    // Clears count-in mode in the shared model even when the overlay is destroyed halfway through.
    metronome.countInRunning = false;
}

void CountInComponent::StartCountIn (juce::Component& parent, juce::Point<int> centre, const Params& p,
                                     MetronomeAudioSource* source)
{
    setBounds (parent.getLocalBounds());
    setVisible (true);
    parent.addAndMakeVisible (this);
    toFront (false);

    numBars = p.bars;
    beatsPerBar = juce::jmax (1, p.beatsPerBar);
    bpm = p.tempo;
    beatPeriod = p.beatPeriod;
    clickPeriod = p.tickPeriod;
    clicksLeft = p.totalTicks;
    clicksDone = 0;
    beatShown = 0;
    // onClick divides by this value, so it must be at least 1.
    subdivisions = juce::jmax (1, p.ticksPerBeat);
    box = juce::Rectangle<float> ((float) centre.x - 100.0f, (float) centre.y - 60.0f, 200.0f, 120.0f);

    // Detaches a source left from an earlier count-in before its pointer is overwritten; otherwise
    // it would keep calling this overlay.
    withdrawCallback();
    clickSource = source;
    if (clickSource != nullptr)
    {
        // The source calls back from its own message-thread timer; the safe
        // pointer keeps a click queued after our destruction from reaching us.
        juce::Component::SafePointer<CountInComponent> safe (this);
        clickSource->setTickCallback ([safe] (int index) {
            if (auto* overlay = safe.getComponent())
                overlay->onClick (index);
        });
    }

    state = starting;
    startTimer (100);
}

void CountInComponent::onClick (int clickIndex)
{
    if (state != starting && state != counting)
        return;
    // The value before the decrement decides the end: with 4 clicks it reads 4, 3, 2 and 1, and
    // the fourth click finishes the count.
    const int before = clicksLeft;
    --clicksLeft;
    ++clicksDone;
    // With 2 clicks per beat and 4 beats per bar, indices 0, 2, 4 and 6 show beats 1 to 4, and the
    // next index 0 shows 1 again.
    if (clickIndex % subdivisions == 0)
        beatShown = beatShown >= beatsPerBar ? 1 : beatShown + 1;
    repaintBox();
    if (before <= 1)
    {
        // Called from inside the source's callback: the callback is taken
        // away on our next timer tick, not from inside itself. Later clicks
        // are ignored by the state.
        state = lastClickHeard;
        startTimer (40);
    }
}

bool CountInComponent::isInPartialBar() const
{
    // The comparison is strict, so the last click of the full bars still counts as theirs. With 1
    // bar of 4 beats and 1 click per beat, the fifth click is the first partial one.
    return clicksDone > numBars * beatsPerBar * subdivisions;
}

void CountInComponent::withdrawCallback()
{
    if (clickSource != nullptr)
        clickSource->setTickCallback ({});
    clickSource = nullptr;
}

void CountInComponent::repaintBox()
{
    repaint (box.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
}

void CountInComponent::paint (juce::Graphics& g)
{
    if (state == idle || state == finished)
        return;
    const auto area = box.reduced (2.0f).withWidth (juce::jmax (0.0f, box.getWidth() - 4.0f))
                          .withHeight (juce::jmax (0.0f, box.getHeight() - 4.0f));
    g.setColour (findColour (ThemeColourTable::colourId (ThemeColourTable::onPrimary)));
    g.fillRoundedRectangle (area, 8.0f);
    const auto outline = isInPartialBar() ? juce::Colours::limegreen
                                          : findColour (ThemeColourTable::colourId (ThemeColourTable::controlPrimary));
    g.setColour (outline);
    g.drawRoundedRectangle (area, 8.0f, 4.0f);
    g.setFont (font);
    // The box is visible before the first click, while beatShown is still 0, and shows 1 then.
    g.drawText (juce::String (juce::jmax (beatShown, 1)), box, juce::Justification::centred, false);
}

bool CountInComponent::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Relies on the order of the State values: once finishing has begun, another key press cannot
    // restart it.
    if ((code == juce::KeyPress::spaceKey || code == juce::KeyPress::escapeKey) && state < finishing)
    {
        withdrawCallback();
        state = finishing;
        startTimer (1);
    }
    // Other keys are swallowed too, so shortcuts do not reach the parent while the overlay has the
    // focus.
    return true;
}

void CountInComponent::timerCallback()
{
    switch (state)
    {
        case starting:
            grabKeyboardFocus();
            metronome.setBeatsPerBar (beatsPerBar);
            metronome.tempo.setValue (bpm, nullptr);
            // Set before the metronome is enabled, so that code reacting to the enabling already
            // sees count-in mode.
            metronome.countInRunning = true;
            metronome.setMetronomeEnabled (true);
            state = counting;
            startTimer (33);
            repaintBox();
            break;
        case counting:
            repaintBox();
            break;
        case lastClickHeard:
            withdrawCallback();
            metronome.setMetronomeEnabled (false);
            state = finishing;
            // Playback should follow the last click by about one click period. For 0.5 seconds
            // this waits 455 ms, on top of the 40 ms tick that led here. Very short periods are
            // held at 1 ms.
            startTimer (juce::jmax (1, juce::roundToInt (clickPeriod * 1000.0f) - 45));
            repaintBox();
            break;
        case finishing:
            stopTimer();
            state = finished;
            // Count-in mode ends before the metronome returns, so it clicks on the bars again.
            metronome.countInRunning = false;
            metronome.setMetronomeEnabled (restoreMetronome);
            transport.SetPlayState (PlayState::playing);
            // Takes the overlay off its parent without deleting it; the object still belongs to
            // whoever made it.
            if (auto* parent = getParentComponent())
                parent->removeChildComponent (this);
            break;
        case idle:
        case finished:
            stopTimer();
            break;
    }
}
