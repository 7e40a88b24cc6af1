/*
 * Attaches hand-built song trees to a pitch model and checks the viewer tree it builds and the
 * order of its notifications. A recorder logs each callback as a short text and keeps the group
 * descriptions. The fixture supplies the stems, the playback parameters and the label set, which
 * the model combines with the song's groups to find names, volumes, pans and colours. Several
 * tests attach more than once to the same model, so each attachment has to replace the groups left
 * by the one before.
 */
#include "music/PitchDataModel.h"
#include "support/TestModelNeighbours.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // All three callbacks write to one event list, which is what lets a test check their order
    // relative to each other. The list is not cleared between attachments.
    struct Recorder : PitchDataModel::Listener
    {
        std::vector<juce::String> events;
        std::vector<PitchDataModel::GroupDescription> groups;

        void pitchGroupsCleared() override { events.push_back ("cleared"); }
        void pitchGroupAdded (const PitchDataModel::GroupDescription& d) override
        {
            events.push_back ("group " + d.name);
            groups.push_back (d);
        }
        void pitchParameterChanged (int id, const juce::String& text, float value) override
        {
            // An empty text leaves two colons side by side, as in "2::1", while a filled one reads
            // "8:bass:0".
            events.push_back (juce::String (id) + ":" + text + ":" + juce::String (value));
        }
    };

    juce::ValueTree songGroup (const char* name, const char* displayName = "")
    {
        juce::ValueTree g (IDs::PitchGroup);
        g.setProperty (IDs::GroupName, name, nullptr);
        // Leaves the property out altogether when no display name is given, so the model meets a
        // missing value and not an empty one.
        if (*displayName != 0)
            g.setProperty (IDs::StemDisplayName, displayName, nullptr);
        return g;
    }

    juce::ValueTree stemTrack (const char* name, const char* displayName, double volume, double pan)
    {
        juce::ValueTree t (IDs::StemTrack);
        t.setProperty (IDs::StemName, name, nullptr);
        t.setProperty (IDs::StemDisplayName, displayName, nullptr);
        t.setProperty (IDs::StemVolume, volume, nullptr);
        t.setProperty (IDs::StemPan, pan, nullptr);
        return t;
    }

    class PitchModelTest : public ::testing::Test
    {
    protected:
        PitchModelTest()
        {
            // These two values differ from the volumes and pans that addStems hands out, so an
            // expectation shows whether a group took the song's values or a stem's.
            dsp.songVolume = 0.5f;
            dsp.pan = -0.25f;
            model.addListener (&rec);
        }
        // The recorder is the last member and therefore the first to be destroyed; it has to leave
        // the model's listeners before that happens.
        ~PitchModelTest() override { model.removeListener (&rec); }

        void addStems (std::initializer_list<const char*> names)
        {
            // Volumes rise by 0.1 per stem and the pan is the negated volume, so the third stem
            // has 0.3 and -0.3 and can be recognised by either.
            double v = 0.1;
            for (auto* n : names)
            {
                // The temporary string lives until the end of this statement, and the tree has
                // stored its own copy by then.
                stems.appendChild (stemTrack (n, (juce::String (n) + " track").toRawUTF8(), v, -v), nullptr);
                v += 0.1;
            }
            hasStems = true;
        }

        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        TestPitchNeighbours neighbours;
        // References into the neighbours, so a change made by a test is what the model reads next.
        juce::ValueTree& stems = neighbours.stems;
        bool& hasStems = neighbours.hasStems;
        MarkerLabelSet groupColours { juce::ValueTree ("WaveformLabelSet") };
        // Declared after the objects it is constructed with, so it is created after them and
        // destroyed before them.
        PitchDataModel model { neighbours, dsp, groupColours };
        Recorder rec;
    };
}

TEST_F (PitchModelTest, InvalidSongGivesDefaultsAndNoGroups)
{
    // Leaves a stale child and a stale property behind, to prove that attaching an invalid song
    // clears the tree before it fills in defaults.
    model.viewerTree.appendChild (juce::ValueTree (IDs::PitchGroup), nullptr);
    model.viewerTree.setProperty ("Leftover", 1, nullptr);

    model.attachToSong (juce::ValueTree());
    const auto& v = model.viewerTree;
    EXPECT_EQ (v.getNumChildren(), 0);
    EXPECT_FALSE (v.hasProperty ("Leftover"));
    EXPECT_EQ (v[IDs::VisibleArea].toString(), "0.000000|214.000000|0.000000|578.000000");
    EXPECT_TRUE ((bool) v[IDs::ShowBgKeys]);
    EXPECT_FALSE ((bool) v[IDs::MidiEditMode]);
    EXPECT_TRUE ((bool) v[IDs::ExportMidiMeta]);
    EXPECT_EQ ((int) v[IDs::SaveMidiRegion], 0);
    EXPECT_EQ (v[IDs::EditingInstrument].toString(), "");
    // The clearing notice comes first, so a listener can drop old groups before the settings
    // arrive.
    EXPECT_EQ (rec.events, (std::vector<juce::String> { "cleared", "2::1", "5::0", "7::0", "8::0", "9::1" }));
}

