// Builds the track components of the reference tracks (a bar track over the
// reference bars, a marker track over the reference chords or sections) for
// the analysis commands and imports, which live in the layer below. A marker
// track follows its reference model: an analysis that replaces the model's
// markers shows them.
#pragma once

class AnalysisHost;
class BarReferenceMarkerTrack;
class BarTrackHost;
class BeatsDataModel;
class ChordReferenceMarkerTrack;
class ExtraSectionMarkerTrack;
class TransportModel;
class ViewAreaDataModel;

class ReferenceTrackBuilder
{
public:
    // The models and the hosts must outlive the builder and the tracks it builds;
    // barTrackHost is the tracks' host (the marker tracks' too).
    ReferenceTrackBuilder (ViewAreaDataModel& view, TransportModel& transportModel, BeatsDataModel& bars,
                           AnalysisHost& analysisHost, BarTrackHost& trackHost)
        : viewArea (view), transport (transportModel), songBars (bars), host (analysisHost), barTrackHost (trackHost)
    {
    }

    void makeBarTrack (BarReferenceMarkerTrack& reference);
    void makeChordTrack (ChordReferenceMarkerTrack& reference);
    void makeSectionTrack (ExtraSectionMarkerTrack& reference);

private:
    ViewAreaDataModel& viewArea;
    TransportModel& transport;
    BeatsDataModel& songBars;
    AnalysisHost& host;
    BarTrackHost& barTrackHost;
};
