// The panel that edits the text and colour of the selected markers of one
// marker track, live and undoable: a label editor, a colour cell, buttons that
// add the text and colour to the track's label set or open the set's editor,
// "Change all with same text", previous/next, Delete and optional Ok/Cancel.
#pragma once

#include "core/LambdaTimer.h"
#include "markers/LabelTextEditor.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class ColorEditorComponent;
class GenericMarker;
class MarkerLabelSet;
class MarkerTrack;

class MarkerEditControl : public juce::Component, public juce::Value::Listener, private juce::ValueTree::Listener
{
public:
    // track: the track whose selected markers the panel edits; labelEditor:
    // the kind's own text editor (owned from here), null for the plain one.
    MarkerEditControl (MarkerTrack& track, int numTextLines, bool showPrevNext, bool showOkCancel, bool showChangeAll,
                       std::shared_ptr<MarkerLabelSet> labelSet, LabelTextEditor* labelEditor, bool unused = false);
    ~MarkerEditControl() override;

    virtual void setMarkers (std::vector<GenericMarker*>& markers, int editFlags);
    void valueChanged (juce::Value& value) override;
    // Width and height the panel wants.
    virtual juce::Point<int> getPreferredSize();

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void setColourFromLabel (juce::uint32 argb);
    void closeEditor (bool cancelled);
    void editNextMarker();
    void editPreviousMarker();
    void deleteSelectedMarkers();
    void addTextToLabelSet();
    void openLabelSchemeEditor();

    // Queries for the window, the layout and tests.
    MarkerTrack& getTrack() const noexcept { return m_track; }
    LabelTextEditor* getLabelEditor() const noexcept { return m_labelEditor.get(); }
    ColorEditorComponent* getColourEditor() const noexcept { return m_colourEditor.get(); }
    bool isClosed() const noexcept { return m_closed; }
    int getMarkerIndex() const noexcept { return m_markerIndex; }
    // The markers being edited that still exist, the shown one last.
    std::vector<GenericMarker*> getMarkers();
    juce::Value& getTextValue() noexcept { return m_textValue; }
    juce::Value& getColourValue() noexcept { return m_colourValue; }
    bool isIgnoringValueChanges() const noexcept { return m_ignoreValueChanges; }
    juce::uint32 getLoadedColour() const noexcept { return m_loadedColour; }

    const int m_margin = 10;
    bool m_closed = false;
    int m_editFlags = 0;
    int m_markerIndex = -1;
    int m_numTextLines = 1;
    bool m_valueChangesDisabled = false;
    // Optional: told when the control finishes.
    std::function<void (bool)> onClose;

    juce::Label m_colourLabel;
    juce::TextButton m_addLabelButton { "+" };
    juce::TextButton m_labelSchemeButton { "..." };
    juce::ToggleButton m_changeAllToggle { "Change all with same text" };
    juce::TextButton m_prevButton { "<" };
    juce::TextButton m_nextButton { ">" };
    juce::TextButton m_deleteButton { "Delete" };
    juce::TextButton m_okButton { "Ok" };
    juce::TextButton m_cancelButton { "Cancel" };

    bool showsPrevNext() const noexcept { return m_showPrevNext; }
    bool showsOkCancel() const noexcept { return m_showOkCancel; }
    bool showsChangeAll() const noexcept { return m_showChangeAll; }

protected:
    MarkerTrack& m_track;
    juce::Value m_textValue;
    juce::Value m_colourValue;
    juce::uint32 m_loadedColour = 0;
    juce::Value* m_lastChangedValue = nullptr;
    bool m_ignoreValueChanges = false;
    std::unique_ptr<LabelTextEditor> m_labelEditor;
    std::shared_ptr<MarkerLabelSet> m_labelSet;
    std::unique_ptr<ColorEditorComponent> m_colourEditor;
    LambdaTimer m_renambleValueChangesTimer;

private:
    // Markers are held by their trees, never by object pointers: an undo, a
    // delete or a rebind may remove a marker object while the panel is open.
    GenericMarker* findMarker (const juce::ValueTree& tree) const;
    std::vector<GenericMarker*> resolve (const std::vector<juce::ValueTree>& trees) const;
    int indexOfShownMarker() const;
    void updateNavigationButtons();
    void stepMarker (int delta);
    void listenToParent (bool listen);
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    // An undo, a redo or another view changing the shown marker: the panel
    // shows it as it now is, so its next edit builds on that.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    std::vector<juce::ValueTree> m_markerTrees;
    std::vector<juce::ValueTree> m_sameTextTrees;
    juce::ValueTree m_listenedParent;
    bool m_showPrevNext = false, m_showOkCancel = false, m_showChangeAll = false;
    bool m_writingMarkers = false;   // the panel's own writes, which it already shows
    bool m_takesFocusOnLoad = true;  // a reload after an undo leaves the keyboard where it is

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerEditControl)
};
