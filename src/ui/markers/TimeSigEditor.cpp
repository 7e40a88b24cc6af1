/*
 * Edits one time-signature marker in a panel and applies the result after the panel has closed.
 * Loading takes a detached copy of the marker and the signature in force before it; the boxes,
 * toggles and sliders then change only this editor's own state. Closing packs that state into a
 * Commit and queues run() on the message thread, which changes the bars and markers as one undo
 * step or drops the edit. The text value and the two boxes keep each other up to date through
 * listeners. The track is disabled from loading until the edit ends.
 */
#include "markers/TimeSigEditor.h"
#include "look/KeyboardFocusOnOpen.h"

#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "markers/MarkerEditControl.h"
#include "markers/PopupColorPicker.h"
#include "markers/TimeSigMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "music/TimeSignaturesChangeAction.h"

#include <cmath>

// Shared by all editors: an edit that is not cancelled stores its bar count here, and the next
// load offers it again.
int TimeSigEditor::s_lastNumberOfBars = 8;

namespace
{
    constexpr int radioGroup = 1234;
    // In seconds. A signature at 10.05 next to a bar line at 10.0 uses that line; one at 10.5 with
    // no nearer line counts as having brought its own.
    constexpr double barLineReach = 0.1;
    constexpr double sameTime = 1e-5;

    // Everything a commit needs, by value: it runs after the panel's close
    // sequence has returned, when the panel and this editor may be gone.
    struct Commit
    {
        // Turns null when the track is deleted before the queued call arrives; run() then does
        // nothing.
        juce::Component::SafePointer<TimeSigMarkerTrack> track;
        bool cancelled = false, isNew = false, reenable = true;
        // ValueTree handles share their node, so marker is the live one and keeps it alive, while
        // copy is the separate snapshot taken at load.
        juce::ValueTree marker, copy;
        int numerator = 4, denominator = 4, distribution = 1, numBars = 8;
        double bpm = 120.0;
        TimeSignature previous;
        juce::Colour colour;
    };

    void run (const Commit& c)
    {
        auto* track = c.track.getComponent();
        if (track == nullptr)
            return;
        auto& timeSigs = track->getTimeSignatures();
        auto parent = timeSigs.getTree();
        auto* bars = timeSigs.getBarsModel();
        auto* undo = track->getUndoManager();

        // The provisional marker of an add was never recorded: it goes without a
        // trace, also from a song the track has been moved away from meanwhile.
        const bool stillHere = c.marker.getParent() == parent;
        // stillHere has to be read before this removal: afterwards the marker has no parent, and
        // the comparison would fail for each add.
        if (c.isNew)
            if (auto owner = c.marker.getParent(); owner.isValid())
                owner.removeChild (c.marker, nullptr);

        // A cancelled add ends with the removal above, and a cancelled change has nothing to take
        // back because the live marker was not touched during the edit.
        if (! c.cancelled && bars != nullptr && stillHere)
        {
            // The start time comes from the snapshot; only the numerator and denominator are taken
            // from the controls.
            auto next = TimeSignatureDataModel::parseMarker (c.copy);
            next.numerator = c.numerator;
            next.denominator = c.denominator;
            const auto list = bars->bars();
            const int nearest = list != nullptr ? TimeSigMarkerTrack::nearestBarLine (*list, next.startTime) : -1;
            next.addedBar = nearest < 0 || std::abs ((*list)[(size_t) nearest].time - next.startTime) >= barLineReach;

            if (undo != nullptr)
                undo->beginNewTransaction();
            juce::String name;
            if (! c.isNew)
            {
                // The Commit is const here, so a second handle to the same node is needed to write
                // to it.
                auto marker = c.marker;
                const auto text = MarkerLabelSet::colourToText (c.colour);
                if (marker.getProperty (IDs::markerColor).toString() != text)
                    marker.setProperty (IDs::markerColor, text, undo);
                name = "Change Time Signature";
            }
            else
            {
                // The new marker goes behind the one found unless both start at the same time.
                // With i = 1 and that child starting at 8.0, a signature at 12.0 is inserted at 2
                // and one at 8.0 at 1.
                const int i = timeSigs.getIndexAt (next.startTime);
                const double first = i >= 0 && i < parent.getNumChildren()
                                         ? (double) parent.getChild (i).getProperty (IDs::startTime, 0.0)
                                         : 0.0;
                auto tree = TimeSignatureDataModel::createTimeSignatureMarker (next);
                // Needs no undo entry: the tree has no parent yet, and undoing the addChild below
                // takes the colour away with it.
                tree.setProperty (IDs::markerColor, MarkerLabelSet::colourToText (c.colour), nullptr);
                parent.addChild (tree, std::abs (next.startTime - first) >= sameTime ? i + 1 : i, undo);
                timeSigs.invalidateCache();
                name = "Add Time Signature";
            }

            // The action receives its own copy of the bar list, so later changes to the model's
            // list do not reach it.
            auto* action = new TimeSignaturesChangeAction (bars, &timeSigs, c.distribution, c.previous, next, c.bpm,
                                                           c.numBars, std::make_shared<BeatTimings> (*bars->bars()));
            // For an add, previous.startTime was set to the new marker's time at load, so this
            // looks up the position of the added marker.
            action->markerIndex = timeSigs.getIndexAt (c.previous.startTime);
            // UndoManager::perform takes ownership of the action. Without an undo manager it is
            // performed once and deleted here.
            const bool performed = undo != nullptr ? undo->perform (action) : (action->perform(), delete action, true);
            if (undo != nullptr && performed)
                undo->setCurrentTransactionName (name);
            // Closes the step, so that whatever is done next does not join this transaction.
            if (undo != nullptr)
                undo->beginNewTransaction();
        }
        timeSigs.invalidateCache();
        // False when another marker was loaded into the open panel: the track then stays disabled
        // for that next edit.
        if (c.reenable)
            track->setEnabled (true);
        track->repaint();
    }
}

