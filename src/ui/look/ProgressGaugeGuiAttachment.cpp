/*
 * Shows a task's progress by polling it. Every 40 ms the timer copies the task's state into
 * barValue, which the progress bar reads by reference, and into the remaining-time text. The abort
 * button only asks the task to cancel; taking the gauge down is left to whoever holds it. The
 * shared pointer keeps the task alive as long as the gauge.
 */
#include "look/ProgressGaugeGuiAttachment.h"

ProgressGaugeGuiAttachment::ProgressGaugeGuiAttachment (const juce::String& title,
                                                        std::shared_ptr<ProgressMonitorTask> t,
                                                        bool showAbortButton, bool unusedFlag)
    : task (std::move (t))
{
    juce::ignoreUnused (unusedFlag);

    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setText (title, juce::dontSendNotification);
    addAndMakeVisible (titleLabel);

    addAndMakeVisible (progressBar);

    abortButton.setButtonText ("X");
    abortButton.setTooltip ("Abort");
    // Neither tabbing nor clicking gives the button the keyboard, so the view beneath keeps its
    // focus.
    abortButton.setWantsKeyboardFocus (false);
    abortButton.setMouseClickGrabsKeyboardFocus (false);
    abortButton.onClick = [this] { abortClicked(); };
    addChildComponent (abortButton);
    abortButton.setVisible (showAbortButton);

    setAlpha (0.95f);
    // This runs resized(), which lays out by the button's visibility, so that has to be settled
    // before.
    setSize (250, 25);
    startTimer (refreshIntervalMs);
}

ProgressGaugeGuiAttachment::~ProgressGaugeGuiAttachment()
{
    // The members are destroyed before the Timer base, so the timer is stopped while they still
    // exist.
    stopTimer();
}

void ProgressGaugeGuiAttachment::abortClicked()
{
    titleLabel.setText ("Canceling...", juce::dontSendNotification);
    if (task != nullptr)
        task->cancel();
}

void ProgressGaugeGuiAttachment::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (getLookAndFeel().findColour (surfaceColourId));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (getLookAndFeel().findColour (controlPrimaryColourId));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}

void ProgressGaugeGuiAttachment::resized()
{
    // At the default width of 250 there are 244 pixels inside the margins. With the button, the
    // label takes 3 to 103, the bar 108 to 217 and the button 222 to 247.
    const int a = juce::jmax (getWidth() - 6, 0);
    const int labelWidth = juce::jmin (a, 100);
    const int inner = juce::jmax (getHeight() - 6, 0);

    titleLabel.setBounds (3, 3, labelWidth, inner);
    int rest = a - labelWidth;

    if (abortButton.isVisible())
    {
        const int bw = juce::jmin (rest, 25);
        abortButton.setBounds (a - bw + 3, 3, bw, inner);
        rest -= bw;
    }

    progressBar.setBounds (labelWidth + 8, 3, rest > 10 ? rest - 10 : 0, inner);
}

void ProgressGaugeGuiAttachment::timerCallback()
{
    // Emptied on each tick, so an old time does not linger once the task has no estimate.
    barText = {};
    if (task != nullptr)
    {
        const int state = task->state.load();
        const bool busy = state == ProgressMonitorTask::indeterminate || forceIndeterminate;
        // A negative value makes the bar show its endless animation instead of a proportion.
        barValue = busy ? -1.0 : task->progress.load();

        const auto finish = task->finishTimeMs.load();
        // A negative finish time means there is no estimate.
        if (state == ProgressMonitorTask::running && ! forceIndeterminate && finish >= 0)
            barText = remainingTimeText (finish - ProgressMonitorTask::nowMs());
    }
    else
    {
        barValue = forceIndeterminate ? -1.0 : 0.0;
    }

    // The bar turns its percentage off for a text and repaints itself on its
    // own timer when its value or text changes.
    progressBar.setTextToDisplay (barText);
}

juce::String ProgressGaugeGuiAttachment::remainingTimeText (std::int64_t e)
{
    // Adding 999 rounds up: 1 ms left shows as 0:01, and only zero or an overdue finish shows
    // 0:00.
    const std::int64_t q = juce::jmax<std::int64_t> (e, 0) + 999;
    const std::int64_t s = q / 1000;
    const auto twoDigits = [] (std::int64_t v) { return juce::String (v).paddedLeft ('0', 2); };

    // The limit is 59:59 in milliseconds. One more rounds up to 3600 seconds, which needs the hour
    // form, 1:00:00.
    if (e > 3599000)
        return juce::String (q / 3600000) + ":" + twoDigits ((s % 3600) / 60) + ":" + twoDigits (s % 60);
    return juce::String ((s % 3600) / 60) + ":" + twoDigits (s % 60);
}
