// A song document's host for tests: the settings and registry the test gives,
// and every window, player and work-area action counted or answered by the
// test's own function where it sets one.
#pragma once

#include "core/DataModelStore.h"
#include "song/SongDocumentHost.h"

#include <array>
#include <functional>

// The store and the analysis commands are held by reference, so both must outlive the host. The
// settings are a plain pointer that is only passed on.
struct TestSongHost : SongDocumentHost
{
    TestSongHost (AppSettings* s, DataModelStore& m, AnalysisCommands& a) : appSettings (s), store (m), analysisCommands (a) {}

    AppSettings* settings() override { return appSettings; }
    DataModelStore& models() override { return store; }
    AnalysisCommands& analyzers() override { return analysisCommands; }
    void commandPlay() override { ++playCommands; }
    void showWaveform() override { ++showWaveformCalls; }
    void grabKeyboardFocus() override { ++focusCalls; }
    void setPlayerSource (bool isStems) override
    {
        // Counted before the test's function runs, so that function already sees this call in the
        // count, and the count rises when none is set.
        ++playerSourceCalls;
        if (onSetPlayerSource)
            onSetPlayerSource (isStems);
    }
    bool playerPosition (juce::int64& position, juce::int64& length) override
    {
        // With no function set the answer is false, and position and length keep whatever the
        // caller put in them.
        return onPlayerPosition ? onPlayerPosition (position, length) : false;
    }
    void setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast) override
    {
        // Kept in parameter order: index 0 is beats, 2 is sections, 4 is enableLast. Only the
        // latest call's flags survive; the counter tells how many calls came.
        tracksEnabled = { beats, chords, sections, key, enableLast };
        ++tracksEnabledCalls;
    }
    bool isLyricTrackVisible() override { return lyricTrackShown; }
    // Sets the flag that isLyricTrackVisible() reads, so the track counts as visible from then on.
    void showLyricTrack() override { lyricTrackShown = true; }

    AppSettings* appSettings;
    DataModelStore& store;
    AnalysisCommands& analysisCommands;
    int playCommands = 0, showWaveformCalls = 0, focusCalls = 0, playerSourceCalls = 0, tracksEnabledCalls = 0;
    std::array<bool, 5> tracksEnabled {};
    bool lyricTrackShown = false;
    std::function<void (bool)> onSetPlayerSource;
    std::function<bool (juce::int64&, juce::int64&)> onPlayerPosition;
};