TimeSigEditor::TimeSigEditor (std::shared_ptr<MarkerLabelSet> labelSet, TimeSigMarkerTrack& track)
    : LabelTextEditor (std::move (labelSet), 1), m_track (track)
{
    // The base's field and button stay unplaced; this editor has its own controls.
    m_textLabel.setVisible (false);
    m_textEditor.setVisible (false);
    if (m_dropDownButton != nullptr)
        m_dropDownButton->setVisible (false);

    // Item ids equal the numbers shown, so a selected id can be used directly as the value; 0
    // means nothing is selected.
    for (int i = 1; i <= 16; ++i)
        m_numeratorBox.addItem (juce::String (i), i);
    for (int d : { 2, 4, 8, 16 })
        m_denominatorBox.addItem (juce::String (d), d);
    for (auto* box : { &m_numeratorBox, &m_denominatorBox })
    {
        box->setEditableText (false);
        // The notification arrives after the constructor, when onChange is set. It reads the boxes
        // as they are by then, so a marker loaded in between is not overwritten with 4/4.
        box->setSelectedId (4, juce::sendNotificationAsync);
        box->onChange = [this] { updateTextFromBoxes(); };
        addAndMakeVisible (*box);
    }
    m_numeratorBox.setTooltip ("Modify the number of beats in a measure");
    m_denominatorBox.setTooltip ("Modify the time value of a beat");
    setupAttachedLabel (m_caption, &m_numeratorBox, true);
    addAndMakeVisible (m_caption);
    addAndMakeVisible (m_slash);
    m_slash.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (m_distributionGroup);
    const std::pair<juce::ToggleButton*, const char*> toggles[] = {
        { &m_keepBarsButton, "Use the existing bar lines and fit the number of beats to each bar" },
        { &m_keepBeatsButton, "Use the existing beats and adjust the bar lines fit the number of beats." },
        { &m_fixedBpmButton, "Compute new bar lines and beats using a fixed bpm" },
        { &m_numBarsButton, "Use a specified number of bars between two time signatures. This is only enabled when there "
                            "is another time signature after this one." },
    };
    for (auto [button, tip] : toggles)
    {
        button->setRadioGroupId (radioGroup);
        button->setTooltip (tip);
        button->addListener (this);
        m_distributionGroup.addAndMakeVisible (*button);
    }
    // Silent, so buttonClicked does not run; it matches the initial value of m_distribution.
    m_keepBeatsButton.setToggleState (true, juce::dontSendNotification);

    for (auto [slider, low, high, boxWidth] : { std::tuple<juce::Slider*, double, double, int> { &m_bpmSlider, 40.0, 250.0, 34 },
                                                { &m_numBarsSlider, 1.0, 1000.0, 60 } })
    {
        slider->setSliderStyle (juce::Slider::IncDecButtons);
        slider->setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
        // Whole steps within the range: a tempo of 92.6 is shown as 93, and one of 300 as 250.
        slider->setRange (low, high, 1.0);
        slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, boxWidth, 22);
        slider->addListener (this);
        m_distributionGroup.addAndMakeVisible (*slider);
    }

    if (m_labelSet != nullptr)
    {
        m_labelMenuButton.reset (createDropDownArrowButton());
        m_labelMenuButton->setTooltip ("Select from the list of defined marker labels. When selected, the marker will be "
                                       "updated to use the select Text and Color values.");
        m_labelMenuButton->onClick = [this] { showOwnLabelMenu(); };
        addAndMakeVisible (*m_labelMenuButton);
    }
    // Writing m_text, from the boxes or from the label menu, leads to valueChanged through this
    // listener.
    m_text.addListener (this);
}

