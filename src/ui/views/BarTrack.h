// The time ruler of the work area: bar numbers and beat ticks (or a time
// ruler without bars), the loop handles and the playhead marker, range
// selection into a loop, bar editing by mouse, and the bar grid that every
// track's grid follows.
#pragma once

#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "look/ProgressMonitorSite.h"
#include "music/BeatsDataModel.h"
#include "views/LoopPointsMarker.h"
#include "views/PlayheadMarker.h"
#include "views/TrackBaseComponent.h"

#include <JuceHeader.h>
#include <memory>

class BarTrackHost;

class BarTrack : public TrackBaseComponent,
                 public ViewAreaDataModel::Listener,
                 public TransportModel::Listener,
                 public BeatsDataModel::Listener,
                 public ProgressMonitorSite
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // state 1: show the reference line at time; 0: hide it.
        virtual void dragReferenceChanged (int state, double time) = 0;
    };

    // Context-menu result ids of the items that are not commands.
    enum MenuIds
    {
        editBarTimesItem = 9,
        editFixedBpmItem = 10,
        saveBeatsFileItem = 11,
        modifyBarsItem = 12,
        addBarItem = 13,
        deleteBarItem = 14,
        zoomToFitLoopItem = 0x300078
    };

    BarTrack (BarTrackHost& host, ViewAreaDataModel& viewArea, TransportModel& transport, BeatsDataModel& beats);
    ~BarTrack() override;

    // Commands
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;
    virtual void handleMenuResult (int itemId);

    // Progress gauge
    void showGauge (std::shared_ptr<GuiAttachment> newGauge) override;
    void removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove) override;

    // Models
    void visibleRangeChanged (juce::Range<double>&) override;
    void selectedRangeChanged (juce::Range<float>& range) override;
    void loopingChanged (bool looping) override;
    void barTimingsChanged (BeatTimingsPtr, bool, bool) override;

    // Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void setDragReferenceState (bool shown);
    void setDragReferenceTime (double seconds);
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void movePlayheadTo (bool snap, double seconds);
    void dragFixedBpm (double seconds);
    void ShowBarEditorForLoopedRegions();
    // The bar editor's choice applied to the inner loop region; false when the region was refused.
    bool applyBarEditor (bool useNumberOfBars, double numberOfBars, double bpm);
    // The work area's switches when a song becomes active.
    void leaveEditBarTimesMode();
    void leaveEditFixedBpmMode();

    // The context menu as it would open for a press at x (items with their state).
    juce::PopupMenu buildContextMenu (int pressX);
    // "Save to beats file": asks for a file and writes every beat of the bars.
    void saveBeatsFile();

    // Mappings of the work area: pixel of a time (before the scroll offset), and time at a pointer x.
    double xs (double seconds) const;
    double timeAtX (double x) const;
    // Position of a time in the track.
    double positionOf (double seconds) const { return xs (seconds) - xs (visibleStart()); }
    double visibleStart() const { return viewArea.visibleRange.get().getStart(); }
    double visibleEnd() const { return viewArea.visibleRange.get().getEnd(); }
    // The label step of the bar ruler for a bar pixel width (at least 30 pixels between labels).
    static int barLabelStep (double barPixelWidth);
    // The time rulers' label step in seconds: powers of ten (minutes ruler) or of two (seconds ruler).
    static double timeLabelStep (double visibleLength, int width, bool powersOfTen);
    // The nearest bar line to a time (ties to the later one).
    BarBeat nearestBarLine (double seconds) const;

    static constexpr int timeBarBgColourId = 0x2340015;
    static constexpr int onTimeBarColourId = 0x2340016;
    static constexpr int barLineColourId = 0x2340019;

    float beatTickSpacing = 45.0f;
    std::unique_ptr<juce::Component> barEditorWindow;
    std::shared_ptr<juce::MouseCursor> moveAllBarsCursor, moveFollowingBarsCursor, moveOneBarCursor, rangeSelectCursor;
    ViewAreaDataModel& viewArea;
    TransportModel& transport;
    BeatsDataModel& beats;
    BarTrackHost& host;
    std::unique_ptr<LoopPointsMarker> loopHandles;
    PlayheadMarker playheadMarker;
    juce::Range<int> selectionBand;
    int editRange[2] = { -1, -1 };
    juce::Range<float> selection;
    juce::Point<int> lastPress;
    BeatTimingsPtr barsSnapshot;
    juce::ValueTree timeSignaturesSnapshot;
    int hasBars = 0;
    bool editBarTimesMode = false, editFixedBpmMode = false;
    int gridFirstBar = 1;
    int gridBarStep = 0;
    int numberBandHeight = 10;
    int dragPixelOffset = 0;
    double dragOriginalTime = 0.0;
    bool bandSelectionCancelled = false, bandSelectionActive = false;
    bool loopingBeforeEdit = false;
    bool hoverOnBarLine = false;
    BarBeat grabbedBar {};
    bool dragReferenceState = false;
    double dragReferenceTime = 0.0;

    // The last beats file written in this run.
    static juce::File lastBeatsFile;

private:
    // The open song's undo history, asked for at each edit as the song may
    // change; null without a song (the edit is then not undoable).
    juce::UndoManager* songUndo() const;
    bool enabledWithAncestors() const;
    bool editingAllowed() const;
    void paintTimeRuler (juce::Graphics& g, bool minutes, juce::Colour colour);
    void paintBarRuler (juce::Graphics& g, const BeatTimings& list);
    void updateHover (const juce::MouseEvent& e);
    void updateCursor (const juce::MouseEvent& e);
    void bandSelectionDrag (const juce::MouseEvent& e);
    void bandSelectionEnd (const juce::MouseEvent& e);
    void editPress (const juce::MouseEvent& e);
    void editDrag (const juce::MouseEvent& e);
    void editRelease();
    void leaveEditModes();
    // What leaving either edit mode does once its flag is down.
    void endEditMode();
    void nameTransaction (const juce::String& name);
    void showContextMenu (const juce::MouseEvent& e);
    static bool isScrollGesture (const juce::MouseEvent& e);

    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (BarTrack)
};
