/*
 * Keeps the notes track's line count in step with its texts, names new notes and carries out the
 * track's menu commands. Tree changes go to the base class first and then to updateNumTextLines,
 * which stores the largest line count on the parent tree. The height calculation, the note
 * painting and the marker editor read it from there. Copying to all sections and pasting are
 * handed to the section track, found through the host.
 */
#include "markers/NotesMarkerTrack.h"

#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/MarkerTracksScale.h"
#include "markers/MarkerEditControl.h"
#include "markers/NoteMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "views/MarkerTrackHost.h"

#include <cmath>

namespace
{
    // ASCII digits only, which incrementDigits relies on when it steps a character to the next
    // one.
    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    // Adds one to a run of decimal digits as text, so long runs never overflow.
    juce::String incrementDigits (const juce::String& digits)
    {
        // Works from the last digit with a carry and keeps leading zeros: "007" becomes "008" and
        // "199" becomes "200".
        auto s = digits.toStdString();
        int i = (int) s.size() - 1;
        for (; i >= 0; --i)
        {
            if (s[(size_t) i] != '9')
            {
                ++s[(size_t) i];
                break;
            }
            s[(size_t) i] = '0';
        }
        // The loop runs off the front only when no digit could take the carry, so "99", now "00",
        // becomes "100".
        if (i < 0)
            s.insert (s.begin(), '1');
        return juce::String (s);
    }
}

NotesMarkerTrack::NotesMarkerTrack (MarkerTrackHost& host, const juce::ValueTree& notesTree, const Timeline& timeline,
                                    std::shared_ptr<MarkerLabelSet> labelSet)
    : MarkerTrack (host, notesTree, "Notes", timeline, makeNoteMarker, trackColourId, "Note", false, "Notes", "Notes")
{
    m_kind = Kind::note;
    setOwnSnapType (4);
    setLabelSet (std::move (labelSet));
}

int NotesMarkerTrack::getNumTextLines (const juce::ValueTree& markerParentTree)
{
    const int lines = (int) markerParentTree.getProperty (IDs::NotesNumTextLines, 1);
    // The line height is truncated before multiplying, to match NoteMarker::getLabelFontHeight. At
    // scale 1, three lines give 3 * 16 + 8 = 56 pixels.
    return (int) (lines * (int) (16.0f * markerTracksScaleFactor) + 8);
}

void NotesMarkerTrack::updateNumTextLines()
{
    // Starting at 1 keeps a track without notes one line high.
    int n = 1;
    for (const auto& child : parent)
        n = juce::jmax (n, NoteMarker::countLines (child.getProperty (IDs::markerText).toString()));
    // Leaves early when the count is unchanged, so that typing within a line does not lay out the
    // track again.
    if (n == (int) parent.getProperty (IDs::NotesNumTextLines, 1))
        return;
    // Written without undo because the count follows from the texts: undoing a text edit triggers
    // a fresh count by itself.
    parent.setProperty (IDs::NotesNumTextLines, n, nullptr);
    requestMarkerLayout (true, true);
    // The track's height depends on the count, so the parent has to lay out its children again.
    if (auto* p = getParentComponent())
        p->resized();
    repaint();
}

void NotesMarkerTrack::paint (juce::Graphics& g)
{
    MarkerTrack::paint (g);
    // Drawn after the base class, so the 20% tint lies over everything it painted.
    g.fillAll (getLookAndFeel().findColour (trackColourId).contrasting (1.0f).withAlpha ((juce::uint8) 0x33));
}

void NotesMarkerTrack::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    MarkerTrack::valueTreePropertyChanged (tree, property);
    // Only the text of a direct child of parent can change the count. The write of
    // NotesNumTextLines comes back through here too and is filtered out, so it does not loop.
    if (property == IDs::markerText && tree.getParent() == parent)
        updateNumTextLines();
}

void NotesMarkerTrack::valueTreeChildAdded (juce::ValueTree& p, juce::ValueTree& child)
{
    MarkerTrack::valueTreeChildAdded (p, child);
    if (p == parent)
        updateNumTextLines();
}

void NotesMarkerTrack::valueTreeChildRemoved (juce::ValueTree& p, juce::ValueTree& child, int index)
{
    MarkerTrack::valueTreeChildRemoved (p, child, index);
    if (p == parent)
        updateNumTextLines();
}

