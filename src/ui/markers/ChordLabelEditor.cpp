/*
 * Keeps a chord label and five groups of buttons in step. A click changes one field of parts, and
 * writeLabelText composes the label and stores it in the text value; the change comes back through
 * valueChanged, which reads the label into parts, sets the buttons and writes the label again in
 * its normal form. The round ends when the written label equals the stored one, because
 * juce::Value reports only real changes. A change of key takes the same path, since spelling and
 * transposition come from the chords model. An edit can also sound the chord, which a timer
 * releases.
 */
#include "markers/ChordLabelEditor.h"

#include "document/AppSettings.h"
#include "core/DataModelStore.h"
#include "markers/ChordNameFilter.h"
#include "music/ChordNames.h"
#include "music/PianoBarDataModel.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"
#include "views/WaveformViewHost.h"

namespace
{
    // "x" stands for an empty cell, which keeps each natural note and its sharp paired. The bass
    // list ends in "x" where the root list has "%", as only a root can be a repeat sign.
    const char* const rootLabels[] = { "C", "C#", "D", "D#", "E", "x", "F", "F#", "G", "G#", "A", "A#", "B", "%" };
    const char* const bassLabels[] = { "C", "C#", "D", "D#", "E", "x", "F", "F#", "G", "G#", "A", "A#", "B", "x" };
    const char* const qualityLabels[] = { "maj", "min", "dim", "aug", "sus2", "sus4", "5", "1" };

    void setTextIfDifferent (juce::Button& b, const juce::String& text)
    {
        if (b.getButtonText() != text)
        {
            b.setButtonText (text);
            b.repaint();
        }
    }

    // The note buttons of a group (after "none", without the empty cells and "%") get twelve names.
    void spellButtons (GroupToggleButtons& group, const NoteSpellingRow& names)
    {
        // n counts names and i counts buttons, and they drift apart at skipped cells: the root
        // group's F is button 7 but takes names[5]. Only the text changes, so a respelled button
        // is still recognised by its component ID.
        size_t n = 0;
        const auto& buttons = group.getButtons();
        for (int i = 1; i < buttons.size() && n < names.size(); ++i)
        {
            const auto id = buttons[i]->getComponentID();
            if (id == "x" || id == "%")
                continue;
            setTextIfDifferent (*buttons[i], names[n++]);
        }
    }

    void selectButton (GroupToggleButtons& group, const juce::String& id)
    {
        // Sends no notification: showing a label must not run the click handlers, which would
        // write the label again.
        if (auto* b = group.findButton (id))
            b->setToggleState (true, juce::dontSendNotification);
    }
}

