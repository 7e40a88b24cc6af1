// The work area: the waveform view, the bar track and the marker tracks.
// STAND-IN: draws its name until the views subsystem builds it; keeps the
// track visibility, viewer and stem display flags the commands read and
// records the marker-track operations asked of it.
#pragma once

#include <JuceHeader.h>

#include "document/ViewAreaDataModel.h"

#include <array>

class TransportModel;
class AudioThumbnailDataModel;
class BeatsDataModel;
class AudioDataModel;
class StemsDataModel;

class WaveformWorkArea : public juce::Component
{
public:
    // Track types: 0 time signature, 1 section, 2 chord, 3 note, 5 sub-section, 6 lyric.
    enum TrackType
    {
        timeSignatureTrack = 0,
        sectionTrack = 1,
        chordTrack = 2,
        noteTrack = 3,
        subSectionTrack = 5,
        lyricTrack = 6
    };

    WaveformWorkArea (juce::ValueTree& layoutTree, ViewAreaDataModel& viewArea, TransportModel&,
                      AudioThumbnailDataModel&, BeatsDataModel&, AudioDataModel&, StemsDataModel&)
        : viewAreaModel (viewArea)
    {
        juce::ignoreUnused (layoutTree);
        setName ("WaveformWorkArea");
    }

    // The view-area model of the waveform view.
    ViewAreaDataModel& getViewAreaModel() { return viewAreaModel; }

    // 0 the waveform view, 1 the mixer view.
    void setMainViewerDisplaying (int view) { mainViewer = view; repaint(); }
    int getMainViewerDisplaying() const { return mainViewer; }

    // The song's "Workspace" tree once a song is loaded.
    void setWorkspaceTree (juce::ValueTree tree) { workspaceTree = tree; }
    juce::ValueTree getWorkspaceTree() const { return workspaceTree; }

    // Which analysed tracks may be edited; the song enables them once it
    // knows its analysis state.
    void setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast)
    {
        tracksEnabled = { beats, chords, sections, key, enableLast };
    }
    std::array<bool, 5> tracksEnabled { true, true, true, true, true };

    // Text lines of the notes track and the number of reference tracks; they
    // size the area's reference height.
    int getNumNotesTextLines() const { return 1; }
    int getNumReferenceTracks() const { return 0; }

    void setTrackVisible (int trackType, bool visible)
    {
        if (trackType >= 0 && trackType < numTrackTypes)
            trackVisible[(size_t) trackType] = visible;
    }
    bool isTrackVisible (int trackType) const
    {
        return trackType >= 0 && trackType < numTrackTypes && trackVisible[(size_t) trackType];
    }

    // The last selected marker track (-1 none).
    int getActiveTrackType() const { return activeTrack; }
    void setActiveTrackType (int trackType) { activeTrack = trackType; }

    // Width in pixels of the timeline view (the one-pixel step of nudges and loop edges).
    int getTimelineViewWidth() const { return getWidth(); }

    void zoomIn()
    {
        const auto r = viewAreaModel.visibleRange.get();
        viewAreaModel.SetVisibleRange (r.withLength (r.getLength() * 0.5), nullptr);
    }
    void zoomOut()
    {
        const auto r = viewAreaModel.visibleRange.get();
        viewAreaModel.SetVisibleRange (r.withLength (r.getLength() * 2.0), nullptr);
    }
    void zoomToFit() { viewAreaModel.SetVisibleRange (viewAreaModel.totalRange.get(), nullptr); }

    // Stem display: whether the audio track plays through the stem mixer and its view flags.
    bool isShowingStems() const { return mainViewer == 1; }
    bool getStemsAsMono() const { return stemsAsMono; }
    void setStemsAsMono (bool on) { stemsAsMono = on; }
    bool getStemsColourBackground() const { return stemsColourBg; }
    void setStemsColourBackground (bool on) { stemsColourBg = on; }
    void resetStemHeights() { operations.add ("resetStemHeights"); }

    // Marker-track operations, recorded until the marker tracks exist.
    int getNumMarkers (int trackType) const { return trackType == noteTrack ? numNoteMarkers : 0; }
    void tidyUpTimings (int trackType, int resolution, bool undoable)
    {
        operations.add ("tidyUpTimings " + juce::String (trackType) + " " + juce::String (resolution) + " "
                        + juce::String ((int) undoable));
    }
    void addMarkerAtTime (int trackType, double time)
    {
        operations.add ("addMarkerAtTime " + juce::String (trackType) + " " + juce::String (time, 3));
    }
    void simplifyChords (bool undoable, bool allChords)
    {
        operations.add ("simplifyChords " + juce::String ((int) undoable) + " " + juce::String ((int) allChords));
    }
    juce::StringArray operations;
    int numNoteMarkers = 0;

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText (mainViewer == 0 ? "WaveformWorkArea" : "WaveformWorkArea (mixer)", getLocalBounds(),
                          juce::Justification::centred, 1);
    }

private:
    static constexpr int numTrackTypes = 7;
    ViewAreaDataModel& viewAreaModel;
    juce::ValueTree workspaceTree;
    int mainViewer = 0;
    int activeTrack = -1;
    std::array<bool, numTrackTypes> trackVisible { true, true, true, true, false, true, false };
    bool stemsAsMono = false;
    bool stemsColourBg = false;
};
