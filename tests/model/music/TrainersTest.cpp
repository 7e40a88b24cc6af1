/*
 * Tests two practice trainers, one that steps the tempo of a phrase and one that steps the key,
 * against DSP and transport models built by the fixtures. A test sets ranges or sequences,
 * switches the trainer on and drives it with stepPass, where 0 is an ordinary pass, 1 asks for the
 * next step and -1 for the previous one. Results are read from the trainer, the DSP speed or
 * semitones and the transport's loop counter. A DSP value that should come back later has to be
 * set before enabling, because it is remembered then and restored on disabling.
 */
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestModelNeighbours.h"
#include "music/ChordsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"
#include "document/TransportModel.h"

#include <gtest/gtest.h>

namespace
{
    // Flattens the callbacks into one list of strings, so a test can check their order as well as
    // their presence.
    struct PhraseEvents : PhraseTrainerDataModel::Listener
    {
        std::vector<juce::String> seen;
        void phraseTrainerEnabledChanged (bool on) override { seen.push_back (on ? "enabled" : "disabled"); }
        void phraseTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier& p) override { seen.push_back (p.toString()); }
        void phraseTrainerLoaded (PhraseTrainerDataModel&) override { seen.push_back ("loaded"); }
    };

    class PhraseTrainerFixture : public ::testing::Test
    {
    protected:
        PhraseTrainerFixture() = default;

        // Passes played until the practice finishes, with the tempo of each.
        std::vector<double> playUntilFinished (std::vector<int>* loopCounts = nullptr)
        {
            // The tempo is noted before stepPass, so the last pass is included. Loop counts are
            // added just when they change: ten passes over five tempos give five entries.
            std::vector<double> tempos;
            // The cap keeps a trainer that never finishes from hanging the test.
            for (int pass = 0; pass < 100; ++pass)
            {
                tempos.push_back (trainer.currentBpm);
                if (loopCounts != nullptr && (loopCounts->empty() || loopCounts->back() != transport.looperCurrentLoop.get()))
                    loopCounts->push_back (transport.looperCurrentLoop.get());
                if (trainer.stepPass (0) == PhraseTrainerDataModel::StepResult::finished)
                    break;
            }
            return tempos;
        }

        // Sets the recorded tempo that the practice tempo is divided by to get the DSP speed; 0
        // means the song has none.
        void setAverage (float bpm) { bars.avgBpm = bpm; }

        // Declaration order matters: each model is built after the ones it is given and destroyed
        // before them.
        TimeSignatureDataModel signatures;
        BeatsDataModel bars { signatures };
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
        PhraseTrainerDataModel trainer { dsp, bars, transport };
    };
}

TEST_F (PhraseTrainerFixture, TempoLimitsAndRanges)
{
    // Reversed ends are swapped and limited to 1..240, so 250 and 80 become 80 and 240.
    trainer.setBpmRange (250.0f, 80.0f);
    EXPECT_EQ (trainer.startBpm.get(), 80.0f);
    EXPECT_EQ (trainer.endBpm.get(), 240.0f);
    trainer.setBpmRange (0.5f, 100.0f);
    EXPECT_EQ (trainer.startBpm.get(), 1.0f);
    EXPECT_EQ (trainer.endBpm.get(), 100.0f);
    trainer.setBpmRange (std::nanf (""), 100.0f);
    EXPECT_EQ (trainer.startBpm.get(), 1.0f);

    // The single setters do not swap. A start beyond the end stops there, 150 becoming 140, and an
    // end below the start stops at the start, 90 becoming 100.
    trainer.setBpmRange (100.0f, 140.0f);
    trainer.setStartBpm (150.0f);
    EXPECT_EQ (trainer.startBpm.get(), 140.0f);
    trainer.setBpmRange (100.0f, 140.0f);
    trainer.setEndBpm (90.0f);
    EXPECT_EQ (trainer.endBpm.get(), 100.0f);

    // Repeats already counted cannot exceed the new number: 4 is cut to 2, survives a rise to 6,
    // and falls to 0 with no repeats.
    trainer.repeatCounter = 4;
    trainer.setNumRepeats (2);
    EXPECT_EQ (trainer.repeatCounter, 2);
    trainer.repeatCounter = 4;
    trainer.setNumRepeats (6);
    EXPECT_EQ (trainer.repeatCounter, 4);
    trainer.setNumRepeats (0);
    EXPECT_EQ (trainer.repeatCounter, 0);
}

