#include "support/AllocationCounter.h"
#include "support/AudioTestSupport.h"

#include "audio/DspCommunicator.h"
#include "rt/SpeexResamplingSource.h"
#include "rt/MetronomeAudioSource.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"

#include <gtest/gtest.h>
#include <thread>

using audiotest::SignalSource;

namespace
{
    // A block as the device asks for it, after the time between two device
    // blocks in which the processor's worker renders ahead.
    void playBlock (DspProcessor& processor, juce::AudioSource& device, juce::AudioBuffer<float>& block, int n)
    {
        processor.waitForRendering();
        block.clear();
        alloccount::ScopedAudioThread audio;
        device.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
    }

    std::shared_ptr<ProgressableMemoryAudioSource> memoryTrack (double frequency, int length)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("stem", 2, length, 44100.0);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                b->buffer.setSample (ch, i, 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / 44100.0));
        b->numSamplesLoaded = length;
        return std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    }
}

// After warm-up, the audio thread's work allocates and frees nothing: not for
// commands, jumps, loops, preview wraps, speed and pitch changes, bar lists,
// time-signature tables, a new source, or entering and leaving the bypass of
// normal speed and pitch.
TEST (RealTimeSafety, TheAudioThreadNeitherAllocatesNorFreesAfterWarmUp)
{
    constexpr int blockSize = 512;
    MetronomeAudioSource metronome;
    metronome.changeSettings ([&] (auto& s)
    {
        s.enabled = true;
        s.subdivisions = 2;
        s.subdivisionNote = 13;
    });

    DspProcessor processor;
    processor.setMetronome (&metronome);
    DspCommunicator communicator (processor);
    processor.prepareToPlay (blockSize, 44100.0);

    auto song = SignalSource::sine (330.0, 0.4f, 44100 * 60);
    auto bars = [] (int barLength)
    {
        BeatTimings b;
        for (int i = 0; i < 40; ++i)
            b.push_back ({ (float) (i * barLength) / 44100.0f, i, 1, i * barLength });
        return std::make_shared<const BeatTimings> (std::move (b));
    };

    std::map<int, std::vector<DspCommand::Ptr>> script;
    auto at = [&script] (int block, DspCommand::Ptr c) { script[block].push_back (std::move (c)); };
    at (0, DspCommand::makeSource (song));
    at (0, DspCommand::makeValue (DspCommand::PlayState, 1.0f));
    at (0, DspCommand::makeMetronomeBars (bars (88200)));
    at (0, DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (TimeSignatureTable { { 0.0, 4, 4, 1, false } })));
    at (10, DspCommand::makeValue (DspCommand::Speed, 0.75f));
    // Rubber Band's resampler makes a table the first time it meets a pitch ratio.
    at (20, DspCommand::makeValue (DspCommand::PitchScale, 1.05f));
    at (30, DspCommand::makeValue (DspCommand::PitchScale, 1.0f));

    // Everything below happens after the counter is armed.
    at (60, DspCommand::makeValue (DspCommand::Speed, 1.5f));
    at (70, DspCommand::makeValue (DspCommand::Speed, 0.5f));

    at (80, DspCommand::makeValue (DspCommand::PlayheadJump, 3.0f, 1.0f));
    at (120, DspCommand::makeValue (DspCommand::PlayheadJump, 5.0f));
    at (125, DspCommand::makeValue (DspCommand::LoopRegion, 5.0f, 6.0f));
    at (125, DspCommand::makeValue (DspCommand::LoopInnerRegion, 5.2f, 5.8f));
    at (125, DspCommand::makeValue (DspCommand::Looping, 1.0f));
    at (150, DspCommand::makeMetronomeBars (bars (66150)));
    at (151, DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (TimeSignatureTable { { 0.0, 3, 4, 1, false } })));
    at (160, DspCommand::makeValue (DspCommand::Pan, -0.3f));
    at (165, DspCommand::makeValue (DspCommand::MasterVolume, 0.5f));
    at (170, DspCommand::makeReset());
    at (180, DspCommand::makeSource (SignalSource::sine (550.0, 0.4f, 44100 * 60)));
    at (190, DspCommand::makeValue (DspCommand::PlayState, 2.0f));
    at (200, DspCommand::makeValue (DspCommand::PlayState, 1.0f));
    at (200, DspCommand::makeValue (DspCommand::Looping, 0.0f));
    at (210, DspCommand::makeSource ({}));
    at (215, DspCommand::makeSource (song));
    // Into the bypass of normal speed and pitch, out of it, and in again.
    at (225, DspCommand::makeValue (DspCommand::Speed, 1.0f));
    at (240, DspCommand::makeValue (DspCommand::Speed, 0.9f));
    at (250, DspCommand::makeValue (DspCommand::Speed, 1.0f));

    juce::AudioBuffer<float> block (2, blockSize);
    std::size_t allocations = 0, frees = 0;
    for (int b = 0; b < 260; ++b)
    {
        if (auto it = script.find (b); it != script.end())
        {
            for (auto& c : it->second)
                communicator.postCommand (std::move (c));
            it->second.clear();
        }

        if (b == 50)
            alloccount::resetCounts();

        playBlock (processor, processor, block, blockSize);

        if (b >= 50)
        {
            allocations = alloccount::allocations();
            frees = alloccount::frees();
        }
        communicator.timerCallback();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (frees, 0u);
    EXPECT_GT (processor.getPosition(), 0);
}

