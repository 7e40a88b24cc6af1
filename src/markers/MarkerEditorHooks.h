// Plugs the marker edit panel and its window into the marker tracks' edit
// hooks, and the label-colour set editor into the track headers' hook.
// The application installs them at start-up.
#pragma once

#include <JuceHeader.h>
#include <functional>

class MarkerEditControl;
class MarkerTrack;
class WaveformWorkArea;

class MarkerEditorHooks
{
public:
    // workArea: the application's work area, or null when it has none.
    static void install (std::function<WaveformWorkArea*()> workArea);
    static void uninstall();

    // The work area whose headers "refresh all tracks" asks; null when none.
    static WaveformWorkArea* getWorkArea();

    // Makes the panel's close take the track's edit window down once the close
    // sequence has returned (the panel may be on the stack of its own handler).
    static void closeWindowOnClose (MarkerEditControl& control, MarkerTrack& track);
};
