// The values of each kind of the work area's marker tracks, and the plain
// marker track that stands for a kind its host does not make (the marker kinds
// live in the layers above the views; the work area's host makes them).
#pragma once

#include "views/MarkerTrack.h"

#include <JuceHeader.h>
#include <memory>
#include <string>

class BeatsDataModel;
class DataModelStore;
class MarkerLabelSet;
class MarkerTrackHost;
class TransportModel;
class ViewAreaDataModel;

class WorkAreaTrackFactory
{
public:
    enum class Kind { timeSignature, section, subSection, chord, notes, lyric };
    static constexpr int numKinds = 6;

    // What the work area gives a track of each kind.
    struct Values
    {
        Values (MarkerTrackHost& trackHost, const MarkerTrack::Timeline& trackTimeline, DataModelStore& store)
            : host (trackHost), timeline (trackTimeline), models (store)
        {
        }

        MarkerTrackHost& host;
        MarkerTrack::Timeline timeline;
        DataModelStore& models;      // where the kind's model is found by its name
        Kind kind = Kind::section;
        juce::ValueTree tree;        // the marker parent
        juce::String typeName;       // "add <typeName> marker"
        juce::String markerName;     // "Add a <markerName>", the edit window's title
        int colourId = 0;
        bool contiguous = true;
        std::string jobFilter;
        juce::String progressText;
        int snapType = 6;
        bool multiSelection = true;
        std::shared_ptr<MarkerLabelSet> labelSet;
    };

    // The values of a kind over the models of the store (each looked up by name),
    // with the host's label set of the kind.
    static Values valuesFor (Kind kind, MarkerTrackHost& host, DataModelStore& models, ViewAreaDataModel& viewArea,
                             BeatsDataModel& bars, TransportModel& transport);

    // A plain marker track with the kind's values.
    static std::unique_ptr<MarkerTrack> makePlain (const Values& values);
};
