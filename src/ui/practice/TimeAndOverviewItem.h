// The display screen in the middle of the control bar: playhead as time or
// bar and beat, the song tempo (global or at the current bar), the time
// signature and the key; time, bar, beat and tempo can be typed into.
#pragma once

#include "document/DspDataModel.h"
#include "document/TransportModel.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "practice/ComboBoxNoButton.h"
#include "practice/NumTextEditor.h"
#include "practice/PracticeHost.h"

#include <JuceHeader.h>
#include <functional>

class MetronomeDataModel;

class WaveformViewHost;

class TimeAndOverviewItem : public juce::Component,
                            public juce::Label::Listener,
                            public juce::ComboBox::Listener,
                            public BeatsDataModel::Listener,
                            public TransportModel::Listener,
                            public ChordsDataModel::Listener,
                            public KeyTrainerDataModel::Listener,
                            public DspDataModel::Listener
{
public:
    // keyTrainer: while it runs the key cannot be chosen; metronome: shows the
    // tempo the display shows (global or the bar's).
    TimeAndOverviewItem (PracticeHost& host, BeatsDataModel& beats, TransportModel& transport, ChordsDataModel& chords,
                         DspDataModel& dsp, KeyTrainerDataModel& keyTrainer, MetronomeDataModel& metronome);
    ~TimeAndOverviewItem() override;

    void setShowTime (bool b);
    void setShowGlobalBpm (bool b);
    void updatePosition (double time);

    // "m:ss"-style display of a position: minutes:seconds.milliseconds, with
    // hours in front from one hour on (so long recordings do not wrap).
    static juce::String formatTime (double seconds);
    // A typed time: [[hours:]minutes:]seconds[.milliseconds], each part read
    // as a whole number.
    static double parseTime (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    // juce::Label::Listener, juce::ComboBox::Listener
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    // Model listeners
    void playheadTimeChanged (double time) override;
    void playheadJumped (double time, bool jumpPreview) override;
    void barTimingsChanged (BeatTimingsPtr bars, bool suppressed, bool interim) override;
    void bpmChanged (float bpm) override;
    void avgBpmChanged (float bpm) override;
    void keyChanged (const juce::String& realKey, int transpose, const juce::String& key) override;
    void keyTrainerEnabledChanged (bool enabled) override;
    void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    PracticeHost& host;
    BeatsDataModel& beats;
    TransportModel& transport;
    ChordsDataModel& chords;
    DspDataModel& dsp;
    KeyTrainerDataModel& keyTrainer;
    MetronomeDataModel& metronome;

    NumTextEditor timeField { "playTime", {}, 5, false, 20.0f };
    NumTextEditor barField { "bar", {}, 4, false, 25.0f };
    NumTextEditor beatField { "beat", {}, 2, false, 25.0f };
    NumTextEditor tempoField { "song tempo", {}, 5, true, 22.0f };
    juce::TextButton timeButton { "Text" }, barButton { "Text" }, globalButton { "Text" }, instButton { "Text" };
    juce::TextButton timeSigButton { "xOutlined" };
    juce::Label numerator { {}, "4" }, denominator { {}, "4" };
    ComboBoxNoButton keyCombo { "key" };
    juce::Label timeCaption { {}, "TIME" }, barCaption { {}, "BAR" }, beatCaption { {}, "BEAT" },
        bpmCaption { {}, "BPM" }, timeSigCaption { {}, "TIME SIG" }, keyCaption { {}, "KEY" };

    double lastTime = 0.0;
    float speed = 1.0f;
    bool showTime = false;
    bool showGlobalBpm = true;

private:
    juce::ValueTree uiState() const;
    void showTempo (float bpm);
    void applyTempoEntry();
    void moveTo (double time);
    void setModeColours (juce::TextButton& chosen, juce::TextButton& other);
    double barLineTime (int barNumber, int& index) const;

    juce::ValueTree ownUiState { "UiState" };

    JUCE_DECLARE_NON_COPYABLE (TimeAndOverviewItem)
};
