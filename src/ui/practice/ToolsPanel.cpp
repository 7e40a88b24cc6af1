/*
 * Builds the row of practice panels inside a viewport and ties their controls to the data models.
 * Sliders and faders share a juce::Value with a model property, so a move writes straight to the
 * model and a model change moves the control. The trainer buttons call back into this component
 * through TrainerSteps, and it forwards them to the PlayroomController. That controller is handed
 * raw pointers to panels owned here, so it is created after them and destroyed before them.
 */
#include "practice/ToolsPanel.h"

#include "document/DspDataModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/layOutComponentsInRow.h"
#include "look/AppLookAndFeel.h"
#include "look/ThemeColourTable.h"
#include "music/PianoBarDataModel.h"
#include "views/WaveformViewHost.h"

ToolsPanel::ToolsPanel (PracticeHost& host, DspDataModel& dsp, MetronomeDataModel& metronome, TransportModel& transport,
                        PhraseTrainerDataModel& phraseTrainer, KeyTrainerDataModel& keyTrainer, ChordsDataModel& chords,
                        BeatsDataModel& bars, PianoBarDataModel& pianoBar)
{
    setName ("ToolsPanel");

    speedGroup.setTextLabelPosition (juce::Justification::centred);
    volumeGroup.setTextLabelPosition (juce::Justification::centred);
    metronomePanel = std::make_unique<MetronomeComponent> (host, metronome, transport);
    loopPanel = std::make_unique<LoopControlComponent> (phraseTrainer, transport, host.commands());
    // TrainerSteps is a private base, so the conversion has to happen here, inside a member;
    // std::make_unique would have to make it from outside the class, where it is not accessible.
    TrainerSteps& steps = *this;
    phrasePanel = std::make_unique<PhraseTrainerComponent> (bars, phraseTrainer, transport, steps);
    keyPanel = std::make_unique<KeyTrainerComponent> (keyTrainer, transport, steps);

    setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (7);
    // False leaves ownership here: strip is a member and must not be deleted by the viewport.
    viewport.setViewedComponent (&strip, false);
    addAndMakeVisible (viewport);
    for (juce::Component* c : { (juce::Component*) metronomePanel.get(), (juce::Component*) loopPanel.get(),
                                (juce::Component*) phrasePanel.get(), (juce::Component*) keyPanel.get(),
                                (juce::Component*) &speedGroup })
        strip.addAndMakeVisible (c);

    tempoSlider = std::make_unique<TempoSlider>();
    tempoSlider->getValueObject().referTo (dsp.tree.getPropertyAsValue (IDs::speed, nullptr));
    speedGroup.addAndMakeVisible (*tempoSlider);
    speedGroup.setBounds (0, 8, 290, 70);
    tempoSlider->setBounds (2, 25, 286, 55);

    pitchPanel = std::make_unique<PitchModifyComponent> (dsp.tree, chords, 0);
    strip.addAndMakeVisible (*pitchPanel);
    strip.addAndMakeVisible (volumeGroup);

    auto setUpFader = [&] (VolumeFader& fader, juce::Value value, juce::Rectangle<int> bounds)
    {
        fader.setDoubleClickReturnValue (true, 1.0);
        fader.getValueObject().referTo (value);
        fader.setBounds (bounds);
        volumeGroup.addAndMakeVisible (fader);
    };
    setUpFader (songFader, dsp.tree.getPropertyAsValue (IDs::songVolume, nullptr), { 5, 50, 35, 130 });
    setUpFader (metronomeFader, metronome.tree.getPropertyAsValue (IDs::MetronomeVolume, nullptr), { 45, 50, 35, 130 });
    setUpFader (keyboardFader, pianoBar.volume.getPropertyAsValue(), { 85, 50, 35, 130 });

    panSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    panSlider.setRange (-1.0, 1.0, 0.01);
    panSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 50, 20);
    panSlider.setDoubleClickReturnValue (true, 0.0);
    panSlider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    panSlider.getValueObject().referTo (dsp.tree.getPropertyAsValue (IDs::isoPan, nullptr));
    panSlider.setBounds (48, 190, 67, 20);
    volumeGroup.addAndMakeVisible (panSlider);
    volumeGroup.setBounds (0, 8, 125, 212);

    for (auto [label, owner] : { std::pair { &songLabel, &songFader }, { &metronomeLabel, &metronomeFader },
                                 { &keyboardLabel, &keyboardFader } })
    {
        setupAttachedLabel (*label, owner, false);
        label->setJustificationType (juce::Justification::centred);
        // A label above a 35-pixel fader: no side borders, and squeezed rather than cut ("keybd").
        label->setBorderSize ({ 1, 0, 1, 0 });
        label->setMinimumHorizontalScale (0.7f);
    }
    setupAttachedLabel (panLabel, &panSlider, true);

    playroomController = std::make_unique<PlayroomController> (loopPanel.get(), tempoSlider.get(), pitchPanel.get(),
                                                               phraseTrainer, keyTrainer, transport);
    // setSize calls resized() at once, which dereferences the panels, so it has to come after
    // their creation.
    setSize (600, 400);
}

