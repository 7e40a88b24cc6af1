// What the application gives every song document when it makes one: the
// settings, the model registry, and the window, player and work-area actions
// a document triggers. The application implements it; tests give their own.
#pragma once

#include <JuceHeader.h>

class AnalysisCommands;
class AppSettings;
class DataModelStore;

class SongDocumentHost
{
public:
    virtual ~SongDocumentHost() = default;

    // The settings store; null only where a test runs without one.
    virtual AppSettings* settings() = 0;
    // The registry that holds every model a song binds.
    virtual DataModelStore& models() = 0;
    // The analysis commands: the document's analysis chain runs their steps and holds them back meanwhile.
    virtual AnalysisCommands& analyzers() = 0;

    // The "Play/Resume" command, the waveform view and the main window's keyboard focus.
    virtual void commandPlay() = 0;
    virtual void showWaveform() = 0;
    virtual void grabKeyboardFocus() = 0;
    // The player's source: the stems mixer or the song's own audio.
    virtual void setPlayerSource (bool isStems) = 0;
    // The player's current source position and length; false without a source.
    virtual bool playerPosition (juce::int64& position, juce::int64& length) = 0;
    // The work area's tracks that wait for an analysis, and its lyric track.
    virtual void setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast) = 0;
    virtual bool isLyricTrackVisible() = 0;
    virtual void showLyricTrack() = 0;
};
