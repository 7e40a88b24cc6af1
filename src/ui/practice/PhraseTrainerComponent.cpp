/*
 * Keeps eight number fields in step with the phrase trainer model, which stores tempos in BPM; the
 * percentages and the loop count are derived from it. Typed and dragged values both go through
 * apply, which converts them to BPM, writes the model and calls refresh to show what the model now
 * holds. Model callbacks lead to refresh as well. songBpm is the base of every percentage, and
 * avgBpmChanged rescales the range when it changes. Stepping and resetting a run is left to
 * TrainerSteps.
 */
#include "practice/PhraseTrainerComponent.h"

#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/ThemeColourTable.h"

#include <BinaryData.h>
#include <cmath>

// The position is worked out once from the parent's width, so the parent needs its final size
// before this call; a later resize doesn't move the button. If the icon resource isn't found, the
// button is given a null drawable. Clicking flips the toggle state first, so an onClick handler
// reads the new state.
std::unique_ptr<SvgButton> createPowerButton (const juce::String& tooltip, juce::Component& parent)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("PowerIcon_svg", size);
    auto drawable = data != nullptr ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr;

    const juce::Colour over (0xff32cd32);
    // Scales a colour channel and cuts off the fraction: 205 becomes 120 and 50 becomes 29.
    const auto dim = [] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.58823526f); };
    const juce::Colour normal (dim (over.getRed()), dim (over.getGreen()), dim (over.getBlue()), over.getAlpha());

    auto button = std::make_unique<SvgButton> (std::move (drawable), normal, over, tooltip, juce::Colour());
    button->setColour (ThemeColourTable::colourId (ThemeColourTable::controlPrimary), over);
    button->setClickingTogglesState (true);
    button->setSize (16, 16);
    button->setTopLeftPosition (parent.getWidth() - 16 - 4, 4);
    button->setWantsKeyboardFocus (false);
    parent.addAndMakeVisible (*button);
    return button;
}

namespace
{
    // Whole numbers for display: halves away from zero.
    int roundAway (double v) { return (int) std::round (v); }
}

// Counts by walking the run, with the last step cut at the end tempo: 60 to 100 by 15 plays 60,
// 75, 90, 100, which is 4. A tempo less than 1 BPM from the end counts as the end. A range under 1
// BPM or an increment of practically 0 gives 1, and the cap of 999 also ends the loop when the
// increment is tiny.
int PhraseTrainerComponent::tempoLevels (float start, float end, float increment)
{
    if (std::abs (start - end) < 1.0f || increment <= 0.001f)
        return 1;
    float t = start;
    int levels = 1;
    while (levels <= 999 && std::abs (t - end) >= 1.0f)
    {
        const float next = std::min (end, t + increment);
        ++levels;
        t = std::abs (next - end) >= 1.0f ? next : end;
    }
    return std::min (levels, 999);
}

