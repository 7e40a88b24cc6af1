/*
 * Edits the text and colour of one or more markers of a track. setMarkers copies the last marker's
 * text and colour into two Values shared with the text field and the colour cell; edits come back
 * through valueChanged, which writes them to the markers as undo steps. Markers are held as
 * ValueTrees and looked up again when needed, so no pointer to a deleted marker is kept. The panel
 * listens to the markers' parent tree to reload after outside changes and to close when none is
 * left.
 */
#include "markers/MarkerEditControl.h"

#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "look/AppLookAndFeel.h"
#include "look/ThemeColourTable.h"
#include "markers/ColorEditorComponent.h"
#include "markers/MarkerColorSwatchPicker.h"
#include "markers/MarkerLabelSetEditor.h"
#include "markers/PopupColorPicker.h"
#include "views/GenericMarker.h"
#include "views/MarkerTrack.h"

#include <algorithm>

namespace
{
    constexpr int swatchPickerFlags = ColorPicker::showSwatches | ColorPicker::pickSwatchOnClick
                                      | ColorPicker::showCustomColourButton; // 0xe0

    juce::String markerTypePrefix (const MarkerTrack& track)
    {
        // Leaves exactly one space at the end, whether or not the type name already has one.
        return track.getMarkerTypeName().trimEnd() + " ";
    }
}

// The panel takes ownership of labelEditor and refers to the track throughout its life. The
// unnamed last argument is ignored.
MarkerEditControl::MarkerEditControl (MarkerTrack& track, int numTextLines, bool showPrevNext, bool showOkCancel,
                                      bool showChangeAll, std::shared_ptr<MarkerLabelSet> labelSet,
                                      LabelTextEditor* labelEditor, bool)
    : m_numTextLines (numTextLines),
      m_colourLabel ({}, "Color:"),
      m_track (track),
      m_labelEditor (labelEditor),
      m_labelSet (std::move (labelSet)),
      m_showPrevNext (showPrevNext),
      m_showOkCancel (showOkCancel),
      m_showChangeAll (showChangeAll)
{
    // An empty set stands in for a missing one, so the code below can use m_labelSet without a
    // null check. This must come before the default editor and the picker are built, as both share
    // the set.
    if (m_labelSet == nullptr)
        m_labelSet = std::make_shared<MarkerLabelSet> (juce::ValueTree ("LabelSet"));

    const bool ownEditor = m_labelEditor == nullptr;
    if (ownEditor)
        m_labelEditor = std::make_unique<LabelTextEditor> (m_labelSet, numTextLines);
    addAndMakeVisible (*m_labelEditor);

    if (ownEditor)
    {
        auto& field = m_labelEditor->getTextField();
        field.onEscapeKey = [this] { closeEditor (true); };
        field.onReturnKey = [this]
        {
            // In a multi-line field Return belongs to the text and must not close the panel.
            if (m_labelEditor->getTextField().isMultiLine())
                return;
            if (auto* um = m_track.getUndoManager())
                um->beginNewTransaction();
            closeEditor (false);
        };
    }
    else
    {
        // A supplied editor's field lets Return and Escape through to the panel, which closes on them.
        m_labelEditor->getTextField().setEscapeAndReturnKeysConsumed (false);
    }

    m_colourEditor = std::make_unique<ColorEditorComponent> (juce::Value(), 0xffffffff,
                                                             new MarkerColorSwatchPicker (m_labelSet, swatchPickerFlags));
    addAndMakeVisible (*m_colourEditor);
    setupAttachedLabel (m_colourLabel, m_colourEditor.get(), true);
    addAndMakeVisible (m_colourLabel);

    if (m_showChangeAll)
        addAndMakeVisible (m_changeAllToggle);
    // The state is set even when the toggle is not shown, because valueChanged reads it either
    // way.
    m_changeAllToggle.setToggleState (false, juce::dontSendNotification);

    addAndMakeVisible (m_addLabelButton);
    m_addLabelButton.setTooltip ("Add the 'Text' and 'Color' to the list of defined marker labels. If an entry for "
                                 "'Text' already exists, then its color will be updated.");
    m_addLabelButton.onClick = [this] { addTextToLabelSet(); };

    addAndMakeVisible (m_labelSchemeButton);
    m_labelSchemeButton.setTooltip ("Display the Label-Color scheme designer.");
    m_labelSchemeButton.onClick = [this] { openLabelSchemeEditor(); };

    if (m_showPrevNext)
    {
        addAndMakeVisible (m_prevButton);
        addAndMakeVisible (m_nextButton);
    }
    m_prevButton.setTooltip ("Edit the previous marker's properties [shift+ctrl+tab]");
    m_prevButton.addShortcut (juce::KeyPress (juce::KeyPress::tabKey,
                                              juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, 0));
    m_prevButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    // Without keyboard focus of its own, the button leaves the caret in the text field when
    // clicked.
    m_prevButton.setWantsKeyboardFocus (false);
    m_prevButton.onClick = [this] { editPreviousMarker(); };
    m_nextButton.setTooltip ("Edit the next marker's properties [ctrl+tab]");
    m_nextButton.addShortcut (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier, 0));
    m_nextButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    m_nextButton.setWantsKeyboardFocus (false);
    m_nextButton.onClick = [this] { editNextMarker(); };

    addAndMakeVisible (m_deleteButton);
    m_deleteButton.setWantsKeyboardFocus (false);
    m_deleteButton.onClick = [this] { deleteSelectedMarkers(); };

    if (m_showOkCancel)
    {
        addAndMakeVisible (m_okButton);
        addAndMakeVisible (m_cancelButton);
    }
    m_okButton.onClick = [this] { closeEditor (false); };
    m_cancelButton.onClick = [this] { closeEditor (true); };

    // A juce::Value tells its listeners asynchronously, so notices caused by setMarkers arrive
    // after it has returned. They are ignored until this timer fires.
    m_renambleValueChangesTimer.callback = [this]
    {
        m_ignoreValueChanges = false;
        m_renambleValueChangesTimer.stopTimer();
    };

    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
    const auto size = getPreferredSize();
    setSize (size.x, size.y);
}

