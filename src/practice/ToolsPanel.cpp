/*
 * Builds the practice panels and lays them out in three columns on a strip inside a sideways
 * scrolling viewport. The constructor picks a bar model, creates the panels, links the speed
 * slider to the DSP tree and then hands the panels to the practice controller. Its final resize
 * runs the layout, which needs every panel to exist; the destructor takes things down in an
 * explicit order.
 */
#include "practice/ToolsPanel.h"

#include "document/DspDataModel.h"
#include "document/core/DataModelStore.h"
#include "document/core/Identifiers.h"
#include "look/ThemeColourTable.h"
#include "views/WaveformViewHost.h"

namespace
{
    // Prefers the shared "Bars" model and falls back to the trainer's own pointer, which may be
    // null.
    BeatsDataModel* findBars (PhraseTrainerDataModel& phraseTrainer)
    {
        if (auto* models = WaveformViewHost::get().models; models != nullptr && models->Contains ("Bars"))
            return &models->Get<BeatsDataModel> ("Bars");
        return phraseTrainer.beats;
    }
}

ToolsPanel::ToolsPanel (DspDataModel& dsp, MetronomeDataModel&, TransportModel& transport,
                        PhraseTrainerDataModel& phraseTrainer, KeyTrainerDataModel& keyTrainer, ChordsDataModel& chords)
{
    setName ("ToolsPanel");
    auto* bars = findBars (phraseTrainer);
    if (bars == nullptr)
    {
        // The phrase panel takes a reference, so an empty model stands in when none was found.
        ownBars = std::make_unique<BeatsDataModel>();
        bars = ownBars.get();
    }

    loopPanel = std::make_unique<LoopControlComponent> (phraseTrainer, transport, WaveformViewHost::get().commandManager);
    phrasePanel = std::make_unique<PhraseTrainerComponent> (*bars, phraseTrainer, transport);
    keyPanel = std::make_unique<KeyTrainerComponent> (keyTrainer, transport);

    setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (7);
    // False leaves ownership with this class: strip is a member and must not be deleted by the
    // viewport.
    viewport.setViewedComponent (&strip, false);
    addAndMakeVisible (viewport);
    for (juce::Component* c : { (juce::Component*) loopPanel.get(), (juce::Component*) phrasePanel.get(),
                                (juce::Component*) keyPanel.get(), (juce::Component*) &speedGroup })
        strip.addAndMakeVisible (c);

    tempoSlider = std::make_unique<TempoSlider>();
    tempoSlider->setRange (0.1, 2.0, 0.01);
    // The slider shares the tree's speed property, so changes on either side show up on the other
    // without a listener; the null manager keeps them out of the undo history.
    tempoSlider->getValueObject().referTo (dsp.tree.getPropertyAsValue (IDs::speed, nullptr));
    speedGroup.addAndMakeVisible (*tempoSlider);
    speedGroup.setTextLabelPosition (juce::Justification::centred);
    speedGroup.setBounds (0, 8, 290, 70);
    tempoSlider->setBounds (2, 25, 286, 40);

    pitchPanel = std::make_unique<PitchModifyComponent> (dsp.tree, chords, 0);
    strip.addAndMakeVisible (*pitchPanel);

    playroomController = std::make_unique<PlayroomController> (loopPanel.get(), phrasePanel.get(), keyPanel.get(),
                                                               tempoSlider.get(), pitchPanel.get(), phraseTrainer,
                                                               keyTrainer, transport);
    // This calls resized() at once, which dereferences the panels, so it has to stay after their
    // creation.
    setSize (600, 400);
}

// The controller goes first because it was given pointers to the panels. The phrase panel must be
// reset here: ownBars is declared last and would otherwise be destroyed before the panel that may
// refer to it.
ToolsPanel::~ToolsPanel()
{
    viewport.setViewedComponent (nullptr, false);
    playroomController.reset();
    keyPanel.reset();
    phrasePanel.reset();
    loopPanel.reset();
    pitchPanel.reset();
    tempoSlider.reset();
}

void ToolsPanel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface0)));
}

void ToolsPanel::resized()
{
    // The layout uses the width divided by scale: 1600 at scale 2 is laid out as 800.
    const int w = juce::roundToInt ((float) getWidth() / scale);
    viewport.setBounds (0, 0, w, 220);

    // Speed and pitch, loop, phrase over key: left to right, centred when there is room.
    const int widths[] = { 290, 210, 220 };
    const int total = widths[0] + widths[1] + widths[2];
    // The columns need 720. A width of 1000 gives a gap of 30 and a start at x 110; at 600 the gap
    // is held at 5 and x at 0.
    const int gap = juce::jlimit (5, 30, (w - total) / 4);
    int x = juce::jmax (0, (w - total - 2 * gap) / 2);
    // Each stacked column adds up to 220: 95 + 5 + 120 here, 142 + 5 + 73 for the trainers.
    speedGroup.setBounds (x, 0, widths[0], 95);
    pitchPanel->setBounds (x, 100, widths[0], 120);
    x += widths[0] + gap;
    loopPanel->setBounds (x, 0, widths[1], 220);
    x += widths[1] + gap;
    phrasePanel->setBounds (x, 0, widths[2], 142);
    keyPanel->setBounds (x, 147, widths[2], 73);
    // The strip ends with the last column, so it scrolls only when the columns don't fit: at width
    // 600 it is 730 wide.
    strip.setSize (x + widths[2], juce::jmax (220, getHeight()));
}