ToolsPanel::~ToolsPanel()
{
    // The viewport lets go of strip first; then the controller goes, before the loop panel, tempo
    // slider and pitch panel it was given.
    viewport.setViewedComponent (nullptr, false);
    playroomController.reset();
    keyPanel.reset();
    phrasePanel.reset();
    loopPanel.reset();
    metronomePanel.reset();
    pitchPanel.reset();
    tempoSlider.reset();
}

void ToolsPanel::resetPhraseTrainerRun()
{
    // The trainer panels get their TrainerSteps reference before the controller exists and outlive
    // it in the destructor; a call at either end does nothing.
    if (playroomController != nullptr)
        playroomController->resetPhraseTrainerRun();
}

void ToolsPanel::resetKeyTrainerRun()
{
    if (playroomController != nullptr)
        playroomController->resetKeyTrainerRun();
}

void ToolsPanel::stepTrainer (int direction)
{
    if (playroomController != nullptr)
        playroomController->stepTrainer (direction);
}

void ToolsPanel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface0)));
}

void ToolsPanel::resized()
{
    // Layout runs in units divided by scale: 900 pixels at scale 1.5 are laid out as 600.
    const int w = (int) ((float) getWidth() / scale);
    viewport.setBounds (0, 0, w, 220);

    const std::vector<juce::Component*> row { &speedGroup, loopPanel.get(), phrasePanel.get(), metronomePanel.get(),
                                              &volumeGroup };
    layOutComponentsInRow ({ 0, 0, w, 220 }, row, { 290, 210, 220, 180, 135 }, 30, scale);
    int right = 0;
    for (auto* c : row)
        right = juce::jmax (right, c->getRight());

    // What follows reads the positions the row layout has just set, so it must come after it. The
    // speed group is 95 high at scale 1 and 96 at 1.25; the pitch panel starts at 100 and ends at
    // 220.
    speedGroup.setSize (speedGroup.getWidth(), 100 - juce::roundToInt (5.0f / scale));
    pitchPanel->setBounds (speedGroup.getX(), 100, speedGroup.getWidth(), 120);
    phrasePanel->setSize (phrasePanel->getWidth(), 147 - juce::roundToInt (5.0f / scale));
    // The key panel takes the phrase panel's column from 147 down, and 147 + 73 ends at 220 as
    // well.
    keyPanel->setBounds (phrasePanel->getX(), 147, phrasePanel->getWidth(), 73);
    // Keeps the height from going negative: a top of 8 gives 212, a top at or past 220 gives 0.
    const int y = juce::jmin (volumeGroup.getY(), 220);
    volumeGroup.setBounds (volumeGroup.getX(), y, volumeGroup.getWidth(), y <= 220 ? 220 - y : 0);
    // The strip is 10 less than the rightmost edge: an edge at 1100 gives a width of 1090.
    strip.setSize (juce::jmax (0, right) - 10, getHeight());
}