TimeSigEditor::~TimeSigEditor()
{
    m_text.removeListener (this);
}

void TimeSigEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const int inner = juce::jmax (W - 10, 0);
    // At the preferred width of 300, inner is 290 and the group is 262 wide. The clamps below keep
    // a panel that is still tiny from producing negative sizes.
    const int w = inner - 28;
    m_numeratorBox.setBounds (95, 5, 60, 24);
    m_slash.setBounds (m_numeratorBox.getRight(), 5, 14, 24);
    m_denominatorBox.setBounds (m_slash.getRight(), 5, 60, 24);
    if (m_labelMenuButton != nullptr)
        m_labelMenuButton->setBounds (inner - 34, 5, 24, 24);
    m_distributionGroup.setBounds (19, 42, juce::jmax (w, 0), juce::jmax (juce::jmax (H - 10, 0) - 50, 0));
    // From here on positions are relative to the group box, which is the parent of the toggles and
    // sliders.
    m_keepBarsButton.setBounds (8, 30, juce::jmax (w, 0), 24);
    m_keepBeatsButton.setBounds (8, 54, juce::jmax (w, 0), 24);
    m_fixedBpmButton.setBounds (8, 78, juce::jmax (w, 0), 24);
    m_numBarsButton.setBounds (8, 102, juce::jmax (w, 0), 24);
    // Each slider shares the row of its toggle. The sliders were added later, so they lie in front
    // of the full-width toggles and get the mouse there.
    m_bpmSlider.setBounds (128, 78, 60, 24);
    m_numBarsSlider.setBounds (152, 102, 60, 24);
}

// There is no visible text field to select in, so the focus goes to the numerator box instead.
void TimeSigEditor::selectAllText (bool grabFocus)
{
    if (grabFocus && m_numeratorBox.isShowing())
        KeyboardFocusOnOpen::give (m_numeratorBox);
}

// Ids 6 and 8 give "6/8". The valueChanged that follows selects the same ids again, which changes
// nothing, so the two do not keep triggering each other.
void TimeSigEditor::updateTextFromBoxes()
{
    const int n = m_numeratorBox.getSelectedId(), d = m_denominatorBox.getSelectedId();
    if (n < 1 || d < 1)
        return;
    m_text = juce::String (n) + "/" + juce::String (d);
}