// Every speed and pitch the controls allow (speeds 0.1 to 2, shifts of three
// octaves and eleven semitones either way), the song or one to eight stems,
// device blocks from 64 to 4096 samples, at the song's rate and through the
// resampler: once the processor is prepared and playing, the audio thread
// allocates and frees nothing, and what it plays is the song, without a gap.
TEST (RealTimeSafety, NoSpeedPitchStemCountOrBlockSizeAllocatesOnTheAudioThread)
{
    const float speeds[] = { 0.1f, 0.75f, 1.0f, 1.5f, 2.0f };
    // Three octaves, eleven semitones and 50 cents down; the same and 49 cents up.
    const float lowest = std::pow (2.0f, -(3.0f * 1200.0f + 1150.0f) / 1200.0f);
    const float highest = std::pow (2.0f, (3.0f * 1200.0f + 1149.0f) / 1200.0f);
    const float pitches[] = { lowest, std::pow (2.0f, -5.0f / 12.0f), 1.0f, std::pow (2.0f, 7.0f / 12.0f), highest };

    struct Device { double rate; int block; int stems; bool sweep; };
    const Device devices[] = {
        { 44100.0, 512, 0, true },     // every speed with every pitch
        { 48000.0, 512, 1, false },    // behind the resampler: blocks of 470 and 471
        { 44100.0, 64, 4, false },
        { 48000.0, 4096, 8, false },
    };

    const int length = 44100 * 120;
    auto song = SignalSource::sine (330.0, 0.4f, length);
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> stems;
    for (int i = 0; i < 8; ++i)
        stems.push_back (memoryTrack (220.0 * (i + 1), length));

    for (const auto& d : devices)
    {
        SCOPED_TRACE (juce::String (d.rate) + " Hz, " + juce::String (d.block) + " samples, " + juce::String (d.stems) + " stems");
        DspProcessor processor;
        MetronomeAudioSource metronome;
        metronome.changeSettings ([] (auto& s) { s.enabled = true; s.subdivisions = 4; });
        processor.setMetronome (&metronome);
        DspCommunicator communicator (processor);
        SpeexResamplingSource resampler (&processor, false, 2, 44100, (int) d.rate);
        juce::AudioSource& device = d.rate == 44100.0 ? (juce::AudioSource&) processor : resampler;
        device.prepareToPlay (d.block, d.rate);

        std::shared_ptr<juce::PositionableAudioSource> source = song;
        if (d.stems > 0)
        {
            auto mixer = std::make_shared<MultiMixer> (44100.0);
            mixer->setTracks ({ stems.begin(), stems.begin() + d.stems }, std::vector<int> ((size_t) d.stems, 2));
            mixer->prepareToPlay (d.block, 44100.0);
            source = mixer;
        }
        BeatTimings bars;
        for (int i = 0; i < 200; ++i)
            bars.push_back ({ (float) i * 0.5f, i, 1, i * 22050 });
        communicator.postCommand (DspCommand::makeSource (source));
        communicator.postCommand (DspCommand::makeMetronomeBars (std::make_shared<const BeatTimings> (std::move (bars))));
        communicator.postCommand (DspCommand::makeValue (DspCommand::PlayState, 1.0f));

        juce::AudioBuffer<float> block (2, d.block);
        for (int b = 0; b < 4; ++b)
            playBlock (processor, device, block, d.block);  // the first blocks take the commands

        std::vector<std::pair<float, float>> settings;
        for (float speed : speeds)
            for (float pitch : pitches)
                if (d.sweep || speed == pitch || (speed == 0.75f && pitch > 1.0f) || (speed == 2.0f && pitch == lowest))
                    settings.push_back ({ speed, pitch });

        alloccount::resetCounts();
        const auto gapsBefore = processor.getUnderrunSamples();
        float quietest = 1.0f;
        for (auto [speed, pitch] : settings)
        {
            communicator.postCommand (DspCommand::makeValue (DspCommand::Speed, speed));
            communicator.postCommand (DspCommand::makeValue (DspCommand::PitchScale, pitch));
            // Past what was rendered before the change, then a while of it.
            const int blocks = (processor.getRenderAheadTarget() + 2 * DspProcessor::chunkLength + 2048) / d.block + 2;
            for (int b = 0; b < blocks; ++b)
            {
                playBlock (processor, device, block, d.block);
                communicator.timerCallback();
            }
            quietest = std::min (quietest, block.getMagnitude (0, 0, d.block));
        }
        EXPECT_EQ (alloccount::allocations(), 0u);
        EXPECT_EQ (alloccount::frees(), 0u);
        EXPECT_EQ (processor.getUnderrunSamples(), gapsBefore);
        EXPECT_GT (quietest, 0.001f);  // every setting was heard
    }
}