void NotesMarkerTrack::setMarkerParentTree (const juce::ValueTree& markerParent, juce::UndoManager* undoManager)
{
    // The base call must come first, since the recount reads parent.
    MarkerTrack::setMarkerParentTree (markerParent, undoManager);
    updateNumTextLines();
}

juce::String NotesMarkerTrack::nextNoteText (float time) const
{
    // Becomes the note at this time, within the tolerance, or else the last one before it. It
    // stays -1 for a negative time or when no note is that early, and the result is then the
    // number of notes plus one.
    int index = -1;
    if (time >= 0.0f)
        for (int i = 0; i < getNumMarkers(); ++i)
        {
            const float s = getMarker (i)->startTime.get();
            if (std::abs (s - time) <= sameTimeTolerance)
            {
                index = i;
                break;
            }
            if (s < time)
                index = i;
        }
    for (int i = index; i >= 0; --i)
    {
        // Walking back, a text that starts with a digit ends the search and leads to plain
        // numbering. Texts without a trailing number are passed over: after "Verse 2" and "loud"
        // the new note is "Verse 3".
        const auto text = getMarker (i)->markerText.get();
        if (text.isNotEmpty() && isDigit (text[0]))
            break;
        if (text.length() > 1 && isDigit (text.getLastCharacter()))
        {
            // Finds where the trailing digits begin, so "Take 19" splits into "Take " and "19" and
            // gives "Take 20".
            int start = text.length();
            while (start > 0 && isDigit (text[start - 1]))
                --start;
            return text.substring (0, start) + incrementDigits (text.substring (start));
        }
    }
    return juce::String (getNumMarkers() + 1);
}

MarkerEditControl* NotesMarkerTrack::CreateMarkerEditor (MarkerTrack* track)
{
    auto* target = track != nullptr ? track : this;
    const int lines = (int) target->getMarkerParent().getProperty (IDs::NotesNumTextLines, 1);
    return new MarkerEditControl (*target, lines, true, false, true, target->getLabelSet(), nullptr);
}

bool NotesMarkerTrack::customiseEditControl (MarkerEditControl* control)
{
    // Gives the label editor four text lines whatever the track's own count is. Both the control
    // and its editor may be null.
    if (control != nullptr)
        if (auto* editor = control->getLabelEditor())
            editor->setNumTextLines (4);
    return true;
}

void NotesMarkerTrack::initialiseNewMarker (juce::ValueTree& marker, float time)
{
    // Without a label set the colour stays an empty string. The first label's name is fetched
    // along with its colour, but the note's text comes from nextNoteText.
    juce::String name, colour;
    if (m_labelSet != nullptr)
        m_labelSet->getFirstLabel (name, colour);
    marker.setProperty (IDs::markerText, nextNoteText (time), nullptr);
    marker.setProperty (IDs::markerColor, colour, nullptr);
}

void NotesMarkerTrack::handleContextMenuResult (int itemId)
{
    // The section is looked up where the mouse went down, not where the pointer is now. It is null
    // without a section track or a section at that time, and the section commands then do nothing.
    const double t = xToTime (m_mouseDownPos.x);
    auto* sections = dynamic_cast<SectionMarkerTrack*> (m_host.siblingTrack (MarkerTrackHost::Sibling::section));
    auto* section = sections != nullptr ? sections->sectionAt (t) : nullptr;
    switch (itemId)
    {
        case convertToBarsId:
        {
            std::vector<float> times;
            for (auto* m : getSelectedMarkers())
                times.push_back (m->startTime.get());
            // front and back below need at least one element.
            if (times.empty())
                return;
            // A single note gives a range of zero length; jmax keeps the end from falling before
            // the start.
            const float first = times.front(), last = times.back();
            m_bars.replaceBarsInRange (m_undoManager, times.data(), times.data() + times.size(), true, first,
                                      juce::jmax (first, last));
            return;
        }
        case copyNotesInSectionId:
            if (section != nullptr)
                copyMarkersInRange (true, section->startTime.get(), juce::jmax (section->startTime.get(), section->endTime.get()));
            return;
        case copyNotesToAllSectionsId:
            if (section != nullptr)
                sections->copyNotesToAllNamedSections (section);
            return;
        case pasteNotesToSectionId:
            if (section != nullptr)
                sections->pasteNotesToSection (section);
            return;
        default:
            MarkerTrack::handleContextMenuResult (itemId);
            return;
    }
}
