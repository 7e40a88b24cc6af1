// A panel that slides in over the right (or left) edge of its parent with a
// title bar and one content component; its width can be dragged at its inner
// edge, and a press anywhere beside it slides it out.
#pragma once

#include <JuceHeader.h>
#include <functional>

class SlidingSidePanel : public juce::Component,
                         public juce::ComponentListener
{
public:
    static constexpr int minWidth = 100;
    static constexpr int maxWidth = 550;
    static constexpr int slideMs = 250;

    // What the panel's pin button asks of whoever lays the panel out.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // The pin button: the owner docks the content beside its other panes.
        virtual void pinRequested() = 0;
    };

    SlidingSidePanel (Owner& owner, juce::StringRef title, int width, bool positionOnLeft = false,
                      juce::Component* content = nullptr, bool deleteContent = false);
    ~SlidingSidePanel() override;

    void setShowing (bool show);
    bool isPanelShowing() const noexcept { return panelShowing; }

    // Replaces the content; an owned content is deleted when it is replaced.
    void setContent (juce::Component* newContent, bool owned);
    juce::Component* getContent() const noexcept { return contentComponent.get(); }
    bool hasContent() const noexcept { return contentComponent != nullptr; }
    void setTitleBarComponent (juce::Component* titleBar, bool keepDismissButton, bool owned);
    juce::Component* getTitleBarComponent() const noexcept { return titleBarComponent.get(); }

    // Where the panel sits in a parent of the given size, shown or hidden.
    juce::Rectangle<int> boundsInParent (int parentWidth, int parentHeight, bool shown) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    // Optional: told of a move, and of a show or hide.
    std::function<void()> onPanelMove;
    std::function<void (bool)> onPanelShowHide;
    // Optional: the header's dismiss button; without it the button hides the panel.
    std::function<void()> onDismiss;
    // Width when shown; the workspace sets it, a drag of the inner edge changes it.
    int panelWidth = 0;

    int getTitleBarHeight() const noexcept { return titleBarHeight; }
    int getShadowWidth() const noexcept { return shadowWidth; }
    juce::Rectangle<int> getShadowArea() const noexcept { return shadowArea; }
    bool isResizing() const noexcept { return shouldResize; }
    juce::ShapeButton& getDismissButton() noexcept { return dismissButton; }

private:
    Owner& owner;
    // The parent the panel slides over, followed once the panel is placed in
    // one (its size changes move the panel); null before.
    juce::Component* parent = nullptr;
    juce::OptionalScopedPointer<juce::Component> titleBarComponent;
    juce::OptionalScopedPointer<juce::Component> contentComponent;
    juce::Label titleLabel { "titleLabel" };
    juce::ShapeButton dismissButton { "dismissButton", juce::Colours::lightgrey, juce::Colours::lightgrey,
                                      juce::Colours::white };
    bool isOnLeft = false;
    bool panelShowing = false;
    int shadowWidth = 15;
    int titleBarHeight = 30;
    juce::Rectangle<int> shadowArea;
    bool shouldResize = false;
    bool shouldShowDismissButton = true;
    int resizeGrabExtra = 5;
    juce::Rectangle<int> dragStartBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidingSidePanel)
};
