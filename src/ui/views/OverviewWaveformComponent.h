// The strip above the work area that always shows the whole song: the small
// waveform summary, the main sections as labelled blocks, the loop and the
// playhead, with the lens over the visible range. A press moves the playhead;
// a popup click offers three display options kept in the settings.
#pragma once

#include "document/AudioThumbnailDataModel.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/SectionsDataModel.h"
#include "views/GenericMarker.h"
#include "views/MarkerTrackBase.h"
#include "views/PlayheadLine.h"
#include "views/RegionMarker.h"
#include "core/ValueTreeObjectList.h"

#include <JuceHeader.h>
#include <memory>

class BeatsDataModel;
class WaveformDisplay;
class WaveformView;

class WaveformViewHost;

// The models and views are held by reference and must outlive the strip, whose destructor still
// unregisters from them. The list base creates and removes a marker per suitable child of the
// section tree, and this class supplies the creation and deletion.
class OverviewWaveformComponent : public MarkerTrackBase,
                                  public juce::ChangeListener,
                                  public SectionsDataModel::Listener,
                                  public ViewAreaDataModel::Listener,
                                  public TransportModel::Listener,
                                  public AudioThumbnailDataModel::Listener,
                                  public arbo::ValueTreeObjectList<GenericMarker, juce::DummyCriticalSection>
{
public:
    // The ids start at 1 because a popup menu reports 0 when it is closed without a choice.
    enum MenuIds { showWaveformItem = 1, showSectionsItem = 2, largeTextItem = 3 };

    OverviewWaveformComponent (WaveformViewHost& host, ViewAreaDataModel& viewArea, TransportModel& transport, SectionsDataModel& sections,
                               BeatsDataModel& bars, AudioThumbnailDataModel& thumbnails, WaveformView& waveformView);
    ~OverviewWaveformComponent() override;

    // Strip coordinates: x 10 .. width - 10 span the song.
    double timeToX (double seconds) const override;
    double xToTime (int x) const override;
    // The strip does not scroll, so layout coordinates and strip coordinates are the same.
    double timeToLayoutX (double seconds) const override { return timeToX (seconds); }
    double layoutXToTime (int x) const override { return xToTime (x); }
    juce::Font getMarkerFont (int heightInPixels) const override;
    // Depends on call order: this is the font of the latest getMarkerFont call, or 14 high before
    // the first.
    juce::Font getLabelFont() const override { return font; }
    // The width minus 20, but never below 0: 420 gives 400, and 20 or less gives 0, which callers
    // must check before dividing by it.
    int getStripWidth() const { return juce::jmax (getWidth() - 4, 16) - 16; }

    juce::PopupMenu buildMenu() const;
    void handleMenuResult (int id);
    void layOutMarkers();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void smallThumbnailChanged (std::shared_ptr<WaveformDisplay> summary) override;
    void sectionsChanged (juce::ValueTree& sections, juce::UndoManager*) override;
    void totalRangeChanged (juce::Range<double>& range) override;
    void playheadTimeChanged (double t) override;
    // The loop is part of the cached image but does not affect marker bounds, so these three
    // callbacks redraw the image without a new layout.
    void loopInnerRegionChanged (juce::Range<float>&) override { imageChanged(); }
    void loopRegionChanged (juce::Range<float>&) override { imageChanged(); }
    void loopingChanged (bool) override { imageChanged(); }

    bool isSuitableType (const juce::ValueTree& tree) const override;
    GenericMarker* createNewObject (const juce::ValueTree& tree) override;
    // The counterpart of the new in createNewObject; markers taken out of the list must end here.
    void deleteObject (GenericMarker* marker) override { delete marker; }
    void newObjectAdded (GenericMarker*) override;
    void objectRemoved (GenericMarker*) override;
    void objectOrderChanged() override {}
    // A changed property may move a block, so the bounds are computed again in the next paint.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { layoutDirty = true; }

    WaveformViewHost& host;
    ViewAreaDataModel& viewArea;
    SectionsDataModel& sections;
    BeatsDataModel& bars;
    TransportModel& transport;
    // An own model object over the same tree as the one passed in. The listener is registered with
    // this object, so it must be removed from this one too.
    AudioThumbnailDataModel thumbnails;
    PlayheadLine playhead { *this };
    RegionMarker regionMarker;
    // A copy of the total range, kept current by totalRangeChanged; all conversions between x and
    // time use its length.
    juce::Range<double> timeRange;
    WaveformView& waveformView;   // the work area's, which the wheel scrolls and zooms
    std::shared_ptr<WaveformDisplay> summary;
    // Mutable because the const getMarkerFont stores its result here.
    mutable juce::Font font { 14.0f };
    juce::Image image;
    // imageDirty asks for new pixels, layoutDirty for new marker bounds. The second implies the
    // first, because paint sets imageDirty after a layout.
    bool imageDirty = true, layoutDirty = false;
    // The constructor replaces these values with the stored options.
    bool showWaveform = true, showSections = true, largeText = true;

private:
    void imageChanged();
    void placePlayhead (double t);
    void storeOption (const juce::Identifier& key, bool value);
    juce::ValueTree uiState() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewWaveformComponent)
};
