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
    // The drag image holds the keyboard while it is shown (Escape cancels):
    // the list takes it back afterwards, so its keys (Ctrl+Z) work at once.
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

    ExtListbox listbox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtListboxDraggable)
};