// Playing fast, the processor reads up to two blocks of its source at once;
// the stem mixer has room for that from prepareToPlay on.
TEST (RealTimeSafety, TheStemMixerReadsUpToTwoBlocksWithoutAllocating)
{
    ReferenceCountedBuffer::Ptr song = new ReferenceCountedBuffer ("song", 2, 44100, 44100.0);
    song->buffer.clear();
    song->numSamplesLoaded = 44100;
    MultiMixer mixer (44100.0);
    mixer.setTracks ({ std::make_shared<ProgressableMemoryAudioSource> (song, 0.0) }, { 2 });
    mixer.prepareToPlay (512, 44100.0);

    juce::AudioBuffer<float> out (2, 1024);
    alloccount::resetCounts();
    for (int n : { 512, 768, 1024, 300 })
    {
        alloccount::ScopedAudioThread audio;
        mixer.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, n));
    }
    EXPECT_EQ (alloccount::allocations(), 0u);
    EXPECT_EQ (alloccount::frees(), 0u);
}

// The stem mixer takes new track sets and the metronome new settings while
// playing, and the audio thread neither allocates nor frees for them: the
// publisher builds each snapshot and frees the one it replaces.
TEST (RealTimeSafety, MixerAndMetronomeSnapshotsArriveWithoutAllocating)
{
    auto track = [] (float value)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("stem", 2, 44100 * 4, 44100.0);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b->buffer.getWritePointer (ch), value, b->buffer.getNumSamples());
        b->numSamplesLoaded = b->buffer.getNumSamples();
        return std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    };
    MultiMixer mixer (44100.0);
    mixer.setTracks ({ track (0.1f), track (0.2f) }, { 2, 2 });
    mixer.prepareToPlay (512, 44100.0);

    MetronomeAudioSource metronome;
    metronome.prepareToPlay (512, 44100.0);
    BeatTimings bars;
    for (int i = 0; i < 20; ++i)
        bars.push_back ({ (float) i * 0.5f, i, 1, i * 22050 });
    BeatTimingsPtr list = std::make_shared<const BeatTimings> (std::move (bars));
    metronome.swapBarTimings (list);
    metronome.changeSettings ([] (auto& s) { s.enabled = true; });

    juce::AudioBuffer<float> out (2, 512);
    auto renderBlock = [&] (int position)
    {
        alloccount::ScopedAudioThread audio;
        mixer.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
        metronome.render (juce::AudioSourceChannelInfo (&out, 0, 512), position, 1.0);
    };
    for (int b = 0; b < 8; ++b)
        renderBlock (b * 512);  // warm-up: voices and buffers settle

    alloccount::resetCounts();
    for (int b = 8; b < 160; ++b)
    {
        if (b % 10 == 0)
        {
            const juce::ScopedLock sl (mixer.lock);
            mixer.sources[1] = track (0.3f + (float) b * 0.001f);
            mixer.sources[1]->prepareToPlay (512, 44100.0);
            mixer.publishTracks();
        }
        if (b % 7 == 0)
            metronome.changeSettings ([b] (auto& s)
            {
                s.subdivisions = 1 + b % 4;
                s.volume = 0.5f + (float) (b % 3) * 0.25f;
                s.barNote = 1 + b % 14;
            });
        if (b % 5 == 0)
            mixer.setTrackGain (b % 2, 0.5f);
        renderBlock (b * 512);
    }
    EXPECT_EQ (alloccount::allocations(), 0u);
    EXPECT_EQ (alloccount::frees(), 0u);
}

