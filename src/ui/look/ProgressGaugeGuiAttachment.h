// A small gauge shown over a view while a background job runs: title, progress
// bar with the remaining time, and an optional Abort button.
#pragma once

#include "look/GuiAttachment.h"
#include "core/ProgressMonitorTask.h"

#include <JuceHeader.h>
#include <memory>

class ProgressGaugeGuiAttachment : public GuiAttachment,
                                   public juce::Timer
{
public:
    static constexpr int surfaceColourId = 0x2340001;        // theme "Surface 1"
    static constexpr int controlPrimaryColourId = 0x2340004; // theme "Control Primary"
    static constexpr int refreshIntervalMs = 40;

    // showAbortButton makes the "X" button visible; the second flag is
    // accepted for callers that pass it and changes nothing.
    ProgressGaugeGuiAttachment (const juce::String& title, std::shared_ptr<ProgressMonitorTask> task,
                                bool showAbortButton, bool unusedFlag = false);
    ~ProgressGaugeGuiAttachment() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // "m:ss" or "h:mm:ss" for the milliseconds left, rounded up to whole seconds.
    static juce::String remainingTimeText (std::int64_t millisecondsLeft);

    std::shared_ptr<ProgressMonitorTask> task;
    double barValue = 0.0;
    bool forceIndeterminate = false;

    juce::Label titleLabel;
    juce::ProgressBar progressBar { barValue };
    juce::TextButton abortButton;

    const juce::String& getBarText() const noexcept { return barText; }

private:
    void abortClicked();
    juce::String barText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressGaugeGuiAttachment)
};
