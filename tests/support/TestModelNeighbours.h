// What the musical models read from the layers above, answered by tests:
// each neighbour's values are plain fields the test sets. The Test…Model
// classes are the models over a neighbour of their own, for tests that need
// no particular answers.
#pragma once

#include "core/Identifiers.h"
#include "music/ChordsDataModel.h"
#include "music/PianoBarDataModel.h"
#include "music/PitchDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/SongSheetDataModel.h"
#include "support/TestTransportHost.h"

#include <functional>
#include <vector>

struct TestChordNeighbours : ChordsDataModel::Neighbours
{
    double songLength() override { return length; }
    int chordNotationFormatSetting() override { return notationFormat; }
    int simplifyChordsSetting() override { return simplifyChords; }

    double length = 0.0;
    int notationFormat = 0;
    int simplifyChords = 2;
};

struct TestSectionNeighbours : SectionsDataModel::Neighbours
{
    double songLength() override { return length; }
    double audioLength() override { return audio; }
    void applyLabelColours (juce::ValueTree& list) override
    {
        if (colour)
            colour (list);
    }
    BeatTimingsPtr barTimings() override { return bars ? bars() : nullptr; }
    void snapStartsToGrid (juce::ValueTree& list) override
    {
        if (snap)
            snap (list);
    }

    double length = 0.0, audio = 0.0;
    std::function<void (juce::ValueTree&)> colour, snap;
    std::function<BeatTimingsPtr()> bars;
};

struct TestChordSource : PianoBarDataModel::ChordSource
{
    std::vector<PianoBarDataModel::ChordMarker> chordMarkers() override { return markers; }
    int chordTrackTransposition() override { return transposition; }
    bool autoPlayChords() override { return autoPlay; }

    std::vector<PianoBarDataModel::ChordMarker> markers;
    int transposition = 0;
    bool autoPlay = false;
};

struct TestPitchNeighbours : PitchDataModel::Neighbours
{
    juce::ValueTree stemsTree() override { return stems; }
    bool songHasStems() override { return hasStems; }
    bool stemFilesOnDisk() override { return filesOnDisk; }

    juce::ValueTree stems { IDs::Stems };
    bool hasStems = false, filesOnDisk = false;
};

struct TestSongSheetNeighbours : SongSheetDataModel::Neighbours
{
    int chordTranspose() override { return transpose; }
    juce::ValueTree songSheetSettings() override { return settings; }

    int transpose = 0;
    juce::ValueTree settings;
};

// Models over neighbours of their own (held first, so they exist before the model).
namespace testmodels
{
    template <typename Neighbours>
    struct Holding
    {
        Neighbours neighbours;
    };
}

struct TestChordsModel : testmodels::Holding<TestChordNeighbours>, ChordsDataModel
{
    explicit TestChordsModel (juce::ValueTree tonal = juce::ValueTree (IDs::Tonal), DspDataModel* dsp = nullptr)
        : ChordsDataModel (neighbours, dsp, tonal)
    {
    }
};

struct TestSectionsModel : testmodels::Holding<TestSectionNeighbours>, SectionsDataModel
{
    // bars: the bars model the sections count with; none by default.
    explicit TestSectionsModel (juce::ValueTree sections = juce::ValueTree (IDs::Sections), BeatsDataModel* bars = nullptr)
        : SectionsDataModel (neighbours, sections, bars)
    {
    }
};

// What a piano bar is made with, of its own: chords, a transport that never
// plays, playback parameters and a pitch model without stems.
struct TestPianoBarNeighbours : TestChordSource
{
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TestPitchNeighbours pitchNeighbours;
    MarkerLabelSet pitchColours { juce::ValueTree (IDs::WaveformLabelSet) };
    PitchDataModel pitch { pitchNeighbours, dsp, pitchColours };
};

struct TestPianoBarModel : testmodels::Holding<TestPianoBarNeighbours>, PianoBarDataModel
{
    explicit TestPianoBarModel (juce::ValueTree settings = juce::ValueTree (IDs::PianoBar))
        : PianoBarDataModel (neighbours, settings, neighbours.transport, neighbours.dsp, neighbours.pitch)
    {
    }
};
