// A small draggable handle with a path-shaped hit area that hands its mouse
// events to callbacks: the base of the loop handles and the overview lens handles.
#pragma once

#include <JuceHeader.h>
#include <functional>

class BaseMarker : public juce::Component
{
public:
    using Callback = std::function<void (BaseMarker&, const juce::MouseEvent&)>;

    BaseMarker (Callback onMouseDown, Callback onMouseDrag, Callback onMouseUp);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void resized() override;
    virtual void createShape (juce::Path& path, float x, float y, float w, float h) = 0;

    juce::Path shape;

protected:
    Callback onMouseDown, onMouseDrag, onMouseUp;
};
