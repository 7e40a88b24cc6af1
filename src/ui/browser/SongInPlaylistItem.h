// One row of the playlist: number, cover doubling as play/pause button, title,
// artist and album, duration, genre and year, or a notice for missing files.
#pragma once

#include "look/ExtListboxItem.h"

class PlaylistExtListboxData;

class SongInPlaylistItem : public ExtListboxItem
{
public:
    SongInPlaylistItem (ExtListbox& list, PlaylistExtListboxData& data, int row);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // "m:ss" of the length; minutes go on past an hour. Empty for 0.
    static juce::String durationText (float seconds);
    // The info line: duration (with "Duration: " when alone), genre, year after 1899.
    static juce::String infoLine (float seconds, const juce::String& genre, const juce::String& year);

    juce::Rectangle<int> coverArea;

private:
    PlaylistExtListboxData& data;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongInPlaylistItem)
};
