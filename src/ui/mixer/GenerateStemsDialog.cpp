/*
 * Builds a column of stem toggles with a two-position quality slider below, shows it modally and
 * hands the choice to a completion callback. ShowDialog returns at once; the answer is read back
 * from the live component when the modal state ends. The model number is only carried through.
 */
#include "mixer/GenerateStemsDialog.h"

#include "look/DialogLaunch.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"

GenerateStemsDialog::GenerateStemsDialog (const std::vector<std::string>& listA, const std::vector<std::string>& listB,
                                          const juce::StringArray& chosen, int quality, int m)
    : names (listA), model (m)
{
    // The longer list sets the height, so four stems give 25 * 4 + 90 = 190 and six give 240.
    const int n = (int) juce::jmax (listA.size(), listB.size());
    setSize (200, 25 * n + 90);
    group.setBounds (0, 0, 200, 25 * n + 90);
    addAndMakeVisible (group);
    for (int i = 0; i < n; ++i)
    {
        auto t = std::make_unique<juce::ToggleButton>();
        t->setBounds (24, 10 + 25 * i, 170, 22);
        if (i < (int) listA.size())
        {
            const juce::String name (listA[(size_t) i]);
            t->setButtonText (name);
            t->setToggleState (chosen.contains (name), juce::dontSendNotification);
            if (name == "Vocals")
                t->setTooltip ("Generate a track for Vocals");
            addAndMakeVisible (*t);
        }
        else
        {
            // A row that only listB reaches stays hidden, blank and unticked, but keeps its place
            // in toggles.
            addChildComponent (*t);
        }
        toggles.push_back (std::move (t));
    }
    qualityTitle.setJustificationType (juce::Justification::centredLeft);
    qualityTitle.setBounds (10, 25 * n + 18, 170, 20);
    qualitySlider.setRange (0.0, 1.0, 1.0);
    qualitySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // With a range of 0 to 1 in steps of 1 the slider has two positions; a quality of 5 lands on
    // 1, and -1 on 0.
    qualitySlider.setValue (quality < 1 ? 0.0 : 1.0, juce::dontSendNotification);
    qualitySlider.setWantsKeyboardFocus (false);
    qualitySlider.setTooltip ("Stem generation quality");
    qualitySlider.setBounds (24, 25 * n + 40, 150, 24);
    qualityHigh.setJustificationType (juce::Justification::centred);
    qualityHigh.setBounds (24, 25 * n + 62, 74, 16);
    qualityHighest.setJustificationType (juce::Justification::centred);
    qualityHighest.setBounds (120, 25 * n + 62, 54, 16);
    for (auto* c : std::initializer_list<juce::Component*> { &qualityTitle, &qualitySlider, &qualityHigh, &qualityHighest })
        addAndMakeVisible (c);
}

std::vector<std::string> GenerateStemsDialog::getChosenStems() const
{
    std::vector<std::string> result;
    // Toggles and names share an index, and toggles may be the longer, so both bounds are needed.
    for (size_t i = 0; i < toggles.size() && i < names.size(); ++i)
        if (toggles[i]->getToggleState())
            result.push_back (names[i]);
    return result;
}

void GenerateStemsDialog::ShowDialog (const std::vector<std::string>& listA, const std::vector<std::string>& listB,
                                      const juce::StringArray& chosen, int quality, int model, Completion completion,
                                      juce::Component* centreAround)
{
    auto* content = new GenerateStemsDialog (listA, listB, chosen, quality, model);
    auto* panel = new DialogPanelWithOkClose (content, 10, content->findColour (ThemeColourTable::colourId (1)), true, true);
    auto* window = DialogLaunch ("Generate Stems", panel, centreAround).create();
    // Without a window nothing becomes modal, and completion is not called.
    if (window == nullptr)
        return;
    // The callback runs after this method has returned, when the content may already be gone, so
    // it is watched and not held by plain pointer.
    const juce::Component::SafePointer<GenerateStemsDialog> safe (content);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, completion] (int result) {
        std::vector<std::string> stems;
        // These values go out on any close other than OK, along with the empty list.
        int q = 0, m = 4;
        if (result > 0 && safe != nullptr)
        {
            stems = safe->getChosenStems();
            q = safe->getQuality();
            m = safe->model;
        }
        if (completion)
            completion (stems, q, m);
    }), true);
}
