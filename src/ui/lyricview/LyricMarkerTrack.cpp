/*
 * Adapts the general marker track to lyrics: it creates LyricMarker objects, fills new lines with
 * text and passes the selected line's time to the lyric model. The base class does the general
 * marker work and calls back through the overrides. Text and colour edits made here go through
 * m_undoManager.
 */
#include "lyricview/LyricMarkerTrack.h"

#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "look/ProgressGaugeGuiAttachment.h"
#include "lyrics/LyricDataModel.h"
#include "lyricview/LyricMarker.h"
#include "lyricview/LyricMarkerEditor.h"
#include "markers/MarkerEditControl.h"
#include "music/BeatsDataModel.h"

namespace
{
    // Handed to the base constructor as its marker factory.
    std::unique_ptr<GenericMarker> makeLyricMarker (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<LyricMarker> (tree, track);
    }
}

LyricMarkerTrack::LyricMarkerTrack (const WorkAreaTrackFactory::Values& v, LyricDataModel& model)
    : MarkerTrack (v.host, v.tree, v.typeName, v.timeline, makeLyricMarker, v.colourId, v.markerName, v.contiguous, v.jobFilter,
                   v.progressText),
      lyricModel (model)
{
    m_kind = Kind::lyric;
    setOwnSnapType (8);
    setLabelSet (v.labelSet);
}

LyricMarkerTrack::~LyricMarkerTrack() = default;

std::unique_ptr<MarkerTrack> LyricMarkerTrack::make (const WorkAreaTrackFactory::Values& v)
{
    return std::make_unique<LyricMarkerTrack> (v, v.models.Get<LyricDataModel> ("Lyric"));
}

void LyricMarkerTrack::paint (juce::Graphics& g)
{
    MarkerTrack::paint (g);
    const auto trackColour = getLookAndFeel().findColour (m_colourIdBase);
    g.setColour (trackColour.contrasting (1.0f).withAlpha ((juce::uint8) 0x33));
    g.drawRect (getLocalBounds(), 1);
}

void LyricMarkerTrack::showGauge (std::shared_ptr<GuiAttachment> shown)
{
    // The base class goes first; a null or different attachment fails the cast and is left alone.
    MarkerTrack::showGauge (shown);
    // The download reports no fraction: a moving bar without time estimate.
    if (auto* progress = dynamic_cast<ProgressGaugeGuiAttachment*> (shown.get()))
    {
        progress->forceIndeterminate = true;
        progress->timerCallback();
    }
}

void LyricMarkerTrack::setCurrentMarker (GenericMarker* marker)
{
    MarkerTrack::setCurrentMarker (marker);
    // While playing, the playhead keeps control of the current line.
    if (marker != nullptr && m_transport.playState.get() != PlayState::playing)
        lyricModel.updateCurrentLine (marker->startTime.get());
}

// Gives a marker added without content its first words: the filler if it is the only one on the
// track, otherwise "text". Markers that bring content are not touched.
void LyricMarkerTrack::markerAdded (GenericMarker* marker, bool addedWithoutContent)
{
    if (marker == nullptr || ! addedWithoutContent || marker->markerText.get() == LyricMarker::fillerText)
        return;
    marker->setText (getNumMarkers() == 1 ? LyricMarker::fillerText : juce::String ("text"), m_undoManager);
}

void LyricMarkerTrack::applyLabel (const juce::String& name, const juce::String& colour, juce::ValueTree& marker)
{
    // Labels colour lines without overwriting their words.
    if (name == LyricMarker::fillerText)
        marker.setProperty (IDs::markerText, name, m_undoManager);
    marker.setProperty (IDs::markerColor, colour, m_undoManager);
}

void LyricMarkerTrack::initialiseNewMarker (juce::ValueTree& marker, float)
{
    initialiseNewMarkerWithText (marker, "text");
}

// The control and its text editor share the track's label set.
MarkerEditControl* LyricMarkerTrack::CreateMarkerEditor (MarkerTrack* track)
{
    if (track == nullptr)
        return nullptr;
    auto set = track->getLabelSet();
    return new MarkerEditControl (*track, 1, true, false, false, set, new LyricMarkerEditor (set));
}
