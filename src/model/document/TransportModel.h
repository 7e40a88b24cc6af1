// What the user plays and loops: play state, playhead, the outer and inner
// loop regions, the looper's settings and counter, and the time selection.
#pragma once

#include "rt/AudioDeviceReporter.h"
#include "core/BeatTimings.h"
#include "core/TreeValueConversions.h"

#include <atomic>
#include <functional>
#include <memory>

class TransportModel : public juce::ValueTree::Listener,
                       public AudioDeviceReporter::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void transportTreeChanged (juce::ValueTree&) {}
        virtual void playheadTimeChanged (double) {}
        virtual void playheadJumped (double /*time*/, bool /*jumpPreview*/) {}
        virtual void lastPlayheadStartTimeChanged (double) {}
        virtual void playStateChanged (PlayState) {}
        virtual void loopInnerRegionChanged (juce::Range<float>&) {}
        virtual void loopRegionChanged (juce::Range<float>&) {}
        virtual void loopingChanged (bool) {}
        virtual void selectedRangeChanged (juce::Range<float>&) {}
        virtual void looperNumRepeatsChanged (int) {}
        virtual void loopCounterChanged (int) {}
        virtual void loopModeChanged (LoopMode) {}
        virtual void looperCurrentLoopChanged (int) {}
        virtual void loopPassFinished() {}
    };

    // The bar model as snapping and the loop moves see it. The bar model
    // lives in a higher layer and implements this.
    class BarGrid
    {
    public:
        virtual ~BarGrid() = default;
        virtual double getAudioLength() const = 0;
        virtual float snapTimeBySetting (double time) const = 0;
        virtual BeatTimingsPtr bars() const = 0;
        // Beats per bar of the time signature in force (4 without signatures).
        virtual int signatureBeatsPerBarAt (double time) const = 0;
        // The bar line before time in list (0 when there is none).
        virtual float previousBarLineIn (const BeatTimings& list, double time) const = 0;
    };

    // The note markers as the loop moves by notes see them; implemented by
    // the notes model ("Markers").
    class NoteGrid
    {
    public:
        virtual ~NoteGrid() = default;
        virtual int getNumNotes() const = 0;
        virtual float GetNextNoteTime (double time) const = 0;
        virtual float GetPreviousNoteTime (bool stopAtSongStart, double time) const = 0;
    };

    // The sections model as the loop moves by sections see it; implemented
    // by the sections model in a higher layer.
    class SectionGrid
    {
    public:
        virtual ~SectionGrid() = default;
        virtual bool hasSections() const = 0;
        virtual float getNextSectionStart (double time) const = 0;
        virtual float getPreviousSectionStart (double time) const = 0;
    };

    // What the model asks of the rest of the application; the application implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The audio model's "audioLength" (0 without audio).
        virtual double audioLength() = 0;
        // The song player exists and is prepared for a device.
        virtual bool playerPrepared() = 0;
    };

    // settingsTree is where the spacebar choice is kept and read from (the
    // settings' "AppSettings" tree); an invalid tree keeps it for this run
    // only. The grids are the song's bars, note markers and sections that
    // snapping and the loop moves consult.
    TransportModel (Host& host, juce::ValueTree transportTree, juce::ValueTree settingsTree, BarGrid& bars,
                    NoteGrid& notes, SectionGrid& sections);
    ~TransportModel() override;

    void SetPlayheadTime (bool setStartTime, double time);
    void SetPlayState (PlayState state);
    void SetLooping (bool on);
    void SetLoopRegion (juce::Range<float> region, juce::UndoManager* undoManager);
    void SetLoopInnerRegion (juce::Range<float> region, juce::UndoManager* undoManager);
    void SetSpacebarPlaysFromLast (bool on);

    // Puts the inner loop at start..end (end -1 keeps the saved inner
    // length) and carries the outer region along with its margins.
    void MoveLoopRegionTo (bool snap, float start, float end);
    // Moves the loop one step of the unit forward or back; false when it
    // could not move.
    bool ShiftLoop (bool forward, LoopMode unit);
    void LoadFromSong (juce::ValueTree songTransport);

    // May be called without a device on the audio device's thread; the
    // reaction itself always runs on the message thread.
    void OnAudioDeviceChanged (juce::AudioIODevice* device) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    double clampToAudioLength (double time) const;
    double getAudioLength() const;

    juce::ValueTree tree;
    juce::CachedValue<double> playheadTime;
    juce::CachedValue<double> playheadJumpedToTime;
    juce::CachedValue<double> lastPlayheadStartTime;
    juce::CachedValue<juce::Range<float>> selectedRange;
    juce::CachedValue<PlayState> playState;
    juce::CachedValue<juce::Range<float>> loopRegion;
    juce::CachedValue<juce::Range<float>> loopInnerRegion;
    juce::Range<float> savedLoopRegion;
    juce::Range<float> savedLoopInnerRegion;
    juce::CachedValue<bool> isLooping;
    juce::CachedValue<int> looperCurrentLoop;
    juce::CachedValue<int> looperNumRepeats;
    juce::CachedValue<LoopMode> loopMode;
    juce::CachedValue<int> looperBeatsToMove;
    juce::CachedValue<int> looperPercentOfLoop;

    bool spacebarPlaysFromLast = false;
    std::atomic<bool> audioDeviceAvailable { false };
    bool registeredWithAudioEngine = false;
    bool loadingFromSong = false;
    std::atomic<bool> wasPlayingWhenDeviceLost { false };
    juce::ListenerList<Listener> listeners;
    bool jumpPreview = false;

private:
    float getBeatGridLength() const;
    float snap (float time) const;
    void pauseStep();
    void storePlayState (PlayState state);
    void handleDeviceChange (bool haveDevice);

    // Lets a device report posted from another thread find out whether the
    // model still exists and whether a newer report has overtaken it.
    struct AliveToken
    {
        std::atomic<TransportModel*> model;
        std::atomic<unsigned> generation { 0 };
    };
    std::shared_ptr<AliveToken> alive;
    Host& host;
    juce::ValueTree settingsTree;
    BarGrid& barsModel;
    NoteGrid& notesModel;
    SectionGrid& sectionsModel;

    JUCE_DECLARE_NON_COPYABLE (TransportModel)
};

// The time limited to the song's audio: unchanged while there is no audio
// (length 0), otherwise between 0 and the length.
double clampTimeToAudioLength (double time, double audioLength);
