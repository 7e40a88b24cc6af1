// Reads tags, covers and cover colours of playlist songs on the time-slice
// thread, one file per slice; the owner collects the results on the message thread.
#pragma once

#include "library/MusicTrackInfo.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

struct MusicTrackInfoRequest
{
    juce::String file;
    int32_t level = 2; // above 1: prepare images and colours too
    // The request's own completion, told the result on the message thread.
    std::function<void (std::shared_ptr<MusicTrackInfo>)> callback;
};

struct MusicTrackInfoResult
{
    std::shared_ptr<MusicTrackInfo> info;
    std::function<void (std::shared_ptr<MusicTrackInfo>)> callback;
};

class MusicTrackInfoReader : public juce::ChangeBroadcaster,
                             public juce::TimeSliceClient
{
public:
    explicit MusicTrackInfoReader (juce::TimeSliceThread& thread);
    ~MusicTrackInfoReader() override;

    // Message thread. Registers with the thread when the queue was empty.
    void addRequest (const juce::String& file, int level, std::function<void (std::shared_ptr<MusicTrackInfo>)> callback);

    // Message thread: takes every finished record at once.
    std::vector<MusicTrackInfoResult> takeResults();

    int useTimeSlice() override;

    juce::TimeSliceThread& getThread() const { return thread; }

    // Reads one file as a slice does, without the queue (the folder resolved,
    // the title defaulted, images and colours prepared when level > 1).
    static std::shared_ptr<MusicTrackInfo> readTrackInfo (const juce::String& file, int level);

    // The colours of a song without a usable cover.
    static std::array<juce::Colour, 5> noCoverColours();

private:
    std::vector<MusicTrackInfoRequest> requests;
    std::vector<MusicTrackInfoResult> results;
    juce::CriticalSection requestLock;
    juce::CriticalSection resultLock;
    juce::TimeSliceThread& thread;

    JUCE_DECLARE_NON_COPYABLE (MusicTrackInfoReader)
};