MarkerEditControl::~MarkerEditControl()
{
    // The timer, the parent tree and both Values could otherwise call into a panel that is being
    // destroyed.
    m_renambleValueChangesTimer.stopTimer();
    listenToParent (false);
    m_colourValue.removeListener (this);
    m_textValue.removeListener (this);
}

//==============================================================================
GenericMarker* MarkerEditControl::findMarker (const juce::ValueTree& tree) const
{
    if (! tree.isValid())
        return nullptr;
    // ValueTree equality means the same underlying node, not equal contents, so two markers with
    // the same text and colour are still told apart.
    for (int i = 0; i < m_track.getNumMarkers(); ++i)
        if (auto* m = m_track.getMarker (i); m != nullptr && m->state == tree)
            return m;
    return nullptr;
}

std::vector<GenericMarker*> MarkerEditControl::resolve (const std::vector<juce::ValueTree>& trees) const
{
    // Keeps the order of the trees but skips those whose marker is gone, so the result may be
    // shorter than the input or empty.
    std::vector<GenericMarker*> out;
    for (const auto& t : trees)
        if (auto* m = findMarker (t))
            out.push_back (m);
    return out;
}

std::vector<GenericMarker*> MarkerEditControl::getMarkers() { return resolve (m_markerTrees); }

int MarkerEditControl::indexOfShownMarker() const
{
    if (m_markerTrees.empty())
        return -1;
    // The last tree in the list is the marker on show; its text and colour fill the panel.
    auto* shown = findMarker (m_markerTrees.back());
    return shown != nullptr ? m_track.indexOfMarker (shown) : -1;
}

void MarkerEditControl::listenToParent (bool listen)
{
    // Listeners belong to the ValueTree object they were added to, so the old registration is
    // removed before the member is reassigned, and the member must hold the tree for as long as
    // the panel listens.
    if (m_listenedParent.isValid())
        m_listenedParent.removeListener (this);
    m_listenedParent = {};
    if (listen)
    {
        m_listenedParent = m_track.getMarkerParent();
        m_listenedParent.addListener (this);
    }
}

void MarkerEditControl::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    auto drop = [&child] (std::vector<juce::ValueTree>& list)
    {
        const auto before = list.size();
        list.erase (std::remove (list.begin(), list.end(), child), list.end());
        return list.size() != before;
    };
    // Both lists drop the marker, but only the loss of an edited one concerns the rest of this
    // method.
    drop (m_sameTextTrees);
    if (! drop (m_markerTrees))
        return;
    m_markerIndex = indexOfShownMarker();
    updateNavigationButtons();
    // Nothing left to edit: the panel goes rather than edit a marker that is gone.
    if (m_markerTrees.empty() && ! m_closed)
        closeEditor (true);
}

