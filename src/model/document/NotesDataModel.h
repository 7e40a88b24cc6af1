// The song's note markers (the "Marker" children of its "Markers" tree, in
// order of start time) with look-ups of the note at, before and after a time.
#pragma once

#include "document/TransportModel.h"

#include <JuceHeader.h>

class NotesDataModel : public TransportModel::NoteGrid
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void notesTreeChanged (juce::ValueTree& notesTree, juce::UndoManager* undoManager) = 0;
    };

    explicit NotesDataModel (juce::ValueTree notesTree);
    ~NotesDataModel() override;

    // Index of the note starting within 1e-5 s of the time, else of the last
    // note starting before it; -1 before the first note or without notes.
    int GetNoteIndexAtTime (double time) const;
    // Start time of a note; 0 for an index outside the notes.
    float GetNoteTime (int index) const;
    float GetPreviousNoteTime (bool stopAtSongStart, double time) const override;
    float GetNextNoteTime (double time) const override;
    int getNumNotes() const override;

    void SetNotesTree (juce::ValueTree& notesTree, juce::UndoManager* undoManager);

    juce::ValueTree tree;
    juce::ListenerList<Listener> listeners;

private:
    JUCE_DECLARE_NON_COPYABLE (NotesDataModel)
};
