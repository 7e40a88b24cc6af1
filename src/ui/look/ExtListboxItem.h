// One row component of an ExtListbox: highlight, selection, drop indicator,
// an optional "..." menu button, and drop handling for reordering.
#pragma once

#include <JuceHeader.h>

class ExtListbox;
class ExtListboxContentData;

class ExtListboxItem : public juce::Component, public juce::DragAndDropTarget
{
public:
    // Independent bits, to be combined with the operator| below and tested with &.
    enum OptionFlags : uint32_t
    {
        fillWhenSelected = 1,
        withMenuButton = 2,
        colourStripOnly = 4
    };

    // The list and the content are kept as references and not owned, so both must outlive the row.
    ExtListboxItem (ExtListbox& list, ExtListboxContentData& content, int row, OptionFlags flags);
    ~ExtListboxItem() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override;

    OptionFlags flags;
    // Selecting, painting and dropping all use this index, so a component reused for another row
    // needs it updated.
    int row = 0;
    bool isMouseOver = false;
    bool isSelected = false;
    // The drag callbacks set at most one of this and dropAbove; both are false when no drag is
    // over the row.
    bool dropBelow = false;
    bool dropAbove = false;
    // With the default of 0 no width hides the button.
    int minWidthForMenuButton = 0;
    ExtListbox& owner;
    ExtListboxContentData& content;
    // The default, transparent black, selects the theme's surface colour.
    juce::Colour backgroundColour;
    juce::Rectangle<int> contentArea;
    juce::TextButton menuButton { "Text" };

private:
    void passToParent (const juce::MouseEvent&, void (juce::Component::*handler) (const juce::MouseEvent&));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtListboxItem)
};

// The built-in | yields an integer, which does not convert back implicitly. This one returns the
// enum type, so fillWhenSelected | withMenuButton (3) can go straight to the constructor.
inline ExtListboxItem::OptionFlags operator| (ExtListboxItem::OptionFlags a, ExtListboxItem::OptionFlags b)
{
    return (ExtListboxItem::OptionFlags) ((uint32_t) a | (uint32_t) b);
}
