/*
 * Checks that the chords model keeps its cached values, the song's tree and its listeners in step
 * while key, transposition, tuning and chords change. Most tests use a fixture whose model is
 * attached to a song tree other than the one it was built on, with a recorder listening. They call
 * setters or shift the dsp pitch, then read the tree, the cached values and the recorded calls. A
 * key has a real and a shown form that differ by the transposition, and undo has to restore both
 * together.
 */
#include "music/ChordsDataModel.h"
#include "support/TestModelNeighbours.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // The counters add up over a whole test, so a test that measures one step resets the counter
    // or clears the list first.
    struct Recorder : ChordsDataModel::Listener
    {
        std::vector<juce::String> keys;  // "real|transpose|shown"
        int transposeCalls = 0, notationCalls = 0, chordsCalls = 0, tuningCalls = 0;
        // Not owned; kept only to compare which undo manager came with the latest chords callback.
        juce::UndoManager* lastChordsUndo = nullptr;

        void keyChanged (const juce::String& real, int t, const juce::String& shown) override
        {
            keys.push_back (real + "|" + juce::String (t) + "|" + shown);
        }
        void transposeChanged (int, int, int, bool) override { ++transposeCalls; }
        void chordNotationFormatChanged (int) override { ++notationCalls; }
        void chordsChanged (juce::ValueTree&, juce::UndoManager* um) override { ++chordsCalls; lastChordsUndo = um; }
        void tuningChanged (float hz, float) override { ++tuningCalls; lastTuning = hz; }
        float lastTuning = 0.0f;
    };

    // Properties are written without an undo manager, so preparing markers leaves no steps on a
    // test's undo stack.
    juce::ValueTree marker (double start, double end, const char* label)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, label, nullptr);
        return m;
    }

    class ChordsModelTest : public ::testing::Test
    {
    protected:
        // The neighbour settings come before attachToSong, which reads them. The recorder is added
        // after it, so the announcements made while attaching are not counted.
        ChordsModelTest()
        {
            model.neighbours.notationFormat = 1;
            model.neighbours.simplifyChords = 1;
            model.attachToSong (song);
            model.addListener (&rec);
        }
        // The recorder is declared after the model and so is destroyed before it; unregistering
        // here keeps the model from holding a dangling listener.
        ~ChordsModelTest() override { model.removeListener (&rec); }

        // Reads the song's tree, not the model's cached value, so a setter that updated only the
        // cache would be noticed.
        juce::String prop (const juce::Identifier& id) const { return song[id].toString(); }

        // Declaration order matters: the model takes the address of dsp, and length below is a
        // reference into the model.
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        juce::ValueTree song { IDs::Tonal };
        TestChordsModel model { juce::ValueTree (IDs::Tonal), &dsp };
        double& length = model.neighbours.length;
        Recorder rec;
        juce::UndoManager undo;
    };
}

