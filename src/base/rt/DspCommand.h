// A change that playback must see, carried from the message thread to the
// audio thread through the processor's command queue and back for release.
#pragma once

#include <JuceHeader.h>

#include "core/BeatTimings.h"
#include "core/TimeSignature.h"

#include <memory>
#include <vector>

// The time signatures in force, in time order, as the metronome reads them.
using TimeSignatureTable = std::vector<TimeSignature>;

class DspCommand : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<DspCommand>;

    enum Category
    {
        SetSource = 0,
        SetValue = 2,
        Reset = 3
    };

    enum Kind
    {
        SongVolume = 1,
        MasterVolume = 2,
        Speed = 3,
        PitchScale = 4,
        PlayheadJump = 6,
        Pan = 7,
        PlayState = 9,
        Looping = 10,
        LoopRegion = 11,
        LoopInnerRegion = 12,
        LoopCounter = 14,
        MetronomeBars = 15,
        TimeSignatures = 16,
        SongMuted = 18,
        // value: speed, value2: pitch ratio of the next loop pass from its
        // first sample (0 keeps that setting; both 0 drop the plan).
        NextPass = 19
    };

    DspCommand (int category, int kind = 0, float value = 0.0f, float value2 = 0.0f);
    ~DspCommand() override;

    static Ptr makeValue (int kind, float value, float value2 = 0.0f);
    static Ptr makeSource (std::shared_ptr<juce::PositionableAudioSource> source);
    static Ptr makeReset();
    static Ptr makeMetronomeBars (BeatTimingsPtr bars);
    static Ptr makeTimeSignatures (std::unique_ptr<TimeSignatureTable> table);

    int category = 0;
    int kind = 0;
    float value = 0.0f;
    float value2 = 0.0f;
    bool processed = false;

    // The processor swaps the payloads it replaces into these fields, so the
    // old source, bar list or table is released with the command on the
    // message thread rather than on the audio thread.
    std::shared_ptr<juce::PositionableAudioSource> source;
    BeatTimingsPtr barTimings;
    std::unique_ptr<TimeSignatureTable> timeSignatures;

    JUCE_DECLARE_NON_COPYABLE (DspCommand)
};
