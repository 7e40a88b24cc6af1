// The key trainer panel and its settings dialog: enabling, button styles,
// the OK check on the typed key list, presets, and what OK or Cancel stores.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "practice/KeyTrainerComponent.h"
#include "practice/KeyTrainerDialog.h"
#include "look/DialogPanelWithOkClose.h"
#include "support/ScriptedPrompt.h"

namespace
{
    // Exercises the key trainer panel and its dialog against the fixture's key and transport
    // models, changing one side and reading the other. The dialog is either built directly, to try
    // canClose() on many texts, or opened through the panel's setup button with openDialog() and
    // picked out of the modal window with findDialog(). Messages to the user land in prompt.asked,
    // where a test can count and read them. Button clicks are posted, so the message loop has to
    // run before their effect is checked.
    struct KeyPanel : practicegui::Gui, practicefixture::Models
    {
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            if (! IsSkipped())
                panel = std::make_unique<KeyTrainerComponent> (key, transport, steps);
        }

        // Returns null if no dialog window becomes modal within the time limit, so callers check
        // the result before using it. The condition assigns window on each poll, which leaves the
        // found pointer in it when the wait ends.
        juce::DialogWindow* openDialog()
        {
            panel->setupButton.triggerClick();
            juce::DialogWindow* window = nullptr;
            runUntil ([&] { return (window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }, 1000);
            return window;
        }

        // Searches depth first, starting with c itself, and returns the first match or null.
        static KeyTrainerDialog* findDialog (juce::Component& c)
        {
            if (auto* d = dynamic_cast<KeyTrainerDialog*> (&c))
                return d;
            for (auto* child : c.getChildren())
                if (auto* d = findDialog (*child))
                    return d;
            return nullptr;
        }

        // Declared ahead of panel, which is built with it: members are destroyed in reverse order,
        // so the panel goes first.
        practicefixture::RecordedSteps steps;
        std::unique_ptr<KeyTrainerComponent> panel;
        ScriptedPrompt prompt;
        // Comes after prompt for the same reason: it is initialised with it and must be gone
        // before it.
        ScopedUserPrompt scopedPrompt { prompt };
    };
}

TEST_F (KeyPanel, EnabledWhileLoopingASongWithAKey)
{
    EXPECT_FALSE (panel->isEnabled());
    transport.SetLooping (true);
    EXPECT_TRUE (panel->isEnabled());
    // A key of "-" stands for no key, and disables the panel even though looping is still on.
    key.keyChanged ("-", 0, "-");
    EXPECT_FALSE (panel->isEnabled());
    key.keyChanged ("G", 0, "G");
    EXPECT_TRUE (panel->isEnabled());
    transport.SetLooping (false);
    EXPECT_FALSE (panel->isEnabled());
}

TEST_F (KeyPanel, StepButtonsFollowTheTrainerAndTheRepeatCount)
{
    transport.SetLooping (true);
    // Looping enables the panel but not its step buttons; they also need the trainer itself to be
    // on. JUCE's isEnabled() takes the parents into account, so both conditions count.
    EXPECT_FALSE (panel->nextKeyButton.isEnabled());
    key.setEnabled (true);
    EXPECT_TRUE (panel->powerButton->getToggleState());
    for (auto* b : { &panel->nextKeyButton, &panel->prevKeyButton, &panel->resetButton })
        EXPECT_TRUE (b->isEnabled());

    // The component name carries the button's style: with 0 repeats it is "xOutlined", with 2 it
    // is "Outlined".
    key.repeatKey = 0;
    EXPECT_EQ (panel->nextKeyButton.getName(), "xOutlined");
    EXPECT_EQ (panel->prevKeyButton.getName(), "xOutlined");
    key.repeatKey = 2;
    EXPECT_EQ (panel->nextKeyButton.getName(), "Outlined");

    key.predefinedSeq = 0;
    key.setKeySequence ("C F G ");
    EXPECT_EQ (panel->sequenceLabel.getText(), "C F G ");

    panel->powerButton->triggerClick();
    runFor (20);
    EXPECT_FALSE (key.enabled.get());
    EXPECT_FALSE (panel->resetButton.isEnabled());
    practicegui::Gui::writePng (*panel, "key-trainer");
}

