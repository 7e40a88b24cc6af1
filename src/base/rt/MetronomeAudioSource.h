// The metronome's clicks, rendered on the audio thread: in bar mode on the
// song's bar lines, beats and subdivisions at any speed; in count-in mode
// free-running at its own tempo, reporting each tick to the message thread.
#pragma once

#include <JuceHeader.h>

#include "rt/DspCommand.h"
#include "rt/SettingsHandover.h"
#include "core/BeatTimings.h"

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

    // Settings that change together travel to the audio thread as one record,
    // so a block never clicks with a mix of old and new values.
    struct Settings
    {
        bool enabled = false;
        bool countIn = false;
        float volume = 1.0f;
        float leftGain = 1.0f;
        float rightGain = 1.0f;
        int beatsPerBar = 4;
        int beatUnit = 4;
        float bpm = 110.0f;
        int subdivisions = 2;
        int barNote = 1;
        int beatNote = 2;
        int subdivisionNote = 0;
    };

    // The volume's range; a higher one plays as the highest.
    static constexpr float maximumVolume = 2.0f;
    // The highest peak a click reaches on the output (-1 dBFS), at the
    // highest volume panned fully to one side.
    static constexpr float headroomPeak = 0.89f;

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

    // Message thread: the settings last handed over, and a change of them
    // handed to the audio thread as one record.
    const Settings& getSettings() const noexcept { return settings.written(); }
    void setSettings (const Settings& newSettings) noexcept { settings.write (newSettings); }
    template <typename Edit>
    void changeSettings (Edit&& edit)
    {
        auto s = getSettings();
        edit (s);
        setSettings (s);
    }

    // Audio thread: the newest settings, unchanged until the next call.
    const Settings& readSettings() noexcept { return settings.read(); }

    // Written by the message thread when the controller enters count-in.
    std::atomic<int> countInPhase { 0 };

private:
    void timerCallback() override;
    void renderChunk (const juce::AudioSourceChannelInfo& info, int songPosition, double speed, const Settings& s);
    void addNote (int note, int offset);
    int beatsPerBarAt (double time) const;
    void notifyFgThread (int tick);

    SettingsHandover<Settings> settings;
    BeatTimingsPtr barTimings;
    std::unique_ptr<TimeSignatureTable> timeSignatures;
    size_t currentBar = 0;
    int lastSongPosition = -1;
    double sampleRate = 44100.0;
    // Scales the recordings so that the clicks keep their headroom.
    float clickLevel = 1.0f;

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
