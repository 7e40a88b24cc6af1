/*
 * Creates the on-screen tracks for reference bars, chords and sections and hands each one to its
 * reference object, which then owns it. A track shows the reference's own data but shares the view
 * area and transport given to the builder, and the chord and section tracks also take the song's
 * bars. Those two carry a small listener that points them at the new marker tree when their model
 * reports a change.
 */
#include "analyzer/ReferenceTrackBuilder.h"

#include "beats/AnalysisHost.h"
#include "beats/BarReferenceMarkerTrack.h"
#include "beats/ChordReferenceMarkerTrack.h"
#include "beats/ExtraSectionMarkerTrack.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/SectionMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "views/BarTrack.h"
#include "views/BarTrackHost.h"

namespace
{
    // A chord track over a reference model of its own: when an analysis
    // replaces the model's chords, the track shows the new tree.
    class ReferenceChordTrack : public ChordMarkerTrack
    {
    public:
        // The follower is a member, so it is built after the base track that it refers to and
        // destroyed before it. No callback can therefore reach a track whose base is already gone.
        ReferenceChordTrack (MarkerTrackHost& trackHost, ChordsDataModel& model, AnalysisHost& analysisHost,
                             ViewAreaDataModel& viewArea, BeatsDataModel& songBars, TransportModel& transport)
            : ChordMarkerTrack (trackHost, model.chordsTree, "Chords", { viewArea, songBars, transport }, createChordMarker, "Chord"),
              follower (model, *this, analysisHost)
        {
        }

    private:
        struct Follower : ChordsDataModel::Listener
        {
            Follower (ChordsDataModel& m, MarkerTrack& t, AnalysisHost& h) : model (m), track (t), host (h)
            {
                model.addListener (this);
            }
            // This calls into the model, so the reference's model has to outlive the track.
            ~Follower() override { model.removeListener (this); }
            void chordsChanged (juce::ValueTree& chords, juce::UndoManager* um) override
            {
                // A ValueTree is a handle to shared data, so a track left on the old handle would
                // go on showing the replaced chords. When the change comes without an undo
                // manager, the host's current one is used.
                track.setMarkerParentTree (chords, um != nullptr ? um : host.currentUndoManager());
            }
            ChordsDataModel& model;
            MarkerTrack& track;
            AnalysisHost& host;
        } follower;
    };

    // The same for a section track over reference sections.
    class ReferenceSectionTrack : public SectionMarkerTrack
    {
    public:
        // The track starts on the timings the model holds now; later replacements arrive through
        // the follower, which has the same lifetime rules as the one for chords.
        ReferenceSectionTrack (MarkerTrackHost& trackHost, SectionsDataModel& model, AnalysisHost& analysisHost,
                               ViewAreaDataModel& viewArea, BeatsDataModel& songBars, TransportModel& transport)
            : SectionMarkerTrack (trackHost, model.getSectionTimings(), "Sections", { viewArea, songBars, transport },
                                  SectionMarker::make, "Section"),
              follower (model, *this, analysisHost)
        {
        }

    private:
        struct Follower : SectionsDataModel::Listener
        {
            Follower (SectionsDataModel& m, MarkerTrack& t, AnalysisHost& h) : model (m), track (t), host (h)
            {
                model.addListener (this);
            }
            ~Follower() override { model.removeListener (this); }
            // Of the model's callbacks only this one is handled, so the track does not react to
            // changes of subsections or of the hierarchy.
            void sectionsChanged (juce::ValueTree& sections, juce::UndoManager* um) override
            {
                track.setMarkerParentTree (sections, um != nullptr ? um : host.currentUndoManager());
            }
            SectionsDataModel& model;
            MarkerTrack& track;
            AnalysisHost& host;
        } follower;
    };
}

// Each track is named after its progress site ("Bars 2", "Chord 3"): an
// analysis into the track names its job so, and the gauge shows there.
void ReferenceTrackBuilder::makeBarTrack (BarReferenceMarkerTrack& reference)
{
    // Edits of the reference bars go into the song's history, as the host's.
    auto track = std::make_unique<BarTrack> (barTrackHost, viewArea, transport, reference.bars);
    // The name comes from the track itself, so it can be set only once the track exists.
    track->setName (juce::String (track->getTaskNameFilter()));
    // The move comes last, since the local pointer is null afterwards.
    reference.trackComponent = std::move (track);
}

void ReferenceTrackBuilder::makeChordTrack (ChordReferenceMarkerTrack& reference)
{
    auto track = std::make_unique<ReferenceChordTrack> (barTrackHost, reference.chords, host, viewArea, songBars, transport);
    track->setName (juce::String (track->getTaskNameFilter()));
    track->initialiseTrack();
    // The constructor already received this tree; setting it again supplies the host's undo
    // manager as well.
    track->setMarkerParentTree (reference.chords.chordsTree, host.currentUndoManager());
    reference.trackComponent = std::move (track);
}

void ReferenceTrackBuilder::makeSectionTrack (ExtraSectionMarkerTrack& reference)
{
    auto track = std::make_unique<ReferenceSectionTrack> (barTrackHost, reference.sections, host, viewArea, songBars, transport);
    track->setName (juce::String (track->getTaskNameFilter()));
    track->initialiseTrack();
    // The same sequence as for chords: name, initialise, set the tree, then hand over. Keep the
    // two methods in step when one changes.
    track->setMarkerParentTree (reference.sections.getSectionTimings(), host.currentUndoManager());
    reference.trackComponent = std::move (track);
}
