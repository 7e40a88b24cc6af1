// The modal dialog in which one track's label-colour set is edited: a list of
// the labels (pattern and colour) reordered by dragging, an options menu with
// the colour, import/export and reset tools, and a toggle that recolours the
// track's markers on OK. Edits go straight into the set; Cancel puts it back.
#pragma once

#include "document/MarkerLabelSet.h"
#include "look/ExtListboxDraggable.h"
#include "markers/MarkerSetListboxData.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class MarkerLabelSets;
class MarkerTrack;
class MarkerTrackHost;

class MarkerLabelSetEditor : public juce::Component, public juce::ValueTree::Listener, public MarkerLabelSet::Listener
{
public:
    using ClosedCallback = std::function<void (int, bool, std::shared_ptr<MarkerLabelSet>)>;

    enum MenuIds
    {
        addNewId = 1,
        deleteId = 2,
        importId = 3,
        exportId = 4,
        generateId = 5,
        generateFromCoverId = 6,
        increaseSaturationId = 7,
        decreaseSaturationId = 8,
        lightenId = 9,
        darkenId = 10,
        refreshTrackId = 11,
        importAllId = 15,
        exportAllId = 16,
        resetAllId = 17,
        quickImportBase = 1000
    };

    // host: the settings, label sets, work area and undo history the editor works with.
    MarkerLabelSetEditor (MarkerTrackHost& host, std::shared_ptr<MarkerLabelSet> set, MarkerTrack* track);
    ~MarkerLabelSetEditor() override;

    // Opens the dialog and returns at once; the result is handled when it closes.
    // Returns the dialog window (owned by the modal manager; for tests).
    static juce::DialogWindow* ShowModalState (MarkerTrackHost& host, const juce::String& title,
                                               std::shared_ptr<MarkerLabelSet> labelSet, MarkerTrack* track, juce::Component* centreAround,
                                               const juce::String& toggleText, ClosedCallback onClose,
                                               const juce::String& presetFolder);

    void paint (juce::Graphics&) override;
    void resized() override;

    void labelSetChanged (juce::ValueTree&) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { refresh(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { refresh(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { refresh(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { refresh(); }
    void valueTreeParentChanged (juce::ValueTree&) override { refresh(); }

    // The options menu (preset files scanned anew each time) and its results.
    juce::PopupMenu buildOptionsMenu();
    void showOptionsMenu();
    static void optionsMenuCallback (int result, juce::Component::SafePointer<MarkerLabelSetEditor> editor);
    void scanPresetFiles();

    // Recolours every track of the work area from its set, in the song's undo history.
    void refreshAllTrackColours();

    // The result of the closed dialog: 1 for OK, 0 otherwise.
    void dialogClosed (int result, ClosedCallback onClose);

    ExtListbox& getList() noexcept { return listBox.listbox; }
    MarkerSetListboxData& getListData() noexcept { return listData; }
    juce::ToggleButton& getApplyToggle() noexcept { return applyColoursToggle; }
    juce::Button* getMenuButton() const noexcept { return menuButton.get(); }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }

    // The "marker_label_sets" folder, and the folders the choosers start in.
    juce::File getPresetRoot() const;
    juce::String& lastExportDir();
    juce::String& lastImportDir();

    MarkerTrackHost& host;
    MarkerTrack* const track;   // the track whose markers "Refresh track colors" recolours; null for a set of no track
    std::shared_ptr<MarkerLabelSet> labelSet;
    std::unique_ptr<juce::Button> menuButton;
    MarkerSetListboxData listData;
    ExtListboxDraggable listBox;
    juce::ToggleButton applyColoursToggle { "Refresh track colors" };
    juce::String presetFolderName;
    juce::Array<juce::File> presetFiles;

private:
    void refresh();
    void refreshList();
    void importScheme (const juce::File& file);
    void importOneScheme();
    void exportScheme (bool allSets);
    void importAllSchemes();
    void resetAllSchemes();

    // Every set as it was before this dialog's first reset, so Cancel can put them back.
    juce::ValueTree allSetsBeforeReset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerLabelSetEditor)
};
