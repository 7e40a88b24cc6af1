/*
 * Gives the Analyzers host three builder callbacks, each of which makes a track component over a
 * reference track's own data and stores it in that reference's trackComponent. The view area,
 * transport and song bars are captured by reference and shared by the tracks, while the edited
 * data comes from the reference passed in. The undo manager is looked up whenever a track is
 * built, not when install() runs.
 */
#include "analysis/beats/ui/ReferenceTrackBuilder.h"

#include "analysis/beats/Analyzers.h"
#include "analysis/beats/BarReferenceMarkerTrack.h"
#include "analysis/beats/ChordReferenceMarkerTrack.h"
#include "analysis/beats/ExtraSectionMarkerTrack.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/SectionMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "views/BarTrack.h"

namespace
{
    // Null when the host has no currentUndoManager callback, so the callback is called only once
    // it has been set.
    juce::UndoManager* songUndoManager()
    {
        auto& host = Analyzers::host();
        return host.currentUndoManager ? host.currentUndoManager() : nullptr;
    }
}

void ReferenceTrackBuilder::install (ViewAreaDataModel& viewArea, TransportModel& transport, BeatsDataModel& songBars)
{
    auto& host = Analyzers::host();
    host.makeBarTrack = [&viewArea, &transport] (BarReferenceMarkerTrack& reference)
    {
        // One counter for the whole run, incremented before use: the first track is "Bars 2", the
        // next "Bars 3". A number is not given out again after its track has gone.
        static int number = 1;
        auto track = std::make_unique<BarTrack> (&viewArea, &transport, &reference.bars);
        track->setName ("Bars " + juce::String (++number));
        // Edits of the reference bars go into the song's history.
        track->undoManager = songUndoManager();
        reference.trackComponent = std::move (track);
    };
    host.makeChordTrack = [&viewArea, &songBars] (ChordReferenceMarkerTrack& reference)
    {
        static int number = 1;
        const auto name = "Chord " + juce::String (++number);
        auto track = std::make_unique<ChordMarkerTrack> (reference.chords.chordsTree, name, viewArea, songBars,
                                                         createChordMarker, "Chord");
        track->setName (name);
        track->initialiseTrack();
        track->setMarkerParentTree (reference.chords.chordsTree, songUndoManager());
        // Ownership passes to the reference, so the component stays for as long as the reference
        // keeps it.
        reference.trackComponent = std::move (track);
    };
    host.makeSectionTrack = [&viewArea, &transport, &songBars] (ExtraSectionMarkerTrack& reference)
    {
        static int number = 1;
        const auto name = "Section " + juce::String (++number);
        auto track = std::make_unique<SectionMarkerTrack> (reference.sections.getSectionTimings(), name, &viewArea,
                                                           &songBars, &transport, SectionMarker::make, "Section");
        track->setName (name);
        track->initialiseTrack();
        track->setMarkerParentTree (reference.sections.getSectionTimings(), songUndoManager());
        reference.trackComponent = std::move (track);
    };
}
