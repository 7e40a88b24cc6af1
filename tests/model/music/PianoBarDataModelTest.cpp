/*
 * Drives the piano model without an audio device and checks what reaches its synthesiser. The
 * fixture creates the synthesiser for each test; chord calls then queue note messages in its MIDI
 * collector, and takeMidi drains that queue so a test can compare exact messages. One test pulls
 * audio blocks through the device callback instead, and others set fields or tree properties by
 * hand and read the model's state back. Decoded recordings are shared between models through
 * static functions, so the test that counts them has to release both synthesisers before the count
 * can reach zero.
 */
#include "music/PianoBarDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestModelNeighbours.h"
#include "rt/TfSynth.h"
#include "rt/TovoSamplerSound.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    using Notes = std::vector<int>;

    // One note message cut down to what the tests compare. With the equality and stream operators,
    // EXPECT_EQ can compare whole vectors of these and print the entries when they differ.
    struct Midi
    {
        bool on;
        int note;
        int velocity;
        bool operator== (const Midi& o) const { return on == o.on && note == o.note && velocity == o.velocity; }
    };

    std::ostream& operator<< (std::ostream& os, const Midi& m)
    {
        return os << (m.on ? "on " : "off ") << m.note << "@" << m.velocity;
    }

    class PianoFixture : public ::testing::Test
    {
    protected:
        PianoFixture()
        {
            // Must come before any recording is loaded: a format manager without registered
            // formats has no reader to decode a file with.
            formats.registerBasicFormats();
            model.createSynth (&formats);
            // The collector turns arrival times into sample positions, so it needs a sample rate
            // before the first message is queued.
            model.synth->midiCollector.reset (44100.0);
        }

        // Everything queued for the synthesiser since the last call.
        std::vector<Midi> takeMidi()
        {
            juce::MidiBuffer buffer;
            // Taking the block also removes it from the collector, which is why each call reports
            // only what was queued since the one before.
            model.synth->midiCollector.removeNextBlockOfMessages (buffer, 4096);
            std::vector<Midi> out;
            for (const auto meta : buffer)
            {
                const auto m = meta.getMessage();
                // Only the order of messages is kept; their positions in the block are dropped. A
                // note-off gets velocity 0 whatever its release velocity, so expected lists can
                // simply write 0.
                out.push_back ({ m.isNoteOn(), m.getNoteNumber(), m.isNoteOn() ? (int) m.getVelocity() : 0 });
            }
            return out;
        }

        juce::AudioFormatManager formats;
        TestPianoBarModel model;
    };
}

TEST (PianoVoicing, ChordLabelsBecomeNotes)
{
    // The first number in each list is the bass and the rest are the chord tones from the root up.
    // A slash degree moves only the bass: "C:maj/5" starts on 43 instead of 48 and keeps 60, 64,
    // 67. A ninth lies above the octave, 60 + 14 = 74. In "C:maj~add15,omit5" nothing is added and
    // 67 stays, so the list already ended at add15.
    struct Case { const char* label; Notes notes; };
    const Case cases[] = {
        { "C:maj", { 48, 60, 64, 67 } },          // C3 lies below E3: the root moves up to C4
        { "C:maj7/3", { 40, 60, 64, 67, 71 } },
        { "A:min", { 45, 57, 60, 64 } },
        { "G:7", { 43, 55, 59, 62, 65 } },
        { "D:min/b3", { 53, 62, 65, 69 } },
        { "C:maj/5", { 43, 60, 64, 67 } },
        { "C:maj(9)", { 48, 60, 64, 67, 74 } },
        { "C:maj(*5)", { 48, 60, 64 } },
        { "C:7(b5)", { 48, 60, 64, 66, 70 } },    // the flat fifth replaces the fifth
        { "C:maj~add9,omit5", { 48, 60, 64, 74 } },
        { "C:maj(9,*5)", { 48, 60, 64, 74 } },
        { "C:maj~add9,x,omit5", { 48, 60, 64, 67, 74 } },  // an unreadable item ends the list
        { "C:maj~add15,omit5", { 48, 60, 64, 67 } },
        { "N", {} },
        { "%", {} },
        { "", {} },
        { "X", {} },
    };
    // Labels that name no chord, such as "N", "%", "X" and the empty text, must give an empty
    // list.
    for (const auto& c : cases)
        EXPECT_EQ (PianoBarDataModel::voiceChord (c.label), c.notes) << c.label;
}