void MarkerEditControl::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Skips the panel's own writes, which valueChanged marks with m_writingMarkers, and changes to
    // markers other than the one on show.
    if (m_writingMarkers || m_closed || (property != IDs::markerText && property != IDs::markerColor)
        || m_markerTrees.empty() || tree != m_markerTrees.back())
        return;
    auto* shown = findMarker (tree);
    if (shown == nullptr)
        return;
    const bool sameText = m_textValue.toString() == shown->markerText.get();
    // An empty colour text stands for the colour loaded with the marker, so that case is compared
    // through m_loadedColour.
    const bool sameColour = parseColourText (m_colourValue.toString()) == shown->markerColor.get().getARGB()
                            || (m_colourValue.toString().isEmpty() && m_loadedColour == shown->markerColor.get().getARGB());
    // If the panel already shows these values, a reload would only select the text again and
    // disturb someone typing.
    if (sameText && sameColour)
        return;
    // Reloaded as if newly opened on the same markers; what changed them was
    // a step of its own, so the panel's next edit starts another.
    m_lastChangedValue = nullptr;
    auto markers = getMarkers();
    // The change came from elsewhere, so the reload must not pull the keyboard focus to this
    // panel. The setter restores the flag on return.
    const juce::ScopedValueSetter<bool> keepFocus (m_takesFocusOnLoad, false);
    setMarkers (markers, m_editFlags);
}

//==============================================================================
void MarkerEditControl::setMarkers (std::vector<GenericMarker*>& markers, int editFlags)
{
    m_editFlags = editFlags;
    // Set before the Values change and cleared by the timer started at the end, so that loading a
    // marker is not taken for an edit and written back.
    m_ignoreValueChanges = true;
    m_colourValue.removeListener (this);
    m_textValue.removeListener (this);

    std::vector<juce::ValueTree> trees;
    for (auto* m : markers)
        if (m != nullptr)
            trees.push_back (m->state);

    // Edits of another marker must not merge into the undo step of the last one.
    if (trees != m_markerTrees && m_lastChangedValue != nullptr)
    {
        if (auto* um = m_track.getUndoManager())
            um->beginNewTransaction();
        m_lastChangedValue = nullptr;
    }
    m_markerTrees = std::move (trees);
    listenToParent (true);

    auto* shown = m_markerTrees.empty() ? nullptr : findMarker (m_markerTrees.back());
    if (shown != nullptr)
    {
        m_colourValue = MarkerLabelSet::colourToText (shown->markerColor.get());
        m_textValue = shown->markerText.get();
    }
    // Remembered as the meaning of an empty colour text in valueChanged, setColourFromLabel and
    // addTextToLabelSet.
    m_loadedColour = parseColourText (m_colourValue.toString());

    // From here the field and the colour cell share the panel's Values, so an edit in either
    // reaches valueChanged.
    m_labelEditor->getTextValue().referTo (m_textValue);
    m_colourEditor->getValue().referTo (m_colourValue);
    m_colourEditor->setDefaultColour (m_loadedColour);

    // Changing all markers with the same text makes sense for one starting text only, so several
    // edited markers disable the toggle.
    m_changeAllToggle.setEnabled (m_markerTrees.size() == 1);
    m_markerIndex = indexOfShownMarker();

    if (m_markerTrees.size() == 1 && shown != nullptr)
    {
        // The group is fixed at load time and includes the shown marker. If three markers read
        // "Verse" and the text is retyped as "Intro", those three keep changing together, and a
        // marker that already read "Intro" does not join them. With several markers the old list
        // stays, but the disabled toggle keeps it unused.
        m_sameTextTrees.clear();
        const auto text = shown->markerText.get();
        for (int i = 0; i < m_track.getNumMarkers(); ++i)
            if (auto* m = m_track.getMarker (i); m != nullptr && m->markerText.get() == text)
                m_sameTextTrees.push_back (m->state);
    }

    if (m_labelEditor->isShowing())
        m_labelEditor->selectAllText (m_takesFocusOnLoad);

    auto loaded = resolve (m_markerTrees);
    // Called after the Values are bound, so the editor already holds the new marker's text when it
    // prepares itself.
    m_labelEditor->markersLoaded (*this, loaded, editFlags);
    updateNavigationButtons();

    m_colourValue.addListener (this);
    m_textValue.addListener (this);
    m_renambleValueChangesTimer.startTimer (1);
}