ChordLabelEditor::ChordLabelEditor (MarkerTrack& track, std::shared_ptr<MarkerLabelSet> labelSet)
    : LabelTextEditor (std::move (labelSet), 1), m_track (track), m_host (track.getHost()),
      m_chords (m_host.models().Get<ChordsDataModel> ("Chords"))
{
    playChord = [this] (const juce::String& label, int transpose)
    {
        // Releasing notes while the application shuts down must not throw.
        if (auto& models = m_host.models(); models.Contains ("PianoBar"))
            models.Get<PianoBarDataModel> ("PianoBar").playChord (label, transpose, true);
    };

    // The chord text field only carries the label value; the buttons show it.
    m_chordField.setBounds (40, 10, 100, 24);
    m_chordLabel.attachToComponent (&m_chordField, true);
    // The field has not been given a parent here, so it is not showing and the groups start at 10.
    const int R = m_chordField.isShowing() ? 36 : 10;

    m_rootGroup = std::make_unique<GroupToggleButtons> ("Root", rootLabels, 14u, true, 30, 2, false, 1);
    m_bassGroup = std::make_unique<GroupToggleButtons> ("Bass", bassLabels, 14u, true, 30, 2, false, 1);
    m_qualityGroup = std::make_unique<GroupToggleButtons> ("Base", qualityLabels, 8u, false, 50, 1, false, 1);
    m_extendedGroup = std::make_unique<GroupToggleButtons> ("Extended Form", ChordLabelParts::extendedForms, 12u, true, 40, 4,
                                                            false, 1);
    m_extensionGroup = std::make_unique<GroupToggleButtons> ("Extensions", ChordLabelParts::extensionNames, 8u, false, 40, 4,
                                                             true, 0);
    for (auto* g : { m_rootGroup.get(), m_qualityGroup.get(), m_extendedGroup.get(), m_extensionGroup.get(), m_bassGroup.get() })
        addAndMakeVisible (g);

    m_rootGroup->onButtonClicked = [this] (juce::String id)
    {
        // Deselecting the root gives an empty id; "N" is the root that writeLabelText returns as
        // the whole label.
        parts.rootText = id.isEmpty() ? juce::String ("N") : id;
        writeLabelText();
    };
    m_qualityGroup->onButtonClicked = [this] (juce::String id)
    {
        // parts holds the short forms, as readLabelText does with "m" for "min", so the button's
        // id is abbreviated before it is stored.
        auto q = id.toStdString();
        abbreviateChordQuality (q);
        parts.qualityText = juce::String (q);
        writeLabelText();
    };
    m_extendedGroup->onButtonClicked = [this] (juce::String id)
    {
        parts.extendedFormText = id;
        writeLabelText();
    };
    m_extensionGroup->onButtonClicked = [this] (juce::String)
    {
        // Several extensions can be on at once, so the list is rebuilt from all the buttons rather
        // than from the one clicked.
        std::vector<std::string> on;
        for (auto* b : m_extensionGroup->getButtons())
            if (b->getToggleState())
                on.push_back (b->getButtonText().toStdString());
        parts.extensionsText = juce::String (formatExtensionList (on));
        writeLabelText();
    };
    m_bassGroup->onButtonClicked = [this] (juce::String id)
    {
        parts.bassText = id;
        writeLabelText();
    };

    const int rootW = m_rootGroup->getWidth(), qualityW = m_qualityGroup->getWidth();
    const int extendedW = m_extendedGroup->getWidth(), bassW = m_bassGroup->getWidth();
    // The extension group sits below the extended forms and ends level with the other groups: it
    // starts at R + 156 and is P - 134 high, which ends at R + P + 22 = R + S. The gaps between
    // the columns are 15, so the bass group ends at total + 55 and the width of total + 65 leaves
    // a margin of 10.
    const int P = m_rootGroup->getHeight(), S = P + 22;
    const int extendedX = rootW + qualityW + 40;
    m_rootGroup->setBounds (10, R, rootW, S);
    m_qualityGroup->setBounds (rootW + 25, R, qualityW, S);
    m_extendedGroup->setBounds (extendedX, R, extendedW, 150);
    m_extensionGroup->setBounds (extendedX, R + 156, extendedW, P - 134);
    m_bassGroup->setBounds (extendedX + extendedW + 15, R, bassW, S);

    m_extensionGroup->addAndMakeVisible (m_otherField);
    m_otherField.setBounds (40, m_extensionGroup->getHeight() - 30, m_extensionGroup->getWidth() - 46, 24);
    m_otherLabel.attachToComponent (&m_otherField, true);
    // The list leaves out ":", "~" and "/", which separate the parts of a label, so typed text
    // cannot start a new part. The field takes ownership of the filter.
    m_otherField.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (
                                     100, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_+#()*,"),
                                 true);
    m_otherField.addListener (this);

    const int total = rootW + qualityW + extendedW + bassW;
    addAndMakeVisible (m_autoPlayToggle);
    m_autoPlayToggle.setToggleState (autoPlay(), juce::dontSendNotification);
    addAndMakeVisible (m_playButton);
    m_playButton.setBounds (50, R + S + 16, 200, 28);
    m_autoPlayToggle.setBounds ((total + 45) / 2 + 50, R + S + 20, 200, 20);
    // onStateChange also fires when the mouse enters or leaves; storing the same value again
    // changes nothing in the tree.
    m_autoPlayToggle.onStateChange = [this]
    {
        m_host.settingsTree().setProperty (SettingsKeys::ChordEdAutoPlay, m_autoPlayToggle.getToggleState(), nullptr);
    };
    // Uses the state change instead of a click because the chord sounds while the button is held
    // and stops on release.
    m_playButton.onStateChange = [this] { playButtonStateChanged(); };

    m_ownHeight = R + S + 32;
    setSize (total + 65, m_ownHeight);

    // Sets the buttons up for the label the field holds now. It needs all the groups and the
    // "Other:" field, so it has to stay below their creation.
    keyChanged ({}, 0, {});
    getTextValue().addListener (this);
    m_chords.listeners.add (this);
}

