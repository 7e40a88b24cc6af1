/*
 * These tests move a loop by an absolute target or by a step and check the live regions, the saved
 * regions and the playhead. Each one builds its own Fixture, whose transport model reads bars,
 * notes, sections and a host that all describe the same song. Loops have an inner region and an
 * outer one around it, and a move has to carry both. The saved regions keep what was asked for,
 * while the live ones are fitted into the audio.
 */
#include "core/Identifiers.h"
#include "support/TestTransportHost.h"
#include "support/TestModelNeighbours.h"
#include "document/NotesDataModel.h"
#include "document/TransportModel.h"
#include "music/BeatsDataModel.h"
#include "music/SectionsDataModel.h"

#include <gtest/gtest.h>

namespace
{
    using RangeF = juce::Range<float>;

    // A transport on a 100 s song with 2 s bars of 4/4, the saved loop
    // inner 10..14 inside outer 8..16, and a device so it can play.
    struct Fixture
    {
        Fixture()
        {
            // The song length is given to the bars, the host and the section neighbours
            // separately. The three have to agree, or the ends expected at 100 s no longer hold.
            bars.audioLength = 100.0;
            auto list = std::make_shared<BeatTimings>();
            // 51 entries put bar lines at 0, 2, 4 and so on up to 100, so the last one falls
            // exactly on the end of the audio.
            for (int k = 0; k <= 50; ++k)
                list->push_back ({ 2.0f * (float) k, k, 1, 0 });
            bars.setBarTimings (list, false, nullptr, false);

            host.length = [] { return 100.0; };
            host.prepared = [] { return true; };
            sections.neighbours.audio = 100.0;
            model.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));

            setLoop ({ 10.0f, 14.0f }, { 8.0f, 16.0f });
            // Outside both loop regions, so by default a move is expected to take the playhead
            // along. Tests that need it inside the loop set it themselves.
            model.playheadTime = 50.0;
        }

        void setLoop (RangeF inner, RangeF outer)
        {
            model.SetLoopInnerRegion (inner, nullptr);
            model.SetLoopRegion (outer, nullptr);
        }

        // The markers carry a start and no end. A loop placed on a note therefore runs to the
        // start of the next one: with notes at 20, 30 and 40, the note at 30 gives 30..40.
        void addNotes (std::initializer_list<double> starts)
        {
            for (auto s : starts)
            {
                juce::ValueTree marker (IDs::Marker);
                marker.setProperty (IDs::startTime, s, nullptr);
                notes.tree.appendChild (marker, nullptr);
            }
        }

        void addSections (std::initializer_list<double> starts)
        {
            juce::ValueTree list (IDs::SectionTimings);
            for (auto s : starts)
            {
                juce::ValueTree marker (IDs::Marker);
                marker.setProperty (IDs::startTime, s, nullptr);
                list.appendChild (marker, nullptr);
            }
            sections.setSectionTimings (list, nullptr);
        }

        int device = 0;
        TimeSignatureDataModel signatures;
        // The members are declared in the order they depend on each other: the bars take the
        // signatures, and the model takes the host, bars, notes and sections. The model is thus
        // built last and destroyed first.
        BeatsDataModel bars { signatures };
        NotesDataModel notes { juce::ValueTree (IDs::Markers) };
        TestSectionsModel sections;
        TestTransportHost host;
        TransportModel model { host, juce::ValueTree (IDs::Transport), {}, bars, notes, sections };
    };

    void expectRange (RangeF actual, float start, float end, const char* what)
    {
        EXPECT_FLOAT_EQ (actual.getStart(), start) << what;
        EXPECT_FLOAT_EQ (actual.getEnd(), end) << what;
    }
}

