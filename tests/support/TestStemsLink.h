// A stems link for an audio model whose tests have no stems model: stem
// states and mixers go nowhere, and no stem is ignored.
#pragma once

#include "audio/AudioDataModel.h"

struct NoStemsLink final : AudioDataModel::StemsLink
{
    juce::ValueTree getStemsTree() const override { return {}; }
    void setStemState (int) override {}
    void setStemMixer (std::shared_ptr<MultiMixer>, int) override {}
};

inline NoStemsLink& noStemsLink()
{
    static NoStemsLink link;
    return link;
}