TEST_F (PitchModelTest, SettingsComeFromTheSong)
{
    juce::ValueTree song (IDs::PitchViewer);
    song.setProperty (IDs::ShowBgKeys, false, nullptr);
    song.setProperty (IDs::SaveMidiRegion, 3, nullptr);
    song.setProperty (IDs::ExportMidiTrack, "bass", nullptr);
    // Four fields are expected in the order x, y, width, height. The missing height reads as 0,
    // and the model writes all four back with six decimals.
    song.setProperty (IDs::VisibleArea, "1.5|200|30", nullptr);
    model.attachToSong (song);
    EXPECT_EQ (model.saveMidiRegion, 3);
    EXPECT_EQ (model.visibleArea.get(), juce::Rectangle<double> (1.5, 200, 30, 0));
    EXPECT_EQ (model.viewerTree[IDs::VisibleArea].toString(), "1.500000|200.000000|30.000000|0.000000");
    // Compared with the defaults, entry 2 follows ShowBgKeys, 5 follows SaveMidiRegion, and 8
    // carries ExportMidiTrack as its text.
    EXPECT_EQ (rec.events, (std::vector<juce::String> { "cleared", "2::0", "5::3", "7::0", "8:bass:0", "9::1" }));
    EXPECT_FALSE (song.hasProperty (IDs::EditingInstrument));  // the song's tree is never written
}

TEST_F (PitchModelTest, OneGroupWithoutStems)
{
    juce::ValueTree song (IDs::PitchViewer);
    auto g = songGroup ("Piano");
    g.setProperty (IDs::Profile, "all", nullptr);
    g.setProperty (IDs::ShowNotes, true, nullptr);
    g.setProperty (IDs::MidiVol, 0.7, nullptr);
    g.setProperty (IDs::NoteStart, 21, nullptr);
    song.appendChild (g, nullptr);

    model.attachToSong (song);
    ASSERT_EQ (model.viewerTree.getNumChildren(), 1);
    EXPECT_EQ (model.getGroupProperty (0, IDs::GroupName), "Piano");
    // Without a display name the group's own name is used.
    EXPECT_EQ (model.getGroupProperty (0, IDs::StemDisplayName), "Piano");
    // The stored profile "all" is not kept but turned into "other".
    EXPECT_EQ (model.getGroupProperty (0, IDs::Profile), "other");
    EXPECT_EQ (model.getGroupProperty (0, IDs::PitchAlgoName), "general");
    EXPECT_EQ (model.getGroupProperty (0, IDs::NoteStart), "21");
    // PlayMidi is filled in with a default, unlike ShowMidi, which is left out when the song has
    // none.
    EXPECT_EQ (model.getGroupProperty (0, IDs::PlayMidi), "0");
    EXPECT_FALSE (model.viewerTree.getChild (0).hasProperty (IDs::ShowMidi));  // absent stays absent
    // An index past the last group gives empty text instead of failing.
    EXPECT_EQ (model.getGroupProperty (1, IDs::GroupName), "");

    ASSERT_EQ (rec.groups.size(), 1u);
    const auto& d = rec.groups[0];
    EXPECT_TRUE (d.showNotes);
    EXPECT_FLOAT_EQ (d.midiVolume, 0.7f);
    EXPECT_FLOAT_EQ (d.audioVolume, 0.5f);   // from the playback parameters
    EXPECT_FLOAT_EQ (d.audioPan, -0.25f);
    EXPECT_EQ (d.colour, juce::Colour (0xff7fffd4));
}

