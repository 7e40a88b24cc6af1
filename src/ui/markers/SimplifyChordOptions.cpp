/*
 * Lets the user pick a simplification level from 0 to 3 and a bass switch in a modal dialog.
 * ShowDialog wraps the options in a panel, opens the window and returns; the answer comes later,
 * when the modal callback reads the buttons. While the dialog is open, clicks change the OK
 * button's caption by comparing the choice with the opening state. The panel is found by walking
 * up the parents, so the caption code does nothing until the options sit in one.
 */
#include "markers/SimplifyChordOptions.h"

#include "look/DialogLaunch.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"

namespace
{
    // The position is the level: it becomes the button's component ID and the result of
    // chosenLevel, so reordering the names changes what a level means.
    const char* const levelNames[] = { "major-minor", "triads", "sevenths", "all" };
}

SimplifyChordOptions::SimplifyChordOptions (int level, bool bass)
    : m_initialLevel (level), m_initialShowBass (bass)
{
    setName ("simplify chords");
    // Gives 171, the group's height. The level rows start at 33, 58, 83 and 108, and the bass row
    // ends at 166.
    setSize (220, 25 * 4 + 71);
    addAndMakeVisible (m_group);
    m_group.setBounds (0, 0, 220, 171);
    for (int i = 0; i < 4; ++i)
    {
        auto* b = m_levelButtons.add (new juce::ToggleButton (levelNames[i]));
        b->setBounds (20, 33 + 25 * i, 190, 25);
        b->setRadioGroupId (radioGroupId);
        b->setComponentID (juce::String (i));
        b->addListener (this);
        addAndMakeVisible (b);
    }
    m_showBassButton.setBounds (12, 141, 190, 25);
    m_showBassButton.onClick = [this] { updateApplyButtonText(); };
    addAndMakeVisible (m_showBassButton);

    // Clamped so that an out-of-range level still turns a button on. No notification is sent, so
    // m_selectedLevel stays 0 until a level is clicked, which cannot exceed an opening level of 0
    // or more.
    m_levelButtons[juce::jlimit (0, 3, level)]->setToggleState (true, juce::dontSendNotification);
    m_showBassButton.setToggleState (bass, juce::dontSendNotification);
}

SimplifyChordOptions::~SimplifyChordOptions()
{
    for (auto* b : m_levelButtons)
        b->removeListener (this);
}

void SimplifyChordOptions::buttonClicked (juce::Button* button)
{
    if (button->getToggleState() && getPanel() != nullptr)
    {
        m_selectedLevel = button->getComponentID().getIntValue();
        updateApplyButtonText();
    }
}

void SimplifyChordOptions::updateApplyButtonText()
{
    auto* panel = getPanel();
    if (panel == nullptr)
        return;
    // Opened at level 1 without bass, choosing level 2 or turning the bass on gives "Re-analyze",
    // while level 0 without bass gives "Simplify All".
    const bool reanalyze = (m_showBassButton.getToggleState() && ! m_initialShowBass) || m_selectedLevel > m_initialLevel;
    panel->okButton.setButtonText (reanalyze ? "Re-analyze" : "Simplify All");
}

int SimplifyChordOptions::chosenLevel() const
{
    for (int i = 0; i < m_levelButtons.size(); ++i)
        if (m_levelButtons[i]->getToggleState())
            return i;
    return m_initialLevel;
}

std::unique_ptr<DialogPanelWithOkClose> SimplifyChordOptions::makePanel (SimplifyChordOptions* options)
{
    auto panel = std::make_unique<DialogPanelWithOkClose> (options, 10, options->findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)),
                                                           true, true);
    panel->okButton.setButtonText ("Simplify All");
    panel->cancelButton.setButtonText ("Close");
    return panel;
}

DialogPanelWithOkClose* SimplifyChordOptions::getPanel() const
{
    return findParentComponentOfClass<DialogPanelWithOkClose>();
}

void SimplifyChordOptions::ShowDialog (int level, bool showBass, std::function<void (int, int, bool)> onClose)
{
    if (nextAnswer.has_value())
    {
        const auto answer = *nextAnswer;
        // Cleared before the callback runs, so a callback that opens the dialog again does not get
        // the same answer twice.
        nextAnswer.reset();
        if (onClose)
            onClose (answer.result, answer.level, answer.showBass);
        return;
    }

    auto* options = new SimplifyChordOptions (level, showBass);
    auto panel = makePanel (options);

    auto* main = juce::TopLevelWindow::getNumTopLevelWindows() > 0 ? juce::TopLevelWindow::getTopLevelWindow (0) : nullptr;
    DialogLaunch launch ("Simplify Chords", panel.release(), main);
    launch.dialogBackgroundColour = (main != nullptr ? main->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel())
                                        .findColour (juce::ResizableWindow::backgroundColourId);
    auto* window = launch.create();
    juce::Component::SafePointer<SimplifyChordOptions> safe (options);
    // The window deletes itself when dismissed. The options may be gone by the time the callback
    // runs, hence the safe pointer; the values the dialog opened with then stand in for the
    // choice.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, onClose, level, showBass] (int result)
    {
        if (! onClose)
            return;
        const int chosen = safe != nullptr ? safe->chosenLevel() : level;
        const bool bass = safe != nullptr ? safe->showBass() : showBass;
        onClose (result, chosen, bass);
    }), true);
}
