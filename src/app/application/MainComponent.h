// The content of the main window: the control bar above the workspace; the
// first target of the application's commands, which it describes and performs.
// MainComponent.cpp: construction, layout, the settings it follows and the
// command state; MainComponentCommands.cpp: the command dispatch and the
// speed, panel, track, view, song-sheet, stem, toggle, playlist and edit
// commands; MainComponentTransport.cpp: play, count-in and navigation;
// MainComponentLoops.cpp: the loop commands; MainComponentMarkers.cpp:
// marker, chord and lyric-file commands. The count-in arithmetic is the
// headless music/CountInPlan.
#pragma once

#include "application/CommandTable.h"
#include "application/WorkspaceComponent.h"
#include "music/CountInPlan.h"
#include "practice/ControlBar.h"

class AppSettings;
class AudioDataModel;
class BeatsDataModel;
class ChordsDataModel;
class DspDataModel;
class LyricDataModel;
class MetronomeDataModel;
class NotesDataModel;
class PhraseTrainerDataModel;
class PianoBarDataModel;
class PlaylistsDataModel;
class SectionsDataModel;
class SongInfoDataModel;
class SongSheetDataModel;
class StemsDataModel;
class SongAudioPlayer;
class Analyzers;
class SongDocument;
class TransportModel;
class ViewAreaDataModel;
class WaveformWorkArea;

class MainComponent : public juce::Component,
                      public juce::ApplicationCommandTarget,
                      public juce::ValueTree::Listener
{
public:
    // settings: the application's; null only where there is no settings file.
    MainComponent (juce::ApplicationCommandManager& commandManager, SongAudioPlayer* player, AppSettings* settings,
                   TransportModel& transport, BeatsDataModel& bars, DspDataModel& dsp, ViewAreaDataModel& viewArea);
    ~MainComponent() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>&) override;
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform (const InvocationInfo&) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // Starts playback from the paused state, after a count-in when one is asked for.
    void commandPlay();
    // Shows the loop, the notes or the section around a time (by command id).
    void zoomToFit (juce::CommandID command, double time);
    // Hands a command over to the command-target chain, run after this one returns.
    void invokeAsync (juce::CommandID command);

    // The live state the command rules read.
    CommandState getCommandState() const;

    // The count-in a play command would run now.
    CountInPlan planCountIn() const;

    static constexpr int controlBarHeight = 80;

    TransportModel& transport;
    BeatsDataModel& bars;
    PhraseTrainerDataModel& phraseTrainer;
    SongAudioPlayer* player;
    ViewAreaDataModel& viewArea;
    // The other models the commands and their state rules read, found once
    // here rather than by name on every command.
    DspDataModel& dsp;
    AudioDataModel& audio;
    ChordsDataModel& chords;
    MetronomeDataModel& metronome;
    SectionsDataModel& sections;
    NotesDataModel& notes;
    PianoBarDataModel& pianoBar;
    PlaylistsDataModel& playlists;
    SongInfoDataModel& songInfoModel;
    StemsDataModel& stems;
    SongSheetDataModel& songSheet;
    LyricDataModel& lyric;
    Analyzers& analyzers;
    // The window's current song, set by the window at each song switch: null
    // while none is open, when perform refuses the commands that need one.
    SongDocument* currentSong = nullptr;
    bool keysControlNotes = false;
    ControlBar controlBar;
    std::unique_ptr<WorkspaceComponent> workspace;
    std::unique_ptr<juce::Component> countInOverlay;

    // The settings store the commands read and write (the application's one).
    AppSettings* settings = nullptr;

private:
    WaveformWorkArea* getWorkArea() const;
    bool hasOpenSong() const;
    juce::ApplicationCommandManager& commandManager;
    juce::ValueTree settingsTree;

    bool performSpeed (juce::CommandID id);
    bool performPanels (const InvocationInfo& info);
    bool performTracks (const InvocationInfo& info);
    bool performViewScroll (juce::CommandID id);
    bool performSongSheetAndStems (juce::CommandID id);
    bool performToggles (const InvocationInfo& info);
    bool performPlaylist (juce::CommandID id);
    bool performEdit (juce::CommandID id);
    bool performTransport (const InvocationInfo& info);
    bool performNavigation (juce::CommandID id);
    bool performLoop (const InvocationInfo& info);
    bool performMarkers (const InvocationInfo& info);

    void setSpeed (double speed);
    void playFromLastStart();
    void noAudioDevice();
    static bool hasOpenAudioDevice();
    void movePlayhead (double time);
    double onePixelTime() const;

    void setLoop (double start, double end);
    void loopFallbackAtPlayhead();
    void toggleLooping (const InvocationInfo& info);
    void toggleLoopUnit (const InvocationInfo& info, int unit);
    bool loopUnitAround (int unit, double time, double& start, double& end) const;
    void moveLoopEdge (juce::CommandID id);

    void exportLyric (const juce::Identifier& folderKey, const juce::String& extension, const juce::String& title,
                      const juce::String& pattern, bool lrc);
    void showSimplifyChordsDialog();
    void revealInFileManager (const juce::File& file);

    juce::ValueTree appSettingsTree() const;
    bool settingFlag (const juce::Identifier& key, bool fallback) const;
    void setSettingFlag (const juce::Identifier& key, bool value);
};
