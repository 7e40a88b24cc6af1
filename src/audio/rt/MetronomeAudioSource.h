// The metronome's clicks, rendered on the audio thread: in bar mode on the
// song's bar lines, beats and subdivisions at any speed; in count-in mode
// free-running at its own tempo, reporting each tick to the message thread.
#pragma once

#include <JuceHeader.h>

#include "audio/rt/DspCommand.h"
#include "document/core/BeatTimings.h"

#include <atomic>
#include <functional>
#include <memory>

class MetronomeAudioSource : public juce::AudioSource, private juce::Timer
{
public:
    struct ClickSound
    {
        const char* name;
        int note;
        const char* resource;  // embedded WAV recording
    };
    static const std::array<ClickSound, 14> clickSounds;

    MetronomeAudioSource();
    ~MetronomeAudioSource() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override {}

    // Audio thread: adds this chunk's clicks into the info's buffer; songPosition
    // is the song sample at the chunk's first sample.
    void render (const juce::AudioSourceChannelInfo& info, int songPosition, double speed);

    // Audio thread, from the processor's command handling. The previous list
    // or table is handed back through the argument so that it is released on
    // the message thread with the spent command.
    void swapBarTimings (BeatTimingsPtr& bars);
    void swapTimeSignatures (std::unique_ptr<TimeSignatureTable>& table);

    // Message thread: the count-in tick receiver (empty function removes it).
    void setTickCallback (std::function<void (int)> callback);

    std::atomic<bool> enabled { false };
    std::atomic<bool> countIn { false };
    std::atomic<float> volume { 1.0f };
    std::atomic<float> leftGain { 1.0f };
    std::atomic<float> rightGain { 1.0f };
    std::atomic<int> beatsPerBar { 4 };
    std::atomic<int> beatUnit { 4 };
    std::atomic<float> bpm { 110.0f };
    std::atomic<int> subdivisions { 2 };
    std::atomic<int> barNote { 1 };
    std::atomic<int> beatNote { 2 };
    std::atomic<int> subdivisionNote { 0 };

    // Written by the message thread when the controller enters count-in.
    std::atomic<int> countInPhase { 0 };

private:
    void timerCallback() override;
    void renderChunk (const juce::AudioSourceChannelInfo& info, int songPosition, double speed);
    void addNote (int note, int offset);
    int beatsPerBarAt (double time) const;
    void notifyFgThread (int tick);

    BeatTimingsPtr barTimings;
    std::unique_ptr<TimeSignatureTable> timeSignatures;
    size_t currentBar = 0;
    int lastSongPosition = -1;
    double sampleRate = 44100.0;

    juce::AudioBuffer<float> renderBuffer;
    juce::Synthesiser synth;

    // This chunk's note-ons (sample offset, note), in a fixed array.
    struct NoteOn
    {
        int offset;
        int note;
    };
    std::array<NoteOn, 256> events {};
    int numEvents = 0;
    juce::MidiBuffer noEvents;

    // Count-in ticks travel to the message thread through this FIFO, polled
    // by a timer while a tick callback is installed; the audio thread posts
    // no messages.
    std::function<void (int)> tickCallback;
    std::atomic<bool> hasTickCallback { false };
    juce::AbstractFifo tickFifo { 256 };
    std::array<int, 256> tickSlots {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeAudioSource)
};
