/*
 * Slides a panel over one side of its parent and lays out a shadow strip, a title bar and the
 * content inside it. setShowing sets panelShowing and starts the animation; boundsInParent gives
 * the target, and also the new place when the parent is resized. The panel listens to the mouse
 * across the whole desktop, so it hears presses beside it as well as drags of its edge. A drag
 * writes panelWidth, which later bounds are worked out from.
 */
#include "browser/SlidingSidePanel.h"

#include "browser/SidePanelHeader.h"

SlidingSidePanel::SlidingSidePanel (Owner& panelOwner, juce::StringRef title, int width, bool positionOnLeft,
                                    juce::Component* content, bool deleteContent)
    : panelWidth (width), owner (panelOwner), isOnLeft (positionOnLeft)
{
    setName ("SidePanel");
    titleLabel.setText (title, juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (dismissButton);
    dismissButton.onClick = [this] { setShowing (false); };

    // Events of other components arrive here too, in their own coordinates, so the handlers
    // convert them. An event on the panel itself can come twice, as component and as listener, so
    // handling it again must give the same result.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    // What lies behind has to show through the shadow strip.
    setOpaque (false);

    auto* header = new SidePanelHeader (*this);
    header->titleLabel.setText (titleLabel.getText(), juce::dontSendNotification);
    header->pinButton.onClick = [this] { owner.pinRequested(); };
    header->dismissButton.onClick = [this]
    {
        if (onDismiss)
            onDismiss();
        else
            setShowing (false);
    };
    // Handed over as owned and without the built-in dismiss button, since the header brings its
    // own. The header is deleted with the panel, so its callbacks may capture this.
    setTitleBarComponent (header, false, true);

    if (content != nullptr)
        setContent (content, deleteContent);
}

SlidingSidePanel::~SlidingSidePanel()
{
    // The desktop and the parent keep plain pointers to their listeners, so both registrations
    // must end with the panel.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    if (parent != nullptr)
        parent->removeComponentListener (this);
}

void SlidingSidePanel::setContent (juce::Component* newContent, bool owned)
{
    // The same content again changes nothing, not even who owns it.
    if (newContent == contentComponent.get())
        return;
    // Taken out before set, which deletes an owned content; one that is not owned would otherwise
    // stay visible as a child.
    if (contentComponent != nullptr)
        removeChildComponent (contentComponent.get());
    contentComponent.set (newContent, owned);
    if (newContent != nullptr)
        addAndMakeVisible (newContent);
    resized();
}

void SlidingSidePanel::setTitleBarComponent (juce::Component* titleBar, bool keepDismissButton, bool owned)
{
    if (titleBar != titleBarComponent.get())
    {
        if (titleBarComponent != nullptr)
            removeChildComponent (titleBarComponent.get());
        titleBarComponent.set (titleBar, owned);
        if (titleBar != nullptr)
            addAndMakeVisible (titleBar);
    }
    // Applied for an unchanged title bar too, as the flag alone alters the layout.
    shouldShowDismissButton = keepDismissButton;
    resized();
}

// For a parent of 800 by 600 and a panelWidth of 300 on the right, shown is x 500 to 800 and
// hidden is x 800 to 1100, just outside the edge. In a parent 200 wide the shown panel shrinks to
// 200, while panelWidth keeps its value.
juce::Rectangle<int> SlidingSidePanel::boundsInParent (int pw, int ph, bool shown) const
{
    if (shown)
    {
        const int w = juce::jmin (pw, panelWidth);
        return isOnLeft ? juce::Rectangle<int> (0, 0, w, ph) : juce::Rectangle<int> (pw - w, 0, w, ph);
    }
    const int w = juce::jmax (panelWidth, 0);
    return isOnLeft ? juce::Rectangle<int> (-panelWidth, 0, w, ph) : juce::Rectangle<int> (pw, 0, w, ph);
}

void SlidingSidePanel::setShowing (bool show)
{
    auto* p = getParentComponent();
    // Without a parent there is nowhere to slide: the state stays as it was and onPanelShowHide is
    // not called.
    if (p == nullptr)
        return;
    panelShowing = show;
    const auto target = boundsInParent (p->getWidth(), p->getHeight(), show);
    juce::Desktop::getInstance().getAnimator().animateComponent (this, target, 1.0f, slideMs, true, 1.0, 0.0);
    if (onPanelShowHide)
        onPanelShowHide (panelShowing);
}

void SlidingSidePanel::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // A parent that merely moves leaves the panel's place within it unchanged.
    if (&c != parent || ! wasResized)
        return;
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setBounds (boundsInParent (c.getWidth(), c.getHeight(), panelShowing));
}

void SlidingSidePanel::parentHierarchyChanged()
{
    auto* newParent = getParentComponent();
    // This is also called when a component further up changes, with the same parent as before.
    if (newParent == nullptr || newParent == parent)
        return;
    // After a change of parent, the old one's size must no longer place the panel.
    if (parent != nullptr)
        parent->removeComponentListener (this);
    parent = newParent;
    parent->addComponentListener (this);
}