// A missing part counts as 4, so "3" selects 3 and 4. With "17/8" the numerator box stays as it
// is, because it offers no 17, and only the denominator becomes 8.
void TimeSigEditor::valueChanged (juce::Value&)
{
    const auto parts = juce::StringArray::fromTokens (m_text.toString(), "/", {});
    const auto numText = parts.size() > 0 ? parts[0].trim() : juce::String ("4");
    const auto denText = parts.size() > 1 ? parts[1].trim() : juce::String ("4");
    // A part that is not a number the boxes offer keeps the box as it is, so
    // a commit never sees a numerator below 1 or an unknown note value.
    auto apply = [] (juce::ComboBox& box, const juce::String& text, int& target)
    {
        if (! text.containsOnly ("0123456789") || text.isEmpty())
            return;
        const int value = text.getIntValue();
        if (box.indexOfItemId (value) < 0)
            return;
        // Both places are updated because finishEdit reads the box first and falls back on
        // m_edited for the numerator.
        target = value;
        box.setSelectedId (value, juce::sendNotificationAsync);
    };
    apply (m_numeratorBox, numText, m_edited.numerator);
    apply (m_denominatorBox, denText, m_edited.denominator);
}

// finishEdit reads m_distribution, not the toggles, so code that switches a toggle silently must
// set this field as well.
void TimeSigEditor::buttonClicked (juce::Button* button)
{
    if (button == &m_keepBarsButton)
        m_distribution = keepBars;
    else if (button == &m_keepBeatsButton)
        m_distribution = keepBeats;
    else if (button == &m_fixedBpmButton)
        m_distribution = fixedBpm;
    else if (button == &m_numBarsButton)
        m_distribution = numberOfBars;
}

// Moving a slider also selects the option it belongs to. Loading sets the sliders without
// notification and so does not get here.
void TimeSigEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* bars = m_track.getTimeSignatures().getBarsModel();
    if (slider == &m_bpmSlider)
    {
        const double average = bars != nullptr ? std::round ((double) bars->getAvgBpm()) : 0.0;
        // With an average of 120.4, a slider value of 120 leaves the option alone and 121 selects
        // the fixed tempo. Without a bars model the average is 0, which differs from each value
        // the slider can have.
        if (m_bpmSlider.getValue() != average)
        {
            m_fixedBpmButton.setToggleState (true, juce::dontSendNotification);
            m_distribution = fixedBpm;
        }
    }
    else if (slider == &m_numBarsSlider)
    {
        m_numBarsButton.setToggleState (true, juce::dontSendNotification);
        m_distribution = numberOfBars;
    }
}

void TimeSigEditor::showOwnLabelMenu()
{
    auto menu = buildLabelMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu is answered later, possibly after the panel has closed; the callback then finds a
    // null pointer.
    juce::Component::SafePointer<TimeSigEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (m_labelMenuButton.get()),
                        [safe] (int result) { labelMenuCallback (result, safe); });
}

void TimeSigEditor::labelMenuCallback (int result, juce::Component::SafePointer<TimeSigEditor> editor)
{
    if (editor == nullptr || editor->m_labelSet == nullptr)
        return;
    const auto names = editor->m_labelSet->getLabelNames (true);
    const auto colours = editor->m_labelSet->getColours();
    // Menu results count from 1 and 0 means dismissed, so result 2 is names[1] and colours[1].
    if (result < 1 || result > (int) names.size())
        return;
    const auto& name = names[(size_t) result - 1];
    // A name in angle brackets leaves the signature alone and passes on only its colour.
    if (! (name.startsWith ("<") && name.endsWith (">")))
        editor->m_text = name;
    if (auto* owner = editor->getOwner(); owner != nullptr && (size_t) result - 1 < colours.size())
        owner->setColourFromLabel (colours[(size_t) result - 1].getARGB());
}

