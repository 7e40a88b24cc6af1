/*
 * Turns a track kind into the data its marker track is built from. valuesFor fills a Values from
 * the kind's model and the host's label sets, and makePlain builds a PlainKindTrack from such a
 * Values. The three switches over the kinds belong together: a kind without a case ends up with an
 * empty label set, the generic track kind or an empty tree. The numbers in the section and chord
 * job filters come from counters that run on for the life of the process.
 */
#include "views/WorkAreaTrackFactory.h"

#include "document/MarkerLabelSets.h"
#include "document/NotesDataModel.h"
#include "core/DataModelStore.h"
#include "lyrics/LyricDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "views/MarkerTrackHost.h"

namespace
{
    // The kinds count their tracks so that the first one of a run receives the default job's progress.
    int nextChordTrackNumber()
    {
        // Each call uses a number up: the first chord values get "Chord 1" and the next "Chord 2",
        // whether or not a track is made from them.
        static int n = 1;
        return n++;
    }
    int nextSectionTrackNumber()
    {
        // Sections and sub-sections draw on this one counter, so if the section values are asked
        // for first they get "Section 1" and the sub-section values "Section 2".
        static int n = 1;
        return n++;
    }

    // Empty when the host has no label sets; PlainKindTrack then hands the empty pointer to
    // setLabelSet. Sections and sub-sections share one set.
    std::shared_ptr<MarkerLabelSet> labelSetOf (WorkAreaTrackFactory::Kind kind, MarkerTrackHost& host)
    {
        auto* sets = host.labelSets();
        if (sets == nullptr)
            return {};
        using K = WorkAreaTrackFactory::Kind;
        switch (kind)
        {
            case K::timeSignature: return sets->timeSigLabelSet;
            case K::section:
            case K::subSection:    return sets->sectionLabelSet;
            case K::chord:         return sets->chordLabelSet;
            case K::notes:         return sets->noteLabelSet;
            case K::lyric:         return sets->lyricLabelSet;
        }
        return {};
    }

    // Sections and sub-sections map to the same kind, so the track's m_kind alone cannot tell them
    // apart.
    MarkerTrack::Kind trackKindOf (WorkAreaTrackFactory::Kind kind)
    {
        using K = WorkAreaTrackFactory::Kind;
        switch (kind)
        {
            case K::timeSignature: return MarkerTrack::Kind::timeSignature;
            case K::section:
            case K::subSection:    return MarkerTrack::Kind::section;
            case K::chord:         return MarkerTrack::Kind::chord;
            case K::notes:         return MarkerTrack::Kind::note;
            case K::lyric:         return MarkerTrack::Kind::lyric;
        }
        return MarkerTrack::Kind::generic;
    }

    std::unique_ptr<GenericMarker> plainMarker (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<GenericMarker> (tree, track);
    }

    // A plain marker track standing for a kind not built yet.
    class PlainKindTrack : public MarkerTrack
    {
    public:
        explicit PlainKindTrack (const WorkAreaTrackFactory::Values& v)
            : MarkerTrack (v.host, v.tree, v.typeName, v.timeline, plainMarker, v.colourId, v.markerName, v.contiguous, v.jobFilter,
                           v.progressText)
        {
            // Set after the base is built, so code that runs inside the MarkerTrack constructor
            // does not see these three values yet.
            m_kind = trackKindOf (v.kind);
            setOwnSnapType (v.snapType);
            setLabelSet (v.labelSet);
        }
    };
}

WorkAreaTrackFactory::Values WorkAreaTrackFactory::valuesFor (Kind kind, MarkerTrackHost& host, DataModelStore& models,
                                                              ViewAreaDataModel& viewArea, BeatsDataModel& bars,
                                                              TransportModel& transport)
{
    // Values keeps references to the host and the store, so both must outlive it. Fields that a
    // case below leaves alone keep their defaults, such as contiguous and multiSelection being
    // true.
    Values v { host, { viewArea, bars, transport }, models };
    v.kind = kind;
    v.labelSet = labelSetOf (kind, host);
    switch (kind)
    {
        case Kind::timeSignature:
            // A ValueTree is a handle on shared data: v.tree refers to the model's own node, so a
            // marker added through it lands in the model.
            v.tree = models.Get<TimeSignatureDataModel> ("TimeSignatures").getTree();
            v.typeName = v.markerName = "Time Signature";
            v.colourId = 0x2310018;
            v.contiguous = false;
            v.jobFilter = "TimeSig";
            v.progressText = "TimeSig";
            v.snapType = 4;
            v.multiSelection = false;
            break;
        case Kind::section:
        case Kind::subSection:
        {
            auto& sections = models.Get<SectionsDataModel> ("Sections");
            const bool main = kind == Kind::section;
            v.tree = main ? sections.getSectionTimings() : sections.getSubSectionTimings();
            v.typeName = main ? "Structure" : "Sub-structure";
            v.markerName = main ? "Section" : "Sub-section";
            v.colourId = 0x231000e;
            v.jobFilter = "Section " + std::to_string (nextSectionTrackNumber());
            v.progressText = "Analyzing Sections:";
            v.snapType = 2;
            break;
        }
        case Kind::chord:
            v.tree = models.Get<ChordsDataModel> ("Chords").chordsTree;
            v.typeName = "Chords";
            v.markerName = "Chord";
            v.colourId = 0x2310013;
            v.jobFilter = "Chord " + std::to_string (nextChordTrackNumber());
            v.progressText = "Analyzing Chords:";
            v.snapType = 7;
            break;
        case Kind::notes:
            v.tree = models.Get<NotesDataModel> ("Markers").tree;
            v.typeName = "Notes";
            v.markerName = "Note";
            v.colourId = 0x231001d;
            v.contiguous = false;
            v.jobFilter = "Notes";
            v.progressText = "Notes";
            v.snapType = 4;
            break;
        case Kind::lyric:
            v.tree = models.Get<LyricDataModel> ("Lyric").tree;
            v.typeName = v.markerName = "Lyrics";
            v.colourId = 0x2310013;
            v.jobFilter = "Lyric";
            v.progressText = "Searching...";
            v.snapType = 8;
            break;
    }
    return v;
}

std::unique_ptr<MarkerTrack> WorkAreaTrackFactory::makePlain (const Values& values)
{
    return std::make_unique<PlainKindTrack> (values);
}
