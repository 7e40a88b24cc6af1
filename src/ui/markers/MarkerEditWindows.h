// The marker edit panel in its window, and the label-colour set editor, as the
// marker tracks' host opens them: the application's host and the tests' call
// these for the marker tracks' edit actions.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class GenericMarker;
class MarkerEditControl;
class MarkerLabelSet;
class MarkerTrack;
class MarkerTrackHost;

class MarkerEditWindows
{
public:
    // A track's edit control (the base CreateMarkerEditor).
    static MarkerEditControl* makeEditControl (MarkerTrack& track);
    // A window holding the control, filled with the markers; it remembers its
    // place in the settings of the track's host.
    static std::unique_ptr<juce::Component> openEditDialog (MarkerTrack& track, MarkerEditControl* control,
                                                            std::vector<GenericMarker*>& markers, int mode);
    static void refreshEditDialog (juce::Component& window, std::vector<GenericMarker*>& markers, int mode);
    // Marks the control finished and calls its completion callback before the window goes.
    static void finishEditDialog (juce::Component& window);

    // The label-colour set editor: title, the set, the track or null, the
    // parent, the apply-toggle text (empty: the editor's own), a close callback
    // (result, apply toggle, set) or none, and the preset sub-folder.
    using LabelSetClosed = std::function<void (int, bool, std::shared_ptr<MarkerLabelSet>)>;
    static void showLabelSetEditor (MarkerTrackHost& host, const juce::String& title, std::shared_ptr<MarkerLabelSet> set,
                                    juce::Component* track, juce::Component* centreAround, const juce::String& toggleText,
                                    LabelSetClosed onClose, const juce::String& presetFolder);

    // Makes the panel's close take the track's edit window down once the close
    // sequence has returned (the panel may be on the stack of its own handler).
    static void closeWindowOnClose (MarkerEditControl& control, MarkerTrack& track);
};
