/*
 * Lets the user edit one label-colour set in a modal dialog, with an options menu for adding,
 * deleting, recolouring, importing and exporting. Edits go straight into the shared set while the
 * dialog is open; the set reports back through labelSetChanged, which brings the list up to date.
 * Ok therefore only has to apply the colours or call the caller's callback, whereas Cancel has to
 * copy the saved state back. Folders last used and window state live with the host's label sets
 * and settings, with fallbacks where the host has none.
 */
#include "markers/MarkerLabelSetEditor.h"
#include "core/FileSync.h"

#include "document/AppSettings.h"
#include "document/MarkerLabelSets.h"
#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"
#include "views/AudioTrackHeader.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"
#include "views/TrackHeader.h"
#include "views/WaveformWorkArea.h"

namespace
{
    // Both keys are stored as properties of the same window position tree.
    const juce::Identifier windowStateKey ("LabelSetEditor");
    const juce::Identifier applyColoursKey ("LabelSetEditor.ApplyColors");

    // A ValueTree is a handle to shared data, so properties set on the returned copy reach the
    // settings. It is invalid when the host has no settings: reading then yields the default, but
    // writers must check isValid first.
    juce::ValueTree windowPosTree (MarkerTrackHost& host)
    {
        auto* settings = host.settings();
        return settings != nullptr ? settings->windowPosTree : juce::ValueTree();
    }

    juce::Colour theme (const juce::Component& c, int index)
    {
        return c.findColour (ThemeColourTable::colourId (index));
    }

    // Takes the first candidate that is a non-empty absolute path, otherwise the fallback. Whether
    // the folder exists is not checked. With first empty and second "/music/sets", the result is
    // /music/sets.
    juce::File startFolder (const juce::String& first, const juce::String& second, const juce::File& presetFallback)
    {
        for (const auto* dir : { &first, &second })
            if (dir->isNotEmpty() && juce::File::isAbsolutePath (*dir))
                return juce::File (*dir);
        return presetFallback;
    }

    // Writes a scheme file through a temporary file beside it; false when any step failed.
    bool writeSchemeFile (const juce::File& file, const juce::ValueTree& tree)
    {
        // Empty text counts as a failure, so an existing file is not replaced with nothing.
        const auto text = MarkerLabelSets::toSchemeFileText (tree);
        return text.isNotEmpty() && FileSync::writeTextThroughTemporary (file, text);
    }

    // Used when the host has no label sets. They are shared by every editor in the process and are
    // forgotten when it ends.
    juce::String fallbackExportDir, fallbackImportDir;
}

//==============================================================================
MarkerLabelSetEditor::MarkerLabelSetEditor (MarkerTrackHost& editorHost, std::shared_ptr<MarkerLabelSet> set,
                                            MarkerTrack* markerTrack)
    : host (editorHost), track (markerTrack), labelSet (std::move (set)), listData (labelSet, *this), listBox (listData)
{
    setName ("MarkerLabelSetEditor");

    auto& list = listBox.listbox;
    list.setRowHeight (28);
    // The vertical step equals the row height, so a single step scrolls by one whole row.
    list.getViewport()->setSingleStepSizes (20, 28);
    list.setMultipleSelectionEnabled (true);
    list.setColour (juce::ListBox::backgroundColourId, theme (*this, ThemeColourTable::surface2));
    addAndMakeVisible (listBox);

    menuButton.reset (createDropDownArrowButton());
    addAndMakeVisible (*menuButton);
    menuButton->onClick = [this] { showOptionsMenu(); };

    addAndMakeVisible (applyColoursToggle);
    // The toggle starts switched on when nothing is stored or the host has no settings. No
    // notification is sent, since this is not a user's choice.
    applyColoursToggle.setToggleState ((bool) windowPosTree (host).getProperty (applyColoursKey, true), juce::dontSendNotification);

    if (labelSet != nullptr)
    {
        // The editor listens both to the set and to its tree; the destructor has to undo both
        // registrations.
        labelSet->addListener (this);
        labelSet->getTree().addListener (this);
    }
    setSize (300, 400);
}

MarkerLabelSetEditor::~MarkerLabelSetEditor()
{
    if (labelSet != nullptr)
    {
        // The editor removes itself before notifying, so the final notification reaches the other
        // listeners and not this half-destroyed object.
        labelSet->removeListener (this);
        labelSet->getTree().removeListener (this);
        labelSet->notifyListeners();
    }
    // The toggle's state is stored here, so it is remembered after Cancel as well as after Ok.
    auto tree = windowPosTree (host);
    if (tree.isValid())
        tree.setProperty (applyColoursKey, applyColoursToggle.getToggleState(), nullptr);
}

