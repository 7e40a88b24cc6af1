// A panel that slides in over the right edge of its parent and holds one content.
// STAND-IN: shows or hides at once; no animation, header or buttons yet.
#pragma once

#include <JuceHeader.h>

class SlidingSidePanel : public juce::Component
{
public:
    explicit SlidingSidePanel (const juce::String& title, int width = 218)
        : panelWidth (width)
    {
        setName (title);
        setVisible (false);
    }

    ~SlidingSidePanel() override { setContent (nullptr, false); }

    // Replaces the content; a content the panel owned is deleted.
    void setContent (juce::Component* newContent, bool takeOwnership)
    {
        if (content != nullptr)
        {
            removeChildComponent (content);
            if (ownsContent)
                delete content;
        }
        content = newContent;
        ownsContent = takeOwnership;
        if (content != nullptr)
            addAndMakeVisible (content);
        resized();
    }

    juce::Component* getContent() const { return content; }
    bool hasContent() const { return content != nullptr; }

    void setPanelWidth (int width) { panelWidth = width; placeInParent(); }
    int getPanelWidth() const { return panelWidth; }

    void slideIn()  { showing = true; placeInParent(); setVisible (true); toFront (false); }
    void slideOut() { showing = false; setVisible (false); }
    bool isShowing() const { return showing; }

    // Called by the pin and dismiss buttons of the header.
    std::function<void()> onPin, onDismiss;

    void parentSizeChanged() override { placeInParent(); }
    void resized() override
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds());
    }

private:
    void placeInParent()
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getWidth() - panelWidth, 0, panelWidth, parent->getHeight());
    }

    juce::Component* content = nullptr;
    bool ownsContent = false;
    bool showing = false;
    int panelWidth;
};