// The shadow takes the inner edge and the body the rest. A right-hand panel of 300 by 600 gets its
// shadow at x 0 to 15, the title bar at x 15 with 285 by 30, and the content below it with 285 by
// 570.
void SlidingSidePanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin (w, shadowWidth);
    const int bodyW = w - s;
    const int bodyX = isOnLeft ? 0 : s;
    shadowArea = isOnLeft ? juce::Rectangle<int> (w - s, 0, s, h) : juce::Rectangle<int> (0, 0, s, h);
    const int t = juce::jmin (h, titleBarHeight);

    juce::Rectangle<int> titleArea (bodyX, 0, bodyW, t);
    if (titleBarComponent != nullptr && ! shouldShowDismissButton)
    {
        titleBarComponent->setBounds (titleArea);
        dismissButton.setVisible (false);
    }
    else
    {
        // The built-in button sits at the inner end of the title bar: a slot of 30 px less a 10 px
        // margin leaves it 20.
        const int slotW = juce::jmin (bodyW, 30);
        auto slot = isOnLeft ? titleArea.removeFromRight (slotW) : titleArea.removeFromLeft (slotW);
        dismissButton.setVisible (true);
        dismissButton.setBounds (isOnLeft ? slot.withTrimmedRight (juce::jmin (10, slot.getWidth()))
                                          : slot.withTrimmedLeft (juce::jmin (10, slot.getWidth())));
        if (titleBarComponent != nullptr)
            titleBarComponent->setBounds (titleArea);
        else
            titleLabel.setBounds (isOnLeft ? titleArea.withTrimmedRight (juce::jmin (40, titleArea.getWidth()))
                                           : titleArea.withTrimmedLeft (juce::jmin (40, titleArea.getWidth())));
    }
    titleLabel.setVisible (titleBarComponent == nullptr);

    if (contentComponent != nullptr)
        contentComponent->setBounds (bodyX, t, bodyW, h - t);
}

void SlidingSidePanel::paint (juce::Graphics& g)
{
    const auto base = getLookAndFeel().findColour (juce::SidePanel::shadowBaseColour);
    const auto area = shadowArea.toFloat();
    // Darkest next to the body, fading out towards the outer edge.
    const float innerX = isOnLeft ? area.getX() : area.getRight();
    const float outerX = isOnLeft ? area.getRight() : area.getX();
    g.setGradientFill (juce::ColourGradient (base.withAlpha ((juce::uint8) 0xb2), innerX, 0.0f,
                                             base.withAlpha ((juce::uint8) 0), outerX, 0.0f, false));
    g.fillRect (shadowArea);

    // Keeps the background fill off the strip, where it would cover the gradient.
    g.excludeClipRegion (shadowArea);
    g.fillAll (getLookAndFeel().findColour (juce::SidePanel::backgroundColour));
}

void SlidingSidePanel::moved()
{
    if (onPanelMove)
        onPanelMove();
}

void SlidingSidePanel::mouseMove (const juce::MouseEvent& e)
{
    if (! panelShowing)
        return;
    const int x = e.getEventRelativeTo (this).getPosition().x;
    // The grab zone is 15 + 5 = 20 px wide, x 0 to 19, so it reaches a little into the body.
    setMouseCursor (x >= 0 && x < shadowWidth + resizeGrabExtra ? juce::MouseCursor::LeftRightResizeCursor
                                                                : juce::MouseCursor::NormalCursor);
}

void SlidingSidePanel::mouseDown (const juce::MouseEvent& e)
{
    if (! panelShowing)
        return;
    const int x = e.getEventRelativeTo (this).getMouseDownPosition().x;
    // The press is only overheard, so the component under the mouse still gets it as well.
    if (x < 0)
    {
        setShowing (false);
    }
    else if (x < shadowWidth + resizeGrabExtra)
    {
        // Kept for the whole drag, because the panel's own bounds change with each step of it.
        dragStartBounds = getBounds();
        shouldResize = true;
    }
}

void SlidingSidePanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! panelShowing || ! shouldResize)
        return;
    // Both points are in the same component's coordinates, so the difference is the distance
    // dragged, whichever component reported it.
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const int right = getRight();
    // The right edge stays put. For a panel from 500 to 800, 60 px to the left gives 800 - 440 =
    // 360; 400 px would give 700 and is held at 550.
    const int width = juce::jlimit (minWidth, maxWidth, right - (dragStartBounds.getX() + dx));
    setBounds (right - width, getY(), width, getHeight());
    panelWidth = width;
}

void SlidingSidePanel::mouseUp (const juce::MouseEvent&)
{
    if (! panelShowing || ! shouldResize)
        return;
    shouldResize = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}