// Builds the editor, wraps it in a panel and window and starts the modal state without waiting for
// it to end. The outcome arrives later in the modal callback, so the returned window is still
// open. Returns null, and shows nothing, when there is no set.
juce::DialogWindow* MarkerLabelSetEditor::ShowModalState (MarkerTrackHost& host, const juce::String& title, std::shared_ptr<MarkerLabelSet> set,
                                                          MarkerTrack* markerTrack, juce::Component* centreAround,
                                                          const juce::String& toggleText, ClosedCallback onClose,
                                                          const juce::String& presetFolder)
{
    if (set == nullptr)
        return nullptr;
    auto* editor = new MarkerLabelSetEditor (host, set, markerTrack);
    editor->presetFolderName = presetFolder;
    if (toggleText.isNotEmpty())
        editor->applyColoursToggle.setButtonText (toggleText);

    auto* panel = new DialogPanelWithOkClose (editor, 10, juce::Colour (0xff000000), true, true);

    auto* window = DialogPanelWithOkClose::createWindow (
        title, panel, centreAround,
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), true);

    auto positions = windowPosTree (host);
    const auto state = positions.getProperty (windowStateKey).toString();
    if (state.isNotEmpty())
        window->restoreWindowStateFromString (state);
    // Set after the stored state is restored, so that a size outside the limits is pulled back in:
    // a stored width of 800 becomes 600.
    window->setResizeLimits (200, 300, 600, 1000);

    juce::Component::SafePointer<MarkerLabelSetEditor> safeEditor (editor);
    juce::Component::SafePointer<juce::DialogWindow> safeWindow (window);
    // The lambda is mutable because setProperty is not const and positions is captured by value.
    // The final true makes JUCE delete the window once the callback has run, so its state can
    // still be read inside.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safeEditor, safeWindow, onClose, positions] (int result) mutable
    {
        // Both pointers are checked separately because the editor or the window may have been
        // deleted before the callback runs.
        if (safeEditor != nullptr)
            safeEditor->dialogClosed (result, onClose);
        if (safeWindow != nullptr && positions.isValid())
            positions.setProperty (windowStateKey, safeWindow->getWindowStateAsString(), nullptr);
    }), true);
    return window;
}

// Any result other than 0 accepts the edits, which are already in the set. A caller's callback
// replaces the default step: it receives the toggle state and decides itself whether to recolour
// anything. Result 0 takes the edits back.
void MarkerLabelSetEditor::dialogClosed (int result, ClosedCallback onClose)
{
    if (result != 0)
    {
        if (onClose)
            onClose (result, applyColoursToggle.getToggleState(), labelSet);
        else if (applyColoursToggle.getToggleState() && track != nullptr)
            labelSet->applyColourSchemeToTrack (track);
        return;
    }
    // A reset from this dialog is taken back with everything else.
    if (allSetsBeforeReset.isValid())
        if (auto* sets = host.labelSets())
            if (auto xml = allSetsBeforeReset.createXml())
                sets->replaceAll (*xml);
    // This has to follow replaceAll. The snapshot was taken at the first reset and may contain
    // edits made earlier in this dialog, for instance a renamed label, which would otherwise come
    // back with it.
    labelSet->copyFrom (listData.savedCopy);
}

//==============================================================================
void MarkerLabelSetEditor::paint (juce::Graphics& g)
{
    // Uses the same 8 pixel margin and 26 pixel header height as resized, so the two must be
    // changed together. The clamps keep sizes from going negative in a tiny window.
    const int W = juce::jmax (getWidth() - 16, 0), H = juce::jmax (getHeight() - 16, 0);
    const int h = juce::jmin (H, 26);
    g.fillAll (theme (*this, ThemeColourTable::surface1));
    // Theme colours are looked up through the menu button when there is one, so the header strip
    // matches the button lying on it.
    const auto& ref = menuButton != nullptr ? (const juce::Component&) *menuButton : (const juce::Component&) *this;
    g.setColour (theme (ref, ThemeColourTable::surface2)
                     .overlaidWith (theme (ref, ThemeColourTable::controlPrimary).withAlpha ((juce::uint8) 20)));
    g.fillRect (8, 8, W, h);
    g.setColour (findColour (juce::GroupComponent::textColourId));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText ("Text", 12, 8, juce::jmax (W / 2 - 8, 0), h, juce::Justification::centredLeft, true);
    g.drawText ("Color", W / 2 + 12, 8, juce::jmax (W - W / 2 - 8, 0), h, juce::Justification::centredLeft, true);
}

