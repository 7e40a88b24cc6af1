/*
 * Lets the user pick or type a key sequence and set two repeat counts, in a modal window that
 * returns at once to its caller. Picking a preset replaces its name with the keys it builds for
 * the song key, and the preset's id is remembered apart from the combo box. OK passes through
 * canClose, which checks the list and holds the dialog open on a bad key. When the window is
 * dismissed, the callback reads the values straight from the fields, so the content must still
 * exist at that moment.
 */
#include "practice/KeyTrainerDialog.h"

#include "core/UserPrompt.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogLaunch.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/KeyboardFocusOnOpen.h"
#include "look/ThemeColourTable.h"
#include "music/KeyTrainerDataModel.h"

namespace
{
    // The position gives the id: the entry at index 0 becomes item 1 and the last one item 6. Id 0
    // is left free because a combo box uses it for "nothing selected". A new or moved entry must
    // agree with the ids that buildKeySequence understands.
    const char* const presetNames[] = { "Circle of 5ths",   "Circle of 4ths",    "Chromatic Ascent",
                                        "Chromatic Descent", "Whole-step Ascent", "Whole-step Descent" };

    // Returns null when no top-level window counts as the main one; ShowDialog allows for that
    // when it picks the background colour.
    juce::Component* findMainWindow()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); AppLookAndFeel::isMainWindow (w))
                return w;
        return nullptr;
    }
}

KeyTrainerDialog::KeyTrainerDialog (KeyTrainerDataModel& m, int keyRepeats, int sequenceRepeats,
                                    const juce::String& sequence, int preset, int)
    : model (m), presetId (preset)
{
    setName ("keyTrainer");
    setSize (350, 90);
    setWantsKeyboardFocus (false);

    sequenceCombo.setEditableText (true);
    for (int i = 0; i < 6; ++i)
        sequenceCombo.addItem (presetNames[i], i + 1);
    // The text is set after the preset, so the field shows the keys rather than the preset's name.
    // Text that matches no item also drops the selection to id 0, so the late notification reaches
    // comboBoxChanged with 0 and leaves presetId as it was passed in.
    sequenceCombo.setSelectedId (preset, juce::sendNotificationAsync);
    sequenceCombo.setText (sequence, juce::sendNotificationAsync);
    sequenceCombo.setTooltip ("The sequence of key modulations");
    sequenceCombo.setBounds (120, 10, 220, 24);
    sequenceCombo.addListener (this);
    addAndMakeVisible (sequenceCombo);
    // The inner label lies over the combo box and receives the mouse itself, so it needs the
    // tooltip as well.
    for (auto* child : sequenceCombo.getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child))
            text->setTooltip (sequenceCombo.getTooltip());
    setupAttachedLabel (sequenceLabel, &sequenceCombo, true);

    keyRepeatsField.setValue (keyRepeats);
    keyRepeatsField.setBounds (120, 40, 35, 28);
    keyRepeatsField.setTooltip ("The number of times to repeat the loop with the same KEY before advancing to the next key");
    addAndMakeVisible (keyRepeatsField);
    setupAttachedLabel (keyRepeatsLabel, &keyRepeatsField, true);

    clearKeyRepeats.setButtonText ("clear");
    clearKeyRepeats.setBounds (keyRepeatsField.getRight() + 5, 41, 45, 22);
    clearKeyRepeats.setTooltip ("Clear to loop continuously at current loop settings, then, when ready, click 'Next Key' to continue");
    clearKeyRepeats.onClick = [this] { keyRepeatsField.setValue (0); };
    addAndMakeVisible (clearKeyRepeats);

    sequenceRepeatsField.setValue (sequenceRepeats);
    sequenceRepeatsField.setBounds (120, 70, 35, 28);
    sequenceRepeatsField.setTooltip ("The number of times to repeat the entire key SEQUENCE before stopping");
    addAndMakeVisible (sequenceRepeatsField);
    setupAttachedLabel (sequenceRepeatsLabel, &sequenceRepeatsField, true);

    clearSequenceRepeats.setButtonText ("clear");
    clearSequenceRepeats.setBounds (sequenceRepeatsField.getRight() + 5, 71, 45, 22);
    clearSequenceRepeats.setTooltip ("Clear to loop continuously");
    clearSequenceRepeats.onClick = [this] { sequenceRepeatsField.setValue (0); };
    addAndMakeVisible (clearSequenceRepeats);
}

KeyTrainerDialog::~KeyTrainerDialog()
{
    sequenceCombo.removeListener (this);
}

