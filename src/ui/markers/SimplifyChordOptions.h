// The chord simplification options: the level chords are simplified to and
// whether a bass other than the root is kept; the dialog answers "Simplify All"
// or, when the choice asks for what simplification has already removed, "Re-analyze".
#pragma once

#include <JuceHeader.h>

#include <functional>
#include <optional>

class DialogPanelWithOkClose;

class SimplifyChordOptions : public juce::Component,
                             public juce::Button::Listener
{
public:
    // Shows the modal dialog and returns at once; onClose gets 1 for the OK
    // button, 0 for "Close" or Escape, with the chosen level and bass switch.
    static void ShowDialog (int level, bool showBass, std::function<void (int result, int level, bool showBass)> onClose);

    // For tests: when set, the next ShowDialog answers at once with it instead of showing a window.
    struct Answer
    {
        int result = 0;
        int level = 2;
        bool showBass = true;
    };
    static inline std::optional<Answer> nextAnswer;

    SimplifyChordOptions (int level, bool showBass);
    ~SimplifyChordOptions() override;

    void buttonClicked (juce::Button*) override;
    void updateApplyButtonText();
    // The level of the first level button that is on, else the level the options opened with.
    int chosenLevel() const;
    bool showBass() const { return m_showBassButton.getToggleState(); }
    // Wraps the options in their OK/Close panel (owned by the caller).
    static std::unique_ptr<DialogPanelWithOkClose> makePanel (SimplifyChordOptions* options);

    int m_initialLevel = 2;
    bool m_initialShowBass = true;
    int m_selectedLevel = 0;
    juce::GroupComponent m_group { "grp", "Simplify chords to" };
    juce::OwnedArray<juce::ToggleButton> m_levelButtons;
    juce::ToggleButton m_showBassButton { "Show bass (when not equal to root)" };
    // The OK/Close panel the options are shown in; null while they are in none.
    DialogPanelWithOkClose* getPanel() const;

    static constexpr int radioGroupId = 42321;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplifyChordOptions)
};
