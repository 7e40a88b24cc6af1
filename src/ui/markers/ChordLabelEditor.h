// The chord label editor of the chord track's edit panel: the label as five
// groups of buttons (root, base quality, extended form, extensions with a free
// "Other:" field, bass) that rewrite the label on every click and follow it
// when it changes; sounds an edited chord on the piano bar when asked to.
#pragma once

#include "markers/ChordLabelParts.h"
#include "markers/GroupToggleButtons.h"
#include "markers/LabelTextEditor.h"
#include "music/ChordsDataModel.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class MarkerTrack;
class MarkerTrackHost;

class ChordLabelEditor : public LabelTextEditor,
                         public juce::Value::Listener,
                         public juce::TextEditor::Listener,
                         public ChordsDataModel::Listener,
                         public juce::Timer
{
public:
    // track: the chord track whose markers the editor edits; "Play Chord"
    // sounds its selection.
    ChordLabelEditor (MarkerTrack& track, std::shared_ptr<MarkerLabelSet> labelSet);
    ~ChordLabelEditor() override;

    void resized() override {}

    juce::Value& getTextValue() override;
    void selectAllText (bool grabFocus) override;
    juce::Point<int> getPreferredSize() override;
    int getPreferredHeight() override;
    int getLabelWidth() override;
    void setNumTextLines (int numLines) override;

    void valueChanged (juce::Value&) override;
    void timerCallback() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void keyChanged (const juce::String& realKey, int transpose, const juce::String& shownKey) override;
    juce::String respelled (const juce::String& label) override;

    // Reads the label into the parts and the buttons (the first half of valueChanged).
    ChordLabelParts::Selection readLabelText (const juce::String& text);
    // Composes the label from the parts and stores it in the text value.
    void writeLabelText();

    // The caption and font the chord track gives the base text field.
    void useChordCaption (const juce::Font& font);

    // Sounds a label on the piano bar (the empty label releases it); tests replace it.
    std::function<void (const juce::String& label, int transpose)> playChord;

    ChordLabelParts parts;
    juce::Label m_chordLabel { {}, "Chord:" };
    juce::TextEditor m_chordField;
    juce::Label m_otherLabel { {}, "Other:" };
    juce::TextEditor m_otherField;
    std::unique_ptr<GroupToggleButtons> m_rootGroup, m_bassGroup, m_qualityGroup, m_extendedGroup, m_extensionGroup;
    juce::ToggleButton m_autoPlayToggle { "Play Chord when edited" };
    juce::TextButton m_playButton { "Play Chord" };

    static constexpr int autoPlayReleaseMs = 1200;

private:
    int displayTranspose() const;
    juce::String songKey() const;
    bool autoPlay() const;
    void applySelection (const ChordLabelParts::Selection& sel);
    void respellNoteButtons();
    void playButtonStateChanged();

    MarkerTrack& m_track;
    MarkerTrackHost& m_host;
    ChordsDataModel& m_chords;   // the song's "Chords": key and transposition of the spelling
    juce::String m_lastWritten;
    int m_ownHeight = 0;   // the height its layout needs

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordLabelEditor)
};
