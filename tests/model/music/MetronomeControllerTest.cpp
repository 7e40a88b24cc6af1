/*
 * These tests check that the metronome controller passes model changes on to the audio source and
 * to the command queue. Plain settings such as volume, pan, sounds and tempo are read back from
 * the source, while bar lists and time signatures are caught as commands in posted. The fixture
 * wires real models to a real source, and most tests change a model and look at what arrived. The
 * controller is built last because it copies the models' values when it is constructed.
 */
#include "music/MetronomeController.h"
#include "rt/MetronomeAudioSource.h"
#include "core/Identifiers.h"
#include "support/TestTransportHost.h"

#include <gtest/gtest.h>

namespace
{
    class ControllerFixture : public ::testing::Test
    {
    protected:
        ControllerFixture()
        {
            // Set before the controller exists, so that the first test sees the value arrive
            // through construction and not through a change message.
            metronome.tree.setProperty (IDs::MetronomeVolume, 3.0f, nullptr);
            controller = std::make_unique<MetronomeController> (
                source, [this] (DspCommand::Ptr c) { posted.push_back (c); }, metronome, dsp, timeSignatures, bars);
        }
        ~ControllerFixture() override
        {
            // The controller goes first, while the source and the models it was given are still
            // there.
            controller.reset();
        }

        juce::ValueTree settings = [] {
            juce::ValueTree s { IDs::AppSettings };
            // Four sounds for slots 0 to 3. Slots 1, 2 and 3 become the bar, beat and subdivision
            // notes; the 9 in slot 0 does not show up in any of them.
            s.setProperty (IDs::MetroSnds, "9,3,4,5,", nullptr);
            s.setProperty (IDs::MetroSubdivisions, 3, nullptr);
            return s;
        }();
        MetronomeAudioSource source;
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        TimeSignatureDataModel timeSignatures;
        BeatsDataModel bars { timeSignatures };
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        MetronomeDataModel metronome { settings, transport, bars, timeSignatures };
        // Declared before the controller, because the controller's callback writes to it.
        std::vector<DspCommand::Ptr> posted;
        std::unique_ptr<MetronomeController> controller;
    };
}

TEST_F (ControllerFixture, ConstructionCopiesVolumeSubdivisionsAndSounds)
{
    EXPECT_EQ (source.getSettings().volume, 2.0f);   // clamped to 0..2
    EXPECT_EQ (source.getSettings().subdivisions, 3);
    EXPECT_EQ (source.getSettings().barNote, 3);
    EXPECT_EQ (source.getSettings().beatNote, 4);
    EXPECT_EQ (source.getSettings().subdivisionNote, 5);
    EXPECT_TRUE (posted.empty());              // no lists until the models announce them
}

TEST_F (ControllerFixture, SwitchingOnWhileStoppedRunsFreeAtTheScaledTempo)
{
    metronome.tree.setProperty (IDs::MetronomeBPM, 120.0f, nullptr);
    // The source gets the tempo multiplied by the playback speed: 120 * 0.5 = 60.
    dsp.speed = 0.5f;
    EXPECT_EQ (source.getSettings().bpm, 60.0f);

    // A value other than zero, so the check below can tell that switching on restarts the phase.
    source.countInPhase = 1234;
    metronome.setMetronomeEnabled (true);
    EXPECT_TRUE (source.getSettings().enabled);
    EXPECT_TRUE (source.getSettings().countIn);
    EXPECT_EQ (source.countInPhase.load(), 0);
    EXPECT_EQ (source.getSettings().bpm, 60.0f);

    metronome.setMetronomeEnabled (false);
    EXPECT_FALSE (source.getSettings().enabled);
    EXPECT_TRUE (source.getSettings().countIn);        // switching off leaves the mode alone

    // While the song plays the source follows the bars; the phase is untouched.
    source.countInPhase = 777;
    // The play state decides the mode at the moment of switching on, so it has to be reported
    // first.
    metronome.playStateChanged (PlayState::playing);
    metronome.setMetronomeEnabled (true);
    EXPECT_TRUE (source.getSettings().enabled);
    EXPECT_FALSE (source.getSettings().countIn);
    EXPECT_EQ (source.countInPhase.load(), 777);
}

