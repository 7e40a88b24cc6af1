// A container that owns one ExtListbox and lets its rows be dragged.
#pragma once

#include <JuceHeader.h>
#include "look/ExtListbox.h"

class ExtListboxDraggable : public juce::Component, public juce::DragAndDropContainer
{
public:
    explicit ExtListboxDraggable (ExtListboxContentData& content);
    ~ExtListboxDraggable() override;

    void resized() override;

    ExtListbox listbox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtListboxDraggable)
};
