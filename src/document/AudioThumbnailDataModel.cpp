/*
 * Keeps shared waveform pointers as tree properties, each wrapped in a reference-counted adapter
 * that get unwraps.
 */
#include "document/AudioThumbnailDataModel.h"

AudioThumbnailDataModel::AudioThumbnailDataModel() : tree (IDs::AudioThumbnails) {}

void AudioThumbnailDataModel::set (const juce::Identifier& id, std::shared_ptr<WaveformDisplay> d)
{
    // A new adapter never equals the old one, so storing the same pointer again would notify the
    // tree's listeners needlessly.
    if (tree.hasProperty (id) && get (id) == d)
        return;
    tree.setProperty (id, juce::var (new Adapter (std::move (d))), nullptr);
}

std::shared_ptr<WaveformDisplay> AudioThumbnailDataModel::get (const juce::Identifier& id) const
{
    if (auto* a = dynamic_cast<Adapter*> (tree[id].getObject()))
        return a->value;
    return {};
}
