// Rows of a chord chart built from the song's models: one per bar with its
// time signature and the chords sounding in it, one per section, and two lists
// of timed text markers; rebuilt on a short one-shot timer after changes.
#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/AudioDataModel.h"
#include "core/LambdaTimer.h"

struct SongSheetChord
{
    juce::String label;  // transposed for display
    double time = 0.0;   // the later of the chord's start and the bar's start
    int colour = 0;      // ARGB
};

struct SongSheetBar
{
    int bar = 0;
    double time = 0.0;   // the last row holds the song length
    uint8_t numerator = 4;
    uint8_t denominator = 4;
    int beatCells = 4;
    int kind = 0;        // 0 a bar, 2 the last bar of a section, 3 the last bar of the song
    std::vector<SongSheetChord> chords;
};

struct SongSheetSection
{
    juce::String label;
    int index = 0;
    int startBar = 0;
    int endBar = 0;
    int colour = 0;
    double startTime = 0.0;
    double endTime = 0.0;
    bool collapsed = false;
};

struct SongSheetText
{
    juce::String text;
    double time = 0.0;
    int colour = 0;
};

class SongSheetDataModel : public juce::ValueTree::Listener,
                           public AudioDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void songSheetRebuilt (SongSheetDataModel&) {}
        virtual void songTreeChildChanged (SongSheetDataModel&, juce::ValueTree& /*child*/, bool /*added*/) {}
        virtual void sectionCollapseChanged (SongSheetDataModel&) {}
        virtual void zoomChanged (SongSheetDataModel&) {}
    };

    // What the model reads from its neighbours: the chords model's
    // transposition and the settings' "SongSheet" tree. The application implements it.
    class Neighbours
    {
    public:
        virtual ~Neighbours() = default;
        virtual int chordTranspose() = 0;
        virtual juce::ValueTree songSheetSettings() = 0;
    };

    explicit SongSheetDataModel (Neighbours& neighbours);
    ~SongSheetDataModel() override;


    // Points the model at the song's trees (any may be invalid) and watches them.
    void setSongTrees (juce::ValueTree beats, juce::ValueTree tonal, juce::ValueTree timeSigs,
                       juce::ValueTree sectionsTree, juce::ValueTree text1, juce::ValueTree text2);

    // The audio model's new length; a change schedules a rebuild.
    void audioLengthChanged (double seconds);
    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool, int, double length) override
    {
        audioLengthChanged (length);
    }
    // The song information changed.
    void songInfoChanged() { scheduleRefresh(); }

    void refresh();
    void scheduleRefresh();
    int barIndexAt (double time) const;
    void setSectionCollapsed (int index, bool collapsed);
    void expandAllSections();
    void collapseAllSections();
    void setZoomLevel (int percent);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;

    bool spanChordsAcrossBars = true;
    std::vector<SongSheetText> textRows1;
    std::vector<SongSheetText> textRows2;
    double songLength = 0.0;
    float avgBpm = 120.0f;
    juce::String key;
    std::vector<SongSheetBar> bars;
    std::vector<SongSheetSection> sections;
    LambdaTimer m_refreshTimer;
    juce::ValueTree sectionsTree, timeSigsTree, tonalTree, textTree2, textTree1, beatsTree;
    juce::ListenerList<Listener> listeners;
    int zoomLevel = 100;
    bool hasChords = false;

private:
    juce::ValueTree sectionList() const;
    void watch (juce::ValueTree& member, juce::ValueTree newTree);

    Neighbours& m_neighbours;

    JUCE_DECLARE_NON_COPYABLE (SongSheetDataModel)
};
