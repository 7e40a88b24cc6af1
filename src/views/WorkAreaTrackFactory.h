// The one place where the work area's marker tracks are made. The marker kinds
// live in the layers above the views; each registers a maker here at start-up.
// A kind without a maker is a plain marker track with the kind's values.
#pragma once

#include "views/MarkerTrack.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <string>

class BeatsDataModel;
class DataModelStore;
class MarkerLabelSet;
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
        Kind kind = Kind::section;
        juce::ValueTree tree;        // the marker parent
        juce::String typeName;       // "add <typeName> marker"
        juce::String markerName;     // "Add a <markerName>", the edit window's title
        ViewAreaDataModel* viewArea = nullptr;
        BeatsDataModel* bars = nullptr;
        TransportModel* transport = nullptr;
        DataModelStore* models = nullptr;
        int colourId = 0;
        bool contiguous = true;
        std::string jobFilter;
        juce::String progressText;
        int snapType = 6;
        bool multiSelection = true;
        std::shared_ptr<MarkerLabelSet> labelSet;
    };

    using Maker = std::function<std::unique_ptr<MarkerTrack> (const Values&)>;

    // Registers (or with an empty maker removes) the maker of a kind.
    static void setMaker (Kind kind, Maker maker);
    static bool hasMaker (Kind kind);

    // The values of a kind over the models of the store (each looked up by name).
    static Values valuesFor (Kind kind, DataModelStore& models, ViewAreaDataModel& viewArea, BeatsDataModel& bars,
                             TransportModel& transport);

    // The kind's registered maker, or a plain marker track.
    static std::unique_ptr<MarkerTrack> make (const Values& values);
    static std::unique_ptr<MarkerTrack> makePlain (const Values& values);
};