void MarkerLabelSetEditor::resized()
{
    const int W = juce::jmax (getWidth() - 16, 0), H = juce::jmax (getHeight() - 16, 0);
    // Height is handed out in order: header, bottom strip, gap, and the list gets what is left. At
    // 300 by 400, H is 384, h 26, b 32 and g 2, so the list starts at 36 and is 324 high, and the
    // toggle sits at 367 with a height of 23. When space runs short the list shrinks to nothing
    // first, then the gap, then the strip.
    const int h = juce::jmin (H, 26), b = juce::jmin (H - h, 32), g = juce::jmin (H - h - b, 2);
    if (menuButton != nullptr)
        menuButton->setBounds (W - 18, 9, 24, 24);
    listBox.setBounds (8, 8 + h + g, W, H - h - b - g);
    applyColoursToggle.setBounds (8, 8 + H - b + 7, W, juce::jmax (b - 9, 0));
}

void MarkerLabelSetEditor::refresh()
{
    listBox.listbox.updateContent();
    resized();
    repaint();
}

void MarkerLabelSetEditor::labelSetChanged (juce::ValueTree&)
{
    // The list's tree handle is fetched anew before the rows are refreshed, so the list reads the
    // set's current tree.
    listData.itemsTree = labelSet->getTree();
    // The list's own moves, deletions, undos and redos stay undoable; any other
    // change (import, reset, a new label) leaves its history pointing at rows
    // that are no longer there. Clearing it in the middle of a move would also
    // drop all but the last step of that move.
    if (! listData.isChangingItems())
        listData.undoManager.clearUndoHistory();
    refreshList();
}

void MarkerLabelSetEditor::refreshList()
{
    auto& list = listBox.listbox;
    // Selection is kept by row number, and after a change the same number can mean another label,
    // so it is dropped before the rows are counted again.
    list.deselectAllRows();
    list.updateContent();
    list.repaint();
}

//==============================================================================
juce::File MarkerLabelSetEditor::getPresetRoot() const
{
    juce::File settingsFile;
    if (auto* settings = host.settings())
        settingsFile = settings->getPropertiesFile() != nullptr ? settings->getPropertiesFile()->getFile()
                                                                : settings->getSettingsFolder().getChildFile ("settings");
    else
        settingsFile = AppSettings::getDefaultSettingsFolder().getChildFile ("settings");
    const auto path = AppSettings::GetMarkerLabelSetsDir (settingsFile);
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

// Returns a reference so that callers can assign to it; the new value then lands in the host's
// label sets, or in the fallback string.
juce::String& MarkerLabelSetEditor::lastExportDir()
{
    auto* sets = host.labelSets();
    return sets != nullptr ? sets->lastExportFolder : fallbackExportDir;
}

juce::String& MarkerLabelSetEditor::lastImportDir()
{
    auto* sets = host.labelSets();
    return sets != nullptr ? sets->lastImportFolder : fallbackImportDir;
}

void MarkerLabelSetEditor::scanPresetFiles()
{
    presetFiles.clear();
    auto folder = getPresetRoot();
    // The sub-folder is added only to a real root, since appending it to an empty path would make
    // up a location.
    if (folder != juce::File() && presetFolderName.isNotEmpty())
        folder = folder.getChildFile (presetFolderName);
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;
    // Only files directly in the folder are listed. The case-insensitive sort fixes the menu
    // order, and the positions in this array double as menu item numbers.
    presetFiles = folder.findChildFiles (juce::File::findFiles, false, "*.mset");
    std::sort (presetFiles.begin(), presetFiles.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
}

// Rescans the presets each time, so files added since the last opening show up. The item ids must
// match the cases in optionsMenuCallback.
juce::PopupMenu MarkerLabelSetEditor::buildOptionsMenu()
{
    scanPresetFiles();
    const auto selection = listBox.listbox.getSelectedRows();

    juce::PopupMenu quick;
    for (int i = 0; i < presetFiles.size(); ++i)
        quick.addItem (quickImportBase + i, presetFiles[i].getFileNameWithoutExtension());
    // This placeholder is disabled, and its id would be refused by the range check in the callback
    // anyway because there are no files.
    if (presetFiles.isEmpty())
        quick.addItem (quickImportBase, "No Label-Color scheme files found", false);

    juce::PopupMenu menu;
    menu.addItem (addNewId, "Add new...");
    menu.addItem (deleteId, listData.deleteItemText (selection), listData.canDelete (selection));
    menu.addSeparator();
    menu.addItem (refreshTrackId, "Refresh track colors");
    menu.addSeparator();
    menu.addSubMenu ("Quick Import", quick);
    menu.addItem (importId, "Import...");
    menu.addItem (importAllId, "Import Label-Color Schemes from ALL tracks...");
    menu.addItem (exportId, "Export...");
    menu.addItem (exportAllId, "Export Label-Color Schemes from ALL tracks...");
    menu.addSeparator();
    menu.addItem (resetAllId, "Reset DEFAULT Label-Color Schemes for ALL tracks");
    menu.addSeparator();
    menu.addItem (generateId, "Generate colors");
    menu.addItem (generateFromCoverId, "Generate colors from Cover Art");
    menu.addItem (increaseSaturationId, "Increase saturation");
    menu.addItem (decreaseSaturationId, "Decrease saturation");
    menu.addItem (lightenId, "Lighten");
    menu.addItem (darkenId, "Darken");
    return menu;
}

void MarkerLabelSetEditor::showOptionsMenu()
{
    auto menu = buildOptionsMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu is asynchronous and the editor may be deleted while it is open, so the callback is
    // given a safe pointer instead of this.
    juce::Component::SafePointer<MarkerLabelSetEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton.get()),
                        [safe] (int result) { optionsMenuCallback (result, safe); });
}

