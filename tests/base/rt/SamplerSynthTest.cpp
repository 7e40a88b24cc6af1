/*
 * Plays synthetic samples through the sampler voice, the sampler sound and the synth, so the
 * expected output can be worked out by hand. A ramp makes the output show the read position, while
 * a constant leaves just envelope and gain visible. Some checks call the voice directly; others
 * send MIDI through a synthesiser. The playback rate is set before a note starts, since the pitch
 * ratio depends on it.
 */
#include "rt/TfSynth.h"
#include "rt/TovoSamplerSound.h"
#include "rt/TovoSamplerVoice.h"
#include <gtest/gtest.h>

namespace
{
    // Sample i has value i (so the read position shows in the output), plus 4 guard samples.
    juce::SynthesiserSound::Ptr rampSound (int channels, int length, double rate, juce::ADSR::Parameters p = { 0, 0, 1, 0 })
    {
        // The ramp runs on through the four extra samples, so a read that interpolates past the
        // last counted sample still meets the same slope.
        auto data = std::make_shared<juce::AudioBuffer<float>> (channels, length + 4);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length + 4; ++i)
                data->setSample (ch, i, (float) i * (ch == 0 ? 1.0f : 2.0f));
        juce::BigInteger notes;
        notes.setRange (0, 128, true);
        return new TovoSamplerSound ("ramp", data, rate, notes, 60, p);
    }
}

TEST (TovoSamplerVoice, PitchRatioFollowsNoteAndWheel)
{
    auto sound = rampSound (1, 1000, 44100.0);
    TovoSamplerVoice v;
    v.setCurrentPlaybackSampleRate (44100.0);
    struct Case { int note, wheel; double ratio; };
    // The ratio is 2 to the power of semitones / 12, counted from root note 60. The wheel rests at
    // 8192, and 12288 is half way up, worth one semitone: note 72 gives 12 + 1 = 13. Note 48 with
    // 4096 gives -12 - 1 = -13.
    for (auto c : { Case { 72, 8192, 2.0 }, Case { 60, 8192, 1.0 }, Case { 72, 12288, std::pow (2.0, 13.0 / 12.0) },
                    Case { 48, 4096, std::pow (2.0, -13.0 / 12.0) } })
    {
        v.startNote (c.note, 1.0f, sound.get(), c.wheel);
        EXPECT_NEAR (v.pitchRatio, c.ratio, 1e-5) << c.note << " " << c.wheel;
    }
    v.startNote (60, 1.0f, sound.get(), 8192);
    v.pitchWheelMoved (12288);
    EXPECT_NEAR (v.pitchRatio, std::pow (2.0, 1.0 / 12.0), 1e-5);

    // Sound at 44100 played at 22050 must step two source samples per output sample, even at the
    // root note.
    v.setCurrentPlaybackSampleRate (22050.0);
    v.startNote (60, 1.0f, sound.get(), 8192);
    EXPECT_NEAR (v.pitchRatio, 2.0, 1e-6);
}

TEST (TovoSamplerVoice, InterpolatesAndMixesMonoAndStereo)
{
    juce::Synthesiser synth;
    auto* voice = new TovoSamplerVoice();
    synth.addVoice (voice);
    synth.addSound (rampSound (1, 1000, 44100.0));
    synth.setCurrentPlaybackSampleRate (44100.0);

    juce::MidiBuffer midi;
    const auto on = juce::MidiMessage::noteOn (1, 72, 0.5f);
    midi.addEvent (on, 0);
    juce::AudioBuffer<float> stereo (2, 8);
    stereo.clear();
    synth.renderNextBlock (stereo, midi, 0, 8);
    for (int i = 0; i < 8; ++i)
    {
        // MIDI keeps velocity in 7 bits, so 0.5 does not survive exactly and the level is read
        // back from the message. Note 72 steps by 2, so output 3 is 6 times that level.
        EXPECT_NEAR (stereo.getSample (0, i), 2.0f * i * on.getFloatVelocity(), 1e-4) << i;
        EXPECT_EQ (stereo.getSample (0, i), stereo.getSample (1, i));
    }

    // Quarter-tone ratio: positions fall between samples.
    voice->startNote (60, 1.0f, synth.getSound (0).get(), 8192);
    // Must follow startNote, which works out pitchRatio itself. Output 3 then reads position 3 *
    // 0.25 = 0.75, whose value on the ramp is 0.75.
    voice->pitchRatio = 0.25f;
    juce::AudioBuffer<float> mono (1, 4);
    mono.clear();
    voice->renderNextBlock (mono, 0, 4);
    EXPECT_NEAR (mono.getSample (0, 3), 0.75f, 1e-6);
}

