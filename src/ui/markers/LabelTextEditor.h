// The text part of the marker edit panel: a "Text:" field of one or more lines
// and, with a label-colour set, a drop-down of the set's labels that puts a
// label's name into the field and its colour into the panel.
#pragma once

#include "markers/LabelTextEditorInterface.h"

#include <JuceHeader.h>
#include <memory>

class MarkerLabelSet;

class LabelTextEditor : public juce::Component, public LabelTextEditorInterface
{
public:
    LabelTextEditor (std::shared_ptr<MarkerLabelSet> labelSet, int numTextLines);
    ~LabelTextEditor() override;

    juce::Value& getTextValue() override;
    void selectAllText (bool grabFocus) override;
    juce::Point<int> getPreferredSize() override;
    int getPreferredHeight() override;
    int getLabelWidth() override;
    void setNumTextLines (int numLines) override;
    void markersLoaded (MarkerEditControl& control, std::vector<GenericMarker*>& markers, int editFlags) override;
    bool editorClosing (bool cancelled) override;

    void resized() override;

    // The label menu: ids are the label's position plus 1; an empty display
    // name uses its id but shows no item.
    juce::PopupMenu buildLabelMenu() const;
    void showLabelMenu();
    static void labelMenuCallback (int result, juce::Component::SafePointer<LabelTextEditor> editor);

    juce::TextEditor& getTextField() noexcept { return m_textEditor; }
    juce::Button* getDropDownButton() const noexcept { return m_dropDownButton.get(); }
    int getNumTextLines() const noexcept { return m_numTextLines; }

    int m_numTextLines = 1;
    std::shared_ptr<MarkerLabelSet> m_labelSet;

    // The edit panel that holds this editor; null while it is in none.
    MarkerEditControl* getOwner() const;

protected:
    juce::Label m_textLabel;
    juce::TextEditor m_textEditor;
    std::unique_ptr<juce::Button> m_dropDownButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelTextEditor)
};
