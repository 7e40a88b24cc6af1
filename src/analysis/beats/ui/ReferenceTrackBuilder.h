// Builds the track components of the reference tracks (a bar track over the
// reference bars, a marker track over the reference chords or sections) for
// the analysis commands and imports, which live in the layer below.
#pragma once

class BeatsDataModel;
class TransportModel;
class ViewAreaDataModel;

class ReferenceTrackBuilder
{
public:
    // Fills the builders of Analyzers::host(); the models must outlive them.
    static void install (ViewAreaDataModel& viewArea, TransportModel& transport, BeatsDataModel& songBars);
};
