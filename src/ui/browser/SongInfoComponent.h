// The song information page of the side panel: the current song's cover, its
// title, album and artist as encyclopedia links, its duration, and its lyrics.
#pragma once

#include "library/MusicTrackInfo.h"
#include "library/SongInfoDataModel.h"
#include "browser/HyperlinkSearchButton.h"
#include "lyricview/KaraokeWindow.h"

#include <JuceHeader.h>
#include <array>
#include <memory>

class DataModelStore;
class LyricDataModel;

class SongInfoComponent : public juce::Component,
                          public SongInfoDataModel::Listener
{
public:
    // Models come from the registry (the view host's when none is given).
    // The lyric view keeps its choices where the host says.
    SongInfoComponent (LyricDialogHost& host, DataModelStore& models);
    ~SongInfoComponent() override;

    void songInfoChanged (SongInfoDataModel*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // "m:ss" of a length in seconds, minutes counted past the hour.
    static juce::String durationText (double seconds);

    std::shared_ptr<MusicTrackInfo> info;
    // background, title and cover outline, album, artist, captions
    std::array<juce::Colour, 5> colours {};
    HyperlinkSearchButton titleLink, albumLink, artistLink;
    juce::TextButton downloadLyricsButton;
    KaraokeWindow lyricsView;
    juce::Rectangle<int> coverArea;
    bool showDetails = false;

private:
    bool hasFullCover() const;
    bool showsDuration() const;
    // Where the links start: just below the cover.
    int linksTop() const { return coverArea.getBottom() + 10; }
    int linksHeight() const;

    LyricDataModel& lyricModel;
    SongInfoDataModel& songInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongInfoComponent)
};