// Major keys give the semitones above C, and minor keys add 12: "Am" is 9 + 12 = 21 and "C#m" is 1
// + 12 = 13. Empty, "-" and unknown names give -1.
TEST (ChordsDataModelStatic, KeyNameToIndex)
{
    const std::pair<const char*, int> cases[] = {
        { "", -1 }, { "-", -1 }, { "Am", 21 }, { "F", 5 }, { "C#m", 13 }, { "Bb", 10 }, { "Cm", 12 }, { "Xm", -1 },
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ (ChordsDataModel::keyNameToIndex (name), index) << name;
}

TEST (ChordsDataModelStatic, ConstructorAddsAChordsChildAndDefaults)
{
    juce::ValueTree tonal (IDs::Tonal);
    TestChordsModel m (tonal);
    EXPECT_TRUE (tonal.getChildWithName (IDs::Chords).isValid());
    // ValueTree equality compares the underlying node, not the contents, so this shows that the
    // model works on the very child it added.
    EXPECT_EQ (m.chordsTree, tonal.getChildWithName (IDs::Chords));
    EXPECT_EQ (m.key.get(), "-");
    EXPECT_FLOAT_EQ (m.estimatedTuning.get(), 440.0f);
    EXPECT_TRUE (m.pitchChangesTranspose.get());
    EXPECT_TRUE (m.beatSync.get());
    EXPECT_FALSE (m.analyzeBassRoot.get());
    EXPECT_EQ (m.simplifyTo.get(), 3);
}

TEST_F (ChordsModelTest, SetKeyAsRealOrShown)
{
    model.setPitchTranspose (2, nullptr);

    juce::String k = "C";
    // The second argument tells whether the text is the shown key. Here it is the real one, so a
    // transposition of 2 turns C into a shown D.
    model.setKey (k, false, false, nullptr);
    EXPECT_EQ (prop (IDs::RealKey), "C");
    EXPECT_EQ (prop (IDs::Key), "D");

    k = "E";
    model.setKey (k, true, false, nullptr);
    EXPECT_EQ (prop (IDs::RealKey), "D");
    EXPECT_EQ (prop (IDs::Key), "E");
    EXPECT_EQ (k, "D");  // the caller gets the real key back

    // Without following the pitch only the user's own transposition counts.
    model.setPitchChangesTranspose (false);
    // The user's own transposition is still 0, so the shown key falls back to the real D.
    EXPECT_EQ (prop (IDs::Key), "D");
    model.setUserTranspose (-2);
    EXPECT_EQ (model.getTranspose(), -2);
    EXPECT_EQ (prop (IDs::Key), "C");
    model.setPitchChangesTranspose (true);
    // Both parts count again: 2 from the pitch and -2 from the user cancel out.
    EXPECT_EQ (model.getTranspose(), 0);
    EXPECT_EQ (prop (IDs::Key), "D");
}

TEST_F (ChordsModelTest, ChangingPitchToAKey)
{
    // When the chosen key differs in mode from the real one, the real key first becomes its
    // relative, and the distance from there becomes the pitch. For F#m and Bb, the relative major
    // is A, and Bb lies 1 semitone above it.
    struct Case { const char* real; const char* chosen; int pitch; const char* newReal; const char* shown; };
    const Case cases[] = {
        { "Am", "C", 0, "C", "C" },      // relative major, no pitch change
        { "C", "G", -5, "C", "G" },      // 7 up is taken as 5 down
        { "C", "F", 5, "C", "F" },
        { "C", "Am", 0, "Am", "Am" },    // relative minor
        { "Eb", "Dm", 2, "Cm", "Dm" },   // relative of Eb is Cm, spelled in the Eb row
        { "F#m", "Bb", 1, "A", "Bb" },
        { "-", "G", 0, "-", "-" },       // nothing to move from
    };
    for (const auto& c : cases)
    {
        // Clears the shift left by the previous row, so each row starts with shown and real key
        // equal.
        model.setPitchTranspose (0, nullptr);
        juce::String real = c.real;
        model.setKey (real, false, false, nullptr);
        juce::String chosen = c.chosen;
        model.setKey (chosen, false, true, &undo);
        EXPECT_EQ (model.pitchTranspose.get(), c.pitch) << c.real << " -> " << c.chosen;
        EXPECT_EQ (prop (IDs::RealKey), c.newReal) << c.real << " -> " << c.chosen;
        EXPECT_EQ (prop (IDs::Key), c.shown) << c.real << " -> " << c.chosen;
    }
}

TEST_F (ChordsModelTest, UndoOfAKeyChangeRestoresBothTexts)
{
    juce::String k = "G";
    model.setKey (k, false, false, &undo);
    // Puts the second key in a transaction of its own; otherwise one undo would remove both keys.
    undo.beginNewTransaction();
    k = "Bbm";
    model.setKey (k, false, false, &undo);
    EXPECT_EQ (undo.getUndoDescription(), "Change Key");

    // A transaction the caller named keeps its name.
    undo.beginNewTransaction ("Analyze Key");
    k = "Bb";
    model.setKey (k, false, false, &undo);
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Key");
    // Takes back only Bb, so the model is at Bbm when the recorder is cleared and the next undo is
    // measured.
    ASSERT_TRUE (undo.undo());

    rec.keys.clear();
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (prop (IDs::RealKey), "G");
    EXPECT_EQ (prop (IDs::Key), "G");
    EXPECT_EQ (model.realKey.get(), "G");
    EXPECT_EQ (model.key.get(), "G");
    EXPECT_EQ (rec.keys.size(), 2u);  // one per restored property

    // Redo reapplies the step undone last, which is Bbm and not Bb.
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (model.key.get(), "Bbm");
}

TEST_F (ChordsModelTest, UndoOfAPitchKeyChangeRestoresKeyAndTransposition)
{
    juce::String k = "Am";
    // Set without the undo manager, so the only step on the stack is the change to D.
    model.setKey (k, false, false, nullptr);
    k = "D";
    model.setKey (k, false, true, &undo);
    EXPECT_EQ (prop (IDs::RealKey), "C");
    EXPECT_EQ (prop (IDs::Key), "D");
    EXPECT_EQ (model.pitchTranspose.get(), 2);

    // A single undo has to bring back three values, so the key texts and the transposition must be
    // written in the same transaction.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (prop (IDs::RealKey), "Am");
    EXPECT_EQ (prop (IDs::Key), "Am");
    EXPECT_EQ (model.pitchTranspose.get(), 0);
}

TEST_F (ChordsModelTest, NotificationsOfTheSetters)
{
    model.setPitchTranspose (0, nullptr);
    EXPECT_EQ (rec.transposeCalls, 0);
    EXPECT_FALSE (song.hasProperty (IDs::PitchTranspose));  // unchanged: nothing written

    model.setChordNotationFormat (1);
    model.setChordNotationFormat (1);
    // Unlike the transpositions, the notation is announced on each call, even when the value stays
    // the same.
    EXPECT_EQ (rec.notationCalls, 2);
    EXPECT_EQ ((int) song[IDs::ChordNotationFormat], 1);

    rec.transposeCalls = 0;
    model.setOctaveTranspose (1);
    EXPECT_EQ (rec.transposeCalls, 2);  // the tree's and the setter's
    model.setOctaveTranspose (1);
    EXPECT_EQ (rec.transposeCalls, 2);

    rec.transposeCalls = 0;
    model.setUserTranspose (3);
    EXPECT_EQ (rec.transposeCalls, 1);

    model.setEstimatedTuning (442.5, 9.8, nullptr);
    EXPECT_EQ (rec.tuningCalls, 1);
    EXPECT_FLOAT_EQ ((float) song[IDs::EstimatedTuning], 442.5f);
}

TEST_F (ChordsModelTest, FollowsThePlaybackPitch)
{
    struct Case { int octaves, semitones, cents, pitch; };
    // Cents are added as fractions of a semitone and ties go to the even number: 2.5 gives 2, 3.5
    // gives 4 and -2.5 gives -2. Octaves are kept apart, so one octave up leaves the pitch at 0.
    const Case cases[] = { { 0, 2, 50, 2 }, { 0, 3, 50, 4 }, { 0, -2, -50, -2 }, { 0, 5, 49, 5 }, { 1, 0, -30, 0 } };
    for (const auto& c : cases)
    {
        dsp.setPitchShift (c.octaves, c.semitones, c.cents);
        EXPECT_EQ (model.pitchTranspose.get(), c.pitch) << c.semitones << " st " << c.cents << " c";
        EXPECT_EQ (model.octaveTranspose.get(), c.octaves);
    }
    juce::String k = "C";
    model.setKey (k, false, false, nullptr);
    // The dsp change alone must move the shown key; setKey is not called again.
    dsp.setPitchShift (0, 4, 0);
    EXPECT_EQ (prop (IDs::Key), "E");
}

TEST_F (ChordsModelTest, ClearChordsLeavesOneNoChordMarker)
{
    model.setChordsTree ([] { juce::ValueTree t (IDs::Chords); t.appendChild (marker (0, 2, "C:maj"), nullptr); t.appendChild (marker (2, 4, "G:maj"), nullptr); return t; }(), nullptr);
    // A second handle to the same tree, not a copy, so the comparisons after the undo check
    // identity.
    const auto before = model.chordsTree;

    undo.beginNewTransaction ("Delete all chord markers");
    model.clearChords (&undo);
    ASSERT_EQ (model.chordsTree.getNumChildren(), 1);
    const auto m = model.chordsTree.getChild (0);
    EXPECT_EQ (m[IDs::markerText].toString(), "N");
    EXPECT_DOUBLE_EQ ((double) m[IDs::startTime], 0.0);
    // Even without a song length the marker gets a length above zero.
    EXPECT_DOUBLE_EQ ((double) m[IDs::endTime], 1.0);  // song length 0
    EXPECT_EQ (song.getChildWithName (IDs::Chords), model.chordsTree);

    // One undo step brings the old chords back, and the model adopts them.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (model.chordsTree, before);
    EXPECT_EQ (song.getChildWithName (IDs::Chords), before);
    // The replacement must be gone too, not left beside the restored chords.
    EXPECT_EQ (song.getNumChildren(), 1);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (ChordsModelTest, NewChordsAreStretchedToTheSong)
{
    length = 10.0;
    juce::ValueTree t (IDs::Chords);
    // The first start of 0.4 and the last end of 8 both miss the song bounds of 0 and 10, so both
    // ends have to be moved.
    t.appendChild (marker (0.4, 3, "C:maj"), nullptr);
    t.appendChild (marker (3, 8, "F:maj"), nullptr);
    model.setChordsTree (t, &undo);
    // The tree passed in is itself adjusted and adopted, so the caller's handle shows the new
    // times.
    EXPECT_DOUBLE_EQ ((double) t.getChild (0)[IDs::startTime], 0.0);
    EXPECT_DOUBLE_EQ ((double) t.getChild (1)[IDs::endTime], 10.0);
    EXPECT_EQ (rec.chordsCalls, 1);
    EXPECT_EQ (rec.lastChordsUndo, &undo);

    juce::ValueTree invalid;
    // The tree is taken by reference, since an invalid one has no node to fill and must be
    // replaced in the caller's variable.
    ChordsDataModel::extendChordsToSongBounds (invalid, 5.0);
    EXPECT_TRUE (invalid.hasType (IDs::Chords));
}

TEST (ChordsDataModelAttach, BindsToTheSongsTree)
{
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TestChordsModel model { juce::ValueTree (IDs::Tonal), &dsp };
    model.neighbours.length = 20.0;
    model.neighbours.notationFormat = 2;
    model.neighbours.simplifyChords = 7;

    // A song without chords: the model shows none and adds nothing yet.
    juce::ValueTree song (IDs::Tonal);
    song.setProperty (IDs::Key, "E", nullptr);
    song.setProperty (IDs::PitchTranspose, 2, nullptr);
    song.setProperty (IDs::EstimatedTuning, 442.5f, nullptr);
    Recorder rec;
    // Added before attaching, unlike in the fixture, because the announcements made by
    // attachToSong are what is checked here.
    model.addListener (&rec);
    juce::UndoManager undo;
    model.attachToSong (song, &undo);
    EXPECT_EQ (song.getNumChildren(), 0);
    EXPECT_EQ (model.chordsTree.getNumChildren(), 0);
    EXPECT_EQ (rec.chordsCalls, 1);
    // The song's tuning is announced with its key, before its chords.
    EXPECT_EQ (rec.tuningCalls, 1);
    EXPECT_FLOAT_EQ (rec.lastTuning, 442.5f);
    EXPECT_EQ (rec.lastChordsUndo, &undo);
    EXPECT_EQ (model.key.get(), "E");
    EXPECT_EQ (song[IDs::RealKey].toString(), "D");  // re-derived from the shown key
    EXPECT_EQ (model.chordNotationFormat.get(), 2);
    EXPECT_EQ (model.simplifyTo.get(), 3);          // setting 7 clamped to 3

    juce::ValueTree chords (IDs::Chords);
    chords.appendChild (marker (1, 2, "A:min"), nullptr);
    model.setChordsTree (chords, nullptr);
    EXPECT_EQ (song.getChildWithName (IDs::Chords), chords);
    // The only marker is both first and last, so its end of 2 is stretched to the song length of
    // 20.
    EXPECT_DOUBLE_EQ ((double) chords.getChild (0)[IDs::endTime], 20.0);

    // A song with several chords shows them unsimplified; the dsp now reaches the model.
    juce::ValueTree song2 (IDs::Tonal);
    juce::ValueTree chords2 (IDs::Chords);
    chords2.appendChild (marker (0, 1, "C"), nullptr);
    chords2.appendChild (marker (1, 2, "G"), nullptr);
    song2.appendChild (chords2, nullptr);
    model.neighbours.notationFormat = 0;
    model.neighbours.simplifyChords = 1;
    model.attachToSong (song2);
    EXPECT_EQ (model.chordsTree, chords2);
    EXPECT_EQ (model.simplifyTo.get(), 3);
    // This song has no key property, so the model returns to the default instead of keeping E from
    // the previous song.
    EXPECT_EQ (model.key.get(), "-");
    dsp.setPitchShift (0, 1, 0);
    EXPECT_EQ (model.pitchTranspose.get(), 1);
    EXPECT_EQ ((int) song2[IDs::PitchTranspose], 1);
    EXPECT_EQ ((int) song[IDs::PitchTranspose], 2);  // the old song is left alone
    model.removeListener (&rec);
}
