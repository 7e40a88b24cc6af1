/*
 * Carries chords and notes between the sections of a song, on top of the ordinary marker track. A
 * menu command finds the section under the last mouse press, turns it into a time range, and has
 * the sibling chord or note track copy or paste over that range. The section markers themselves
 * are only read for this. Sibling tracks, the section and the undo manager can each be null, and
 * the commands then do nothing or go on without undo steps.
 */
#include "markers/SectionMarkerTrack.h"

#include "core/Identifiers.h"
#include "document/MarkerLabelSets.h"
#include "markers/MarkerEditControl.h"
#include "markers/MarkerEditWindows.h"
#include "music/BeatsDataModel.h"
#include "views/MarkerTrackHost.h"

#include <cmath>

namespace
{
    // Section tracks number their progress sites; the first one gets the section job's default "Section 1".
    int s_sectionTrackCount = 1;

    // The count is never lowered, so a track created after another has gone still gets a fresh
    // number.
    std::string nextSiteName() { return "Section " + std::to_string (s_sectionTrackCount++); }

    float startOf (const GenericMarker* m) { return m->startTime.get(); }
    // An end before the start is raised to the start, giving an empty range instead of a reversed
    // one.
    float endOf (const GenericMarker* m) { return juce::jmax (m->startTime.get(), m->endTime.get()); }
}

SectionMarkerTrack::SectionMarkerTrack (MarkerTrackHost& host, const juce::ValueTree& tree, const juce::String& typeName,
                                        const Timeline& timeline, MarkerFactory factory, const juce::String& markerName)
    : MarkerTrack (host, tree, typeName, timeline, std::move (factory), 0x231000e, markerName, true, nextSiteName(),
                   "Analyzing Sections:")
{
    m_kind = Kind::section;
    setOwnSnapType (2);
    // Every section track, a reference one too, labels with the section labels.
    if (auto* sets = host.labelSets())
        setLabelSet (sets->sectionLabelSet);
}

void SectionMarkerTrack::tidyUpTimings (int, bool undoable)
{
    // The requested resolution is ignored: sections are tidied to bars whatever the caller passes.
    MarkerTrack::tidyUpTimings ((int) SnappingValue::Bar, undoable);
}

void SectionMarkerTrack::showGauge (std::shared_ptr<GuiAttachment> shown)
{
    MarkerTrack::showGauge (std::move (shown));
    // Only the track on the SectionTimings tree disables the sub-section track; a section track on
    // another tree leaves it alone.
    if (getMarkerParent().hasType (IDs::SectionTimings))
        if (auto* sub = m_host.siblingTrack (MarkerTrackHost::Sibling::subSection))
            sub->setEnabled (false);
}

// Relies on the markers being in ascending start order, since the loop stops at the first one past
// the time. With starts 0, 10 and 20, time 15 gives the section at 10, and 9.999995 gives it too,
// through the tolerance. A time before the first start gives null; one after the last start gives
// the last section, without a look at its end.
GenericMarker* SectionMarkerTrack::sectionAt (double t) const
{
    GenericMarker* before = nullptr;
    for (int i = 0; i < getNumMarkers(); ++i)
    {
        auto* m = getMarker (i);
        if (std::abs (startOf (m) - t) <= sameTimeTolerance)
            return m;
        if (startOf (m) > t)
            return before;
        before = m;
    }
    return before;
}

MarkerEditControl* SectionMarkerTrack::CreateMarkerEditor (MarkerTrack* track)
{
    if (track == nullptr)
        return nullptr;
    // Built from the track passed in, including its label set, not from this object.
    auto* control = new MarkerEditControl (*track, 1, true, false, true, track->getLabelSet(), nullptr);
    control->m_changeAllToggle.setToggleState (false, juce::dontSendNotification);
    MarkerEditWindows::closeWindowOnClose (*control, *track);
    return control;
}

void SectionMarkerTrack::handleContextMenuResult (int itemId)
{
    // Uses where the mouse went down, not where the menu item was chosen. The result is null left
    // of the first section, so each section command checks it.
    auto* section = sectionAt (xToTime (m_mouseDownPos.x));
    switch (itemId)
    {
        case copyChordsInSectionId:
            if (auto* chords = m_host.siblingTrack (MarkerTrackHost::Sibling::chord); chords != nullptr && section != nullptr)
                chords->copyMarkersInRange (false, startOf (section), endOf (section));
            return;
        case copyChordsToAllSectionsId: copyChordsToAllNamedSections (section); return;
        case pasteChordsToSectionId:    pasteChordsToSection (section); return;
        case copyNotesInSectionId:
            if (auto* notes = m_host.siblingTrack (MarkerTrackHost::Sibling::note); notes != nullptr && section != nullptr)
                notes->copyMarkersInRange (true, startOf (section), endOf (section));
            return;
        case copyNotesToAllSectionsId:  copyNotesToAllNamedSections (section); return;
        case pasteNotesToSectionId:     pasteNotesToSection (section); return;
        default: MarkerTrack::handleContextMenuResult (itemId); return;
    }
}

// Copies the range of one section once, then pastes it over every other section with the same
// name. With Verse 0-10, Chorus 10-20 and Verse 20-30, starting from the first Verse copies 0-10
// and pastes at 20-30 only.
void SectionMarkerTrack::copyToAllNamedSections (MarkerTrack* target, GenericMarker* section, bool rangeMode,
                                                 const juce::String& undoName)
{
    if (section == nullptr || target == nullptr)
        return;
    // The undo name is given once here, so the pastes in the loop pass an empty one. The nameless
    // transaction at the end keeps later edits out of this step.
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction (undoName);
    target->copyMarkersInRange (rangeMode, startOf (section), endOf (section));
    target->clearSelection();
    const auto name = section->markerText.get();
    for (int i = 0; i < getNumMarkers(); ++i)
    {
        auto* other = getMarker (i);
        // Names compare exactly: "chorus" is not "Chorus".
        if (other == section || other->markerText.get().compare (name) != 0)
            continue;
        target->pasteMarkersAt ({}, startOf (other), endOf (other));
        // Cleared after the copy and after each paste, so the target is left with nothing
        // selected.
        target->clearSelection();
    }
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
}

void SectionMarkerTrack::copyChordsToAllNamedSections (GenericMarker* section)
{
    copyToAllNamedSections (m_host.siblingTrack (MarkerTrackHost::Sibling::chord), section, false, "Copy chords to all named sections");
}

void SectionMarkerTrack::copyNotesToAllNamedSections (GenericMarker* section)
{
    copyToAllNamedSections (m_host.siblingTrack (MarkerTrackHost::Sibling::note), section, true, "Copy Notes to all named sections");
}

void SectionMarkerTrack::pasteChordsToSection (GenericMarker* section)
{
    if (auto* chords = m_host.siblingTrack (MarkerTrackHost::Sibling::chord); chords != nullptr && section != nullptr)
        chords->pasteMarkersAt ("Paste Chords to Section", startOf (section), endOf (section));
}

void SectionMarkerTrack::pasteNotesToSection (GenericMarker* section)
{
    auto* notes = m_host.siblingTrack (MarkerTrackHost::Sibling::note);
    if (notes == nullptr || section == nullptr)
        return;
    // The transactions on both sides keep the paste apart from the edits before and after it;
    // without the second, the next edit could be undone together with the paste.
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
    notes->pasteMarkersAt ("Paste Notes to Section", startOf (section), endOf (section));
    if (m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
}
