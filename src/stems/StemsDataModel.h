// The stems model: one "StemTrack" per stem and the mixer that plays them.
// (Stand-in: holds the tree, the mixer and the stem state only.)
#pragma once

#include <JuceHeader.h>
#include <memory>

class MultiMixer;

class StemsDataModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
    };

    StemsDataModel();

    // state: 0 while stems play, 1 while the primary audio plays.
    void setStemMixer (std::shared_ptr<MultiMixer> mixer, int state);
    int getNumStemTracks() const { return tree.getNumChildren(); }

    juce::ValueTree tree;
    std::shared_ptr<MultiMixer> stemMixer;
    int stemState = 1;
};
