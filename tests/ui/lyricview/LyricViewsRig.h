// Models the lyric views read from the registry, a song of timed lines, and a
// PNG writer for looking at what the views draw.
#pragma once

#include "core/DataModelStore.h"
#include "support/Snapshot.h"
#include "support/TestLyricHost.h"
#include "support/TestModelNeighbours.h"
#include "core/Identifiers.h"
#include "library/SongInfoDataModel.h"
#include "look/AppLookAndFeel.h"
#include "lyrics/LyricDataModel.h"
#include "support/TestLyricDialogHost.h"
#include "support/TestSongInfoHost.h"
#include "music/SectionsDataModel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// Shared fixture that puts the models into the registry under the names the views look them up by.
// Derived fixtures that override SetUp or TearDown have to call these versions too.
struct LyricViewsRig : MessageLoopTest
{
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        // The explicit type registers the test model as a SectionsDataModel and not under its own
        // derived type.
        models.Add<SectionsDataModel> ("Sections", sections);
        models.Add ("Lyric", lyrics);
        models.Add ("SongInfo", songInfo);
        host.settings = settings;
    }
    void TearDown() override
    {
        host.settings = {};
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Lines every 10 s (the last one ends at 10 * count), texts "line N" unless given.
    void importLines (const juce::StringArray& texts)
    {
        juce::String lrc;
        for (int i = 0; i < texts.size(); ++i)
            lrc << "[" << juce::String (i / 6).paddedLeft ('0', 2) << ":" << juce::String ((i % 6) * 10).paddedLeft ('0', 2)
                << ".00]" << texts[i] << "\r\n";
        // The second argument is the song's length, which ends the last line: 40 s for four lines.
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_TRUE (lyrics.ImportLrcLyrics (lrc, 10.0f * (float) texts.size()));
        ASSERT_EQ (lyrics.getNumLines(), texts.size());
    }
    void importNumberedLines (int count)
    {
        juce::StringArray texts;
        for (int i = 0; i < count; ++i)
            texts.add ("line " + juce::String (i));
        importLines (texts);
    }

    // Appends a section straight to the timings, without an undo step and without sorting, so
    // callers add sections in time order if they need it.
    void addSection (const juce::String& name, float start, float end, juce::Colour colour)
    {
        juce::ValueTree marker (IDs::Marker);
        marker.setProperty (IDs::markerText, name, nullptr);
        marker.setProperty (IDs::startTime, start, nullptr);
        marker.setProperty (IDs::endTime, end, nullptr);
        marker.setProperty (IDs::markerColor, colour.toString(), nullptr);
        sections.getSectionTimings().appendChild (marker, nullptr);
    }

    static void writePng (juce::Component& c, const juce::String& name)
    {
        testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-lyric-views").getChildFile (name));
    }

    // Declared first and so destroyed last of the rig's members.
    AppLookAndFeel lnf;
    DataModelStore models;
    TestSectionsModel sections { juce::ValueTree (IDs::Sections) };
    TestLyricHost lyricHost;
    LyricDataModel lyrics { lyricHost, nullptr, nullptr, nullptr };
    TestSongInfoHost songInfoHost;
    SongInfoDataModel songInfo { songInfoHost, nullptr, nullptr, nullptr };
    juce::ValueTree settings { IDs::AppSettings };
    TestLyricDialogHost host;
};
