// The label editor of the time-signature track's edit panel: numerator and
// denominator boxes and the choice of how the bars after the marker are
// rebuilt. "Ok" commits the change as one undo step; "Cancel" takes back only
// what this edit did (a marker just added goes again).
#pragma once

#include "core/TimeSignature.h"
#include "markers/LabelTextEditor.h"

#include <JuceHeader.h>
#include <memory>

class TimeSigMarkerTrack;

class TimeSigEditor : public LabelTextEditor,
                      public juce::Button::Listener,
                      public juce::Slider::Listener,
                      public juce::Value::Listener
{
public:
    enum Distribution { keepBars = 0, keepBeats = 1, fixedBpm = 2, numberOfBars = 3 };
    static constexpr int newMarkerFlag = 0x80;

    TimeSigEditor (std::shared_ptr<MarkerLabelSet> labelSet, TimeSigMarkerTrack& track);
    ~TimeSigEditor() override;

    void resized() override;
    juce::Value& getTextValue() override { return m_text; }
    void selectAllText (bool grabFocus) override;
    juce::Point<int> getPreferredSize() override { return { 300, getPreferredHeight() }; }
    int getPreferredHeight() override { return 194; }
    int getLabelWidth() override { return 40; }
    void markersLoaded (MarkerEditControl& control, std::vector<GenericMarker*>& markers, int editFlags) override;
    bool editorClosing (bool cancelled) override;

    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    void updateTextFromBoxes();
    void showOwnLabelMenu();
    static void labelMenuCallback (int result, juce::Component::SafePointer<TimeSigEditor> editor);

    int getDistribution() const noexcept { return m_distribution; }
    bool isNewMarker() const noexcept { return m_isNewMarker; }
    const TimeSignature& getPrevious() const noexcept { return m_previous; }
    const TimeSignature& getEdited() const noexcept { return m_edited; }

    static int s_lastNumberOfBars;

    juce::ComboBox m_numeratorBox, m_denominatorBox;
    juce::ToggleButton m_keepBarsButton { "keep existing bars" }, m_keepBeatsButton { "keep existing beats" },
        m_fixedBpmButton { "use fixed bpm:" }, m_numBarsButton { "use number of bars:" };
    juce::Slider m_bpmSlider, m_numBarsSlider;

private:
    void finishEdit (bool cancelled, bool reenable);

    bool m_isNewMarker = false;
    TimeSigMarkerTrack& m_track;
    juce::Value m_text;
    TimeSignature m_previous, m_edited;
    int m_distribution = keepBeats;
    juce::ValueTree m_markerTree;   // the edited marker, held by its tree
    juce::ValueTree m_markerCopy;
    juce::Label m_caption { {}, "Time Signature:" }, m_slash { {}, "/" };
    std::unique_ptr<juce::Button> m_labelMenuButton;
    juce::GroupComponent m_distributionGroup { "group", "How to distribute beats:" };
    bool m_loaded = false;
};
