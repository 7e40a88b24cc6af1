/*
 * Builds a grid of toggle buttons from a label table, optionally headed by a wide "none" button,
 * and sizes the group to fit. A click reaches buttonClicked, which hands the button's component id
 * to the callback.
 */
#include "markers/GroupToggleButtons.h"

GroupToggleButtons::GroupToggleButtons (const juce::String& title, const char* const* labels, unsigned count,
                                        bool withNoneButton, int buttonWidth, int columns, bool compact, int mode)
    : juce::GroupComponent ("grp", title), radioMode (mode)
{
    setTextLabelPosition (juce::Justification::left);
    columns = juce::jmax (1, columns);
    // Rounds up, so 7 labels in 3 columns need 3 rows. The clamp on columns above prevents a
    // division by zero.
    const int rows = ((int) count + columns - 1) / columns;
    const int contentWidth = buttonWidth * columns + (compact ? 0 : 4 * (columns - 1));

    const auto makeButton = [this] (const juce::String& label, const juce::String& id)
    {
        auto* b = m_buttons.add (new juce::TextButton (label));
        b->setName ("-noUp-");  // keeps "maj" and "sus2" in lower case
        b->setComponentID (id);
        b->setClickingTogglesState (true);
        // The shared id is raised only after the last button is built, so all buttons of this
        // group get the same one and the next group another.
        if (radioMode == 1)
            b->setRadioGroupId (nextRadioGroupId);
        b->addListener (this);
        addAndMakeVisible (b);
        return b;
    };

    int rowStart = 30;
    if (withNoneButton)
    {
        makeButton ("none", {})->setBounds (10, 30, contentWidth, 24);
        rowStart = compact ? 54 : 58;
    }
    const int rowPitch = compact ? 24 : 28;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            const int index = i * columns + j;
            if (index >= (int) count)
                break;
            const juce::String label (labels[index]);
            // The cell keeps its index, so later labels stay in their columns, but positions in
            // m_buttons no longer match those in labels.
            if (label == "x")
                continue;
            auto* b = makeButton (label, label);
            b->setBounds ((buttonWidth + 2) * j + 10, rowStart + i * rowPitch, buttonWidth, 24);
            if (compact)
            {
                int edges = 0;
                if (j < columns - 1)
                    edges |= juce::Button::ConnectedOnRight;
                if (j > 0)
                    edges |= juce::Button::ConnectedOnLeft;
                b->setConnectedEdges (edges);
            }
        }
    // The first button starts switched on in either mode, without telling the listener.
    if (! m_buttons.isEmpty())
        m_buttons[0]->setToggleState (true, juce::dontSendNotification);

    // Three spaced rows under a "none" button give 72 + 8 + 58 + 5 = 143, which is 5 below the
    // last button's edge at 138.
    setSize (contentWidth + 20, rows * 24 + (compact ? 0 : 4 * juce::jmax (0, rows - 1)) + rowStart + 5);
    ++nextRadioGroupId;
}

GroupToggleButtons::~GroupToggleButtons()
{
    for (int i = m_buttons.size(); --i >= 0;)
    {
        m_buttons[i]->removeListener (this);
        removeChildComponent (m_buttons[i]);
        m_buttons.remove (i);
    }
}

void GroupToggleButtons::buttonClicked (juce::Button* button)
{
    // A radio button switched off by its neighbour reports nothing.
    if (radioMode == 1 && ! button->getToggleState())
        return;
    if (onButtonClicked)
        onButtonClicked (button->getComponentID());
}

juce::TextButton* GroupToggleButtons::findButton (const juce::String& id) const
{
    for (auto* b : m_buttons)
        if (b->getComponentID() == id)
            return b;
    return nullptr;
}