TEST_F (PhraseTrainerFixture, SpeedFollowsThePractisedTempo)
{
    struct Case { float start; float avg; float speed; };
    // Speed is start divided by average, limited to 0.1..2: 96 / 120 = 0.8, 10 / 120 = 0.083 is
    // raised to 0.1, and 239 / 100 = 2.39 is cut to 2.
    const Case cases[] = {
        { 96.0f, 120.0f, 0.8f },
        { 119.9999f, 120.0f, 1.0f },  // within 1e-5 of the recorded tempo: exactly 1
        { 10.0f, 120.0f, 0.1f },
        { 239.0f, 100.0f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        trainer.setEnabled (false);
        setAverage (c.avg);
        trainer.setBpmRange (c.start, c.start + 10.0f);
        trainer.setEnabled (true);
        trainer.resetToStartBpm(); // as the practice controller does
        EXPECT_EQ (dsp.speed.get(), c.speed);
    }
}

TEST_F (PhraseTrainerFixture, ASongWithoutTempoLeavesTheSpeedAlone)
{
    // An average of 0 leaves nothing to divide by, so neither the reset nor a requested step may
    // write a speed. A value other than 1 also shows up a fallback to normal speed.
    dsp.speed = 1.3f;
    setAverage (0.0f);
    trainer.setBpmRange (80.0f, 90.0f);
    trainer.setEnabled (true);
    trainer.resetToStartBpm();
    EXPECT_EQ (dsp.speed.get(), 1.3f);
    trainer.stepPass (1);
    EXPECT_EQ (dsp.speed.get(), 1.3f);
}

TEST_F (PhraseTrainerFixture, SwitchingOffRestoresTheSpeed)
{
    dsp.speed = 1.3f;
    // The expected 0.5 rests on bars starting with an average of 120: 60 / 120.
    trainer.setBpmRange (60.0f, 90.0f);
    trainer.setEnabled (true);
    trainer.resetToStartBpm();
    EXPECT_EQ (dsp.speed.get(), 0.5f);
    trainer.setEnabled (false);
    EXPECT_EQ (dsp.speed.get(), 1.3f);

    trainer.setEnabled (true);
    // Set after enabling, which stores the current speed in preTempo and would overwrite it. The
    // restore keeps to the speed limit, so 2.5 comes back as 2.
    trainer.preTempo = 2.5f;
    trainer.setEnabled (false);
    EXPECT_EQ (dsp.speed.get(), 2.0f);
}

TEST_F (PhraseTrainerFixture, TempoRunWithRepeatsAndLoopCounter)
{
    // Five tempos with two passes each make ten passes. The loop counter moves with the tempo and
    // not with the pass, hence 0 to 4.
    trainer.setBpmRange (100.0f, 120.0f);
    trainer.setIncrementBpm (5.0f);
    trainer.setNumRepeats (2);
    trainer.setEnabled (true);
    trainer.resetToStartBpm();

    std::vector<int> loops;
    const auto tempos = playUntilFinished (&loops);
    EXPECT_EQ (tempos, (std::vector<double> { 100, 100, 105, 105, 110, 110, 115, 115, 120, 120 }));
    EXPECT_EQ (loops, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_TRUE (trainer.finished);
    EXPECT_EQ (dsp.speed.get(), 1.0f);
}

TEST_F (PhraseTrainerFixture, RequestsForNextAndPreviousTempo)
{
    trainer.setBpmRange (100.0f, 120.0f);
    trainer.setIncrementBpm (5.0f);
    trainer.setNumRepeats (0);
    trainer.setEnabled (true);
    trainer.resetToStartBpm();

    // No repeats: ordinary passes change nothing and tell nobody.
    EXPECT_EQ (trainer.stepPass (0), PhraseTrainerDataModel::StepResult::unchanged);

    // 118 + 5 would overshoot, so the step stops at 120. From 119.5 the same request finishes, as
    // that close to the end counts as having reached it.
    trainer.currentBpm = 118.0;
    trainer.stepPass (1);
    EXPECT_EQ (trainer.currentBpm, 120.0);
    trainer.currentBpm = 119.5;
    EXPECT_EQ (trainer.stepPass (1), PhraseTrainerDataModel::StepResult::finished);

    // From 100.5 the step back lands on the start tempo and leaves the loop counter alone. The
    // full step from 112 to 107 does lower it, from 3 to 2.
    transport.looperCurrentLoop = 3;
    trainer.currentBpm = 100.5;
    trainer.stepPass (-1);
    EXPECT_EQ (trainer.currentBpm, 100.0);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 3);
    trainer.currentBpm = 112.0;
    trainer.stepPass (-1);
    EXPECT_EQ (trainer.currentBpm, 107.0);
    EXPECT_EQ (transport.looperCurrentLoop.get(), 2);
}

TEST_F (PhraseTrainerFixture, LoadingASongIsSilentAndLimitsTheValues)
{
    // Loading limits what it reads: 250 repeats become 100, a speed of 0.1 becomes 0.15, and "abc"
    // reads as 0 and is raised to 1. The increment is left out, so it takes its default of 5.
    juce::ValueTree song (IDs::Trainers);
    song.setProperty (IDs::PhraseNumRepeats, 250, nullptr);
    song.setProperty (IDs::PhrasePreTempo, 0.1, nullptr);
    song.setProperty (IDs::PhraseStartBpm, "abc", nullptr);
    song.setProperty (IDs::PhraseEndBpm, 90.0, nullptr);
    song.setProperty (IDs::PhraseTrainerEnabled, true, nullptr);

    PhraseEvents events;
    trainer.addListener (&events);
    trainer.LoadFromSong (song);
    trainer.removeListener (&events);

    // Five properties came in, yet one event goes out; even the enabled flag gets no callback of
    // its own.
    EXPECT_EQ (events.seen, (std::vector<juce::String> { "loaded" }));
    EXPECT_EQ (trainer.numRepeats.get(), 100.0f);
    EXPECT_EQ (trainer.preTempo.get(), 0.15f);
    EXPECT_EQ (trainer.startBpm.get(), 1.0f);
    EXPECT_EQ (trainer.endBpm.get(), 90.0f);
    EXPECT_EQ (trainer.incBpm.get(), 5.0f);
    EXPECT_TRUE (trainer.enabled.get());
}

TEST_F (PhraseTrainerFixture, ListenersHearPropertyThenEnabled)
{
    PhraseEvents events;
    trainer.addListener (&events);
    trainer.setEnabled (true);
    trainer.removeListener (&events);
    // Enabling may report other properties first, so the last two events are compared. The
    // assertion has to stop the test, since size() - 2 would wrap round on a shorter list.
    ASSERT_GE (events.seen.size(), 2u);
    EXPECT_EQ (events.seen[events.seen.size() - 2], "PhraseTrainerEnabled");
    EXPECT_EQ (events.seen.back(), "enabled");
}

// --- key trainer -----------------------------------------------------------------

namespace
{
    class KeyTrainerFixture : public ::testing::Test
    {
    protected:
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        TestChordsModel chords;
        KeyTrainerDataModel trainer { dsp, transport, chords };
    };
}

TEST_F (KeyTrainerFixture, BuiltSequencesSpellTheirKeys)
{
    struct Case { int type; const char* key; const char* sequence; };
    // Type 1 climbs in fifths, 2 falls in fifths, 3 climbs in semitones, and 6 falls in whole
    // tones from the key, then again from a semitone below it. Types 0 and 7 give the same as 1.
    // Spelling follows the key, flats for C and Eb, sharps for D and G. A built sequence ends in a
    // space, which the comparison includes.
    const Case cases[] = {
        { 1, "C", "C G D A E B Gb Db Ab Eb Bb F " },
        { 1, "D", "D A E B F# C# G# D# A# F C G " },
        { 2, "Eb", "Eb Ab Db Gb B E A D G C F Bb " },
        { 3, "Db", "Db D Eb E F Gb G Ab A Bb Cb C " },
        { 6, "G", "G F D# C# B A F# E D C A# G# " },
        { 1, "Am", "A E B F# C# G# D# A# F C G D " },
        { 7, "C", "C G D A E B Gb Db Ab Eb Bb F " },
        { 0, "C", "C G D A E B Gb Db Ab Eb Bb F " },
        { 1, "Xm", "" },  // unreadable: no sequence rather than one in B
        { 1, "-", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (trainer.buildKeySequence (c.type, c.key), c.sequence) << c.type << " " << c.key;

    // Roots count semitones up from C, so A is 9 with or without the minor sign; -1 marks a name
    // that cannot be read.
    EXPECT_EQ (KeyTrainerDataModel::keyRoot ("Am"), 9);
    EXPECT_EQ (KeyTrainerDataModel::keyRoot ("Xm"), -1);
    EXPECT_EQ (KeyTrainerDataModel::keyRoot (""), -1);
}

TEST_F (KeyTrainerFixture, ParsingAndValidatingTypedSequences)
{
    // Offsets are semitones above the key and not yet reduced: G over C is 7. Extra spaces are
    // skipped.
    EXPECT_EQ (KeyTrainerDataModel::parseKeySequence ("C G D", "C"), (std::vector<int> { 0, 7, 2 }));
    EXPECT_EQ (KeyTrainerDataModel::parseKeySequence ("  A   Bb ", "Am"), (std::vector<int> { 0, 1 }));

    struct Case { const char* text; const char* result; };
    // An empty result means the sequence is valid. Otherwise it is a message or the first word
    // that is no key, such as Dx.
    const Case cases[] = {
        { "", "Must enter at least ONE Key" },
        { "   ", "Must enter at least ONE Key" },
        { "C Dx F", "Dx" },
        { "c eb F#", "" },
        { "C  G", "" },
        { "H", "H" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (trainer.validateKeySequence (c.text, "C"), c.result) << c.text;
}

TEST_F (KeyTrainerFixture, RebuildingReducesOffsetsButTypedSequencesKeepThem)
{
    trainer.keyChanged ("C", 0, "C");
    // With predefinedSeq 0 the rebuild reads the stored text and does not generate twelve keys. An
    // offset above 6 drops an octave, so G becomes 7 - 12 = -5.
    trainer.predefinedSeq = 0;
    trainer.keySequence = "C G D";
    trainer.rebuildSequence();
    EXPECT_EQ (trainer.keyOffsets, (std::vector<int> { 0, -5, 2 }));

    // Another text in between makes the typed "C G D" differ from what is stored. This path leaves
    // G at 7.
    trainer.keySequence = "E";
    trainer.setKeySequence ("C G D");
    EXPECT_EQ (trainer.keyOffsets, (std::vector<int> { 0, 7, 2 }));
    trainer.setKeySequence ("C Dx");  // rejected: nothing changes
    EXPECT_EQ (trainer.keySequence.get(), "C G D");
}

TEST_F (KeyTrainerFixture, TwentyFourPassesOverTwelveKeys)
{
    trainer.keyChanged ("C", 0, "C");
    trainer.repeatKey = 2;
    trainer.repeatSequence = 1;
    trainer.predefinedSeq = 3; // chromatic: offsets 0..6, -5..-1
    // Disabling must bring back these 3 semitones. Until then key shifts replace them and are not
    // added to them, so the first pass runs at 0.
    dsp.setPitchShift (0, 3, 0);
    trainer.setEnabled (true);
    ASSERT_EQ (trainer.keyOffsets.size(), 12u);
    trainer.applyCurrentKey();

    std::vector<int> shifts;
    // Twelve keys, two passes each, one round: the finish may be reported on pass 24 and no
    // earlier. The shift is read before stepPass, so it belongs to the pass being played.
    for (int pass = 1; pass <= 24; ++pass)
    {
        shifts.push_back (dsp.semitones.get());
        const auto result = trainer.stepPass (0);
        EXPECT_EQ (result == KeyTrainerDataModel::StepResult::finished, pass == 24) << pass;
    }
    EXPECT_EQ (shifts, (std::vector<int> { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, -5, -5, -4, -4, -3, -3, -2, -2, -1, -1 }));
    EXPECT_EQ (dsp.semitones.get(), 0);       // back in the first key
    EXPECT_EQ (transport.looperCurrentLoop.get(), 1);

    // Switching off restores the shift from before, octaves and cents untouched.
    dsp.setPitchShift (1, 4, 20);
    trainer.setEnabled (false);
    EXPECT_EQ (dsp.semitones.get(), 3);
    EXPECT_EQ (dsp.octaves.get(), 1);
    EXPECT_EQ (dsp.cents.get(), 20);
}

TEST_F (KeyTrainerFixture, EndlessSequencesAndRequests)
{
    trainer.keyChanged ("G", 0, "G");
    // A repeatKey of 0 holds the key through ordinary passes, and a repeatSequence of 0 lets the
    // rounds go on without end.
    trainer.repeatKey = 0;
    trainer.repeatSequence = 0;
    trainer.setEnabled (true);

    EXPECT_EQ (trainer.stepPass (0), KeyTrainerDataModel::StepResult::unchanged);
    trainer.stepPass (-1);
    EXPECT_EQ (trainer.currentKeyIndex, 0);   // the first key stays the first
    EXPECT_EQ (trainer.keyRepeatCount, 1);
    // 36 requests over twelve keys are three full rounds, which take sequenceCount from 1 to 4.
    for (int i = 0; i < 36; ++i)
        EXPECT_NE (trainer.stepPass (1), KeyTrainerDataModel::StepResult::finished);
    EXPECT_EQ (trainer.sequenceCount, 4);
    EXPECT_FALSE (trainer.finished);

    trainer.keyOffsets.clear();  // no keys: no shift, no crash
    // The index points past the emptied list, so applyCurrentKey cannot look up an offset and has
    // to fall back to a shift of 0.
    trainer.currentKeyIndex = 5;
    trainer.applyCurrentKey();
    EXPECT_EQ (dsp.semitones.get(), 0);
}

TEST_F (KeyTrainerFixture, SongKeyChanges)
{
    struct Heard : KeyTrainerDataModel::Listener
    {
        juce::StringArray keys;
        void songKeyChanged (const juce::String& k) override { keys.add (k); }
    } heard;
    trainer.addListener (&heard);
    trainer.keyChanged ("D", 0, "D");
    EXPECT_EQ (trainer.keySequence.get(), "D A E B F# C# G# D# A# F C G ");
    trainer.setEnabled (true);
    const auto offsets = trainer.keyOffsets;
    // "-" stands for no key and reaches songKey and the listener as an empty string.
    trainer.keyChanged ("-", 0, "-");
    EXPECT_EQ (trainer.songKey, "");
    EXPECT_EQ (trainer.keyOffsets, offsets); // an enabled trainer keeps its offsets
    trainer.keyChanged ("Qm", 0, "Qm");      // unreadable: the sequence is kept
    EXPECT_EQ (trainer.keySequence.get(), "D A E B F# C# G# D# A# F C G ");
    trainer.removeListener (&heard);
    EXPECT_EQ (heard.keys, juce::StringArray ({ "D", "", "Qm" }));
}

TEST_F (KeyTrainerFixture, LoadingASongSettlesTheSequenceAndReplays)
{
    // The key comes from here and not from the loaded tree. Predefined type 2 builds the sequence
    // anew for Eb, so the unreadable "C Zz" in the song is replaced.
    trainer.keyChanged ("Eb", 0, "Eb");
    juce::ValueTree song (IDs::KeyTrainer);
    song.setProperty (IDs::KeyTrainerRepeatKey, 5000, nullptr);
    song.setProperty (IDs::KeyTrainerPreSemitones, -30, nullptr);
    song.setProperty (IDs::KeyTrainerPredefinedSeq, 2, nullptr);
    song.setProperty (IDs::KeyTrainerSequence, "C Zz", nullptr);
    song.setProperty (IDs::KeyTrainerEnabled, true, nullptr);

    struct Heard : KeyTrainerDataModel::Listener
    {
        juce::StringArray seen;
        void keyTrainerEnabledChanged (bool on) override { seen.add (on ? "on" : "off"); }
        void keyTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier& p) override { seen.add (p.toString()); }
    } heard;
    trainer.addListener (&heard);
    trainer.LoadFromSong (song);
    trainer.removeListener (&heard);

    EXPECT_EQ (trainer.repeatKey.get(), 1000);
    EXPECT_EQ (trainer.preSemitones.get(), -12);
    EXPECT_EQ (trainer.keySequence.get(), "Eb Ab Db Gb B E A D G C F Bb ");
    EXPECT_TRUE (trainer.enabled.get());
    // The replay: every property once, the enabled flag told before its property.
    const int at = heard.seen.indexOf ("on");
    // Indexing a StringArray past its end gives an empty string, so if nothing follows "on" the
    // next check fails without reading out of bounds.
    ASSERT_GE (at, 0);
    EXPECT_EQ (heard.seen[at + 1], "KeyTrainerEnabled");
    for (const char* p : { "KeyTrainerRepeatKey", "KeyTrainerRepeatSequence", "KeyTrainerPreSemitones",
                           "KeyTrainerPredefinedSeq", "KeyTrainerSequence" })
        EXPECT_TRUE (heard.seen.contains (p)) << p;
}

TEST_F (KeyTrainerFixture, FollowsTheRecordedKeyOfTheChordsModel)
{
    // No keyChanged call is needed: writing RealKey to the chords tree reaches the trainer. The
    // second key shows that it goes on following.
    chords.tonalTree.setProperty (IDs::RealKey, "E", nullptr);
    EXPECT_EQ (trainer.songKey, "E");
    EXPECT_EQ (trainer.keySequence.get(), "E B F# C# G# D# A# F C G D A ");
    chords.tonalTree.setProperty (IDs::RealKey, "F", nullptr);
    EXPECT_EQ (trainer.songKey, "F");
}
