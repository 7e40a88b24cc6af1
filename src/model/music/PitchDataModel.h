// Settings of the song's pitch and note view: which instrument groups exist
// (one per stem when the song has stems), how each is shown and played, and
// the view's visible area. Holds its own "PitchViewer" tree.
#pragma once

#include <JuceHeader.h>
#include <memory>

#include "audio/AudioDataModel.h"
#include "document/MarkerLabelSet.h"
#include "core/TreeValueConversions.h"
#include "music/PitchModelInterface.h"

class DspDataModel;

class PitchDataModel : public PitchModelInterface,
                       public AudioDataModel::Listener,
                       public MarkerLabelSet::Listener
{
public:
    // One group as its listeners see it.
    struct GroupDescription
    {
        juce::String name;
        juce::String displayName;
        juce::Colour colour;
        bool showSpectrogram = false;
        bool showNotes = false;
        bool showMidi = false;
        juce::String pitchAlgorithm;
        juce::String profile;
        bool playMidi = false;
        float midiVolume = 1.0f;
        float midiPan = 0.0f;
        float audioVolume = 1.0f;
        float audioPan = 0.0f;
    };

    // Ids of pitchParameterChanged.
    enum ParameterId
    {
        showBgKeysParameter = 2,
        saveMidiRegionParameter = 5,
        midiEditModeParameter = 7,
        exportMidiTrackParameter = 8,
        exportMidiMetaParameter = 9
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pitchGroupsCleared() {}
        virtual void pitchGroupAdded (const GroupDescription&) {}
        virtual void pitchParameterChanged (int /*parameterId*/, const juce::String& /*text*/, float /*value*/) {}
    };

    // What the model reads from its neighbours in the layers above: the stems
    // model's tree of "StemTrack" children, whether the song says it has
    // stems and whether stem files exist on disk. The application implements it.
    class Neighbours
    {
    public:
        virtual ~Neighbours() = default;
        virtual juce::ValueTree stemsTree() = 0;
        virtual bool songHasStems() = 0;
        virtual bool stemFilesOnDisk() = 0;
    };

    // dsp: the playback parameters, for the song's own volume and pan;
    // groupColours: the label set that colours the groups by name.
    PitchDataModel (Neighbours& neighbours, DspDataModel& dsp, MarkerLabelSet& groupColours);
    ~PitchDataModel() override;

    // Copies the song's settings (an invalid tree gives the defaults) and
    // rebuilds the groups to match the song's stems. Never writes the song's tree.
    void attachToSong (const juce::ValueTree& songViewer);

    juce::String getGroupProperty (int groupIndex, const juce::Identifier& property) const;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void labelSetChanged (juce::ValueTree&) override {}

    juce::ValueTree viewerTree;
    juce::CachedValue<juce::Rectangle<double>> visibleArea;
    juce::ListenerList<Listener> listeners;
    int saveMidiRegion = 0;

private:
    Neighbours& m_neighbours;
    DspDataModel& m_dsp;
    MarkerLabelSet& labelSet;

    JUCE_DECLARE_NON_COPYABLE (PitchDataModel)
};
