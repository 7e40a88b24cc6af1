/*
 * One stem's row header, with a name, solo and mute buttons, edge dragging for height and body
 * dragging for order. init must run before the row is used, as it ties the row to a child index of
 * the stems tree and wires the buttons to the model. Mouse handling is a small state machine in
 * dragMode, set on press, advanced in mouseDrag and cleared on release. The owner does the actual
 * resizing and reordering, and shares draggedStemHeader and dropIndex with the row during a
 * reorder.
 */
#include "views/stemTrackHeader.h"
#include "core/Identifiers.h"
#include "stems/StemsDataModel.h"
#include "views/AudioTrackHeader.h"

stemTrackHeader::stemTrackHeader (AudioTrackHeader& o) : owner (o)
{
    // Added hidden; resized shows them once the row is tall enough.
    addChildComponent (soloButton);
    addChildComponent (muteButton);
}

void stemTrackHeader::init (int index, int first, juce::String displayName, juce::Colour colour, int channels,
                            bool soloed, bool muted)
{
    nameLabel.setWrapText (true);
    nameLabel.setText (displayName, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setColour (juce::Label::textColourId, colour);
    // The label lets clicks through so that presses on the name reach this header, which needs
    // them for dragging, the menu and the double-click that opens the editor.
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);
    nameLabel.toBack();
    nameLabel.onTextChange = [this] { nameChanged(); };

    stemColour = colour;
    stemIndex = index;
    firstChannel = first;
    numChannels = channels;

    auto* stems = &owner.stemsModel;
    soloButton.setClickingTogglesState (true);
    soloButton.setColour (controlPrimaryColourId, juce::Colour (soloColour));
    soloButton.setToggleState (soloed, juce::dontSendNotification);
    // The button has already toggled when onClick runs, so this reads the new state and sends -1
    // when solo goes off. The captured model pointer must stay valid as long as the button.
    soloButton.onClick = [this, stems] { stems->soloStem (soloButton.getToggleState() ? stemIndex : -1); };

    muteButton.setClickingTogglesState (true);
    muteButton.setColour (controlPrimaryColourId, juce::Colour (muteColour));
    muteButton.setToggleState (muted, juce::dontSendNotification);
    muteButton.onClick = [this, stems] { stems->setStemMute (stemIndex, muteButton.getToggleState(), true); };
}

void stemTrackHeader::nameChanged()
{
    auto* editor = nameLabel.getCurrentTextEditor();
    const auto text = editor != nullptr ? editor->getText() : nameLabel.getText();
    auto child = owner.stemsModel.tree.getChild (stemIndex);
    const auto current = child.isValid() ? child.getProperty (IDs::StemDisplayName).toString() : juce::String();
    // An edit that leaves the name as it was neither writes to the model nor refreshes the
    // colours.
    if (text == current)
        return;
    owner.stemsModel.setStemDisplayName (stemIndex, text);
    owner.refreshTrackColours();
}

void stemTrackHeader::resized()
{
    const int W = getWidth(), H = getHeight();
    // The height per channel decides, not the row height: 18 pixels show the buttons for a mono
    // stem but not for a stereo one, which has 9 per channel.
    const int perChannel = numChannels > 0 ? H / numChannels : 0;
    soloButton.setVisible (perChannel > 9);
    muteButton.setVisible (perChannel > 9);
    if (perChannel < 10)
    {
        nameLabel.setBounds (0, 0, W, H);
        return;
    }
    const int s = H < 6 ? 2 : juce::jmin ((H - 2) / 2, 20);
    auto nonNeg = [] (int v) { return juce::jmax (0, v); };
    // Reached from a height of 34, with solo stacked above mute. At 100 x 40, s is 19: solo gets
    // (82, 3, 17, 17), mute (82, 22, 17, 15), and the label is 85 wide, running slightly under the
    // buttons.
    if (s >= 16)
    {
        const int c = juce::jmin (W, s), x0 = W - c;
        const int r1 = juce::jmin (juce::jmax (0, H - 4), s);
        soloButton.setBounds (x0 + 1, 3, nonNeg (c - 2), nonNeg (r1 - 2));
        muteButton.setBounds (x0 + 1, r1 + 3, nonNeg (c - 2), nonNeg (juce::jmin (juce::jmax (0, H - 4) - r1, s) - 2));
        nameLabel.setBounds (0, 0, nonNeg (W - juce::jmin (W, s - 4)), H);
    }
    else
    {
        // Lower rows put the buttons side by side with mute at the right edge. At 100 x 20, b is
        // 16: mute gets (85, 3, 14, 14) and solo (69, 3, 14, 14). The label spans the row behind
        // them.
        const int b = juce::jlimit (10, 16, H);
        const int bh = juce::jmin (juce::jmax (0, H - 4), b);
        const int c1 = juce::jmin (W, b), x1 = W - c1;
        muteButton.setBounds (x1 + 1, 3, nonNeg (c1 - 2), nonNeg (bh - 2));
        const int c2 = juce::jmin (x1, b);
        soloButton.setBounds (x1 - c2 + 1, 3, nonNeg (c2 - 2), nonNeg (bh - 2));
        nameLabel.setBounds (0, 0, W, H);
    }
}

