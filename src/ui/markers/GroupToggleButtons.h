// A titled group of text buttons that toggle, as one radio group or as
// independent switches; reports the component id of a clicked button.
#pragma once

#include <JuceHeader.h>

class GroupToggleButtons : public juce::GroupComponent,
                           public juce::Button::Listener
{
public:
    // labels: count names laid out row by row in `columns` columns; "x" leaves a cell empty.
    GroupToggleButtons (const juce::String& title, const char* const* labels, unsigned count, bool withNoneButton,
                        int buttonWidth, int columns, bool compact, int radioMode);
    ~GroupToggleButtons() override;

    void buttonClicked (juce::Button*) override;

    // The button with this component id ("" is the "none" button), or null.
    juce::TextButton* findButton (const juce::String& id) const;
    const juce::OwnedArray<juce::TextButton>& getButtons() const noexcept { return m_buttons; }

    // Optional: told the text of a clicked button.
    std::function<void (juce::String)> onButtonClicked;
    int radioMode = 0;

    static inline int nextRadioGroupId = 4321;

private:
    juce::OwnedArray<juce::TextButton> m_buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupToggleButtons)
};
