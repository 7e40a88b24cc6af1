// The small editor that rebuilds the bars of the loop region: a number of
// equal bars, or bars of one fixed BPM.
#pragma once

#include <JuceHeader.h>
#include <functional>

class BeatsDataModel;
class TimeSignatureDataModel;

class BarEditorInLoopRegion : public juce::Component,
                              public juce::Slider::Listener
{
public:
    // What the editor's owner does when it closes: applies the choice unless cancelled.
    using Closed = std::function<void (BarEditorInLoopRegion& editor, bool cancelled)>;

    // beats: the bar model whose average tempo the BPM slider is compared with.
    BarEditorInLoopRegion (int numberOfBars, float bpm, BeatsDataModel& beats, Closed onClosed);
    ~BarEditorInLoopRegion() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void resized() override;

    bool useNumberOfBars() const { return barsToggle.getToggleState(); }
    double getNumberOfBars() const { return barsSlider.getValue(); }
    double getBpm() const { return bpmSlider.getValue(); }

    // A region may be rebuilt when no time-signature change lies inside it
    // (ending exactly on the next change is fine).
    static bool regionAccepted (const TimeSignatureDataModel* timeSignatures, double start, double end);

    // Ok, Cancel or the window's close button.
    void close (bool cancelled);

    static int lastNumberOfBars;

    juce::GroupComponent group;
    juce::ToggleButton barsToggle { "use number of bars:" };
    juce::Slider barsSlider;
    juce::ToggleButton bpmToggle { "use fixed bpm:" };
    juce::Slider bpmSlider;
    juce::TextButton okButton { "Ok" };
    juce::TextButton cancelButton { "Cancel" };

private:
    BeatsDataModel& beats;
    Closed onClosed;

    JUCE_DECLARE_NON_COPYABLE (BarEditorInLoopRegion)
};
