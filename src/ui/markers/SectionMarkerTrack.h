// The marker track of the song's form: sections that tile the song, tidied to
// bar lines, with the chords and notes of a section copied to the sections of
// the same name or pasted into another section.
#pragma once

#include "views/MarkerTrack.h"

class SectionMarkerTrack : public MarkerTrack
{
public:
    SectionMarkerTrack (MarkerTrackHost& host, const juce::ValueTree& markerParentTree, const juce::String& typeName,
                        const Timeline& timeline, MarkerFactory factory, const juce::String& markerName);

    void tidyUpTimings (int resolution, bool undoable) override;
    void showGauge (std::shared_ptr<GuiAttachment> gauge) override;
    void handleContextMenuResult (int itemId) override;
    MarkerEditControl* CreateMarkerEditor (MarkerTrack* track) override;

    // The section under a time: one starting within 1e-5 s, else the last one starting before it.
    GenericMarker* sectionAt (double time) const;

    void copyChordsToAllNamedSections (GenericMarker* section);
    void pasteChordsToSection (GenericMarker* section);
    void copyNotesToAllNamedSections (GenericMarker* section);
    void pasteNotesToSection (GenericMarker* section);

private:
    void copyToAllNamedSections (MarkerTrack* target, GenericMarker* section, bool rangeMode, const juce::String& undoName);
};
