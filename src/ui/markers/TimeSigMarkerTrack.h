// The work area's time-signature track: markers tied to the bar grid. Placing
// or dragging one where no bar line is near inserts a bar line there, and a
// drag is recorded as one "Time Signature Move" step.
#pragma once

#include "core/BeatTimings.h"
#include "music/TimeSignatureDataModel.h"
#include "views/MarkerTrack.h"

class TimeSigMarkerTrack : public MarkerTrack,
                           public TimeSignatureDataModel::Listener
{
public:
    TimeSigMarkerTrack (MarkerTrackHost& host, TimeSignatureDataModel& timeSignatures, const Timeline& timeline);
    ~TimeSigMarkerTrack() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    // Off the markers a new signature goes on the nearest beat; on one, its edit window opens.
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void insertMarker (juce::ValueTree& newMarker) override;
    void deleteAllMarkers() override;
    void handleMarkerDrag (const juce::Point<int>& position, const juce::ModifierKeys& mods, juce::UndoManager* um) override;
    void newObjectAdded (GenericMarker* marker) override;
    void objectRemoved (GenericMarker* marker) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    bool canMoveMarker (GenericMarker* marker, double time) override;
    void endMarkerDrag (const juce::MouseEvent& event) override;
    void beginMarkerDrag (GenericMarker* marker, float start, float end) override;
    void markerAdded (GenericMarker* marker, bool isNew) override;
    bool canDeleteMarker (GenericMarker* marker) override;
    void markerMoved (const juce::ValueTree& marker, juce::UndoManager* um, float oldStart, float newStart) override;
    void initialiseNewMarker (juce::ValueTree& marker, float time) override;
    void timeSignaturesChanged (juce::ValueTree& tree, juce::UndoManager* um) override;
    // With an edit window to finish it, a new marker is only provisional (not
    // recorded) until its editor commits it as one "Add Time Signature" step.
    GenericMarker* addMarker (int labelIndex, int unused, const juce::ValueTree* source, float time) override;
    MarkerEditControl* CreateMarkerEditor (MarkerTrack* track) override;

    // Ties a marker to the nearest bar line, inserting one when none lies
    // within 0.1 s, and renumbers every marker's bar.
    void placeAtBarLine (juce::ValueTree& marker);
    // The earliest time a marker (or a new one, for nullptr) may start.
    double lowerLimit (GenericMarker* marker) const;

    TimeSignatureDataModel& getTimeSignatures() const { return m_timeSignatures; }

    // Bar-line lookups over a bar list (indices; -1 for none).
    static int barLineAtOrBefore (const BeatTimings& list, double t);
    static int nextBarLine (const BeatTimings& list, int index);
    static int nearestBarLine (const BeatTimings& list, double t);

protected:
    bool& addedBarOnDropForTest() { return m_addedBarOnDrop; }

private:
    bool isUndoingOrRedoing() const;

    int m_savedSnapping = 0;
    TimeSignatureDataModel& m_timeSignatures;
    BeatTimingsPtr m_barsAtPress;
    juce::ValueTree m_markerAtPress { "TimeSigs" };
    int m_indexAtPress = -1;
    bool m_addedBarOnDrop = true;
};