TEST_F (ControllerFixture, PanVolumeSoundsAndBarLength)
{
    struct PanCase { double pan; float left; float right; };
    // Pan is limited to -1..1, and the gains keep equal power: in the centre both are the square
    // root of one half, so their squares add up to 1. A NaN counts as the centre.
    const PanCase pans[] = { { -2.0, 1.0f, 0.0f }, { -1.0, 1.0f, 0.0f }, { 0.0, 0.70710677f, 0.70710677f },
                             { 1.0, 0.0f, 1.0f }, { 5.0, 0.0f, 1.0f }, { std::nan (""), 0.70710677f, 0.70710677f } };
    for (const auto& c : pans)
    {
        metronome.tree.setProperty (IDs::MetronomePan, c.pan, nullptr);
        EXPECT_NEAR (source.getSettings().leftGain, c.left, 1e-6) << c.pan;
        EXPECT_NEAR (source.getSettings().rightGain, c.right, 1e-6) << c.pan;
    }
    // Volume is limited to 0..2. NaN ends up as 0, so a broken value leads to silence and not to
    // noise.
    for (auto [v, stored] : { std::pair (3.0f, 2.0f), std::pair (-0.5f, 0.0f), std::pair (0.75f, 0.75f), std::pair (std::nanf (""), 0.0f) })
    {
        metronome.tree.setProperty (IDs::MetronomeVolume, v, nullptr);
        EXPECT_EQ (source.getSettings().volume, stored) << v;
    }

    // Slots 0 and 4 have no note in the source, so these direct calls must leave all three notes
    // as they were.
    controller->metronomeSoundChanged (0, 11);
    controller->metronomeSoundChanged (4, 11);
    EXPECT_EQ (source.getSettings().barNote, 3);
    EXPECT_EQ (source.getSettings().beatNote, 4);
    EXPECT_EQ (source.getSettings().subdivisionNote, 5);
    metronome.setBeatSound (1, 12);
    metronome.setBeatSound (3, 14);
    EXPECT_EQ (source.getSettings().barNote, 12);
    EXPECT_EQ (source.getSettings().subdivisionNote, 14);

    metronome.setSubdivisions (4);
    EXPECT_EQ (source.getSettings().subdivisions, 4);
    // The number of beats changes alone; the beat unit stays at 4.
    metronome.setBeatsPerBar (7);
    EXPECT_EQ (source.getSettings().beatsPerBar, 7);
    EXPECT_EQ (source.getSettings().beatUnit, 4);
}

TEST_F (ControllerFixture, BarListsAndTimeSignaturesTravelAsCommands)
{
    // The second bar starts at 2 s, which is sample 88200 at 44.1 kHz.
    auto list = std::make_shared<BeatTimings> (BeatTimings { { 0.0f, 0, 1, 0 }, { 2.0f, 1, 1, 88200 } });
    controller->barTimingsChanged (list, false, false);
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0]->category, 2);
    EXPECT_EQ (posted[0]->kind, 15);
    EXPECT_EQ (posted[0]->barTimings.get(), list.get());  // shared, not copied

    // A change of the signatures also re-announces the bars counted in them:
    // the signature table is the one command of its kind among those posted.
    const auto signaturesSent = [&] {
        // Remembers how many commands there were, so that only those posted by this one
        // announcement are searched. The raw pointers stay valid because posted keeps a reference
        // to each command.
        const auto from = posted.size();
        timeSignatures.sendTimeSignaturesChanged();
        std::vector<DspCommand*> sent;
        for (auto i = from; i < posted.size(); ++i)
            if (posted[i]->kind == 16)
                sent.push_back (posted[i].get());
        return sent;
    };
    auto sent = signaturesSent();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_NE (sent[0]->timeSignatures, nullptr);
    EXPECT_EQ (sent[0]->timeSignatures->size(), timeSignatures.getAllTimeSignatures().size());

    TimeSignature threeFour;
    threeFour.startTime = 0.0;
    threeFour.numerator = 3;
    threeFour.denominator = 4;
    // Changing the tree does not count as the announcement here; the helper sends that afterwards,
    // once both markers are in place.
    timeSignatures.getTree().removeAllChildren (nullptr);
    timeSignatures.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker (threeFour), nullptr);
    TimeSignature sixEight { 8.0, 6, 8, 4, false };
    timeSignatures.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker (sixEight), nullptr);
    sent = signaturesSent();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_EQ (sent[0]->timeSignatures->size(), 2u);
    EXPECT_EQ ((*sent[0]->timeSignatures)[1].numerator, 6);
    EXPECT_EQ ((*sent[0]->timeSignatures)[1].denominator, 8);

    timeSignatures.getTree().removeAllChildren (nullptr);
    sent = signaturesSent();
    ASSERT_EQ (sent.size(), 1u);
    // With no markers left, a command with an empty table is still sent. The processor would
    // otherwise keep the old signatures.
    EXPECT_TRUE (sent[0]->timeSignatures->empty());

    // Other playback parameters do not concern the metronome.
    const auto before = posted.size();
    const float bpmBefore = source.getSettings().bpm;
    dsp.tree.setProperty (IDs::masterVolume, 0.3f, nullptr);
    EXPECT_EQ (posted.size(), before);
    EXPECT_EQ (source.getSettings().bpm, bpmBefore);
}