ChordLabelEditor::~ChordLabelEditor()
{
    // Releases a chord that is still sounding: the timer ends with the editor and could no longer
    // do it. The listeners go next, while the models they are registered with are still
    // referenced.
    timerCallback();
    m_chords.listeners.remove (this);
    m_otherField.removeListener (this);
    getTextValue().removeListener (this);
    m_bassGroup.reset();
    m_extensionGroup.reset();
    m_extendedGroup.reset();
    m_qualityGroup.reset();
    m_rootGroup.reset();
}

int ChordLabelEditor::displayTranspose() const { return m_chords.getTranspose(); }

juce::String ChordLabelEditor::songKey() const { return m_chords.key.get(); }

bool ChordLabelEditor::autoPlay() const
{
    // Read from the settings on each call, so a change made elsewhere counts from the next edit
    // on.
    return (bool) m_host.settingsTree().getProperty (SettingsKeys::ChordEdAutoPlay, SettingsDefaults::ChordEdAutoPlay);
}

//==============================================================================
juce::Value& ChordLabelEditor::getTextValue() { return m_chordField.getTextValue(); }

void ChordLabelEditor::selectAllText (bool grabFocus)
{
    if (! m_chordField.isShowing())
        return;
    m_chordField.setHighlightedRegion ({ 0, m_chordField.getTotalNumChars() });
    if (grabFocus)
        m_chordField.grabKeyboardFocus();
}

// From the height it was made with: the edit dialog lays the editor out at
// this size, and a margin added to the current height would grow each time.
juce::Point<int> ChordLabelEditor::getPreferredSize() { return { getWidth(), m_ownHeight + 10 }; }

int ChordLabelEditor::getPreferredHeight() { return getHeight(); }

int ChordLabelEditor::getLabelWidth() { return 40; }

void ChordLabelEditor::setNumTextLines (int numLines)
{
    m_numTextLines = numLines;
    m_chordField.setMultiLine (numLines > 1);
}

void ChordLabelEditor::useChordCaption (const juce::Font& font)
{
    m_textLabel.setText ("Chord:", juce::dontSendNotification);
    m_textEditor.setFont (font);
    m_textEditor.setInputFilter (new ChordNameFilter(), true);
}

//==============================================================================
ChordLabelParts::Selection ChordLabelEditor::readLabelText (const juce::String& text)
{
    // Only the extension buttons are set here; the other groups follow in applySelection. The
    // label is read as shown, with the display transposition applied.
    auto sel = parts.readLabelText (text, displayTranspose());
    for (auto* b : m_extensionGroup->getButtons())
    {
        const auto name = b->getButtonText().toStdString();
        b->setToggleState (std::find (sel.extensionsOn.begin(), sel.extensionsOn.end(), name) != sel.extensionsOn.end(),
                           juce::dontSendNotification);
        b->setEnabled (sel.extensionsEnabled);
    }
    return sel;
}

// Sounds the chord only when the label really changes, so the second write that follows from
// valueChanged stays silent. The old text must therefore be read before the new one is stored.
void ChordLabelEditor::writeLabelText()
{
    auto& value = getTextValue();
    const auto before = value.toString();
    const auto label = parts.writeLabelText (displayTranspose(), songKey());
    if (label != before && autoPlay() && playChord)
    {
        playChord (label, displayTranspose());
        // Starting a running timer restarts it, so quick edits share one release, 1200 ms after
        // the last of them.
        startTimer (autoPlayReleaseMs);
    }
    m_lastWritten = label;
    value = label;
}

void ChordLabelEditor::applySelection (const ChordLabelParts::Selection& sel)
{
    // The root group is left out, so a root can still be picked when the label is "N", "%" or
    // unusable.
    for (auto* g : { m_qualityGroup.get(), m_extendedGroup.get(), m_extensionGroup.get(), m_bassGroup.get() })
        g->setEnabled (sel.groupsEnabled);
    m_otherField.setText (parts.otherText, true);
    selectButton (*m_rootGroup, sel.rootButton);
    selectButton (*m_qualityGroup, sel.qualityButton);
    selectButton (*m_extendedGroup, sel.extendedFormButton);
    selectButton (*m_bassGroup, sel.bassButton);
}