void MarkerLabelSetEditor::optionsMenuCallback (int result, juce::Component::SafePointer<MarkerLabelSetEditor> editor)
{
    // A result of 0 means the menu was dismissed without a choice.
    if (result <= 0 || editor == nullptr)
        return;
    auto& data = editor->listData;
    // The selection is read again here, as it may have changed since the menu was built.
    const auto selection = editor->listBox.listbox.getSelectedRows();
    switch (result)
    {
        case addNewId:
            // Passes the first selected row as the position, or 0 when nothing is selected.
            data.addNewLabel (selection.isEmpty() ? 0 : selection[0]);
            break;
        case deleteId:
            data.deleteItems (selection);
            editor->refreshList();
            break;
        case importId:
            editor->importOneScheme();
            // The pointer is tested again after the import, because it becomes null if the editor
            // is deleted meanwhile.
            if (editor != nullptr)
                editor->refreshList();
            break;
        case exportId:
            editor->exportScheme (false);
            break;
        case generateId:
            data.generateColours (0);
            break;
        case generateFromCoverId:
            data.generateColours (2);
            break;
        case increaseSaturationId:
            // The two saturation factors are not exact inverses: 1.4 times 0.7 is 0.98.
            data.multiplySaturation (1.4f);
            break;
        case decreaseSaturationId:
            data.multiplySaturation (0.7f);
            break;
        case lightenId:
            // Lighten and Darken share one method; the sign picks the direction, and the darkening
            // step is half the size.
            data.subdueColours (0.2f);
            break;
        case darkenId:
            data.subdueColours (-0.1f);
            break;
        case refreshTrackId:
            if (editor->track != nullptr)
                editor->labelSet->applyColourSchemeToTrack (editor->track);
            break;
        case importAllId:
            editor->importAllSchemes();
            if (editor != nullptr)
                editor->refreshAllTrackColours();
            if (editor != nullptr)
                editor->refreshList();
            break;
        case exportAllId:
            editor->exportScheme (true);
            break;
        case resetAllId:
            editor->resetAllSchemes();
            break;
        default:
            // Quick Import ids run upwards from quickImportBase. With three files, offsets 0 to 2
            // are accepted and anything beyond is ignored.
            if (result >= quickImportBase && result - quickImportBase < editor->presetFiles.size())
            {
                const auto file = editor->presetFiles[result - quickImportBase];
                if (editor->labelSet->importFromFile (file) && editor != nullptr)
                    editor->refreshList();
            }
            break;
    }
}

//==============================================================================
void MarkerLabelSetEditor::importOneScheme()
{
    // Prefers the last import folder, then the last export folder, then the presets.
    const auto start = startFolder (lastImportDir(), lastExportDir(), getPresetRoot());
    const auto file = UserPrompt::get().chooseFileToOpen ("Import Marker track Label-Color Scheme...", start, "*.mset");
    if (file == juce::File())
        return;
    // The folder is remembered only after a successful import, so a file that cannot be used does
    // not move the next starting point.
    if (labelSet->importFromFile (file))
        lastImportDir() = file.getParentDirectory().getFullPathName();
}

