/*
 * Collects lyric text in a modal dialog and passes it to a callback. ShowDialog builds the
 * content, wraps it in a panel and window, restores the stored position and returns while the
 * dialog is still open. The text reaches the caller when the modal state ends. Loading a file
 * merely fills the text box, so the user can still edit or cancel; the import itself is left to
 * the callback.
 */
#include "lyricview/LyricImportDialog.h"
#include "look/KeyboardFocusOnOpen.h"

#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"
#include "lyrics/LyricTextCheck.h"
#include "lyricview/LyricDialogHost.h"

LyricImportDialog::LyricImportDialog (LyricDialogHost& h, LyricDataModel& model, juce::String kind, juce::String filter)
    : host (h), lyricModel (model), kindName (std::move (kind)), fileFilter (std::move (filter))
{
    setName ("Import Lyrics");

    // Uses the member, because the kind parameter has already been moved from.
    loadButton.setButtonText ("Import Lyrics from " + kindName + " File...");
    loadButton.onClick = [this] { loadFromFile(); };
    addAndMakeVisible (loadButton);

    textLabel.setText ("Lyric:", juce::dontSendNotification);
    addAndMakeVisible (textLabel);

    textBox.setMultiLine (true, false);
    textBox.setReturnKeyStartsNewLine (true);
    textBox.setScrollbarsShown (true);
    textBox.setFont (juce::Font (16.0f, juce::Font::plain));
    // A hint, not text: OK on an untouched box hands back nothing to import.
    textBox.hint = "<type or paste lyrics here>";
    addAndMakeVisible (textBox);

    setSize (350, 400);
}

// Paints the hint over an empty box, so getText never returns it. It depends on the character
// count, not on focus.
void LyricImportDialog::LyricTextBox::paintOverChildren (juce::Graphics& g)
{
    juce::TextEditor::paintOverChildren (g);
    if (getTotalNumChars() > 0 || hint.isEmpty())
        return;
    g.setColour (findColour (juce::TextEditor::textColourId).withMultipliedAlpha (0.5f));
    g.setFont (getFont());
    const auto area = juce::Rectangle<int> (getLeftIndent() + 1, getTopIndent(), getWidth() - getLeftIndent() - 2,
                                            juce::roundToInt (getFont().getHeight()) + 2);
    g.drawText (hint, area, juce::Justification::centredLeft, true);
}

void LyricImportDialog::resized()
{
    const int w = getWidth() - 20;
    loadButton.setBounds (10, 10, w, 24);
    textLabel.setBounds (10, 40, w, 24);
    textBox.setBounds (10, 66, w, getHeight() - 76);
}

void LyricImportDialog::loadFromFile()
{
    auto settings = host.lyricDialogSettings();
    juce::File folder (settings.getProperty (IDs::LyricImpTextDir).toString());
    // A folder that was never stored, or is not an absolute path, falls back to the default audio
    // folder.
    if (folder.getFullPathName().isEmpty() || ! juce::File::isAbsolutePath (folder.getFullPathName()))
        folder = juce::File (AppSettings::GetDefaultDir (IDs::AudioDir));

    const auto file = UserPrompt::get().chooseFileToOpen ("Select lyric file...", folder, fileFilter);
    // An empty File means the user cancelled; text and stored folder stay as they are.
    if (file == juce::File())
        return;
    // Checked before anything is changed, so a refused file neither replaces the text nor becomes
    // the remembered folder.
    if (const auto refusal = LyricTextCheck::refusalMessage (file); refusal.isNotEmpty())
    {
        UserPrompt::get().showMessage ("Select lyric file...", refusal, UserPrompt::Icon::warning);
        return;
    }
    if (settings.isValid())
        settings.setProperty (IDs::LyricImpTextDir, file.getParentDirectory().getFullPathName(), nullptr);
    textBox.setText (LyricDataModel::readLyricFile (file), true);
}

void LyricImportDialog::ShowDialog (LyricDialogHost& host, LyricDataModel& model, juce::String windowTitle,
                                    juce::String kindName, juce::String fileFilter,
                                    std::function<void (int, juce::String)> callback)
{
    auto* content = new LyricImportDialog (host, model, kindName, fileFilter);
    auto* panel = new DialogPanelWithOkClose (content, 10, content->findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)),
                                              false, true);
    panel->onButtonClicked = [] (bool) { return true; };

    auto* window = host.openWindow (panel, windowTitle, true);
    // Without a window the callback is never called.
    if (window == nullptr)
        return;

    const auto key = SettingsKeys::ImpLy.toString() + kindName;
    auto settings = host.lyricDialogSettings();
    const auto stored = settings.getProperty (key).toString();
    // Only the position is restored: a stored "40 60 500 600" for a window opened at 370 by 450
    // becomes "40 60 370 450".
    if (stored.isNotEmpty())
        window->restoreWindowStateFromString (LyricDialogHost::keepSize (stored, window->getWidth(), window->getHeight()));
    window->setAlwaysOnTop (true);

    const juce::Component::SafePointer<juce::DialogWindow> safeWindow (window);
    const juce::Component::SafePointer<LyricImportDialog> safeContent (content);
    // The callback runs for every result, cancel included, so the caller must check it. The final
    // true makes JUCE delete the window after the callbacks, which is why the text and position
    // can still be read here. The safe pointers cover a window destroyed earlier; the text is then
    // empty.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([settings, safeWindow, safeContent, callback, key] (int result) mutable {
        const auto text = safeContent != nullptr ? safeContent->textBox.getText() : juce::String();
        if (callback)
            callback (result, text);
        if (safeWindow != nullptr && settings.isValid())
            settings.setProperty (key, safeWindow->getWindowStateAsString(), nullptr);
    }), true);

    KeyboardFocusOnOpen::give (content->textBox);
}
