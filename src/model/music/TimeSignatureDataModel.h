// The song's time signatures: a passive model over the "TimeSigs" marker tree
// that parses markers on demand, answers which signature is in force at a time
// and keeps the markers on their bar lines. Whoever edits the markers calls
// sendTimeSignaturesChanged afterwards.
#pragma once

#include "core/TimeSignature.h"

#include <JuceHeader.h>
#include <set>
#include <vector>

class BeatsDataModel;

class TimeSignatureDataModel : public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void timeSignaturesChanged (juce::ValueTree& tree, juce::UndoManager* um) = 0;
        // The model is being destroyed: a listener that keeps a pointer to it drops it.
        virtual void timeSignatureModelDeleted (TimeSignatureDataModel&) {}
    };

    // The only denominators a bound song keeps.
    static const std::set<int> allowedDenominators;

    TimeSignatureDataModel();
    ~TimeSignatureDataModel() override;

    // The bars model made with these signatures; none for signatures alone.
    BeatsDataModel* getBarsModel() const { return barsModel; }
    juce::ValueTree& getTree() { return tree; }

    static TimeSignature parseMarker (const juce::ValueTree& marker);
    static juce::String toText (int numerator, int denominator);
    static juce::ValueTree createTimeSignatureMarker (const TimeSignature& ts);
    // Sets a marker's text, start, bar number and added-bar flag, without undo.
    static void writeMarker (juce::ValueTree& marker, const TimeSignature& ts);

    int getIndexAt (double t) const;
    TimeSignature getTimeSignatureAt (double t) const;
    int getBeatsPerBarAt (double t) const;
    double getStartTimeAt (double t) const;
    double getEndTimeAt (double t) const;
    std::vector<TimeSignature> getAllTimeSignatures();

    void setTimeSignature (const TimeSignature& ts, bool notify);
    void sendTimeSignaturesChanged();
    void restoreTree (juce::ValueTree newTree, juce::UndoManager* um);
    void syncMarkersToBars (bool byBarNumber, juce::UndoManager* um);

    // Drops the parsed list; editors that change markers directly call it.
    void invalidateCache() { parsed.clear(); }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    void callListeners (juce::UndoManager* um);

    juce::ValueTree tree { "TimeSigs" };
    juce::ListenerList<Listener> listeners;
    std::vector<TimeSignature> parsed;
    // Set by the bars model made with these signatures, for as long as it lives:
    // the two refer to each other, and the bars model cannot be made without them.
    friend class BeatsDataModel;
    BeatsDataModel* barsModel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TimeSignatureDataModel)
};
