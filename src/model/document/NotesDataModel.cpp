/*
 * Answers time queries over a tree of note markers by scanning it from the start, so the children
 * must be in ascending start time. The previous and next look-ups both build on
 * GetNoteIndexAtTime, and SetNotesTree swaps the tree before telling the listeners.
 */
#include "document/NotesDataModel.h"
#include "core/Identifiers.h"

namespace
{
    constexpr double tolerance = 0.00001;

    float startOf (const juce::ValueTree& note) { return (float) (double) note.getProperty (IDs::startTime); }
}

NotesDataModel::NotesDataModel (juce::ValueTree notesTree)
    : tree (notesTree)
{
}

NotesDataModel::~NotesDataModel()
{
    listeners.clear();
}

int NotesDataModel::getNumNotes() const
{
    return tree.isValid() ? tree.getNumChildren() : 0;
}

int NotesDataModel::GetNoteIndexAtTime (double t) const
{
    const int n = getNumNotes();
    int k = 0;
    // With starts 1, 2 and 4, time 3 passes two notes, stops at 4 and steps back to index 1; time
    // 0.5 gives -1.
    for (; k < n; ++k)
    {
        const double a = startOf (tree.getChild (k));
        const bool apart = std::abs (a - t) >= tolerance;
        if (t >= a && apart)
            continue;
        if (apart)
            --k;
        return k;
    }
    return k - 1;
}

float NotesDataModel::GetNoteTime (int index) const
{
    if (index < 0 || index >= getNumNotes())
        return 0.0f;
    return startOf (tree.getChild (index));
}

float NotesDataModel::GetPreviousNoteTime (bool stopAtSongStart, double t) const
{
    const int i = GetNoteIndexAtTime (t);
    if (i == -1 && stopAtSongStart)
        return 0.0f;

    const int j = i == -1 ? 0 : i;
    const float s = GetNoteTime (j);
    // Between notes, the note at j is already the previous one; on a note, step back one more.
    if (std::abs ((double) s - t) >= tolerance)
        return s;

    if (j > 0)
        return GetNoteTime (j - 1);
    return stopAtSongStart ? 0.0f : GetNoteTime (0);
}

float NotesDataModel::GetNextNoteTime (double t) const
{
    const int i = GetNoteIndexAtTime (t);
    const int n = getNumNotes();
    // Past the last note its own time is returned again; without notes j stays -1 and gives 0.
    const int j = i < n - 1 ? i + 1 : i;
    return j < 0 ? 0.0f : GetNoteTime (j);
}

void NotesDataModel::SetNotesTree (juce::ValueTree& notesTree, juce::UndoManager* undoManager)
{
    tree = notesTree;
    listeners.call ([this, undoManager] (Listener& l) { l.notesTreeChanged (tree, undoManager); });
}