void MarkerEditControl::valueChanged (juce::Value& value)
{
    if (m_ignoreValueChanges || m_valueChangesDisabled)
        return;

    juce::Value* changed = nullptr;
    // JUCE passes listeners a copy of the Value, so comparing addresses would never match; the
    // shared source identifies it.
    if (value.refersToSameSourceAs (m_colourValue))
        changed = &m_colourValue;
    else if (value.refersToSameSourceAs (m_textValue))
        changed = &m_textValue;

    auto* um = m_track.getUndoManager();
    // The first edit of a panel is a step of its own: an edit made elsewhere
    // before it (another panel, a drag) must not be undone along with it.
    if (m_lastChangedValue != changed && um != nullptr)
        um->beginNewTransaction();
    m_lastChangedValue = changed;
    if (changed == nullptr)
        return;

    const bool changeAll = m_changeAllToggle.isEnabled() && m_changeAllToggle.getToggleState();
    const auto targets = resolve (changeAll ? m_sameTextTrees : m_markerTrees);
    // Writing to a marker calls valueTreePropertyChanged at once; the flag stops that from
    // reloading the panel in the middle of an edit.
    const juce::ScopedValueSetter<bool> writing (m_writingMarkers, true);

    if (changed == &m_textValue)
    {
        auto text = m_textValue.toString();
        // Text enclosed in angle brackets, such as "<abc>", is stored as an empty label.
        if (text.startsWith ("<") && text.endsWith (">"))
            text = {};
        // The editor spelling the shown marker's label its own way is no edit.
        if (! changeAll && targets.size() == 1 && targets.front()->markerText.get() != text
            && m_labelEditor->respelled (targets.front()->markerText.get()) == text)
            return;
        bool relayout = false;
        for (auto* marker : targets)
        {
            if (um != nullptr)
                um->setCurrentTransactionName (markerTypePrefix (m_track) + "marker text");
            // A failure on one marker is logged and the remaining markers are still written.
            try
            {
                marker->setText (text, um);
                relayout = relayout || marker->sizeToText;
            }
            catch (...)
            {
                juce::Logger::writeToLog ("Exception thrown and handled attempting to set marker text");
            }
        }
        // Requested once after the loop, and only if some marker takes its size from its text.
        if (relayout)
            m_track.requestMarkerLayout (false, true);
    }
    else
    {
        const auto text = m_colourValue.toString();
        // Empty text brings back the colour the marker had when it was loaded.
        const juce::Colour colour (text.isEmpty() ? m_loadedColour : parseColourText (text));
        for (auto* marker : targets)
        {
            if (um != nullptr)
                um->setCurrentTransactionName ("marker color");
            marker->markerColor.setValue (colour, um);
            marker->markerChanged();
        }
    }
    m_track.repaint();
}

void MarkerEditControl::setColourFromLabel (juce::uint32 argb)
{
    const auto text = m_colourValue.toString();
    // Choosing the colour already in force writes nothing, so no undo step arises.
    if (text.isNotEmpty() ? parseColourText (text) == argb : m_loadedColour == argb)
        return;
    // The loaded colour is written as empty text. If a marker loaded as red was turned blue,
    // choosing a red label empties the value, and valueChanged then restores red.
    m_colourValue = argb == m_loadedColour ? juce::String() : colourToUpperHex (argb);
}

juce::Point<int> MarkerEditControl::getPreferredSize()
{
    const auto editor = m_labelEditor != nullptr ? m_labelEditor->getPreferredSize() : juce::Point<int> (-1, 26);
    // A one-line default editor gives 340 by 121, or 340 by 162 when both the previous/next and
    // the OK/Cancel buttons are shown.
    const int width = editor.x == -1 ? 340 : editor.x + 20;
    int height = editor.y + 95;
    if (m_showOkCancel && m_showPrevNext)
        height += 41;
    return { width, height };
}

//==============================================================================
void MarkerEditControl::closeEditor (bool cancelled)
{
    // Edits were written to the markers as they were made, and nothing is reverted here: cancelled
    // is only passed on to the editor and the callback.
    m_labelEditor->leavingMarker (m_markerIndex);
    // Set before the editor and the callback run, so that marker changes they cause neither reload
    // the panel nor close it a second time.
    m_closed = true;
    m_labelEditor->editorClosing (cancelled);
    // The callback may delete this panel: nothing of it is touched afterwards.
    if (auto callback = onClose)
        callback (cancelled);
}

bool MarkerEditControl::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
        closeEditor (false);
    else if (key == juce::KeyPress::escapeKey)
        closeEditor (true);
    return false;
}

void MarkerEditControl::updateNavigationButtons()
{
    if (! m_showPrevNext)
        return;
    const int count = m_track.getNumMarkers();
    m_prevButton.setEnabled (m_markerIndex == -1 || m_markerIndex > 0);
    m_nextButton.setEnabled (m_markerIndex == -1 || m_markerIndex < count - 1);
}