PhraseTrainerComponent::PhraseTrainerComponent (BeatsDataModel& bars, PhraseTrainerDataModel& phrase,
                                                TransportModel& transportModel, TrainerSteps& trainerSteps)
    : barsModel (bars), transport (transportModel), phraseTrainer (phrase), steps (trainerSteps)
{
    songBpm = barsModel.getAvgBpm();
    // Disabled, children included, until loopingChanged reports a usable loop.
    setEnabled (false);
    setSize (220, 220);
    group.setBounds (0, 0, 220, 220);
    addAndMakeVisible (group);

    powerButton = createPowerButton ("Enable Phrase Trainer. A loop must be defined before this is enabled.", *this);
    powerButton->setToggleState (phraseTrainer.enabled.get(), juce::dontSendNotification);
    powerButton->onClick = [this]
    {
        phraseTrainer.setEnabled (powerButton->getToggleState());
        // Asks the model rather than the button, so the reset button follows the state that was
        // actually stored.
        resetButton.setEnabled (phraseTrainer.enabled.get());
    };

    resetButton.setButtonText ("Reset");
    resetButton.setBounds (150, 4, 40, 18);
    resetButton.setTooltip ("Reset to the starting tempo");
    resetButton.onClick = [this] { steps.resetPhraseTrainerRun(); };
    addAndMakeVisible (resetButton);

    const std::pair<juce::Label*, juce::Rectangle<int>> labels[] = {
        { &startLabel, { 10, 27, 127, 24 } }, { &endLabel, { 10, 48, 127, 24 } },
        { &incLabel, { 10, 68, 127, 24 } }, { &repeatLabel, { 10, 91, 127, 24 } },
    };
    for (auto& [label, bounds] : labels)
    {
        setupAttachedLabel (*label, nullptr, true);
        label->setBounds (bounds);
        addAndMakeVisible (*label);
    }

    const std::tuple<NumericTextEditor*, juce::Rectangle<int>, const char*> fields[] = {
        { &startBpm, { 100, 28, 35, 24 }, "The start tempo as BPM" },
        { &startPct, { 140, 28, 35, 24 }, "The start tempo as Percent of Song tempo" },
        { &endBpm, { 100, 48, 35, 24 }, "The end tempo in Bpm" },
        { &endPct, { 140, 48, 35, 24 }, "The end tempo as Percent of Song tempo" },
        { &inc, { 100, 68, 35, 24 }, "How much to increment the tempo by in Bpm" },
        { &incPct, { 140, 68, 35, 24 }, "How much to increment the tempo by as Percent of Song tempo" },
        { &incLoops, { 173, 68, 45, 24 }, "Set increment to allow a specified number of Loops" },
        { &numRep, { 120, 92, 35, 24 },
          "The number of times to repeat the loop at the SAME tempo before advancing to the next tempo" },
    };
    for (auto& [field, bounds, tip] : fields)
    {
        field->setBounds (bounds);
        field->setTooltip (tip);
        addAndMakeVisible (*field);
    }
    numRep.setJustificationType (juce::Justification::centredLeft);

    clearButton.setButtonText ("clear");
    clearButton.setBounds (157, 92, 45, 22);
    clearButton.setTooltip ("Clear to loop continuously at current loop settings, then, when ready, click 'Next Tempo' to continue");
    clearButton.onClick = [this] { phraseTrainer.setNumRepeats (0); };
    addAndMakeVisible (clearButton);

    prevButton.setButtonText ("Prev Tempo");
    prevButton.setBounds (20, 113, 92, 22);
    prevButton.onClick = [this] { steps.stepTrainer (-1); };
    nextButton.setButtonText ("Next Tempo");
    nextButton.setBounds (114, 113, 92, 22);
    nextButton.onClick = [this] { steps.stepTrainer (1); };
    for (auto* b : { &prevButton, &nextButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff32cd32));
        addAndMakeVisible (*b);
    }
    setStepButtonsEnabled (phraseTrainer.enabled.get());

    // The start field's upper limit is taken from the end tempo anew at the beginning of each
    // drag.
    startBpm.onDragStart = [this] { startBpm.range.end = phraseTrainer.endBpm.get(); };

    transport.listeners.add (this);
    phraseTrainer.addListener (this);
    barsModel.addListener (this);
    for (auto* f : { &startBpm, &startPct, &endBpm, &endPct, &inc, &incPct, &incLoops, &numRep })
    {
        f->addListener (this);
        f->onValueDragged = [this] (NumericTextEditor* field, float value) { apply (field, value); };
    }
    refresh();
}

PhraseTrainerComponent::~PhraseTrainerComponent()
{
    transport.listeners.remove (this);
    phraseTrainer.removeListener (this);
    barsModel.removeListener (this);
}

void PhraseTrainerComponent::setStepButtonsEnabled (bool on)
{
    resetButton.setEnabled (on);
    prevButton.setEnabled (on);
    nextButton.setEnabled (on);
}

// Writes one field's value to the model in BPM. The closing refresh runs even when nothing was
// stored, so a percentage entered without a song tempo is replaced by "-" again.
void PhraseTrainerComponent::apply (NumericTextEditor* field, float x)
{
    auto& m = phraseTrainer;
    const float song = (float) songBpm;
    if (field == &startBpm)
        m.setStartBpm (x);
    else if (field == &endBpm)
        m.setEndBpm (x);
    else if (field == &inc)
        m.setIncrementBpm (x);
    else if (field == &numRep)
        m.setNumRepeats ((int) x);
    else if (field == &startPct || field == &endPct || field == &incPct)
    {
        // Percentages mean nothing without a song tempo.
        if (hasSongTempo())
        {
            // 80 percent of a song at 120 BPM is stored as 96.
            const float bpm = x * 0.01f * song;
            if (field == &startPct)
                m.setStartBpm (bpm);
            else if (field == &endPct)
                m.setEndBpm (bpm);
            else
                m.setIncrementBpm (bpm);
        }
    }
    else if (field == &incLoops)
    {
        const float start = m.startBpm.get(), end = m.endBpm.get();
        // n tempos have n - 1 steps between them: 5 loops from 60 to 100 give an increment of 10,
        // which tempoLevels counts as 5 again. A rising range needs at least its two end points,
        // so a 1 typed there is raised to 2.
        const int n = std::max ((int) x, start < end ? 2 : 1);
        // One level from start to itself needs no increment: keep the old one.
        if (n > 1)
            m.setIncrementBpm ((end - start) / (float) (n - 1));
    }
    refresh();
}

// Parses the number at the start of the text, so "80%" gives 80 and text without a number gives 0.
void PhraseTrainerComponent::editorHidden (juce::Label* label, juce::TextEditor& editor)
{
    // The label takes the editor's text only after this call: read the editor.
    if (auto* field = dynamic_cast<NumericTextEditor*> (label))
        apply (field, (float) editor.getText().getDoubleValue());
}

