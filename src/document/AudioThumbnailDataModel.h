// Publishes the three waveform summaries of the current song to the views
// through its "AudioThumbnails" tree. (Stand-in until the document model lands.)
#pragma once

#include "document/Identifiers.h"
#include <JuceHeader.h>
#include <memory>

class WaveformDisplay;

// A reference-counted holder, so a shared pointer can travel inside a juce::var.
template <typename T>
class ReferenceCountingAdapter : public juce::ReferenceCountedObject
{
public:
    explicit ReferenceCountingAdapter (T v) : value (std::move (v)) {}
    T value;
};

class AudioThumbnailDataModel
{
public:
    AudioThumbnailDataModel();

    void setLargeThumbnail (std::shared_ptr<WaveformDisplay> d) { set (largeId, std::move (d)); }
    void setSmallThumbnail (std::shared_ptr<WaveformDisplay> d) { set (smallId, std::move (d)); }
    void setStemsThumbnail (std::shared_ptr<WaveformDisplay> d) { set (stemsId, std::move (d)); }
    std::shared_ptr<WaveformDisplay> getLargeThumbnail() const { return get (largeId); }
    std::shared_ptr<WaveformDisplay> getSmallThumbnail() const { return get (smallId); }
    std::shared_ptr<WaveformDisplay> getStemsThumbnail() const { return get (stemsId); }

    juce::ValueTree tree;

private:
    using Adapter = ReferenceCountingAdapter<std::shared_ptr<WaveformDisplay>>;
    void set (const juce::Identifier& id, std::shared_ptr<WaveformDisplay> d);
    std::shared_ptr<WaveformDisplay> get (const juce::Identifier& id) const;

    const juce::Identifier& largeId = IDs::largeThumnail;
    const juce::Identifier& smallId = IDs::smallThumbnail;
    const juce::Identifier& stemsId = IDs::stemsThumbnail;
};