TEST_F (PianoFixture, PlayingAndReleasingAChord)
{
    model.playChord ("C:maj", 0, false);
    // The bass is sent first and softer, 81 against 102 for the chord tones.
    EXPECT_EQ (takeMidi(), (std::vector<Midi> { { true, 48, 81 }, { true, 60, 102 }, { true, 64, 102 }, { true, 67, 102 } }));
    EXPECT_EQ (model.heldNotes, (Notes { 48, 60, 64, 67 }));

    // An empty label still releases the held chord and stores the new transposition, although it
    // plays nothing.
    model.playChord ("", 2, false);
    EXPECT_EQ (takeMidi(), (std::vector<Midi> { { false, 48, 0 }, { false, 60, 0 }, { false, 64, 0 }, { false, 67, 0 } }));
    EXPECT_EQ (model.chordTransposition, 2);
    EXPECT_TRUE (model.heldNotes.empty());

    // "N" releases and plays nothing; while inactive, onlyIfActive does nothing at all.
    model.playChord ("A:min", 0, false);
    // Drains the note-ons of A minor so that the next check sees only what the conditional call
    // sends.
    takeMidi();
    model.playChord ("A:min", 0, true);
    EXPECT_TRUE (takeMidi().empty());
    model.playChord ("N", 0, false);
    EXPECT_EQ (takeMidi().size(), 4u);
    EXPECT_TRUE (model.heldNotes.empty());
}

TEST_F (PianoFixture, TransposedNotesOffTheKeyboardAreLeftOut)
{
    model.playChord ("C:maj", 70, false);           // 48 + 70 = 118 fits, 60 + 70 = 130 does not
    // The one surviving note is the bass, hence velocity 81.
    EXPECT_EQ (takeMidi(), (std::vector<Midi> { { true, 118, 81 } }));
    model.playChord ("C:maj", -50, false);          // releases 118 only; -2 is no note either
    // The bass is dropped here, yet 10, 14 and 17 keep 102: velocity follows a note's role in the
    // chord, not its place among the notes that are sent.
    EXPECT_EQ (takeMidi(), (std::vector<Midi> { { false, 118, 0 }, { true, 10, 102 }, { true, 14, 102 }, { true, 17, 102 } }));
}

TEST_F (PianoFixture, EachKeyHasOneRecording)
{
    model.loadPianoSounds();
    auto& synth = model.synth->synth;
    ASSERT_EQ (synth.getNumSounds(), 4);

    // Walks through all sounds instead of stopping at the first match, so overlapping key ranges
    // fail the test. The returned pointer is not owned; it stays valid while the synthesiser holds
    // the sound.
    auto soundFor = [&] (int note) -> TovoSamplerSound* {
        TovoSamplerSound* found = nullptr;
        for (int i = 0; i < synth.getNumSounds(); ++i)
            if (synth.getSound (i)->appliesToNote (note))
            {
                EXPECT_EQ (found, nullptr) << "two recordings for note " << note;
                found = dynamic_cast<TovoSamplerSound*> (synth.getSound (i).get());
            }
        return found;
    };
    struct Case { int note; const char* name; int root; };
    // A recording covers the keys below its root up to the root itself: 66 still plays "F#4" and
    // 67 already takes "F#5", pitched down from 78. The outer two reach further, down to 21 and up
    // to 121.
    const Case cases[] = { { 66, "F#4", 66 }, { 67, "F#5", 78 }, { 21, "F#2", 42 }, { 121, "F#5", 78 }, { 43, "F#3", 54 } };
    for (const auto& c : cases)
    {
        auto* s = soundFor (c.note);
        ASSERT_NE (s, nullptr) << c.note;
        EXPECT_EQ (s->name, c.name);
        EXPECT_EQ (s->midiRootNote, c.root);
        EXPECT_EQ (s->params.release, 0.08f);
        EXPECT_EQ (s->params.sustain, 1.0f);
    }
    for (int note : { 0, 20, 122, 127 })
        EXPECT_EQ (soundFor (note), nullptr) << note;
    for (int note = 21; note <= 121; ++note)
        EXPECT_NE (soundFor (note), nullptr) << note;

    // A second piano finds the recordings already decoded.
    TestPianoBarModel other;
    other.createSynth (&formats);
    other.loadPianoSounds();
    // Compares addresses, so equal but separately decoded recordings would fail.
    EXPECT_EQ (other.synth->synth.getSound (0).get(), synth.getSound (0).get());
    // Loading again changes nothing.
    const auto* first = synth.getSound (0).get();
    model.loadPianoSounds();
    EXPECT_EQ (synth.getSound (0).get(), first);

    // A purge keeps what a synthesiser still holds and releases the rest.
    PianoBarDataModel::purgeUnusedSamples();
    EXPECT_EQ (PianoBarDataModel::cachedSampleCount(), 4);
    // The count drops only when the last holder lets go: with one piano left a purge still keeps
    // four, and after the second release it keeps none. Each purge has to follow its release.
    other.releaseSynth();
    PianoBarDataModel::purgeUnusedSamples();
    EXPECT_EQ (PianoBarDataModel::cachedSampleCount(), 4);
    model.releaseSynth();
    PianoBarDataModel::purgeUnusedSamples();
    EXPECT_EQ (PianoBarDataModel::cachedSampleCount(), 0);
    EXPECT_EQ (model.synth, nullptr);
}

