// What the control bar, the tools panel and the piano bar need of the
// application beyond the views' host: its floating tool window, the audio
// settings window and the work area's time-signature editor. The application implements it and hands
// it to each panel it makes.
#pragma once

#include "views/WaveformViewHost.h"

#include <JuceHeader.h>

class PracticeHost : public virtual WaveformViewHost
{
public:
    virtual ~PracticeHost() = default;

    // Shows content (handed over) in the application's floating tool window
    // at position (screen coordinates).
    virtual void showToolWindow (juce::Component* content, const juce::String& title, juce::Point<int> position) = 0;
    // Opens the audio and MIDI device settings with a window title.
    virtual void showAudioSettings (const juce::String& title) = 0;
    // Selects the time signature in force at time on its track, for editing.
    virtual void editTimeSignatureAt (double time) = 0;
};
