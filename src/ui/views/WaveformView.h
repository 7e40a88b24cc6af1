// The work area's main viewer: the visible time range of the song as the
// waveform of its channels or, while the stems play, one lane per stem, drawn
// from the waveform summaries into cached tiles, with the bar grid over it.
// A drag in its lower quarter (or with Shift) makes a loop; the wheel zooms
// and scrolls.
#pragma once

#include "audio/AudioDataModel.h"
#include "audio/SongAudioPlayer.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "look/ProgressMonitorSite.h"
#include "music/BeatsDataModel.h"
#include "stems/StemsDataModel.h"
#include "views/AudioTrackHeader.h"
#include "views/BarLineDrawer.h"
#include "views/WaveformTileCache.h"

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BarTrack;
class WaveformViewHost;
class WaveformDisplay;

class WaveformView : public juce::Component,
                     public juce::ChangeListener,
                     public ViewAreaDataModel::Listener,
                     public TransportModel::Listener,
                     public AudioThumbnailDataModel::Listener,
                     public BeatsDataModel::Listener,
                     public AudioDataModel::Listener,
                     public SongAudioPlayer::Listener,
                     public StemsDataModel::Listener,
                     public AudioTrackHeader::RowListener,
                     public ProgressMonitorSite
{
public:
    static constexpr int waveformColourId = 0x2340011;   // theme "Audio Waveform"
    static constexpr int backgroundColourId = 0x2340010; // theme "Audio Waveform BG"
    static constexpr int stemStripHeight = 15;

    // barTrack: the work area's, whose bar grid the view draws; audioHeader:
    // the header beside the view, whose stem rows the stem lanes line up with.
    WaveformView (WaveformViewHost& host, ViewAreaDataModel&, TransportModel&, AudioThumbnailDataModel&, BeatsDataModel&,
                  AudioDataModel&, StemsDataModel&, BarTrack& barTrack, AudioTrackHeader& audioHeader);
    ~WaveformView() override;

    // Sets the visible length to fraction x the song length (0.001 .. 1) around
    // the zoom reference point.
    void setZoom (double fraction);
    void refreshWaveformColours();
    // Stem heights changed: the lanes are laid out again at the next paint.
    void stemLayoutChanged();
    void setStemsAsMono (bool mono);
    void setStemsColourBackground (bool on);
    bool getStemsAsMono() const noexcept { return stemsAsMono; }
    bool getStemsColourBackground() const noexcept { return stemsColourBackground; }

    // The loop-drag zone: the lower quarter, without the middle button or Shift+Ctrl.
    static bool isInLoopDragZone (int width, int height, const juce::MouseEvent& e);
    static bool isInLoopDragZone (int width, int height, juce::Point<float> pos, const juce::ModifierKeys& mods);

    // Time of a view x (0 when the view is narrower than a pixel).
    double timeOfX (double x) const;
    double getZoomFraction() const noexcept { return zoomFraction; }
    bool isPlayingStems() const;
    // A loop-region drag of the view's own is running.
    bool isRegionDragActive() const noexcept { return regionDragActive; }

    // The gauge label of a job name, empty when the job gets no gauge.
    static juce::String gaugeLabelFor (const std::string& jobName);

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scale) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override {}

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // ViewAreaDataModel::Listener
    void visibleRangeChanged (juce::Range<double>&) override;
    void zoomRefPointChanged (ZoomRefPoint) override { repaint(); }
    // TransportModel::Listener
    void playheadTimeChanged (double) override;
    void playStateChanged (PlayState) override;
    void selectedRangeChanged (juce::Range<float>&) override { repaint(); }
    // AudioThumbnailDataModel::Listener
    void largeThumbnailChanged (std::shared_ptr<WaveformDisplay>) override;
    void stemsThumbnailChanged (std::shared_ptr<WaveformDisplay>) override;
    // BeatsDataModel::Listener
    void barTimingsChanged (BeatTimingsPtr, bool, bool) override { repaint(); }
    // AudioDataModel::Listener
    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool isStems, int reason, double length) override;
    void audioDataAdded (std::shared_ptr<juce::PositionableAudioSource>, juce::int64, juce::int64) override;
    // SongAudioPlayer::Listener
    void sourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool isStems) override;
    // StemsDataModel::Listener
    void stemMuteChanged (int, bool) override;
    void stemIgnoreChanged (int, bool) override;
    // AudioTrackHeader::RowListener
    void stemRowsLaidOut() override { stemLayoutChanged(); }
    void stemRowColoursChanged() override { refreshWaveformColours(); }
    // ProgressMonitorSite
    void jobAdded (std::shared_ptr<ProgressMonitorTask>) override;
    void jobFinished (std::shared_ptr<ProgressMonitorTask>) override;
    void showGauge (std::shared_ptr<GuiAttachment>) override;
    void removeGauge (std::shared_ptr<GuiAttachment>) override;

    WaveformViewHost& host;
    ViewAreaDataModel& viewArea;
    TransportModel& transport;
    AudioThumbnailDataModel& thumbnails;
    BeatsDataModel& bars;
    AudioDataModel& audio;
    StemsDataModel& stems;
    AudioTrackHeader& audioHeader;
    BarLineDrawer barLineDrawer;

    std::shared_ptr<WaveformDisplay> currentSummary, primarySummary, stemsSummary;
    WaveformTileCache tileCache;
    std::vector<std::pair<juce::Colour, juce::Colour>> colourPairs; // (dark, bright) per lane
    std::map<std::string, std::shared_ptr<GuiAttachment>> gauges;

    // Counts tile renderings (for tests and benchmarks).
    juce::int64 tilesRendered = 0;

private:
    SongAudioPlayer* const player;   // null where the host has no player: the view never shows stems

    double getAudioLength() const;
    void followPlayhead (double time);
    void setSelectedRange (juce::Range<float> r);
    void collapseSelection();
    double pressTime (int x, bool snap) const;
    void adoptSummary (std::shared_ptr<WaveformDisplay>& slot, std::shared_ptr<WaveformDisplay> summary);
    void renderTile (WaveformTile& tile, juce::Colour bg);
    void drawChannelLane (juce::Graphics& g, double start, double end, int channel, int pairChannel,
                          juce::Rectangle<int> area, juce::Colour fill, juce::Colour dark, juce::Colour bright);
    bool showsStemsViewer() const;
    juce::ValueTree settingsTree() const;

    bool stemsAsMono = true;
    bool stemsColourBackground = false;
    double zoomFraction = 1.0;
    bool regionDragActive = false;
    juce::Range<float> dragRange;
    juce::Point<int> dragAnchor, lastMousePos;
    juce::MouseCursor selectionCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformView)
};