// A block never sees half of a settings change: two records that differ in
// every field alternate, and each read on the audio thread is one of them.
TEST (RealTimeSafety, MetronomeSettingsAreReadWhole)
{
    MetronomeAudioSource metronome;
    MetronomeAudioSource::Settings a, b;
    a.enabled = true;  a.countIn = false; a.volume = 0.5f; a.leftGain = 0.25f; a.rightGain = 0.75f;
    a.beatsPerBar = 3; a.beatUnit = 4;     a.bpm = 60.0f;  a.subdivisions = 1;  a.barNote = 1;
    a.beatNote = 2;    a.subdivisionNote = 3;
    b.enabled = false; b.countIn = true;  b.volume = 1.5f; b.leftGain = 0.5f;  b.rightGain = 0.1f;
    b.beatsPerBar = 7; b.beatUnit = 8;    b.bpm = 180.0f; b.subdivisions = 4;  b.barNote = 9;
    b.beatNote = 10;   b.subdivisionNote = 11;
    auto same = [] (const MetronomeAudioSource::Settings& x, const MetronomeAudioSource::Settings& y)
    {
        return x.enabled == y.enabled && x.countIn == y.countIn && x.volume == y.volume && x.leftGain == y.leftGain
            && x.rightGain == y.rightGain && x.beatsPerBar == y.beatsPerBar && x.beatUnit == y.beatUnit
            && x.bpm == y.bpm && x.subdivisions == y.subdivisions && x.barNote == y.barNote
            && x.beatNote == y.beatNote && x.subdivisionNote == y.subdivisionNote;
    };
    metronome.setSettings (a);

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, torn { 0 };
    alloccount::resetCounts();
    std::thread audio ([&] {
        alloccount::ScopedAudioThread flag;
        while (! stop)
        {
            const auto& s = metronome.readSettings();
            if (! same (s, a) && ! same (s, b))
                ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 20000 || reads < 20000; ++i)
        metronome.setSettings (i % 2 == 0 ? b : a);
    stop = true;
    audio.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (alloccount::allocations(), 0u);
}

namespace
{
    // Keeps the compiler from pairing away the allocations below.
    void* volatile sink = nullptr;
}

// The counter itself notices allocations on a flagged thread only.
TEST (RealTimeSafety, CounterSeesOnlyFlaggedThreads)
{
    alloccount::resetCounts();
    sink = new int (1);
    delete static_cast<int*> (sink);
    EXPECT_EQ (alloccount::allocations(), 0u);
    {
        alloccount::ScopedAudioThread audio;
        sink = new int (2);
        delete static_cast<int*> (sink);
        sink = std::malloc (16);
        std::free (sink);
    }
    EXPECT_EQ (alloccount::allocations(), 2u);
    EXPECT_EQ (alloccount::frees(), 2u);
}
