// A slider bound both ways to one cached float: moving it writes the value
// (no undo), and a change of the property from elsewhere moves it silently.
#pragma once

#include "core/DataModelListener.h"

template <typename T>
class SliderWithDataModelListener;

template <>
class SliderWithDataModelListener<float> : public DataModelListenerForID
{
public:
    SliderWithDataModelListener (juce::CachedValue<float>& value, juce::Range<float> range, float interval,
                                 float skew, const juce::String& sliderName, const juce::String& suffix)
        : DataModelListenerForID (valueTree, valueProperty),
          valueTree (value.getValueTree()),
          valueProperty (value.getPropertyID()),
          cachedValue (value),
          name (sliderName)
    {
        slider.setRange ((double) range.getStart(), (double) range.getEnd(), (double) interval);
        slider.setSkewFactor ((double) skew, false);
        slider.setSize (40, 200);
        if (suffix.isNotEmpty())
            slider.setTextValueSuffix (suffix);
        slider.setValue ((double) cachedValue.get(), juce::sendNotificationAsync);
        valueTree.addListener (this);
        slider.onValueChange = [this] { cachedValue.setValue ((float) slider.getValue(), nullptr); };
    }

    ~SliderWithDataModelListener() override
    {
        valueTree.removeListener (this);
        slider.onValueChange = nullptr;
    }

    void dataModelPropertyChanged (juce::ValueTree& changed, const juce::Identifier& changedProperty) override
    {
        slider.setValue ((double) (float) (double) changed.getProperty (changedProperty), juce::dontSendNotification);
    }

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::String& getName() const noexcept { return name; }

private:
    // Copies kept here so the base's references stay valid for our lifetime.
    juce::ValueTree valueTree;
    juce::Identifier valueProperty;
    juce::CachedValue<float>& cachedValue;
    juce::String name;

public:
    juce::Slider slider;
};