TEST_F (KeyPanel, OkCheckRejectsAnythingButKeyNames)
{
    KeyTrainerDialog dialog (key, 1, 1, "C D", 0, 0);
    struct Case
    {
        const char* text;
        const char* quoted;   // empty: accepted
    };
    // The text is split at spaces, and runs of spaces and lower case are accepted. The message
    // quotes the piece that failed, so "C H" gives 'H'. For blank text the sentence about one key
    // stands in the quotes instead.
    const Case cases[] = {
        { "", "Must enter at least ONE Key" }, { "   ", "Must enter at least ONE Key" },
        { "C H", "H" }, { "C## D", "C##" }, { "Am", "Am" },
        { "Bb F", "" }, { "bb f#", "" }, { "C  D  E", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Cleared for each case, so that the count of one below belongs to this text alone.
        prompt.asked.clear();
        dialog.sequenceCombo.setText (c.text, juce::dontSendNotification);
        const bool accepted = juce::String (c.quoted).isEmpty();
        EXPECT_EQ (dialog.canClose (true), accepted);
        if (accepted)
        {
            EXPECT_TRUE (prompt.asked.empty());
            continue;
        }
        // Fatal on a wrong count, because the next lines read the first entry.
        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].title, "Invalid Key Entered");
        EXPECT_TRUE (prompt.asked[0].message.startsWith ("'" + juce::String (c.quoted) + "' is NOT a valid Key."));
    }
    dialog.sequenceCombo.setText ("H", juce::dontSendNotification);
    EXPECT_TRUE (dialog.canClose (false));   // Cancel always closes
}

TEST_F (KeyPanel, PresetFillsTheListFromTheSongKeyAndOkStoresIt)
{
    key.keyChanged ("G", 0, "G");
    transport.SetLooping (true);
    // Both repeat values start at 1, so the 3 typed and the 0 from the clear button show up as
    // changes.
    key.repeatKey = 1;
    key.repeatSequence = 1;
    auto* window = openDialog();
    ASSERT_NE (window, nullptr);
    auto* dialog = findDialog (*window);
    ASSERT_NE (dialog, nullptr);
    runFor (30);

    // Sent synchronously, so the preset's list is already in the text when the next line reads it.
    // Combo ids start at 1, as 0 means nothing is selected.
    dialog->sequenceCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (dialog->sequenceCombo.getText(), key.buildKeySequence (1, "G"));
    // Each key lies a fifth above the one before, starting from the song's key: G, D, A, E, B.
    EXPECT_TRUE (dialog->sequenceCombo.getText().startsWith ("G D A E B "));
    type (dialog->keyRepeatsField, "3");
    dialog->clearSequenceRepeats.triggerClick();
    runFor (20);
    practicegui::Gui::writePng (*window, "key-settings");

    auto* panelWithButtons = dynamic_cast<DialogPanelWithOkClose*> (window->getContentComponent());
    ASSERT_NE (panelWithButtons, nullptr);
    panelWithButtons->okButton.triggerClick();
    // Waits for the modal state to end, then runs the loop a little longer so that the dialog's
    // result can reach the trainer.
    ASSERT_TRUE (runUntil ([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 1000));
    runFor (30);
    EXPECT_EQ (key.repeatKey.get(), 3);
    EXPECT_EQ (key.repeatSequence.get(), 0);
    EXPECT_EQ (key.predefinedSeq.get(), 1);
    EXPECT_EQ (key.keySequence.get(), key.buildKeySequence (1, "G"));

    // An edited preset list is stored as a typed one.
    panel->applySettings (1, 2, 1, "G D A ", 1);
    // Preset 1 was passed, but "G D A " is not the list that preset builds for G, so the number
    // stored is 0.
    EXPECT_EQ (key.predefinedSeq.get(), 0);
    EXPECT_EQ (key.keySequence.get(), "G D A ");

    // Cancel, and an invalid list, leave the trainer as it was.
    panel->applySettings (0, 9, 9, "C ", 2);
    // The first argument is the dialog's result, 1 for OK and 0 for Cancel. This call says OK, but
    // the H makes the list invalid and the whole call is refused. The 9 from the cancelled call
    // must not appear below either.
    panel->applySettings (1, 2, 1, "G H ", 0);
    EXPECT_EQ (key.repeatKey.get(), 2);
    EXPECT_EQ (key.keySequence.get(), "G D A ");
}

TEST_F (KeyPanel, SetupDoesNothingWithoutASongKey)
{
    key.keyChanged ("-", 0, "-");
    // Called directly rather than through the setup button, so the check for a key has to be in
    // showDialog() itself.
    panel->showDialog();
    // Gives a window that opens late the time to appear before its absence is checked.
    runFor (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