void stemTrackHeader::mouseMove (const juce::MouseEvent& e)
{
    if (dragMode == 5 || dragMode == 6)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (e.y <= 3 || e.y > getHeight() - 4)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::ParentCursor);
}

juce::PopupMenu stemTrackHeader::buildMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Remove Track", stemIndex >= 0);
    bool first = true;
    auto& tree = owner.stemsModel.tree;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);
        if (! (bool) child.getProperty (IDs::StemIgnore, false))
            continue;
        if (first)
            menu.addSeparator();
        first = false;
        // The id carries the child index in the whole tree, not the position in the menu: if
        // children 1 and 3 are ignored, the ids are 1001 and 1003. handlePopupMenuResult takes the
        // 1000 off again.
        menu.addItem (1000 + i, "Add Track " + child.getProperty (IDs::StemDisplayName).toString());
    }
    return menu;
}

void stemTrackHeader::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (! isEnabled())
            return;
        // The menu is asynchronous and the row may be deleted while it is open.
        juce::Component::SafePointer<stemTrackHeader> safe (this);
        buildMenu().showMenuAsync (juce::PopupMenu::Options(), [safe] (int result) {
            if (safe != nullptr)
                safe->handlePopupMenuResult (result);
        });
        return;
    }
    if (! e.mods.isLeftButtonDown())
        return;
    heightAtPress = getHeight();
    // 1 is a press on the top edge, 3 on the bottom edge and 5 on the body; mouseDrag moves each
    // on to 2, 4 or 6 after 4 pixels of travel. The edge zones match those of mouseMove.
    dragMode = e.y <= 3 ? 1 : (e.y > getHeight() - 4 ? 3 : 5);
}

void stemTrackHeader::handlePopupMenuResult (int result)
{
    auto* stems = &owner.stemsModel;
    // Posted: hiding or showing a stem rebuilds the rows and deletes this one.
    if (result == 1)
    {
        // Copied because the posted call may run after this row is gone, so it must not capture
        // this.
        const int index = stemIndex;
        juce::MessageManager::callAsync ([stems, index] { stems->loadIgnoredTrackAudioSource (index, true); });
    }
    else if (result >= 1000)
        juce::MessageManager::callAsync ([stems, result] { stems->loadIgnoredTrackAudioSource (result - 1000, false); });
}

void stemTrackHeader::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;
    const int d = juce::roundToInt (e.mouseDownPosition.y) - e.y;
    if ((dragMode == 1 || dragMode == 3) && std::abs (d) >= 4)
    {
        dragMode = dragMode == 1 ? 2 : 4;
        dragBaseline = getHeight();
    }
    if (dragMode == 2 || dragMode == 4)
    {
        // d is positive upwards, while the owner gets only the change since the last event,
        // positive downwards. From a press at height 60, d = 4 sends -4 and sets the baseline to
        // 64; d = 6 then sends (64 - 60) - 6 = -2.
        owner.moveStemBoundary (*this, (dragBaseline - heightAtPress) - d, dragMode == 2);
        dragBaseline = heightAtPress + d;
    }
    else if (dragMode == 5 && std::abs (d) >= 4)
    {
        dragMode = 6;
        startReorderDrag();
    }
    else if (dragMode == 6)
        owner.updateDropIndex (e);
}

void stemTrackHeader::startReorderDrag()
{
    // Set before the container check, so mouseUp calls finishDrop even when no drag image could be
    // started.
    owner.draggedStemHeader = this;
    owner.dropIndex = -1;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    const float scale = (float) juce::Component::getApproximateScaleFactorForComponent (&owner);
    const int w = juce::jmax (1, juce::roundToInt (scale * getWidth())), h = juce::jmax (1, juce::roundToInt (scale * 24));
    juce::Image img (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (img);
        // The image is sized in scaled pixels, and this transform lets the drawing below use the
        // row's own coordinates.
        g.addTransform (juce::AffineTransform::scale (scale));
        g.beginTransparencyLayer (0.9f);
        const auto fill = stemColour.contrasting (1.0f);
        g.fillAll (fill);
        g.setColour (fill.contrasting (1.0f));
        g.drawRect (0, 0, getWidth(), 24, 1);
        g.setColour (stemColour);
        g.setFont (nameLabel.getFont());
        g.drawText (nameLabel.getText(), 0, 0, getWidth(), 24, juce::Justification::centred, true);
        g.endTransparencyLayer();
    }
    const juce::Point<int> offset (getX() + 6, getY());
    container->startDragging ("StemTrackHeader", this, juce::ScaledImage (img, 1.0), false, &offset);
    // Repeats drag events every 20 ms while the mouse is held still, so mouseDrag keeps calling
    // updateDropIndex.
    beginDragAutoRepeat (20);
}

void stemTrackHeader::mouseUp (const juce::MouseEvent&)
{
    dragMode = 0;
    // Null after a plain click or an edge drag from this row, since only startReorderDrag sets it
    // here.
    if (owner.draggedStemHeader != nullptr)
        owner.finishDrop();
}

void stemTrackHeader::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled() && ! e.mods.isPopupMenu())
        nameLabel.showEditor();
}