TEST (TovoSamplerVoice, StereoSoundIntoMonoOutputAveragesAndNoteEndsAtSampleEnd)
{
    juce::Synthesiser synth;
    synth.addVoice (new TovoSamplerVoice());
    synth.addSound (rampSound (2, 10, 44100.0));
    synth.setCurrentPlaybackSampleRate (44100.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    juce::AudioBuffer<float> mono (1, 32);
    mono.clear();
    synth.renderNextBlock (mono, midi, 0, 32);
    EXPECT_NEAR (mono.getSample (0, 4), (4.0f + 8.0f) * 0.5f, 1e-4);
    // No note-off was sent: running out of the 10 samples within the 32-sample block is what frees
    // the voice.
    EXPECT_FALSE (synth.getVoice (0)->isVoiceActive());
    EXPECT_EQ (mono.getSample (0, 20), 0.0f);
}

TEST (TovoSamplerVoice, ReleaseFallsLinearlyAndVoiceStaysBusyUntilSampleEnd)
{
    juce::ADSR::Parameters p { 0.0f, 0.1f, 1.0f, 0.01f }; // 441 samples of release at 44100
    // With a constant 1 as the sound, the output is the envelope itself. The sample is far longer
    // than the render, so its end cannot be what silences the note.
    auto data = std::make_shared<juce::AudioBuffer<float>> (1, 44104);
    juce::FloatVectorOperations::fill (data->getWritePointer (0), 1.0f, 44104);
    juce::BigInteger notes;
    notes.setRange (0, 128, true);
    juce::Synthesiser synth;
    synth.addVoice (new TovoSamplerVoice());
    synth.addSound (new TovoSamplerSound ("dc", data, 44100.0, notes, 60, p));
    synth.setCurrentPlaybackSampleRate (44100.0);

    juce::AudioBuffer<float> out (1, 1000);
    out.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    synth.renderNextBlock (out, midi, 0, 1000);
    EXPECT_NEAR (out.getSample (0, 99), 1.0f, 1e-4);
    // The release starts at sample 100; 220 of its 441 samples later the level is about half, and
    // by 445 it has reached exactly zero.
    EXPECT_NEAR (out.getSample (0, 100 + 220), 0.5f, 0.01f);
    EXPECT_EQ (out.getSample (0, 100 + 445), 0.0f);
    EXPECT_TRUE (synth.getVoice (0)->isVoiceActive());
}

TEST (TfSynth, RendersQueuedChordsAtMasterTimesVolume)
{
    juce::MidiKeyboardState keyboard;
    juce::AudioFormatManager formats;
    TfSynth synth (&keyboard, &formats);
    EXPECT_EQ (synth.synth.getNumVoices(), 24);
    auto data = std::make_shared<juce::AudioBuffer<float>> (1, 10004);
    juce::FloatVectorOperations::fill (data->getWritePointer (0), 1.0f, 10004);
    juce::BigInteger notes;
    notes.setRange (0, 128, true);
    synth.synth.addSound (new TovoSamplerSound ("dc", data, 44100.0, notes, 60, { 0, 0, 1, 0 }));
    synth.prepareToPlay (256, 44100.0);
    EXPECT_EQ (synth.sampleRate, 44100);
    synth.masterGain = 0.5f;
    synth.volume = 0.5f;

    auto msg = juce::MidiMessage::noteOn (1, 60, 1.0f);
    msg.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    synth.midiCollector.addMessageToQueue (msg);
    keyboard.noteOn (1, 64, 1.0f);

    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    juce::Thread::sleep (10);
    // Where in the block a queued note lands depends on real time, so the checks look at the last
    // sample, by when both have started.
    synth.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 256));
    // Two notes of level 1 each, at a quarter.
    EXPECT_NEAR (out.getSample (0, 255), 0.5f, 1e-4);
    EXPECT_NEAR (out.getSample (1, 255), 0.5f, 1e-4);
}

TEST (TovoSamplerSound, BuiltFromAReaderKeepsAtMostTwoChannelsAndTheMaximumLength)
{
    // Three channels of 1000 samples at 8000 Hz, each channel its own constant.
    juce::MemoryBlock wav;
    {
        // The inner scope destroys the writer, which finishes the WAV data, before the reader
        // opens the same memory.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> w (format.createWriterFor (new juce::MemoryOutputStream (wav, false), 8000, 3, 16, {}, 0));
        juce::AudioBuffer<float> b (3, 1000);
        for (int ch = 0; ch < 3; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.25f * (float) (ch + 1), 1000);
        w->writeFromAudioSampleBuffer (b, 0, 1000);
    }
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
    ASSERT_NE (reader, nullptr);
    juce::BigInteger notes;
    notes.setRange (48, 13, true);
    struct Case { double maxSeconds; int length; };
    // 0.05 s at 8000 Hz allows 400 samples, cutting the 1000; 10 s would allow 80000, so the
    // file's own length wins.
    for (auto c : { Case { 0.05, 400 }, Case { 10.0, 1000 } })
    {
        TovoSamplerSound sound ("piano C4", *reader, notes, 60, 0.01, 0.3, c.maxSeconds);
        EXPECT_EQ (sound.length, c.length);
        ASSERT_EQ (sound.data->getNumChannels(), 2);
        EXPECT_EQ (sound.data->getNumSamples(), c.length + 4);
        EXPECT_NEAR (sound.data->getSample (1, 10), 0.5f, 1e-4);
        EXPECT_EQ (sound.sourceSampleRate, 8000.0);
        EXPECT_FLOAT_EQ (sound.params.attack, 0.01f);
        EXPECT_FLOAT_EQ (sound.params.release, 0.3f);
        EXPECT_FLOAT_EQ (sound.params.sustain, juce::ADSR::Parameters().sustain);
    }
    TovoSamplerSound sound ("piano C4", *reader, notes, 60, 0, 0, 1);
    // The range began at 48 with 13 notes, so 60 is the last that applies; numbers outside MIDI's
    // 0 to 127 are refused too.
    for (auto [note, applies] : std::vector<std::pair<int, bool>> { { 47, false }, { 48, true }, { 60, true }, { 61, false }, { -1, false }, { 200, false } })
        EXPECT_EQ (sound.appliesToNote (note), applies) << note;
}
