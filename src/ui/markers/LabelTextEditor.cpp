/*
 * Combines a text field, its caption and an optional drop-down of defined labels. The panel binds
 * the field's Value to its own, so typing and a menu choice both reach the panel as value changes.
 * A choice sets the text first and then passes the colour to the panel found among the parents.
 */
#include "markers/LabelTextEditor.h"
#include "look/KeyboardFocusOnOpen.h"

#include "document/MarkerLabelSet.h"
#include "look/AppLookAndFeel.h"
#include "lyrics/LimitedNumLinesFilter.h"
#include "markers/MarkerEditControl.h"

LabelTextEditor::LabelTextEditor (std::shared_ptr<MarkerLabelSet> labelSet, int numTextLines)
    : m_labelSet (std::move (labelSet)), m_textLabel ({}, "Text:")
{
    setNumTextLines (numTextLines);
    setupAttachedLabel (m_textLabel, &m_textEditor, true);
    addAndMakeVisible (m_textLabel);
    addAndMakeVisible (m_textEditor);

    if (m_textEditor.getFont().getHeight() < 16.0f)
    {
        auto font = m_textEditor.getFont();
        font.setHeight (16.0f);
        m_textEditor.setFont (font);
    }

    if (m_labelSet != nullptr)
    {
        m_dropDownButton.reset (createDropDownArrowButton());
        addAndMakeVisible (*m_dropDownButton);
        m_dropDownButton->setTooltip ("Select from the list of defined marker labels. When selected, the marker will be "
                                      "updated to use the select Text and Color values.");
        m_dropDownButton->onClick = [this] { showLabelMenu(); };
    }
}

LabelTextEditor::~LabelTextEditor()
{
    m_textEditor.setInputFilter (nullptr, false);
}

// The panel calls referTo on this Value, which is how the field and the panel come to share one
// text.
juce::Value& LabelTextEditor::getTextValue() { return m_textEditor.getTextValue(); }

void LabelTextEditor::selectAllText (bool grabFocus)
{
    m_textEditor.setHighlightedRegion ({ 0, m_textEditor.getTotalNumChars() });
    if (grabFocus)
        KeyboardFocusOnOpen::give (m_textEditor);
}

juce::Point<int> LabelTextEditor::getPreferredSize() { return { -1, getPreferredHeight() }; }

// One line takes 26, three take 60. resized() repeats this formula, so the two must change
// together.
int LabelTextEditor::getPreferredHeight() { return m_numTextLines == 1 ? 26 : 20 * m_numTextLines; }

// "Text:" has 5 characters and gets 40; a caption of 7 or more gets 70.
int LabelTextEditor::getLabelWidth() { return m_textLabel.getText().length() > 6 ? 70 : 40; }

void LabelTextEditor::setNumTextLines (int numLines)
{
    m_numTextLines = numLines;
    const bool multi = numLines > 1;
    m_textEditor.setMultiLine (multi, true);
    // With a single line, Return inserts nothing and is left to onReturnKey, which the panel uses
    // to close.
    m_textEditor.setReturnKeyStartsNewLine (multi);
    // The field owns its filter; replacing it deletes the old one.
    if (numLines >= 2)
        m_textEditor.setInputFilter (new LimitedNumLinesFilter (numLines), true);
    else
        m_textEditor.setInputFilter (nullptr, false);
}

void LabelTextEditor::markersLoaded (MarkerEditControl&, std::vector<GenericMarker*>&, int) {}

bool LabelTextEditor::editorClosing (bool) { return true; }

void LabelTextEditor::resized()
{
    const int labelWidth = getLabelWidth();
    const int height = m_numTextLines == 1 ? 26 : 20 * m_numTextLines;
    // The 27 covers the 24-wide arrow button and a gap of 3, and is kept free even without a
    // button. At width 320 the field spans 40 to 293 and the button starts at 296.
    m_textEditor.setBounds (labelWidth, 0, juce::jmax (0, getWidth() - labelWidth - 27), height);
    if (m_dropDownButton != nullptr)
        m_dropDownButton->setBounds (getWidth() - 24, 0, 24, 26);
}

juce::PopupMenu LabelTextEditor::buildLabelMenu() const
{
    juce::PopupMenu menu;
    if (m_labelSet == nullptr)
        return menu;
    const auto names = m_labelSet->getLabelNames (false);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            menu.addItem ((int) i + 1, names[i], true, false);
    return menu;
}

void LabelTextEditor::showLabelMenu()
{
    auto menu = buildLabelMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu answers later: the editor may be gone by then.
    juce::Component::SafePointer<LabelTextEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (m_dropDownButton.get()),
                        [safe] (int result) { labelMenuCallback (result, safe); });
}

void LabelTextEditor::labelMenuCallback (int result, juce::Component::SafePointer<LabelTextEditor> editor)
{
    if (result == 0 || editor == nullptr || editor->m_labelSet == nullptr)
        return;
    // The set may have changed while the menu was open, so the names are read again and the result
    // is checked against the new list.
    const auto names = editor->m_labelSet->getLabelNames (false);
    const auto colours = editor->m_labelSet->getColours();
    if (result < 1 || result > (int) names.size())
        return;
    const auto& name = names[(size_t) result - 1];
    // A default name leaves the text alone, but its colour is still applied below.
    if (! MarkerLabelSet::isDefaultLabelName (name))
        editor->m_textEditor.setText (name, true);
    // Setting the text notifies listeners, which may have removed this editor, so the safe pointer
    // is tested again before further use.
    if (editor == nullptr)
        return;
    if (auto* owner = editor->getOwner(); owner != nullptr && (size_t) result - 1 < colours.size())
        owner->setColourFromLabel (colours[(size_t) result - 1].getARGB());
}

MarkerEditControl* LabelTextEditor::getOwner() const
{
    return findParentComponentOfClass<MarkerEditControl>();
}
