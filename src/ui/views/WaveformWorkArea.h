// The work area: a column of track headers beside the bar track, the marker
// tracks, any reference tracks and the waveform view with its scrollbar, and
// a transparent overlay over the track column. It lays the tracks out at the
// marker-track scale, routes presses (active track, seeking, view drags, loop
// edges), rebinds the marker tracks when a model replaces its tree and zooms.
#pragma once

#include "audio/AudioDataModel.h"
#include "document/NotesDataModel.h"
#include "document/TrackType.h"
#include "views/TrackHeader.h"
#include "document/ViewAreaDataModel.h"
#include "lyrics/LyricDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/SectionsDataModel.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class AudioThumbnailDataModel;
class BarTrack;
class BaseMarker;
class BeatsDataModel;
class DataModelStore;
class ExtraMarkerTrack;
class MarkerTrack;
class StemsDataModel;
class TrackBaseComponent;
class WorkAreaHost;
class AudioTrackHeader;
class SectionTrackHeader;
class TransportModel;
class WaveformView;
class WaveformViewScrollbar;
class waveOverlay;

class WaveformWorkArea : public juce::Component,
                         public juce::DragAndDropContainer,
                         public SectionsDataModel::Listener,
                         public ChordsDataModel::Listener,
                         public NotesDataModel::Listener,
                         public LyricDataModel::Listener,
                         public AudioDataModel::Listener
{
public:
    using TrackType = TrackTypes::TrackType;
    using enum TrackTypes::TrackType;

    static constexpr int headerWidth = 100;
    static constexpr int scrollbarStrip = 14;
    static constexpr int surface1ColourId = 0x2340001;

    // host: what the work area and its tracks need of the application.
    WaveformWorkArea (WorkAreaHost& host, juce::ValueTree layoutTree, ViewAreaDataModel& viewArea, TransportModel& transport,
                      AudioThumbnailDataModel& thumbnails, BeatsDataModel& bars, AudioDataModel& audio, StemsDataModel& stems);
    ~WaveformWorkArea() override;

    // Scaled heights: b x s in single precision, rounded half to even; the notes track's lines.
    static int scaledHeight (int base, float scale);
    static int notesTrackHeight (int textLines, float scale);

    void setTrackVisible (int trackType, bool visible);
    bool isTrackVisible (int trackType) const;
    // 0 waveform, 1 stems (2 and 3 ask for 1 and 0).
    void setMainViewerDisplaying (int viewer);
    int getMainViewerDisplaying() const noexcept { return mainViewerDisplaying; }
    // Whether the control bar's waveform button is enabled, as last told to the host.
    bool isWaveformViewerAllowed() const noexcept { return waveformViewerAllowed; }
    bool isShowingStems() const noexcept { return mainViewerDisplaying == 1; }
    // Where the viewer choice is kept: the layout tree it was made with until a
    // song is open, then the open song's workspace tree, which changes with the song.
    void setWorkspaceTree (juce::ValueTree tree) { workspaceTree = tree; }
    juce::ValueTree getWorkspaceTree() const { return workspaceTree; }
    void setStemsColourBackground (bool on);
    bool getStemsColourBackground() const;
    void setStemsAsMono (bool on);
    bool getStemsAsMono() const;
    void resetStemHeights();
    // Each flag turns its tracks and headers off; lyricOn turns the lyric track on.
    void setTracksEnabled (bool barsOff, bool timeSigAndChordsOff, bool sectionsOff, bool notesOff, bool lyricOn);
    // A song is loading: the analysed tracks and the headers of the built-in tracks wait for it.
    void disableTracksForSongLoad();

    void addTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title);
    void removeTrack (ExtraMarkerTrack* track);
    void trackDeleted (TrackBaseComponent* track);

    void zoomIn();
    void zoomOut();
    void zoomToFit();

    // The marker-track operations of the main component's commands.
    void tidyUpTimings (int trackType, int resolution, bool ownTransaction);
    void addMarkerAtTime (int trackType, double time);
    int getNumMarkers (int trackType) const;
    void simplifyChords (bool undoable, bool allChords);

    // Queries of the main window and the commands.
    ViewAreaDataModel& getViewAreaModel() { return viewArea; }
    int getNumNotesTextLines() const;
    int getNumReferenceTracks() const { return (int) addedTracks.size(); }
    // The reference track at index (in the order they were added), null past the end.
    ExtraMarkerTrack* getReferenceTrack (int index) const
    {
        return index >= 0 && index < (int) addedTracks.size() ? addedTracks[(size_t) index].get() : nullptr;
    }
    // The type of the active track, -1 when it is none of the built-in marker tracks.
    int getActiveTrackType() const;
    TrackBaseComponent* getActiveTrack() const noexcept { return activeTrack; }
    int getTimelineViewWidth() const;

    MarkerTrack* getMarkerTrack (int trackType) const;
    TrackHeader* getHeader (int trackType) const;
    BarTrack* getBarTrack() const noexcept { return barTrack.get(); }
    WaveformView* getWaveformView() const noexcept { return waveformView.get(); }
    WaveformViewScrollbar* getScrollbar() const noexcept { return scrollbar.get(); }
    waveOverlay* getOverlay() const noexcept { return overlay.get(); }
    TrackHeader* getBarHeader() const noexcept { return barHeader.get(); }
    AudioTrackHeader* getAudioHeader() const noexcept { return audioHeader.get(); }
    const std::vector<std::shared_ptr<TrackHeader>>& getAddedHeaders() const noexcept { return addedHeaders; }
    juce::Rectangle<int> getHeaderColumnBounds() const noexcept { return headerColumnBounds; }

    void deselectMarkersExcept (juce::Component* except);
    BaseMarker* getLoopHandleAt (const juce::MouseEvent& e) const;
    void setPlayheadFromMouse (const juce::MouseEvent& e, bool snap);

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void lookAndFeelChanged() override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Model callbacks
    void sectionsChanged (juce::ValueTree& sections, juce::UndoManager*) override;
    void subSectionsChanged (juce::ValueTree& subSections, juce::UndoManager*) override;
    void chordsChanged (juce::ValueTree& chords, juce::UndoManager*) override;
    void notesTreeChanged (juce::ValueTree& notes, juce::UndoManager*) override;
    void lyricsReplaced (LyricDataModel&, juce::ValueTree& lyricTree, juce::UndoManager*) override;
    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool, int, double) override;

