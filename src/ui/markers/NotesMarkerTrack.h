// The notes row of the work area: free text notes as speech bubbles, numbered
// automatically when added, with a height that follows the longest note.
#pragma once

#include "views/MarkerTrack.h"

class NotesMarkerTrack : public MarkerTrack
{
public:
    NotesMarkerTrack (MarkerTrackHost& host, const juce::ValueTree& notesTree, const Timeline& timeline,
                      std::shared_ptr<MarkerLabelSet> labelSet);

    // The track height for a notes tree: its lines times the scaled line height, plus 8.
    static int getNumTextLines (const juce::ValueTree& markerParentTree);
    // Recounts the lines of the longest note; a change re-lays the work area out.
    void updateNumTextLines();
    // The text of a note added at a time (a negative time: none), numbered after the notes before it.
    juce::String nextNoteText (float time) const;

    void paint (juce::Graphics&) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void setMarkerParentTree (const juce::ValueTree& markerParent, juce::UndoManager* undoManager) override;
    void handleContextMenuResult (int itemId) override;
    bool customiseEditControl (MarkerEditControl* control) override;
    MarkerEditControl* CreateMarkerEditor (MarkerTrack* track) override;
    void initialiseNewMarker (juce::ValueTree& marker, float time) override;

    static constexpr int trackColourId = 0x231001d;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesMarkerTrack)
};
