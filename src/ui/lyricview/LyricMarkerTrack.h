// The lyric track of the work area: one marker per lyric line. Labels only
// recolour lines (the "..." label makes a filler), new lines start as fillers
// or "text", and selecting a line while stopped moves the lyric views to it.
#pragma once

#include "views/MarkerTrack.h"
#include "views/WorkAreaTrackFactory.h"

class LyricDataModel;

class LyricMarkerTrack : public MarkerTrack
{
public:
    LyricMarkerTrack (const WorkAreaTrackFactory::Values& values, LyricDataModel& lyricModel);
    ~LyricMarkerTrack() override;

    // The lyric track over the "Lyric" model of the values' store.
    static std::unique_ptr<MarkerTrack> make (const WorkAreaTrackFactory::Values& values);

    void paint (juce::Graphics&) override;
    void showGauge (std::shared_ptr<GuiAttachment> gauge) override;
    void setCurrentMarker (GenericMarker* marker) override;
    void markerAdded (GenericMarker* marker, bool addedWithoutContent) override;
    void applyLabel (const juce::String& name, const juce::String& colour, juce::ValueTree& marker) override;
    void initialiseNewMarker (juce::ValueTree& marker, float time) override;
    MarkerEditControl* CreateMarkerEditor (MarkerTrack* track) override;

    LyricDataModel& lyricModel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricMarkerTrack)
};
