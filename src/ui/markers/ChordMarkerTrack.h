// The chord row of the work area: one marker per chord of a chords tree, drawn
// as chord symbols in the song's key, transposition and notation; clicking
// plays a chord on the piano bar, and the chords align to beats and bar lines.
#pragma once

#include "music/ChordsDataModel.h"
#include "views/MarkerTrack.h"

class BeatsDataModel;

class ChordMarkerTrack : public MarkerTrack,
                         public ChordsDataModel::Listener
{
public:
    ChordMarkerTrack (MarkerTrackHost& host, const juce::ValueTree& chordsTree, const juce::String& typeName, const Timeline& timeline,
                      MarkerFactory factory, const juce::String& labelSetName);
    ~ChordMarkerTrack() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::Font getMarkerFont (int height) const override;

    void setMarkerParentTree (const juce::ValueTree& markerParent, juce::UndoManager* undoManager) override;
    GenericMarker* createMarkerFromPrototype (const GenericMarker& prototype) override;
    void newObjectAdded (GenericMarker* marker) override;
    bool customiseEditControl (MarkerEditControl* control) override;
    void tidyUpTimings (int resolution, bool undoable) override;
    MarkerEditControl* CreateMarkerEditor (MarkerTrack* track) override;
    void applyLabel (const juce::String& name, const juce::String& colour, juce::ValueTree& marker) override;
    void handleContextMenuResult (int itemId) override;
    void initialiseNewMarker (juce::ValueTree& marker, float time) override;

    // ChordsDataModel::Listener
    void transposeChanged (int pitchTranspose, int userTranspose, int octaveTranspose, bool pitchChangesTranspose) override;
    void keyChanged (const juce::String& realKey, int displayTranspose, const juce::String& key) override;
    void chordNotationFormatChanged (int format) override;

    // The chord alignment: starts onto beats, then the chord nearest each bar line onto it.
    void alignChords (bool undoable);

    // Plays a label on the piano bar (the empty label releases it); tests replace it.
    std::function<void (const juce::String& label, int transpose)> playChord;

    juce::Colour m_defaultChordColour;
    int m_keyIndex = 0;
    int m_transpose = 0;

    static constexpr int alignResolution = 7;

private:
    void refreshAllMarkers (bool notationToo);
    // The display transposition of the chords model.
    int displayTranspose() const;
    bool clickPlaysChords() const;

    ChordsDataModel& m_chords;   // the song's "Chords": key, transposition and notation

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordMarkerTrack)
};
