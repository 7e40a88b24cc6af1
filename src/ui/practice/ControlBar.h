// The strip across the top of the main window: the transport and navigation
// tool bar, the time and overview display, and the view, snapping, volume
// and panel tool bar.
#pragma once

#include "document/TransportModel.h"
#include "look/LookRoles.h"
#include "music/BeatsDataModel.h"
#include "practice/ControlBarItemFactory.h"
#include "practice/TimeAndOverviewItem.h"

#include <JuceHeader.h>

class ChordsDataModel;
class DspDataModel;
class KeyTrainerDataModel;
class MetronomeDataModel;

class WaveformViewHost;

class ControlBar : public juce::Component,
                   public LookRole::ControlBar,
                   public TransportModel::Listener,
                   public BeatsDataModel::Listener,
                   public juce::ComboBox::Listener,
                   public ControlBarItemFactory::Owner
{
public:
    ControlBar (PracticeHost& host, DspDataModel& dsp, TransportModel& transport, BeatsDataModel& beats,
                ChordsDataModel& chords, MetronomeDataModel& metronome, KeyTrainerDataModel& keyTrainer,
                juce::ApplicationCommandManager& commandManager);
    ~ControlBar() override;

    void playStateChanged (PlayState state) override;
    void snappingChanged (SnappingValue snapping) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The item of an id in the left tool bar, else the right one; null when neither has it.
    juce::ToolbarItemComponent* findItem (int itemId) const;
    // The work area's main viewer: 0 lights the waveform button, any other the
    // stems button (without notification); the waveform button is enabled
    // only where the song can show its waveform.
    void showViewerButtons (int viewer, bool waveformAllowed);
    // The count-in options pop-up at its button.
    void showCountInOptions (juce::Component& target) override;

    PracticeHost& host;
    juce::ApplicationCommandManager& commandManager;
    TransportModel& transport;
    BeatsDataModel& beats;
    DspDataModel& dsp;
    MetronomeDataModel& metronome;
    juce::Toolbar leftToolbar;
    std::unique_ptr<TimeAndOverviewItem> centreDisplay;
    juce::Toolbar rightToolbar;
    // The right bar's snap chooser, found among the items when the bars are
    // filled; null for an item set without one.
    juce::ComboBox* snapCombo = nullptr;
    std::unique_ptr<ControlBarItemFactory> factory;
};
