// The three waveform summaries of the loaded audio (large, small and stems),
// shared pointers held in a tree so that every model on the tree sees them.
#pragma once

#include "core/ReferenceCountingAdapter.h"

#include <memory>

class WaveformDisplay;

namespace juce
{
    // CachedValue converts through VariantConverter, so this specialisation must be seen before
    // the members below are instantiated. The pointer travels inside a juce::var, and the forward
    // declaration is enough because shared_ptr accepts an incomplete type.
    template <>
    struct VariantConverter<std::shared_ptr<WaveformDisplay>>
    {
        static std::shared_ptr<WaveformDisplay> fromVar (const juce::var& v)
        {
            return ReferenceCountingAdapter<std::shared_ptr<WaveformDisplay>>::fromVar (v);
        }
        static juce::var toVar (const std::shared_ptr<WaveformDisplay>& p)
        {
            return ReferenceCountingAdapter<std::shared_ptr<WaveformDisplay>>::toVar (p);
        }
    };
}

class AudioThumbnailDataModel : public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The empty bodies let a listener override just what it needs. The pointer is null once
        // the property has been removed from the tree.
        virtual void largeThumbnailChanged (std::shared_ptr<WaveformDisplay>) {}
        virtual void smallThumbnailChanged (std::shared_ptr<WaveformDisplay>) {}
        virtual void stemsThumbnailChanged (std::shared_ptr<WaveformDisplay>) {}
    };

    explicit AudioThumbnailDataModel (juce::ValueTree thumbnailsTree);
    ~AudioThumbnailDataModel() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree tree;
    juce::CachedValue<std::shared_ptr<WaveformDisplay>> largeThumbnail;
    juce::CachedValue<std::shared_ptr<WaveformDisplay>> smallThumbnail;
    juce::CachedValue<std::shared_ptr<WaveformDisplay>> stemsThumbnail;
    // Holds plain pointers and owns none of them, so a listener must be removed before it is
    // destroyed.
    juce::ListenerList<Listener> listeners;

private:
    JUCE_DECLARE_NON_COPYABLE (AudioThumbnailDataModel)
};