void TimeSigEditor::markersLoaded (MarkerEditControl& control, std::vector<GenericMarker*>& markers, int editFlags)
{
    // Another marker loaded into an open panel: an add still pending is dropped first.
    if (m_loaded)
        finishEdit (true, false);
    control.m_valueChangesDisabled = true;
    // addMarker passes newMarkerFlag for a provisional marker; a double click on an existing one
    // passes 0.
    m_isNewMarker = editFlags > 0;
    // Done before the early return below, so each later way out has to enable the track again:
    // run() after a commit, or editorClosing when nothing was loaded.
    m_track.setEnabled (false);
    if (markers.empty() || markers.front() == nullptr)
        return;

    m_markerTree = markers.front()->state;
    // Only properties are copied, into a tree without a parent, so later changes to the live
    // marker do not show in it.
    m_markerCopy = juce::ValueTree (IDs::Marker);
    for (int i = 0; i < m_markerTree.getNumProperties(); ++i)
    {
        const auto name = m_markerTree.getPropertyName (i);
        m_markerCopy.setProperty (name, m_markerTree.getProperty (name), nullptr);
    }
    m_edited = TimeSignatureDataModel::parseMarker (m_markerCopy);

    const double t = (double) m_markerCopy.getProperty (IDs::startTime, 0.0);
    auto& timeSigs = m_track.getTimeSignatures();
    // The provisional marker is already in the track, so the lookup goes back 0.09 s. That is less
    // than the 0.1 s canMoveMarker demands between markers: with a neighbour at 11.9 and this one
    // at 12.0, the lookup at 11.91 still falls after the neighbour.
    if (m_isNewMarker)
    {
        // In force before this marker came.
        m_previous = timeSigs.getTimeSignatureAt (t - 0.09);
        m_previous.startTime = t;
    }
    else
    {
        m_previous = timeSigs.getTimeSignatureAt (t);
    }

    // A value the box does not offer, such as 17, leaves it without a selection; finishEdit then
    // takes the numerator from m_edited.
    m_numeratorBox.setSelectedId (m_edited.numerator, juce::dontSendNotification);
    m_denominatorBox.setSelectedId (m_edited.denominator, juce::dontSendNotification);

    if (auto* bars = timeSigs.getBarsModel())
    {
        int bar = 0, beat = 0;
        float localBpm = 120.0f;
        bars->getBarBeatAt (t, bar, beat, localBpm);
        m_bpmSlider.setValue (localBpm, juce::dontSendNotification);
    }
    m_numBarsSlider.setValue (s_lastNumberOfBars, juce::dontSendNotification);
    m_keepBeatsButton.setToggleState (true, juce::dontSendNotification);
    m_distribution = keepBeats;

    // A number of bars needs a later signature to count up to. The margin keeps the marker itself,
    // which is in the same tree, from counting as one.
    bool later = false;
    for (const auto& m : timeSigs.getTree())
        later = later || (double) m.getProperty (IDs::startTime, 0.0) > t + sameTime;
    m_numBarsButton.setEnabled (later);
    m_numBarsSlider.setEnabled (later);
    // Set only after a complete load, so closing an empty panel does not commit anything.
    m_loaded = true;
}

bool TimeSigEditor::editorClosing (bool cancelled)
{
    if (! m_loaded)
    {
        // No run() will follow in this case, so the track is enabled here.
        m_track.setEnabled (true);
        return true;
    }
    finishEdit (cancelled, true);
    return true;
}

void TimeSigEditor::finishEdit (bool cancelled, bool reenable)
{
    // Cleared first, so that closing after this does not queue the same edit twice.
    m_loaded = false;

    Commit c;
    c.track = &m_track;
    c.cancelled = cancelled;
    c.isNew = m_isNewMarker;
    c.marker = m_markerTree;
    c.copy = m_markerCopy;
    c.numerator = juce::jmax (1, m_numeratorBox.getSelectedId() > 0 ? m_numeratorBox.getSelectedId() : m_edited.numerator);
    c.denominator = m_denominatorBox.getSelectedId() > 0 ? m_denominatorBox.getSelectedId() : 4;
    c.distribution = m_distribution;
    c.bpm = m_bpmSlider.getValue();
    c.numBars = (int) m_numBarsSlider.getValue();
    c.previous = m_previous;
    c.reenable = reenable;
    if (! cancelled)
        s_lastNumberOfBars = c.numBars;
    if (auto* owner = getOwner())
    {
        // An empty colour value means that none was chosen; the marker keeps the colour it was
        // loaded with.
        const auto text = owner->getColourValue().toString();
        c.colour = juce::Colour (text.isEmpty() ? owner->getLoadedColour() : parseColourText (text));
    }
    // Removing the provisional marker can take the edit window (and this
    // editor) down, so the work runs once the close sequence has returned.
    juce::MessageManager::callAsync ([c] { run (c); });
}
