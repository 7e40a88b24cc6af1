// What the work area needs of the application above it: the main component
// as command target, the open song's undo manager and stem state, the control
// bar's viewer buttons and the label-colour sets. The application fills it
// before the main window is made and clears it at shut-down; tests fill their
// own. An empty action means that part of the application is not there.
#pragma once

#include <JuceHeader.h>
#include <functional>

class MarkerLabelSets;
class MarkerTrack;

struct WorkAreaHost
{
    MarkerLabelSets* labelSets = nullptr;

    // The main component, which becomes the first command target when the active track dies.
    std::function<juce::ApplicationCommandTarget*()> mainCommandTarget;
    // The open song's undo manager; null without a song or while shutting down.
    std::function<juce::UndoManager*()> songUndoManager;
    // True while an open song is marked "externalStem".
    std::function<bool()> songHasExternalStem;
    // The control bar's waveform and stems buttons: which is on, and whether the waveform one is enabled.
    std::function<void (int viewer, bool waveformAllowed)> showViewerButtons;
    // Chord simplification of the chord track (undoable, all chords or the selected ones).
    std::function<void (MarkerTrack& chordTrack, bool undoable, bool allChords)> simplifyChords;

    static WorkAreaHost& get();
};
