/*
 * Offers a choice between a number of bars and a tempo and reports the end through one callback.
 * Moving a slider can select the toggle beside it, and both buttons end in close(). The editor
 * doesn't hide or delete itself; that is left to the callback.
 */
#include "views/BarEditorInLoopRegion.h"

#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <cmath>

int BarEditorInLoopRegion::lastNumberOfBars = 8;

BarEditorInLoopRegion::BarEditorInLoopRegion (int numberOfBars, float bpm, BeatsDataModel& barsModel, Closed closed)
    : beats (barsModel), onClosed (std::move (closed))
{
    addAndMakeVisible (group);
    barsToggle.setRadioGroupId (1234);
    barsToggle.setTooltip ("Use a specified number of bars between two time signatures. This is only enabled when there is another time signature after this one.");
    bpmToggle.setRadioGroupId (1234);
    bpmToggle.setTooltip ("Compute new bar lines and beats using a fixed bpm");
    barsToggle.setToggleState (true, juce::dontSendNotification);

    for (auto* s : { &barsSlider, &bpmSlider })
    {
        s->setSliderStyle (juce::Slider::IncDecButtons);
        s->setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    }
    barsSlider.setRange (1.0, 1000.0, 1.0);
    barsSlider.setNumDecimalPlacesToDisplay (0);
    barsSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 22);
    barsSlider.setValue (numberOfBars, juce::dontSendNotification);
    bpmSlider.setRange (40.0, 250.0, 1.0);
    bpmSlider.setNumDecimalPlacesToDisplay (0);
    bpmSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 34, 22);
    bpmSlider.setValue ((int) bpm, juce::dontSendNotification);

    for (juce::Component* c : { (juce::Component*) &barsToggle, (juce::Component*) &barsSlider, (juce::Component*) &bpmToggle,
                                (juce::Component*) &bpmSlider })
        group.addAndMakeVisible (c);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    barsSlider.addListener (this);
    bpmSlider.addListener (this);

    okButton.onClick = [this]
    {
        // Stored before close(), so the callback already sees the new count. Cancel leaves it
        // alone, while OK stores it even when the bpm toggle is on.
        lastNumberOfBars = (int) std::lround (barsSlider.getValue());
        close (false);
    };
    cancelButton.onClick = [this] { close (true); };
    setSize (250, 135);
}

void BarEditorInLoopRegion::close (bool cancelled)
{
    if (onClosed)
        onClosed (*this, cancelled);
}

BarEditorInLoopRegion::~BarEditorInLoopRegion()
{
    barsSlider.removeListener (this);
    bpmSlider.removeListener (this);
}

void BarEditorInLoopRegion::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &bpmSlider)
    {
        // Only a tempo other than the rounded average selects the bpm toggle: with an average of
        // 119.6, 121 selects it and 120 doesn't. Going back to 120 doesn't reselect the bars.
        const double avg = (double) std::lround (beats.avgBpm.get());
        if (bpmSlider.getValue() != avg)
            bpmToggle.setToggleState (true, juce::dontSendNotification);
    }
    else if (slider == &barsSlider)
        barsToggle.setToggleState (true, juce::dontSendNotification);
}

void BarEditorInLoopRegion::resized()
{
    int W = std::max (getWidth() - 10, 0), H = std::max (getHeight() - 10, 0);
    // At 250 x 135, W is 240 and H 125. The button strip takes 45, leaving the group 80 high; OK
    // spans x 95 to 165 and Cancel 175 to 245. With OK hidden the group gets the full height.
    if (okButton.isVisible())
    {
        const int c = std::min (W, 70), r = W - c, b = std::min (H, 45);
        H -= b;
        const int bh = std::max (b - 15, 0);
        cancelButton.setBounds (r + 5, H + 15, c, bh);
        const int o = std::min (r, 80);
        okButton.setBounds (r - o + 5, H + 15, std::max (o, 10) - 10, bh);
    }
    group.setBounds (5, 5, W, H);
    // These positions are relative to the group, the parent of the four controls.
    barsToggle.setBounds (10, 10, 144, 24);
    barsSlider.setBounds (154, 10, 60, 24);
    bpmToggle.setBounds (10, 39, 144, 24);
    bpmSlider.setBounds (154, 39, 60, 24);
}

// The region must stay within one time signature, but may end where the next one begins. If the
// first ends at 10 and the end falls in the second, 10.000001 passes and 10.5 doesn't. Without a
// model any region passes.
bool BarEditorInLoopRegion::regionAccepted (const TimeSignatureDataModel* ts, double start, double end)
{
    if (ts == nullptr)
        return true;
    const int i0 = ts->getIndexAt (start), i1 = ts->getIndexAt (end);
    return i1 == i0 || (i1 == i0 + 1 && std::abs (end - ts->getEndTimeAt (start)) < 1e-5);
}