void KeyTrainerDialog::comboBoxChanged (juce::ComboBox* box)
{
    // Typed text that matches no item has id 0 and must not touch the remembered preset.
    const int id = box->getSelectedId();
    if (id == 0)
        return;
    // Picking the third item gives id 3: the text becomes the key list built for it and presetId
    // becomes 3. Setting that text clears the selection, so the notification it causes comes back
    // here with id 0 and stops above. This is why the id has to be kept in presetId.
    box->setText (model.buildKeySequence (id, model.songKey), juce::sendNotificationAsync);
    presetId = id;
}

bool KeyTrainerDialog::canClose (bool ok)
{
    // Closing without OK needs no valid list, since the values are not applied.
    if (! ok)
        return true;
    // Ok can be clicked while the list is still being typed: the field hands
    // its text to the combo box only later, so the check takes it now.
    if (auto* field = sequenceField(); field != nullptr && field->isBeingEdited())
        field->hideEditor (false);
    // The result is empty for a valid list, otherwise the offending part, which the alert quotes.
    const auto problem = model.validateKeySequence (sequenceCombo.getText().toRawUTF8(), model.songKey);
    if (problem.isEmpty())
        return true;
    // The alert does not block: the method goes on, reopens the field and returns false while the
    // message is still up.
    UserPrompt::get().showMessageAsync (
        "Invalid Key Entered",
        "'" + problem + "' is NOT a valid Key.\n\nValid key names are 'A', 'B', 'C', 'D', 'E', 'F', and 'G' which may be "
        "followed by either '#' or 'b'.\n\nUse a space to separate multiple key names.",
        UserPrompt::Icon::warning);
    // The list stays open for mending.
    openSequenceForTyping();
    return false;
}

// The combo box gives no direct access to its text label, so it is looked up among the children by
// type and by being editable. Callers must check for null.
juce::Label* KeyTrainerDialog::sequenceField() const
{
    for (auto* child : sequenceCombo.getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child); text != nullptr && text->isEditable())
            return text;
    return nullptr;
}

void KeyTrainerDialog::openSequenceForTyping()
{
    // The field does not hold the modal state an edit started by a click
    // takes: the dialog stays the modal window, and its Ok takes the typed
    // list on the first click.
    if (! isShowing())
        return;
    if (auto* text = sequenceField())
    {
        text->showEditor();
        if (text->isCurrentlyModal (false))
            text->exitModalState (0);
        // Has to come after showEditor, which creates the editor; before that there is none to
        // focus.
        if (auto* editor = text->getCurrentTextEditor())
            KeyboardFocusOnOpen::give (*editor);
    }
}

// Builds the content, wraps it in a panel and a window, and returns while the dialog is still
// open. The order matters: openSequenceForTyping does nothing unless the content is showing, so it
// runs last, after enterModalState has made the window visible.
void KeyTrainerDialog::ShowDialog (KeyTrainerDataModel& model, juce::String title, int keyRepeats, int sequenceRepeats,
                                   juce::String sequence, int presetId, int unused,
                                   std::function<void (int, int, int, juce::String, int)> callback)
{
    auto* content = new KeyTrainerDialog (model, keyRepeats, sequenceRepeats, sequence, presetId, unused);
    auto* panel = new DialogPanelWithOkClose (content, 10, content->findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)),
                                              true, true);
    // Both lambdas below can run after the content has gone, so they hold a safe pointer. With no
    // content left, the button handler allows closing and the modal callback reports nothing.
    const juce::Component::SafePointer<KeyTrainerDialog> safeContent (content);
    panel->onButtonClicked = [safeContent] (bool ok) { return safeContent == nullptr || safeContent->canClose (ok); };

    auto* mainWindow = findMainWindow();
    DialogLaunch options (title, panel, mainWindow);
    options.dialogBackgroundColour = mainWindow != nullptr ? mainWindow->findColour (juce::ResizableWindow::backgroundColourId)
                                                           : content->findColour (juce::ResizableWindow::backgroundColourId);
    auto* window = options.create();
    // The final true makes JUCE delete the window on dismissal, after this callback has run, so
    // the fields can still be read. It runs for every result, not just OK, and the receiver must
    // look at the result. A repeat field without a leading number reads as 0.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safeContent, callback] (int result) {
        if (callback && safeContent != nullptr)
            callback (result, safeContent->keyRepeatsField.getText().getIntValue(),
                      safeContent->sequenceRepeatsField.getText().getIntValue(), safeContent->sequenceCombo.getText(),
                      safeContent->presetId);
    }), true);

    // The key list is what a user comes to change: it opens for typing, its
    // text selected, so that keys typed go into it rather than nowhere (or
    // Return closing the dialog unchanged).
    content->openSequenceForTyping();
}