TEST_F (PitchModelTest, FourGroupsMatchFourStemsByName)
{
    addStems ({ "vocals", "drums", "bass", "other" });
    juce::ValueTree song (IDs::PitchViewer);
    // Bass and drums are swapped compared with the stems. Matching by position would give bass the
    // volume 0.2 instead of 0.3.
    for (auto* n : { "vocals", "bass", "drums", "other" })
        song.appendChild (songGroup (n), nullptr);

    model.attachToSong (song);
    ASSERT_EQ (model.viewerTree.getNumChildren(), 4);
    const char* expected[] = { "vocals", "bass", "drums", "other" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (model.getGroupProperty (i, IDs::GroupName), expected[i]);
        EXPECT_EQ (model.getGroupProperty (i, IDs::StemDisplayName), juce::String (expected[i]) + " track");
    }
    ASSERT_EQ (rec.groups.size(), 4u);
    // The vocals stem itself has 0.1, so 0.5 can only be the song volume.
    EXPECT_FLOAT_EQ (rec.groups[0].audioVolume, 0.5f);  // the first group plays as the song
    EXPECT_FLOAT_EQ (rec.groups[1].audioVolume, 0.3f);  // bass is the third stem
    EXPECT_FLOAT_EQ (rec.groups[1].audioPan, -0.3f);
    EXPECT_FLOAT_EQ (rec.groups[2].audioVolume, 0.2f);
    EXPECT_FLOAT_EQ (rec.groups[3].audioVolume, 0.4f);
}

TEST_F (PitchModelTest, GroupsAreBuiltOnlyWhenTheyFitTheStems)
{
    // Groups are built all together or not at all. Several groups need a stem list of the same
    // length and a song that says it has stems; a single group needs neither.
    struct Case { int groups; int stemCount; bool songSaysStems; int expected; };
    const Case cases[] = {
        { 3, 4, true, 0 },   // three groups for four stems
        { 2, 0, false, 0 },  // several groups, no stems
        { 4, 4, false, 0 },  // stems known but the song says it has none
        { 1, 4, true, 1 },   // a single group is always built
        { 4, 4, true, 4 },
        { 0, 4, true, 0 },
    };
    const char* names[] = { "a", "b", "c", "d" };
    for (const auto& c : cases)
    {
        // One model serves all cases, so a case that expects 0 also proves that the groups of the
        // case before are gone.
        stems.removeAllChildren (nullptr);
        for (int i = 0; i < c.stemCount; ++i)
            stems.appendChild (stemTrack (names[i], "", 1.0, 0.0), nullptr);
        hasStems = c.songSaysStems;
        juce::ValueTree song (IDs::PitchViewer);
        for (int i = 0; i < c.groups; ++i)
            song.appendChild (songGroup (names[i]), nullptr);
        model.attachToSong (song);
        EXPECT_EQ (model.viewerTree.getNumChildren(), c.expected) << c.groups << " groups, " << c.stemCount << " stems";
    }
}

TEST_F (PitchModelTest, GroupReferencesFollowRenaming)
{
    addStems ({ "vocals", "drums" });
    juce::ValueTree song (IDs::PitchViewer);
    song.appendChild (songGroup ("Voice", "Lead voice"), nullptr);  // no stem of that name: takes stem 0
    song.appendChild (songGroup ("drums"), nullptr);
    // Refers to the group by its display name. The group is renamed to "vocals", and a reference
    // that kept the old text would no longer name any group.
    song.setProperty (IDs::EditingInstrument, "Lead voice", nullptr);
    song.setProperty (IDs::ExportMidiTrack, "drums", nullptr);

    model.attachToSong (song);
    EXPECT_EQ (model.getGroupProperty (0, IDs::GroupName), "vocals");
    EXPECT_EQ (model.viewerTree[IDs::EditingInstrument].toString(), "vocals");
    // This group matched its stem by name, so its reference needs no change.
    EXPECT_EQ (model.viewerTree[IDs::ExportMidiTrack].toString(), "drums");
    EXPECT_EQ (song[IDs::EditingInstrument].toString(), "Lead voice");
}

TEST_F (PitchModelTest, GroupColourComesFromTheLabelSet)
{
    // The colour text is hexadecimal with alpha first, and the label is found by the group's name.
    groupColours.addLabel ("Bass", "ff112233", false);

    juce::ValueTree song (IDs::PitchViewer);
    song.appendChild (songGroup ("Bass"), nullptr);
    model.attachToSong (song);
    ASSERT_EQ (rec.groups.size(), 1u);
    EXPECT_EQ (rec.groups[0].colour, juce::Colour (0xff112233));

    song.getChild (0).setProperty (IDs::GroupName, "Kazoo", nullptr);
    model.attachToSong (song);
    // The recorder still holds the group of the first attachment, so the second one is at index 1.
    EXPECT_EQ (rec.groups[1].colour, juce::Colour (0xff7fffd4));  // no label matches
}
