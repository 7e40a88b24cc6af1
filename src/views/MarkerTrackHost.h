// What the marker tracks need of the application above them: the command
// manager, the job pool, the transport and bar models, and the work area's and
// main component's actions. The application fills it at start-up and clears
// it at shut-down; tests fill their own. An empty action means that part of
// the application is not there.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class AppSettings;
class BeatsDataModel;
class GenericMarker;
class MarkerEditControl;
class MarkerTrack;
class ProgressMonitoredThreadPool;
class TransportModel;

struct MarkerTrackHost
{
    juce::ApplicationCommandManager* commandManager = nullptr;
    ProgressMonitoredThreadPool* pool = nullptr;
    TransportModel* transport = nullptr;   // "Transport"
    BeatsDataModel* bars = nullptr;        // "Bars"
    AppSettings* settings = nullptr;

    // The work area: a dying track, its section, chord, note and sub-section tracks,
    // and the waveform view that wheel and pinch gestures go to.
    std::function<void (MarkerTrack*)> trackDeleted;
    std::function<MarkerTrack*()> sectionTrack;
    std::function<MarkerTrack*()> chordTrack;
    std::function<MarkerTrack*()> noteTrack;
    std::function<MarkerTrack*()> subSectionTrack;
    std::function<juce::Component*()> waveformView;

    // The main component's "Zoom to fit" commands at a time.
    std::function<void (juce::CommandID, double)> zoomToFit;

    // The marker edit control and its window, which live in the layer above.
    // makeEditControl builds a track's control (the base CreateMarkerEditor);
    // openEditDialog shows a window holding it, filled with the markers;
    // refreshEditDialog fills an open one again; finishEditDialog marks the
    // control finished and calls its completion callback before the window goes.
    std::function<MarkerEditControl* (MarkerTrack&)> makeEditControl;
    std::function<std::unique_ptr<juce::Component> (MarkerTrack&, MarkerEditControl*, std::vector<GenericMarker*>&, int)> openEditDialog;
    std::function<void (juce::Component&, std::vector<GenericMarker*>&, int)> refreshEditDialog;
    std::function<void (juce::Component&)> finishEditDialog;

    static MarkerTrackHost& get();
    void commandStatusChanged() const
    {
        if (commandManager != nullptr)
            commandManager->commandStatusChanged();
    }
};