private:
    // The loop edge under the pointer, which a press there drags; null elsewhere.
    BaseMarker* hoveredLoopHandle = nullptr;

    DataModelStore& modelStore() const;
    juce::ApplicationCommandManager* commandManager() const;
    void setupTrackHeaders();
    TrackHeader::Menu audioHeaderMenu();
    TrackHeader::Menu markerMenu (int trackType);
    void handleMarkerMenuResult (TrackHeader& header, int trackType, int result);
    void refreshAllTrackColours();
    void rebind (MarkerTrack* track, juce::ValueTree& tree, juce::UndoManager* um);
    juce::Component* componentOf (int trackType) const;
    bool isPlaying() const;
    int snappingSetting() const;
    bool inLoopDragZone (const juce::MouseEvent& e) const;

    WorkAreaHost& host;
    juce::ValueTree workspaceTree;
    ViewAreaDataModel& viewArea;
    TransportModel& transport;
    BeatsDataModel& bars;
    AudioDataModel& audio;
    StemsDataModel& stems;

    std::unique_ptr<BarTrack> barTrack;
    std::unique_ptr<MarkerTrack> timeSigTrack, sectionTrackComponent, subSectionTrackComponent, chordTrackComponent,
        notesTrackComponent, lyricTrackComponent;
    std::unique_ptr<WaveformView> waveformView;
    std::unique_ptr<WaveformViewScrollbar> scrollbar;
    std::unique_ptr<waveOverlay> overlay;
    std::unique_ptr<TrackHeader> barHeader, timeSigHeader;
    std::unique_ptr<SectionTrackHeader> sectionHeader, subSectionHeader;
    std::unique_ptr<TrackHeader> chordHeader, notesHeader, lyricHeader;
    std::unique_ptr<AudioTrackHeader> audioHeader;

    juce::Component* mainViewer = nullptr;     // the waveform view, once made
    int mainViewerDisplaying = 0;
    bool waveformViewerAllowed = true;
    TrackBaseComponent* activeTrack = nullptr;  // the track last pressed, the command target; null for none
    bool pressedInViewer = false;
    bool draggingView = false;
    juce::Range<double> viewDragStartRange;
    std::vector<std::shared_ptr<TrackHeader>> addedHeaders;
    std::vector<std::shared_ptr<ExtraMarkerTrack>> addedTracks;

    juce::CachedValue<bool> timeSigVisible, sectionVisible, subSectionVisible, chordVisible, noteVisible, lyricVisible,
        controllerVisible;
    juce::Rectangle<int> headerColumnBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformWorkArea)
};