// Rewriting normalises the label: a quality of "min", for example, is stored as "m".
void ChordLabelEditor::valueChanged (juce::Value&)
{
    const auto text = getTextValue().toString();
    const auto sel = readLabelText (text);
    applySelection (sel);
    // An unusable label stays as typed: the root shows "none" and the other groups are off.
    if (! sel.mayRewrite)
        return;
    writeLabelText();
    if (sel.kind == ChordLabelParts::Kind::note)
        respellNoteButtons();
}

juce::String ChordLabelEditor::respelled (const juce::String& label)
{
    // Works on a copy, so that respelling other labels leaves the parts of the edited one alone. A
    // label that cannot be read comes back as it was.
    auto copy = parts;
    if (! copy.readLabelText (label, displayTranspose()).mayRewrite)
        return label;
    return copy.writeLabelText (displayTranspose(), songKey());
}

// The arguments are ignored because the key and the transposition are read from m_chords; the
// constructor relies on this when it passes empty ones.
void ChordLabelEditor::keyChanged (const juce::String&, int, const juce::String&)
{
    valueChanged (getTextValue());
}

void ChordLabelEditor::respellNoteButtons()
{
    // The root buttons are spelled by the song's key, with row 0 for an unknown key, and the bass
    // buttons by the chord itself.
    int key = ChordsDataModel::keyNameToIndex (songKey());
    if (key < 0 || key > 23)
        key = 0;
    spellButtons (*m_rootGroup, noteSpellings[(size_t) key]);

    const auto& root = parts.rootText;
    const int v = chordRootToPitchClass (root.toRawUTF8());
    if (v < 0)
        return;
    const auto& q = parts.qualityText;
    // "m" and "min" are minor, while "maj" is excluded by its second letter.
    const bool minor = q == "m" || (q.startsWith ("m") && q[1] != 'a');
    const bool diminished = q.startsWith ("di");
    // Minor and diminished chords borrow the spelling of the major key three semitones up: for A
    // minor, v = 9 gives w = 0, which is C.
    const int w = minor || diminished ? (v + 3) % 12 : v;
    std::string reference = noteSpellings[(size_t) v][(size_t) w];
    if (root == "G" && (minor || diminished))
        reference = "Bb";
    // G minor and G diminished use "Bb" whatever the table names that note. A reference without an
    // entry falls back to the row of the chord's root.
    const auto found = keySpellingTable.find (reference);
    spellButtons (*m_bassGroup, found != keySpellingTable.end() ? *found->second : noteSpellings[(size_t) v]);
}

// Fires once per start, as it stops the timer first. The empty label releases the chord.
void ChordLabelEditor::timerCallback()
{
    stopTimer();
    if (playChord)
        playChord ({}, displayTranspose());
}

// Free text and extension buttons exclude each other. Any text switches the buttons off, disables
// them and clears their part; emptying the field enables them again but leaves them off. They
// change without notification, so the label is written once, at the end.
void ChordLabelEditor::textEditorTextChanged (juce::TextEditor& field)
{
    if (&field != &m_otherField)
        return;
    const bool empty = field.isEmpty();
    for (auto* b : m_extensionGroup->getButtons())
    {
        b->setEnabled (empty);
        if (! empty)
            b->setToggleState (false, juce::dontSendNotification);
    }
    if (! empty)
        parts.extensionsText = {};
    parts.otherText = field.getText();
    writeLabelText();
}

// Stops a pending release first, which would otherwise cut off the chord being held. Pressing
// plays the stored text of the first selected marker, not the editor's parts; any other button
// state sends the empty label.
void ChordLabelEditor::playButtonStateChanged()
{
    stopTimer();
    if (! playChord)
        return;
    const auto& selected = m_track.getSelectedMarkers();
    if (selected.empty())
        return;
    playChord (m_playButton.getState() == juce::Button::buttonDown ? selected.front()->markerText.get() : juce::String(),
               displayTranspose());
}
