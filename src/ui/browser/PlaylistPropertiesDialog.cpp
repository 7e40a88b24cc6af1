/*
 * Builds the name and description form, wraps it in a panel with Ok and Close and opens it as a
 * modal window. ShowDialog returns at once; the answer comes later through the callback, which
 * reads the editors when the window is dismissed.
 */
#include "browser/PlaylistPropertiesDialog.h"
#include "look/KeyboardFocusOnOpen.h"
#include "look/DialogLaunch.h"

#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"

// Sees text about to be inserted, pasted text included: with the characters given below, "AC/DC:
// Live" goes in as "ACDC Live".
juce::String FileNameTextFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    return newInput.removeCharacters (forbidden);
}

PlaylistPropertiesDialog::PlaylistPropertiesDialog (const juce::String& name, const juce::String& description, bool nameOnly)
{
    setSize (400, nameOnly ? 30 : 100);

    addAndMakeVisible (nameEditor);
    nameEditor.setBounds (80, 0, 314, 28);
    // Set before the filter is installed, so a given name shows unchanged even if it holds
    // forbidden characters.
    nameEditor.setText (name, false);
    nameEditor.setSelectAllWhenFocused (true);
    nameEditor.setInputFilter (new FileNameTextFilter ("\"#@:<>*^|?\\/"), true);
    nameEditor.setEscapeAndReturnKeysConsumed (false);
    addAndMakeVisible (nameLabel);
    nameLabel.attachToComponent (&nameEditor, true);

    // With nameOnly the given description is not used, and the callback gets an empty one.
    if (! nameOnly)
    {
        addAndMakeVisible (descriptionEditor);
        descriptionEditor.setBounds (80, 42, 314, 58);
        descriptionEditor.setMultiLine (true, true);
        descriptionEditor.setReturnKeyStartsNewLine (false);
        descriptionEditor.setText (description, false);
        descriptionEditor.setEscapeAndReturnKeysConsumed (false);
        addAndMakeVisible (descriptionLabel);
        descriptionLabel.attachToComponent (&descriptionEditor, true);
    }
}

void PlaylistPropertiesDialog::ShowDialog (juce::Component* over, juce::String title, const juce::String& name, const juce::String& description,
                                           Callback callback, bool nameOnly)
{
    auto* content = new PlaylistPropertiesDialog (name, description, nameOnly);
    auto* panel = new DialogPanelWithOkClose (content, 10,
                                              content->findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)),
                                              false, true);

    auto* window = DialogLaunch (title, panel, over != nullptr ? over->getTopLevelComponent() : nullptr).create();
    if (window == nullptr)
        return;

    const juce::Component::SafePointer<PlaylistPropertiesDialog> safeContent (content);
    // The last argument has the window deleted on dismissal. Should the content be gone before the
    // callback runs, the safe pointer is null and both texts are empty.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safeContent, callback] (int result) {
        if (callback)
            callback (result, safeContent != nullptr ? safeContent->nameEditor.getText() : juce::String(),
                      safeContent != nullptr ? safeContent->descriptionEditor.getText() : juce::String());
    }), true);
    KeyboardFocusOnOpen::give (content->nameEditor);
}
