// The karaoke lyric display: a large lyric line view following the playhead,
// under an optional header with the song's cover, title, album and artist.
// Its pop-up menu changes font size, colour theme and line colours, which are
// kept in the application settings under the owner's key.
#pragma once

#include "library/MusicTrackInfo.h"
#include "library/SongInfoDataModel.h"
#include "lyrics/LyricDataModel.h"
#include "lyricview/LyricComponent.h"
#include "lyricview/LyricDialogHost.h"

#include <JuceHeader.h>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class DataModelStore;

class KaraokeWindow : public juce::Component,
                      public LyricDataModel::Listener,
                      public SongInfoDataModel::Listener,
                      private juce::AsyncUpdater
{
public:
    enum MenuIds { coverThemeId = 1, uiThemeId = 2, blackThemeId = 3, whiteThemeId = 4, lyricColoursId = 5 };

    // Models come from the registry given; the host keeps the view choices under settingsKey.
    KaraokeWindow (LyricDialogHost& host, LyricDataModel& model, juce::String settingsKey, std::vector<int> fontSizes, bool showHeader,
                   int defaultFontSize, int defaultTheme, DataModelStore& models);
    ~KaraokeWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void lyricsReplaced (LyricDataModel&, juce::ValueTree&, juce::UndoManager*) override;
    void lyricTreeChanged (LyricDataModel&, juce::ValueTree&) override;
    void currentLineChanged (int index) override;
    void songInfoChanged (SongInfoDataModel*) override;

    void setTheme (int newTheme, bool store);
    void setFontSize (int height, bool store);
    void saveSettings();
    void rebuildLines (LyricDataModel& model);

    // The pop-up menu and what a chosen id does (0: dismissed).
    juce::PopupMenu buildMenu() const;
    void handleMenuResult (int result);

    // The stored form "theme,height,flag".
    juce::String settingsText() const;
    // The text of the model's current line, empty when there is none.
    juce::String getCurrentLineText() const;

    // Optional: told whether the song has lyric lines, after each refresh.
    std::function<void (bool)> onLyricsPresent;
    std::shared_ptr<MusicTrackInfo> trackInfo;
    std::vector<int> fontSizes;
    juce::String settingsKey;
    LyricDialogHost& host;
    int headerHeight = 80;
    std::array<juce::Colour, 5> headerColours {};
    LyricDataModel& lyricModel;
    LyricComponent lyricView;
    juce::String titleText, albumText, artistText;
    bool showHeader;
    bool headerVisible = true;
    int theme = 0;
    int defaultFontSize;
    int defaultTheme;
    juce::Colour titleColour, albumColour, artistColour;

private:
    void applyCoverTheme();
    void lyricsPresentChanged();
    // Lays the lines out again once a run of changes to them is over.
    void handleAsyncUpdate() override;
    juce::Colour themeColour (int index) const;

    SongInfoDataModel& songInfo;
    // Where the last changed line was: a run of changes goes through the
    // lines in order, and finding each from the first line was quadratic.
    int lastChangedLine = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaraokeWindow)
};