void MarkerEditControl::stepMarker (int delta)
{
    // Markers may have been added or removed ahead of the shown one since it was loaded, so its
    // index is looked up afresh.
    m_markerIndex = indexOfShownMarker();
    const int count = m_track.getNumMarkers();
    // With 3 markers, Next stops at index 2. If no marker is shown the index is -1, and Next leads
    // to marker 0.
    const bool acts = delta > 0 ? m_markerIndex < count - 1 : m_markerIndex > 0;
    if (! acts)
    {
        updateNavigationButtons();
        return;
    }
    // The editor is told the old index while that marker is still the one on show.
    m_labelEditor->leavingMarker (m_markerIndex);
    m_markerIndex += delta;
    if (auto* um = m_track.getUndoManager())
        um->beginNewTransaction();
    m_lastChangedValue = nullptr;
    m_ignoreValueChanges = false;
    // The new marker becomes the track's only selection, and that selection is what gets loaded
    // below.
    m_track.clearSelection();
    m_track.selectMarker (m_track.getMarker (m_markerIndex));
    auto selected = m_track.getSelectedMarkers();
    if (! selected.empty())
        m_track.scrollToMarker (selected.front());
    setMarkers (selected, m_editFlags);
}

void MarkerEditControl::editNextMarker() { stepMarker (1); }
void MarkerEditControl::editPreviousMarker() { stepMarker (-1); }

void MarkerEditControl::deleteSelectedMarkers()
{
    const auto selected = m_track.getSelectedMarkers();
    if (selected.empty())
        return;
    // Stepping on replaces the selection, so the markers to delete are noted first, as trees that
    // can be looked up again afterwards.
    std::vector<juce::ValueTree> doomed;
    for (auto* m : selected)
        doomed.push_back (m->state);
    // Moving on first keeps the panel open on a marker that stays. On the last marker the step
    // does nothing, and its removal closes the panel through valueTreeChildRemoved.
    editNextMarker();
    // The deletion is its own undo step, also after a text edit on the last marker.
    if (auto* um = m_track.getUndoManager())
        um->beginNewTransaction();
    auto markers = resolve (doomed);
    // This may close and delete the panel, so nothing of it may be used after the call.
    if (! markers.empty())
        m_track.deleteMarkers (markers.data(), markers.data() + markers.size());
}

void MarkerEditControl::addTextToLabelSet()
{
    const auto text = m_textValue.toString();
    auto colour = m_colourValue.toString();
    // Empty text means the loaded colour, and the set needs that colour spelled out.
    if (colour.isEmpty())
        colour = MarkerLabelSet::colourToText (juce::Colour (m_loadedColour));

    const int index = m_labelSet->indexOfLabel (text);
    if (index < 0)
    {
        m_labelSet->addLabel (text, colour, false, 0);
        return;
    }

    juce::String name, existingColour;
    m_labelSet->getLabelAt (index, name, existingColour);
    auto& prompt = UserPrompt::get();
    // A plain name, or a wildcard name typed exactly, can only be replaced. If "Verse*" matched
    // the text "Verse 1", the user may also add a separate entry.
    if (! name.contains ("*") || name == text)
    {
        if (prompt.askOkCancel ("Label Exists", "Do you want to replace the existing entry for '" + name + "'? ",
                                "Replace", "Cancel", UserPrompt::Icon::warning))
            m_labelSet->addLabel (text, colour, true, 0);
        return;
    }

    const auto answer = prompt.askYesNoCancel (
        "Label with Wildcard Exists",
        "The label matches an existing label via a wildcard, do you want to replace the existing entry for '" + name
            + "' or add a new entry? ",
        "Replace", "Add", "Cancel", UserPrompt::Icon::warning);
    // Cancel falls through both branches and leaves the set unchanged.
    if (answer == UserPrompt::Answer::yes)
        m_labelSet->addLabel (text, colour, true, 0);
    else if (answer == UserPrompt::Answer::no)
        m_labelSet->addLabel (text, colour, false, 0);
}

void MarkerEditControl::openLabelSchemeEditor()
{
    // The designer works on the same set object as the panel's picker and label menu, not on a
    // copy.
    MarkerLabelSetEditor::ShowModalState (m_track.getHost(), markerTypePrefix (m_track) + "Label-Color Scheme Editor",
                                          m_labelSet, &m_track, &m_labelSchemeButton, {}, {}, {});
}

void MarkerEditControl::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface0)));
    g.setColour (findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)));
    // Leaves a frame 5 wide in the first colour around the inner area.
    g.fillRect (getLocalBounds().reduced (5));
}