TEST (LoopMoves, MoveCarriesTheOuterMarginsAndMovesThePlayheadOutside)
{
    Fixture f;
    // The inner loop keeps its 4 s, 10..14 becoming 30..34. The margins of 2 s on either side come
    // along, which gives 28..36, and the playhead goes to the outer start.
    f.model.MoveLoopRegionTo (false, 30.0f, -1.0f);
    expectRange (f.model.loopInnerRegion.get(), 30.0f, 34.0f, "inner");
    expectRange (f.model.loopRegion.get(), 28.0f, 36.0f, "outer");
    expectRange (f.model.savedLoopRegion, 28.0f, 36.0f, "saved outer");
    EXPECT_DOUBLE_EQ (f.model.playheadTime.get(), 28.0);
    EXPECT_DOUBLE_EQ (f.model.lastPlayheadStartTime.get(), 28.0);
}

TEST (LoopMoves, MoveNearTheEdgesKeepsTheRequestedShape)
{
    struct Case { float to, innerStart, innerEnd, savedStart, savedEnd; };
    // The two edges behave differently. At the end the loop is cut: 98..102 becomes 98..100, and
    // 99.9 is pulled back to 99.8 so that 0.2 s remain. At the start it slides instead: -3..1
    // becomes 0..4 with its length intact. The saved inner region keeps the unfitted request in
    // all three rows.
    const Case cases[] = {
        { 98.0f, 98.0f, 100.0f, 98.0f, 102.0f },
        { 99.9f, 99.8f, 100.0f, 99.9f, 103.9f },
        { -3.0f, 0.0f, 4.0f, -3.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        f.model.MoveLoopRegionTo (false, c.to, -1.0f);
        expectRange (f.model.loopInnerRegion.get(), c.innerStart, c.innerEnd, "inner");
        expectRange (f.model.savedLoopInnerRegion, c.savedStart, c.savedEnd, "saved inner");
        const auto outer = f.model.loopRegion.get();
        EXPECT_LE (outer.getStart(), c.innerStart);
        EXPECT_LE (outer.getEnd(), 100.0f);
    }

    // Moving back from the end regains the saved length.
    Fixture g;
    // After this move the live loop is only 2 s long, but the saved one is still 98..102. The next
    // move has to take its length from the saved region to arrive at 50..54.
    g.model.MoveLoopRegionTo (false, 98.0f, -1.0f);
    g.model.MoveLoopRegionTo (false, 50.0f, -1.0f);
    expectRange (g.model.loopInnerRegion.get(), 50.0f, 54.0f, "inner after coming back");
}

TEST (LoopMoves, PlayheadInsideTheOldLoopStaysForAMoveButNotForAShift)
{
    Fixture f;
    f.model.playheadTime = 12.0;
    f.model.MoveLoopRegionTo (false, 30.0f, -1.0f);
    EXPECT_DOUBLE_EQ (f.model.playheadTime.get(), 12.0);
    // The start position for the next playback follows the loop even though the playhead itself
    // stays put.
    EXPECT_DOUBLE_EQ (f.model.lastPlayheadStartTime.get(), 28.0);

    Fixture g;
    g.model.playheadTime = 12.0;
    // 500 percent of the 4 s inner loop is 20 s, which takes 10 to 30.
    g.model.looperPercentOfLoop = 500;   // 20 s: the same place as above
    ASSERT_TRUE (g.model.ShiftLoop (true, LoopMode::byPercent));
    expectRange (g.model.loopInnerRegion.get(), 30.0f, 34.0f, "inner");
    EXPECT_DOUBLE_EQ (g.model.playheadTime.get(), 28.0);
}

TEST (LoopMoves, ShiftTable)
{
    struct Case
    {
        const char* what;
        bool forward;
        LoopMode unit;
        RangeF inner;
        float start, end;
    };
    // Steps by beats, percent or bar keep the loop's length; steps to a note or section take over
    // the length of the target. Eight beats are two 4/4 bars, or 4 s, so 10 goes to 14, and 50
    // percent of a 4 s loop is 2 s. From inside a bar, a step by bar goes to the nearest line in
    // that direction: 10.5 moves to 12, and 11 moves back to 10.
    const Case cases[] = {
        { "8 beats forward", true, LoopMode::byBeats, { 10, 14 }, 14, 18 },
        { "8 beats back", false, LoopMode::byBeats, { 10, 14 }, 6, 10 },
        { "half the loop forward", true, LoopMode::byPercent, { 10, 14 }, 12, 16 },
        { "dontMove moves like percent", false, LoopMode::dontMove, { 10, 14 }, 8, 12 },
        { "bar forward from a bar line", true, LoopMode::byBar, { 10, 14 }, 12, 16 },
        { "bar forward inside a bar", true, LoopMode::byBar, { 10.5f, 11.5f }, 12, 13 },
        { "bar back from a bar line", false, LoopMode::byBar, { 10, 14 }, 8, 12 },
        { "bar back inside a bar", false, LoopMode::byBar, { 11, 12 }, 10, 11 },
        { "next note", true, LoopMode::toNextNote, { 20, 21 }, 30, 40 },
        { "previous note", false, LoopMode::toNextNote, { 30, 40 }, 20, 30 },
        { "last note runs to the audio end", true, LoopMode::toNextNote, { 30, 40 }, 40, 100 },
        { "next section", true, LoopMode::toNextSection, { 0, 30 }, 30, 60 },
        { "last section ends at the audio end", true, LoopMode::toNextSection, { 60, 80 }, 80, 100 },
        { "previous section", false, LoopMode::toNextSection, { 60, 80 }, 30, 60 },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        f.model.looperPercentOfLoop = 50;
        f.addNotes ({ 20.0, 30.0, 40.0 });
        f.addSections ({ 0.0, 30.0, 60.0, 80.0 });
        // Inner and outer are set equal, so the rows are not affected by margins.
        f.setLoop (c.inner, c.inner);
        ASSERT_TRUE (f.model.ShiftLoop (c.forward, c.unit)) << c.what;
        expectRange (f.model.loopInnerRegion.get(), c.start, c.end, c.what);
    }
}

TEST (LoopMoves, ShiftsThatCannotMoveChangeNothing)
{
    // This fixture has no notes or sections to go to, and 9 is not one of the units in the table
    // above. In each case the shift returns false and playback goes on.
    for (auto unit : { LoopMode::toNextNote, LoopMode::toNextSection, static_cast<LoopMode> (9) })
    {
        Fixture f;
        f.model.SetPlayState (PlayState::playing);
        EXPECT_FALSE (f.model.ShiftLoop (true, unit));
        EXPECT_EQ (f.model.loopInnerRegion.get(), RangeF (10.0f, 14.0f));
        EXPECT_EQ (f.model.loopRegion.get(), RangeF (8.0f, 16.0f));
        EXPECT_EQ (f.model.playState.get(), PlayState::playing);
    }

    // Moving by beats without a bar grid pauses playback.
    Fixture g;
    // An empty list takes away the grid set up by the fixture, so there are no beats to measure
    // the step with.
    g.bars.setBarTimings (std::make_shared<BeatTimings>(), false, nullptr, false);
    g.model.SetPlayState (PlayState::playing);
    EXPECT_FALSE (g.model.ShiftLoop (true, LoopMode::byBeats));
    EXPECT_EQ (g.model.playState.get(), PlayState::paused);
    EXPECT_EQ (g.model.loopInnerRegion.get(), RangeF (10.0f, 14.0f));
}

TEST (LoopMoves, SnappedMoveLandsOnTheGrid)
{
    Fixture f;
    f.bars.setSnapping (SnappingValue::Bar, nullptr);
    // With snapping on, 30.7 lands on the bar line at 30. The start is what snaps; the 4 s length
    // and the 2 s margins are carried over from there.
    f.model.MoveLoopRegionTo (true, 30.7f, -1.0f);
    expectRange (f.model.loopInnerRegion.get(), 30.0f, 34.0f, "inner");
    expectRange (f.model.loopRegion.get(), 28.0f, 36.0f, "outer");
}
