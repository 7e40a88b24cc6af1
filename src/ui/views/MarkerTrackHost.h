// What the marker tracks need of the application above them beyond the
// waveform view's host: the settings and label sets, the work area's other
// tracks and actions, and the marker edit window, which lives in a layer
// above. Each track receives it when it is made, so none is left without it.
#pragma once

#include "views/WaveformViewHost.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class AppSettings;
class GenericMarker;
class MarkerEditControl;
class MarkerLabelSets;
class MarkerTrack;
class ProgressMonitoredThreadPool;
class WaveformWorkArea;

class MarkerTrackHost : public virtual WaveformViewHost
{
public:
    virtual ~MarkerTrackHost() = default;

    // Each may be null where a host has none (a track shown on its own): the
    // track then runs without settings or label sets.
    virtual AppSettings* settings() = 0;
    virtual MarkerLabelSets* labelSets() = 0;

    // The work area: a dying track, the tracks of each kind (null where there
    // is none), and the waveform view that wheel and pinch gestures go to.
    enum class Sibling { section, subSection, chord, note };
    virtual void markerTrackDeleted (MarkerTrack& track) = 0;
    virtual MarkerTrack* siblingTrack (Sibling which) = 0;
    virtual juce::Component* waveformView() = 0;
    virtual WaveformWorkArea* workArea() = 0;
    // The main component's "Zoom to fit" commands at a time.
    virtual void zoomToFit (juce::CommandID command, double time) = 0;

    // The marker edit control and its window. makeEditControl builds a track's
    // control (the base CreateMarkerEditor; null: the track has no editor);
    // openEditDialog shows a window holding it, filled with the markers (null:
    // the host shows none, and an add is final at once); refreshEditDialog
    // fills an open one again; finishEditDialog marks the control finished and
    // calls its completion callback before the window goes.
    virtual MarkerEditControl* makeEditControl (MarkerTrack& track) = 0;
    virtual bool showsEditDialogs() = 0;
    virtual std::unique_ptr<juce::Component> openEditDialog (MarkerTrack& track, MarkerEditControl* control,
                                                             std::vector<GenericMarker*>& markers, int mode) = 0;
    virtual void refreshEditDialog (juce::Component& window, std::vector<GenericMarker*>& markers, int mode) = 0;
    virtual void finishEditDialog (juce::Component& window) = 0;
};
