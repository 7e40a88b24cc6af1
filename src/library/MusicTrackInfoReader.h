// Reads tags and cover art of playlist entries on the time-slice thread.
// STAND-IN: keeps the thread it is given and reads nothing yet.
#pragma once

#include <JuceHeader.h>

class MusicTrackInfoReader : public juce::ChangeBroadcaster,
                             public juce::TimeSliceClient
{
public:
    explicit MusicTrackInfoReader (juce::TimeSliceThread& thread) : m_thread (thread) {}

    // Nothing to read yet: ask for the next slice much later.
    int useTimeSlice() override { return 1000; }

    juce::TimeSliceThread& getThread() const { return m_thread; }

private:
    juce::TimeSliceThread& m_thread;
};
