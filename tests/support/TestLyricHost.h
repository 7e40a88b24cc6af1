// A lyric model host for tests: each part does what the test gives it, and
// nothing otherwise (no tags, no label set, no dialog answer, no job pool).
#pragma once

#include "lyrics/LyricDataModel.h"

#include <functional>

// The model's questions are answered from the fields and its requests are passed to the test's
// functions, both looked up on the call, so a test may change them at any time.
class TestLyricHost : public LyricDataModel::Host
{
public:
    std::function<LyricDataModel::SongTags()> tags;
    // Arguments arrive as title, album, artist; all are strings, so a swapped order still
    // compiles.
    std::function<void (const juce::String&, const juce::String&, const juce::String&)> onFillEmptySongInfo;
    std::function<void()> onShowLyricTrack;
    std::shared_ptr<MarkerLabelSet> labelSet;
    // The window title comes first, then title, album and artist.
    std::function<void (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                        LyricDataModel::TrackInfoCallback)> onAskTrackInfo;
    // Not owned; the test keeps the pool alive while the host can hand it out.
    ProgressMonitoredThreadPool* pool = nullptr;

    LyricDataModel::SongTags currentSongTags() override { return tags ? tags() : LyricDataModel::SongTags {}; }
    void fillEmptySongInfo (const juce::String& title, const juce::String& album, const juce::String& artist) override
    {
        if (onFillEmptySongInfo)
            onFillEmptySongInfo (title, album, artist);
    }
    void showLyricTrack() override
    {
        if (onShowLyricTrack)
            onShowLyricTrack();
    }
    std::shared_ptr<MarkerLabelSet> lyricLabelSet() override { return labelSet; }
    void askTrackInfo (const juce::String& windowTitle, const juce::String& title, const juce::String& album,
                       const juce::String& artist, LyricDataModel::TrackInfoCallback callback) override
    {
        // The function may keep the callback and answer later. With none set, the callback is
        // dropped without being called.
        if (onAskTrackInfo)
            onAskTrackInfo (windowTitle, title, album, artist, std::move (callback));
    }
    ProgressMonitoredThreadPool* jobPool() override { return pool; }
};
