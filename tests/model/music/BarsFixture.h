// A song's bar and time-signature models wired to each other over fresh
// "Beats" and "TimeSigs" trees, with helpers to build bar lists and markers.
#pragma once

#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <vector>

namespace barsfixture
{
    // Builds a detached list with one entry per bar, each on beat 1, and bar numbers that count up
    // from firstBar. It becomes part of a song when activate() appends it.
    inline juce::ValueTree barTree (const std::vector<double>& times, int firstBar = 0)
    {
        juce::ValueTree t (IDs::BeatTimings);
        int bar = firstBar;
        for (double time : times)
        {
            juce::ValueTree e (IDs::BarBeat);
            e.setProperty (IDs::time, time, nullptr);
            e.setProperty (IDs::bar, bar++, nullptr);
            e.setProperty (IDs::beat, 1, nullptr);
            t.appendChild (e, nullptr);
        }
        return t;
    }

    inline juce::ValueTree marker (const char* text, double start, int barNumber, bool addedBar = false)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, 0.0, nullptr);
        m.setProperty (IDs::barNumber, barNumber, nullptr);
        m.setProperty (IDs::addedBar, addedBar, nullptr);
        // Starts equal to the start time, so a new marker doesn't look as if it had been moved.
        m.setProperty (IDs::prevTime, start, nullptr);
        return m;
    }

    inline std::vector<float> timesOf (const BeatTimings& list)
    {
        std::vector<float> out;
        for (const auto& e : list)
            out.push_back (e.time);
        return out;
    }

    // Makes a list in memory without a tree behind it; bars are numbered from 0 in the order
    // given.
    inline std::shared_ptr<BeatTimings> listOf (std::initializer_list<float> times)
    {
        auto l = std::make_shared<BeatTimings>();
        int bar = 0;
        for (float t : times)
            l->push_back ({ t, bar++, 1, 0 });
        return l;
    }

    // Bar times equal to the expected ones within a tenth of a millisecond.
    inline void expectTimes (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
    {
        // A fatal check, because the loop indexes both lists with one counter. It leaves only this
        // helper, so the calling test carries on.
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1e-4) << what << " entry " << i;
    }

    // Records what the bar model announces.
    struct RecordingListener : BeatsDataModel::Listener
    {
        // Interim and final bar changes are counted apart, so a test can tell a preview from a
        // finished edit.
        int barChanges = 0, interimChanges = 0;
        std::vector<float> avgBpms, bpms;
        std::vector<SnappingValue> snappings;
        std::vector<bool> grids;
        BeatTimingsPtr lastBars;

        void barTimingsChanged (BeatTimingsPtr b, bool, bool interim) override
        {
            (interim ? interimChanges : barChanges)++;
            lastBars = b;
        }
        void bpmChanged (float v) override { bpms.push_back (v); }
        void snappingChanged (SnappingValue v) override { snappings.push_back (v); }
        void avgBpmChanged (float v) override { avgBpms.push_back (v); }
        void showGridChanged (bool v) override { grids.push_back (v); }
    };
}

// Both trees hang under one song node, so the text of that node captures everything the two models
// store. A test starts with nothing bound until it calls activate().
class BarsTest : public ::testing::Test
{
protected:
    BarsTest()
    {
        song.appendChild (beatsTree, nullptr);
        song.appendChild (timeSigs, nullptr);
        // Needed for sample positions, which are the time multiplied by this rate.
        model.setSampleRate (44100.0f);
    }

    // Binds both models the way a song activation does.
    void activate (juce::ValueTree bars, double audioLength, std::initializer_list<juce::ValueTree> markers = {})
    {
        // Appends without clearing, so activating twice in one test needs the trees emptied first.
        for (const auto& m : markers)
            timeSigs.appendChild (m, nullptr);
        beatsTree.setProperty (IDs::audioLength, audioLength, nullptr);
        beatsTree.appendChild (bars, nullptr);
        // The signatures come first, so their markers are in place when the bar model attaches and
        // works out its bars.
        timeSignatures.restoreTree (timeSigs, nullptr);
        model.attachToSong (beatsTree);
    }

    std::vector<float> times() const { return barsfixture::timesOf (*model.bars()); }

    // The stored state as text, for "restored exactly" comparisons.
    juce::String state() const { return song.toXmlString(); }

    // The bar list in memory matches the stored one.
    void expectListMatchesTree() const
    {
        const auto& list = *model.bars();
        const auto tree = beatsTree.getChildWithName (IDs::BeatTimings);
        // Stops before the loop if the sizes differ, since the index runs over the tree but also
        // reads the list.
        ASSERT_EQ ((int) list.size(), tree.getNumChildren());
        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            // The tree holds the time as a double and the list as a float, so the stored value is
            // narrowed before the comparison.
            EXPECT_FLOAT_EQ (list[(size_t) i].time, (float) (double) tree.getChild (i).getProperty (IDs::time));
            // Bar numbers must equal the position in the list, whatever edit came before.
            EXPECT_EQ (list[(size_t) i].bar, i);
        }
    }

    // Runs an edit as one transaction, then checks that undo gives back the
    // stored state exactly and redo the edited one.
    void expectUndoRedo (const std::function<void (juce::UndoManager&)>& edit, const char* what)
    {
        juce::UndoManager um;
        model.setDocumentUndoManager (&um);
        // One undo() takes back one whole transaction, so the edit must not open another if a
        // single undo is to restore everything.
        um.beginNewTransaction();
        const auto before = state();
        const auto beforeTimes = times();
        edit (um);
        const auto after = state();
        const auto afterTimes = times();
        // Guards against an edit that did nothing, which would pass the undo checks without
        // proving anything. Refused edits therefore can't be tested through this helper.
        EXPECT_NE (before, after) << what;
        ASSERT_TRUE (um.canUndo()) << what;
        um.undo();
        EXPECT_EQ (state(), before) << what;
        // Compared without a tolerance: undo has to bring back the very same floats, not
        // recalculated ones that come close.
        EXPECT_EQ (times(), beforeTimes) << what;
        expectListMatchesTree();
        um.redo();
        EXPECT_EQ (state(), after) << what;
        EXPECT_EQ (times(), afterTimes) << what;
        expectListMatchesTree();
        // The undo manager is local and the model outlives it, so the model must let go of it
        // here.
        model.setDocumentUndoManager (nullptr);
    }

    juce::ValueTree song { "SongData" };
    // A ValueTree is a handle to shared data, so changes made through this member also show up
    // under song.
    juce::ValueTree beatsTree { IDs::Beats };
    juce::ValueTree timeSigs { IDs::TimeSigs };
    TimeSignatureDataModel timeSignatures;   // outlives the bar model, which listens to it
    BeatsDataModel model { timeSignatures };
};
