// What the work area needs of the application above it beyond what its bar and
// marker tracks need: the main component as command target, the open song's
// stem state, the control bar's viewer buttons, chord simplification, and the
// marker tracks of the kinds that live in the layers above. The work area
// receives it when it is made, so none is left without it.
#pragma once

#include "views/BarTrackHost.h"
#include "views/WorkAreaTrackFactory.h"

#include <JuceHeader.h>
#include <memory>

class MarkerTrack;

class WorkAreaHost : public BarTrackHost
{
public:
    // The main component, which becomes the first command target when the active track dies.
    virtual juce::ApplicationCommandTarget* mainCommandTarget() = 0;
    // True while an open song is marked "externalStem".
    virtual bool songHasExternalStem() = 0;
    // The control bar's waveform and stems buttons: which is on, and whether the waveform one is enabled.
    virtual void showViewerButtons (int viewer, bool waveformAllowed) = 0;
    // Chord simplification of the chord track (undoable, all chords or the selected ones).
    virtual void simplifyChordTrack (MarkerTrack& chordTrack, bool undoable, bool allChords) = 0;
    // The track of a kind (the values' host is this one); null: a plain marker track with the kind's values.
    virtual std::unique_ptr<MarkerTrack> makeTrack (const WorkAreaTrackFactory::Values& values) = 0;
};