TEST_F (PianoFixture, PanMuteAndVolumeReachTheOutput)
{
    model.loadPianoSounds();
    model.player.prepareToPlay (44100.0, 512);

    // Renders 8 blocks of 512 samples into one stretch of 4096 and returns the RMS level of the
    // left and right channels.
    auto render = [&] {
        juce::AudioBuffer<float> out (2, 512);
        float* channels[] = { out.getWritePointer (0), out.getWritePointer (1) };
        juce::AudioBuffer<float> total (2, 4096);
        total.clear();
        for (int block = 0; block < 8; ++block)
        {
            model.callback.audioDeviceIOCallbackWithContext (nullptr, 0, channels, 2, 512, {});
            for (int ch = 0; ch < 2; ++ch)
                total.copyFrom (ch, block * 512, out, ch, 0, 512);
        }
        return std::make_pair (total.getRMSLevel (0, 0, 4096), total.getRMSLevel (1, 0, 4096));
    };

    struct Case { float pan; float left; float right; };
    // The squares of both gains add up to about 1 in each case, 0.7071² + 0.7071² in the centre,
    // so panning keeps the total power.
    const Case cases[] = { { 0.0f, 0.7071f, 0.7071f }, { 1.0f, 0.0f, 1.0f }, { -1.0f, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        model.songTree.setProperty (IDs::PB_Pan, c.pan, nullptr);
        EXPECT_NEAR (model.leftGain.load(), c.left, 1e-4) << c.pan;
        EXPECT_NEAR (model.rightGain.load(), c.right, 1e-4) << c.pan;
    }

    model.songTree.setProperty (IDs::PB_Pan, 1.0f, nullptr);
    model.playChord ("A:min", 0, false);
    auto [left, right] = render();
    // Exactly zero, stricter than the tolerance used for the gains: hard right must leave nothing
    // at all on the left.
    EXPECT_EQ (left, 0.0f);
    EXPECT_GT (right, 0.001f);

    model.songTree.setProperty (IDs::PB_Mute, true, nullptr);
    // A fresh chord makes sure there is something to silence, so a decayed earlier chord can't
    // pass for muting.
    model.playChord ("E:min", 0, false);
    auto [mutedLeft, mutedRight] = render();
    EXPECT_EQ (mutedLeft, 0.0f);
    EXPECT_EQ (mutedRight, 0.0f);

    model.songTree.setProperty (IDs::PB_Volume, 0.25f, nullptr);
    // Read from the synthesiser rather than rendered, because the model is still muted at this
    // point.
    EXPECT_EQ (model.synth->volume.load(), 0.25f);
    model.player.audioDeviceStopped();
}

TEST_F (PianoFixture, ChordsFollowThePlayheadDuringPlayback)
{
    std::vector<PianoBarDataModel::ChordMarker> chords { { 0.0, "C:maj" }, { 4.0, "G:maj" }, { 8.0, "A:min" } };
    bool& autoPlay = model.neighbours.autoPlay;
    autoPlay = true;
    model.neighbours.markers = chords;
    model.neighbours.transposition = 0;
    auto& transport = model.neighbours.transport;
    model.active = true;  // as if the piano audio were running
    transport.playState = PlayState::playing;
    // Throws away anything the setup queued, so the first check sees only the playhead's effect.
    takeMidi();

    // Empties the queue and returns the first note-on, which is the bass: 48 for C, 43 for G, 45
    // for A. Note-offs are skipped, and -1 means that no chord was started.
    auto firstNoteOn = [&] {
        for (const auto& m : takeMidi())
            if (m.on)
                return m.note;
        return -1;
    };
    model.playheadTimeChanged (1.0);
    EXPECT_EQ (firstNoteOn(), 48);
    model.playheadTimeChanged (2.0);
    EXPECT_EQ (firstNoteOn(), -1);         // same chord: keeps sounding
    model.playheadTimeChanged (3.999995);  // within 1e-5 s of the next chord
    EXPECT_EQ (firstNoteOn(), 43);

    transport.playState = PlayState::paused;
    // Assigning the paused state releases the chord at once, without another playhead call.
    EXPECT_TRUE (model.heldNotes.empty());
    transport.playState = PlayState::playing;
    model.playheadTimeChanged (5.0);
    EXPECT_EQ (firstNoteOn(), -1);         // resuming inside the chord does not replay it
    model.playheadTimeChanged (9.0);
    EXPECT_EQ (firstNoteOn(), 45);

    autoPlay = false;
    // Forgetting the current chord makes one due again at 1.0, so the silence that follows can
    // only come from the switched-off autoPlay.
    model.currentChordIndex = -1;
    model.playheadTimeChanged (1.0);
    EXPECT_EQ (firstNoteOn(), -1);
    model.active = false;
}

TEST_F (PianoFixture, ShowingWithoutADeviceStaysSilentAndKeepsTheSetting)
{
    juce::ValueTree settings (IDs::PianoBar);
    TestPianoBarModel piano { settings };
    struct Heard : PianoBarDataModel::Listener
    {
        std::vector<bool> shown;
        void pianoBarShownChanged (bool s) override { shown.push_back (s); }
    } heard;
    piano.addListener (&heard);
    piano.setShown (true);
    // Repeating the same value must not notify again; the recorded list below holds a single true.
    piano.setShown (true);
    EXPECT_TRUE ((bool) settings[IDs::PB_Shown]);
    EXPECT_FALSE (piano.active);          // no device manager: nothing starts
    // The tree handle shares its data with the model, so this write reaches the listener without a
    // call to setShown.
    settings.setProperty (IDs::PB_Shown, false, nullptr);  // a change from elsewhere
    EXPECT_EQ (heard.shown, (std::vector<bool> { true, false }));
    // The listener is declared after the model and destroyed before it, so it has to be removed
    // first.
    piano.removeListener (&heard);
}

TEST_F (PianoFixture, PitchGroupsLightAndClearKeys)
{
    model.pitchGroupChanged ("melody", 2, true);
    model.pitchGroupChanged ("other", 1, true);
    EXPECT_EQ (model.highlightGroups.count ("melody"), 1u);
    EXPECT_EQ (model.highlightGroups.count ("other"), 0u);
    // Replaces the notes by hand with one real key and two values outside the keyboard, which the
    // clearing step must skip.
    model.highlightGroups["melody"] = { 60, 200, -3 };
    model.keyColours[60] = juce::Colours::red;
    model.pitchGroupChanged ("melody", 2, false);  // notes off the keyboard are ignored
    EXPECT_EQ (model.keyColours[60], juce::Colours::transparentBlack);
    // Switching a group off removes its entry as well, rather than leaving an empty one behind.
    EXPECT_TRUE (model.highlightGroups.empty());
}