// The inverse of the conversion in apply, rounded to whole percent: 90 BPM in a song at 110 shows
// 82.
void PhraseTrainerComponent::setPercentText (NumericTextEditor& field, double bpm)
{
    if (hasSongTempo())
        field.setValue (roundAway (bpm * 100.0 / songBpm));
    else
        field.setText ("-", juce::dontSendNotification);
}

// Reads the model and doesn't write to it, which lets model callbacks call it freely. The fields
// show rounded values while the model keeps its fractions: 72.5 is displayed as 73.
void PhraseTrainerComponent::refresh()
{
    auto& m = phraseTrainer;
    powerButton->setToggleState (m.enabled.get(), juce::dontSendNotification);
    const double start = m.startBpm.get(), end = m.endBpm.get(), increment = m.incBpm.get();
    startBpm.setValue (roundAway (start));
    setPercentText (startPct, start);
    endBpm.setValue (roundAway (end));
    setPercentText (endPct, end);
    numRep.setValue ((int) m.numRepeats.get());
    // Zero repeats means looping until Next Tempo is clicked, and the button is marked for that
    // through its component name, not its text. A new name alone doesn't redraw it, hence the
    // repaint.
    nextButton.setName (m.numRepeats.get() == 0.0f ? "xOutlined" : "Outlined");
    nextButton.repaint();
    inc.setValue (roundAway (increment));
    setPercentText (incPct, increment);
    // Counted from the model's exact tempos, not from the rounded ones on display.
    incLoops.setValue (tempoLevels (m.startBpm.get(), m.endBpm.get(), m.incBpm.get()));
}

void PhraseTrainerComponent::loopingChanged (bool on)
{
    const auto bars = barsModel.bars();
    // Needs more than one entry in the bar list besides an active loop; the list itself may be
    // null. The trainer's own on/off setting isn't touched.
    setEnabled (on && bars != nullptr && bars->size() > 1);
}

void PhraseTrainerComponent::phraseTrainerEnabledChanged (bool on)
{
    powerButton->setToggleState (on, juce::dontSendNotification);
    setStepButtonsEnabled (on);
}

void PhraseTrainerComponent::phraseTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == IDs::PhraseTrainerEnabled || property == IDs::PhraseStartBpm || property == IDs::PhraseEndBpm
        || property == IDs::PhraseIncBpm || property == IDs::PhraseNumRepeats)
        refresh();
}

void PhraseTrainerComponent::phraseTrainerLoaded (PhraseTrainerDataModel& m)
{
    // Start and end both at exactly 1 stand for a song that has no settings yet.
    if (m.startBpm.get() == 1.0f && m.endBpm.get() == 1.0f)
    {
        // A song without trainer settings yet: 60 % to 100 % of its tempo.
        startPct.setValue (60);
        endPct.setValue (100);
        if (hasSongTempo())
            incPct.setValue (roundAway (500.0 / songBpm));
        // A song at 120 gets 72 to 120. Without a song tempo this passes 0 for both, and
        // avgBpmChanged treats a start of 0 as not yet set.
        m.setBpmRange ((float) (0.6 * songBpm), (float) songBpm);
    }
    refresh();
}

void PhraseTrainerComponent::avgBpmChanged (float tempo)
{
    auto& m = phraseTrainer;
    // The same tempo again changes nothing, unless the start is still 0 and waits for defaults.
    if ((double) tempo == songBpm && m.startBpm.get() != 0.0f)
        return;
    const bool defaults = (double) tempo == songBpm || m.startBpm.get() == 0.0f;
    // Must be read before songBpm is replaced, since it asks about the old tempo.
    const bool hadTempo = hasSongTempo();
    songBpm = tempo;
    // Without a song tempo before there are no percentages to keep: the tempos stay.
    if (! hasSongTempo() || (! hadTempo && ! defaults))
    {
        refresh();
        return;
    }
    if (defaults)
    {
        startPct.setValue (50);
        endPct.setValue (100);
        // 5 BPM as a percentage of the song tempo: 500 / 120 rounds to 4.
        incPct.setValue (roundAway (500.0 / songBpm));
    }
    // The start and end keep their share of the song tempo; the step keeps its BPM.
    const double s = startPct.getText().getDoubleValue(), e = endPct.getText().getDoubleValue();
    const float i = (float) inc.getText().getDoubleValue();
    // All three texts are read before the first write to the model. A write can call back into
    // refresh, which would work out the percentages from the old BPM and the new song tempo, and
    // the old shares would be lost. With 60 % to 100 % and a step of 5, going from 120 to 100 BPM
    // turns 72 to 120 into 60 to 100, still by 5.
    m.setSongBpm ((float) songBpm);
    m.setBpmRange ((float) (songBpm * s * 0.01), (float) (songBpm * e * 0.01));
    m.setIncrementBpm (i);
    refresh();
}
