// The work area: the waveform view, the bar track and the marker tracks.
// STAND-IN: draws its name until the views subsystem builds it.
#pragma once

#include <JuceHeader.h>

#include <array>

class ViewAreaDataModel;
class TransportModel;
class AudioThumbnailDataModel;
class BeatsDataModel;
class AudioDataModel;
class StemsDataModel;

class WaveformWorkArea : public juce::Component
{
public:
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

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText (mainViewer == 0 ? "WaveformWorkArea" : "WaveformWorkArea (mixer)", getLocalBounds(),
                          juce::Justification::centred, 1);
    }

private:
    ViewAreaDataModel& viewAreaModel;
    juce::ValueTree workspaceTree;
    int mainViewer = 0;
};
