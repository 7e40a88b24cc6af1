/*
 * Binds three cached pointers to properties of one tree and turns a change of such a property into
 * a typed callback. A write made through another handle to the same tree therefore reaches the
 * listeners too, carrying the new pointer.
 */
#include "document/AudioThumbnailDataModel.h"
#include "core/Identifiers.h"

AudioThumbnailDataModel::AudioThumbnailDataModel (juce::ValueTree thumbnailsTree)
    : tree (thumbnailsTree)
{
    largeThumbnail.referTo (tree, IDs::largeThumnail, nullptr, {});
    smallThumbnail.referTo (tree, IDs::smallThumbnail, nullptr, {});
    stemsThumbnail.referTo (tree, IDs::stemsThumbnail, nullptr, {});
    tree.addListener (this);
}

AudioThumbnailDataModel::~AudioThumbnailDataModel()
{
    listeners.clear();
    tree.removeListener (this);
}

void AudioThumbnailDataModel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == IDs::largeThumnail)
    {
        // The cached value listens to the tree as well and may be told after this model, so it is
        // refreshed before it is read.
        largeThumbnail.forceUpdateOfCachedValue();
        const auto p = largeThumbnail.get();
        listeners.call ([&p] (Listener& l) { l.largeThumbnailChanged (p); });
    }
    else if (property == IDs::smallThumbnail)
    {
        smallThumbnail.forceUpdateOfCachedValue();
        const auto p = smallThumbnail.get();
        listeners.call ([&p] (Listener& l) { l.smallThumbnailChanged (p); });
    }
    else if (property == IDs::stemsThumbnail)
    {
        stemsThumbnail.forceUpdateOfCachedValue();
        const auto p = stemsThumbnail.get();
        listeners.call ([&p] (Listener& l) { l.stemsThumbnailChanged (p); });
    }
}