void MarkerLabelSetEditor::exportScheme (bool allSets)
{
    auto* sets = host.labelSets();
    // Exporting a single scheme needs only this editor's set; exporting all of them needs the
    // host's collection.
    if (allSets && sets == nullptr)
        return;
    juce::File start;
    if (allSets)
    {
        // The first export of all sets borrows the import folder. There is no preset fallback in
        // this case, so the chooser may get an empty start.
        if (lastExportDir().isEmpty())
            lastExportDir() = lastImportDir();
        start = startFolder (lastExportDir(), {}, {});
    }
    else
    {
        start = startFolder (lastExportDir(), lastImportDir(), getPresetRoot());
    }

    auto& prompt = UserPrompt::get();
    auto file = prompt.chooseFileToSave ("Export Marker Track Label-Color Scheme", start, "*.mset");
    if (file == juce::File())
        return;
    // Done before the overwrite check, so the question concerns the name really written: "mine"
    // becomes "mine.mset", while "mine.txt" keeps its extension.
    if (file.getFileExtension().isEmpty())
        file = file.withFileExtension ("mset");
    if (file.exists() && ! confirmFileOverwrite (file.getFullPathName()))
        return;

    const auto& tree = allSets ? sets->tree : labelSet->getTree();
    if (! writeSchemeFile (file, tree))
    {
        prompt.showMessage ("Error writing file",
                            "The Label-Color scheme could not be written to:\n" + file.getFullPathName(),
                            UserPrompt::Icon::warning);
        return;
    }
    lastExportDir() = file.getParentDirectory().getFullPathName();
}

void MarkerLabelSetEditor::importAllSchemes()
{
    if (lastImportDir().isEmpty())
        lastImportDir() = lastExportDir();
    auto& prompt = UserPrompt::get();
    const auto file = prompt.chooseFileToOpen ("Import Marker Track Label-Color Scheme...",
                                               startFolder (lastImportDir(), {}, {}), "*.mset");
    if (file == juce::File())
        return;
    auto xml = MarkerLabelSet::readSchemeFile (file);
    if (xml == nullptr)
        return;
    auto* sets = host.labelSets();
    // The root tag tells a file with every track's sets from one with a single scheme; the latter
    // is refused here and changes nothing.
    if (sets == nullptr || ! xml->getTagName().equalsIgnoreCase (IDs::MarkerLabelSets.toString()))
    {
        prompt.showMessage ("Invalid data file", "The selected file doesn't contain the Label-Color schemes for ALL tracks.",
                            UserPrompt::Icon::warning);
        return;
    }
    if (sets->replaceAll (*xml))
        lastImportDir() = file.getParentDirectory().getFullPathName();
}

void MarkerLabelSetEditor::resetAllSchemes()
{
    auto* sets = host.labelSets();
    if (sets == nullptr)
        return;
    if (! UserPrompt::get().askOkCancel ("Reset Label-Color Schemes",
                                         "Do you want to replace the Label-Color schemes of ALL tracks with the "
                                         "default schemes?\n\nCancel in this dialog puts them back.",
                                         "Reset", "Cancel", UserPrompt::Icon::warning))
        return;
    // Only the first reset takes a snapshot. After reset, edit and a second reset, Cancel still
    // returns to the state before the first one. A deep copy is needed because a plain ValueTree
    // copy would follow the replacement.
    if (! allSetsBeforeReset.isValid())
        allSetsBeforeReset = sets->tree.createCopy();
    if (auto defaults = MarkerLabelSets::createDefaultXml())
        sets->replaceAll (*defaults);
    refreshAllTrackColours();
    refreshList();
}

void MarkerLabelSetEditor::refreshAllTrackColours()
{
    auto* area = host.workArea();
    auto* undo = host.currentUndoManager();
    if (area == nullptr || undo == nullptr)
        return;
    // Opens one named transaction, so whatever the headers record in this undo manager is undone
    // in a single step.
    undo->beginNewTransaction ("Refresh All track colors");
    for (int type : { WaveformWorkArea::timeSignatureTrack, WaveformWorkArea::sectionTrack, WaveformWorkArea::subSectionTrack,
                      WaveformWorkArea::chordTrack, WaveformWorkArea::noteTrack, WaveformWorkArea::lyricTrack })
        if (auto* header = area->getHeader (type))
            header->refreshTrackColours();
    if (auto* audio = area->getAudioHeader())
        audio->refreshTrackColours();
    // Closes the step, so that the user's next edit is not merged into the colour refresh.
    undo->beginNewTransaction();
}
