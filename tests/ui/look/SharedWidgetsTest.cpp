/*
 * Exercises the shared widgets without a user: a reorderable list, a number field, dialogs, a
 * colour picker, an SVG button and property labels. Most tests build a widget off the desktop,
 * call its mouse, key or drop handlers directly, then compare its state or single pixels of a
 * rendered image. Actions that travel as messages, such as triggerClick and change broadcasts,
 * need the message loop to run before their result is read. The LookTest fixture installs a fresh
 * look and feel as the default for each test, and expected theme colours are taken from it.
 */
#include "LookTestSupport.h"
#include "look/ColorPicker.h"
#include "look/DialogLaunch.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ExtListbox.h"
#include "look/ExtListboxDraggable.h"
#include "look/ExtListboxItem.h"
#include "look/NumericTextEditor.h"
#include "look/SvgButton.h"
#include "support/MessageLoop.h"

using TC = ThemeColourTable;
using looktest::near;

namespace
{
    // Builds an event without any real input. Distances are measured from `down`, and the event
    // counts as dragged as soon as `pos` differs from it. Both times are equal, so nothing that
    // depends on how long the button was held can be tested with it.
    juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::Point<float> down,
                                 juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now,
                                 1, pos != down);
    }

    struct RowsContent : ExtListboxContentData
    {
        explicit RowsContent (const juce::String& rows) : ExtListboxContentData ("uid")
        {
            // Passing no undo manager keeps the setup out of the undo history. The first undo in a
            // test therefore takes back the tested action and not the creation of the rows.
            for (auto c : juce::StringArray::fromTokens (rows, " ", ""))
                itemsTree.appendChild (juce::ValueTree ("item", { { "uid", c } }), nullptr);
        }
        // The same text is passed in by ListFixture::drop; a drop with another description is
        // ignored by the rows.
        juce::var getDragSourceDescription() override { return "test rows"; }
        juce::String order() const
        {
            juce::StringArray s;
            for (auto child : itemsTree)
                s.add (child["uid"].toString());
            return s.joinIntoString (" ");
        }
    };

    // The panel keeps working on the content it is given, so `content` is declared first: it is
    // built before the panel and destroyed after it.
    struct ListFixture
    {
        explicit ListFixture (const juce::String& rows) : content (rows), panel (content)
        {
            // Rows are 40 px high, so a height of 400 has room for every row used here. A list box
            // only has components for rows in view, and item() gives null for others.
            panel.setSize (300, 400);
            panel.listbox.updateContent();
        }

        ExtListboxItem* item (int row) { return dynamic_cast<ExtListboxItem*> (panel.listbox.getComponentForRowNumber (row)); }

        void drop (std::initializer_list<int> rows, int target, bool above)
        {
            panel.listbox.deselectAllRows();
            // The last argument keeps the rows selected so far, which is how several rows end up
            // selected together.
            for (int r : rows)
                panel.listbox.selectRow (r, false, false);
            auto* it = item (target);
            // A failed assertion leaves only this helper; the calling test runs on.
            ASSERT_NE (it, nullptr);
            // In a row of 40 px, y = 5 lies in the upper half and means above, y = 35 lies in the
            // lower half and means below. The list box is passed as the source, as it would be in
            // a drag within the list.
            it->itemDropped ({ "test rows", &panel.listbox, { 10, above ? 5 : 35 } });
        }

        // Hands the key straight to the list box, so no window or keyboard focus is needed.
        void key (int mods) { panel.listbox.keyPressed (juce::KeyPress ('Z', mods, 0)); }

        RowsContent content;
        ExtListboxDraggable panel;
    };
}

TEST_F (LookTest, ListRowsReorderByDropAndUndoInOneStep)
{
    struct Case { std::initializer_list<int> rows; int target; bool above; const char* result; };
    // The moved rows keep their order and land together at the gap next to the target, counted
    // before anything is removed. Rows 0 and 3 dropped below row 1 go after B: A and D leave, B
    // stays in front, and the result is B A D C. The target may be one of the moved rows: 0 and 2
    // dropped above 2 gives B A C D. Where the block already sits at that gap, nothing changes.
    const Case cases[] = {
        { { 0, 1 }, 3, true, "C A B D" },  { { 0, 1 }, 3, false, "C D A B" }, { { 2, 3 }, 0, true, "C D A B" },
        { { 0, 3 }, 1, false, "B A D C" }, { { 1 }, 1, true, "A B C D" },     { { 1 }, 1, false, "A B C D" },
        { { 0, 2 }, 2, true, "B A C D" },  { { 1, 3 }, 1, false, "A B D C" }, { { 1, 2 }, 2, true, "A B C D" },
    };
    for (auto& c : cases)
    {
        // A new list for each case starts with an empty undo history, so undo cannot reach into an
        // earlier case.
        ListFixture f ("A B C D");
        f.drop (c.rows, c.target, c.above);
        EXPECT_EQ (f.content.order(), juce::String (c.result)) << c.target << (c.above ? " above" : " below");
        f.key (juce::ModifierKeys::commandModifier);
        // One undo brings back the start order even when two rows moved, so the whole move has to
        // be a single transaction.
        EXPECT_EQ (f.content.order(), "A B C D");
        EXPECT_EQ (f.panel.listbox.getNumSelectedRows(), 0);
        f.key (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
        EXPECT_EQ (f.content.order(), juce::String (c.result));
    }
}

TEST_F (LookTest, ListDropSelectsTheMovedBlockAndIgnoresForeignDrops)
{
    ListFixture f ("A B C D E");
    // A, B and C go below the last row, giving D E A B C. The selection follows them to rows 2 to
    // 4 instead of staying at the old positions.
    f.drop ({ 0, 1, 2 }, 4, false);
    EXPECT_EQ (f.content.order(), "D E A B C");
    EXPECT_EQ (f.panel.listbox.getNumSelectedRows(), 3);
    EXPECT_TRUE (f.panel.listbox.isRowSelected (2) && f.panel.listbox.isRowSelected (4));
    EXPECT_EQ (f.panel.listbox.getLastRowSelected(), 4);
    EXPECT_EQ (f.content.undoManager.getUndoDescription(), "move row(s)");

    juce::Label stranger;
    auto* target = f.item (0);
    // The marker is set by hand to show that a rejected drop still clears it. The first drop has
    // the right description but a foreign source, the second the right source but a foreign
    // description; each mismatch alone is enough to reject.
    target->dropAbove = true;
    target->itemDropped ({ "test rows", &stranger, { 10, 5 } });
    target->itemDropped ({ "other kind", &f.panel.listbox, { 10, 5 } });
    EXPECT_EQ (f.content.order(), "D E A B C");
    EXPECT_FALSE (target->dropAbove);
}

TEST_F (LookTest, ListDeletesRowsInOneTransaction)
{
    ListFixture f ("A B C D E F G");
    juce::SparseSet<int> rows;
    // The end of a juce::Range is exclusive, so these ranges name rows 1, 2 and 5, which are B, C
    // and F. With a gap between the ranges, a deletion that ignored how later rows shift up would
    // remove the wrong ones.
    rows.addRange ({ 1, 3 });
    rows.addRange ({ 5, 6 });
    f.content.deleteItems (rows);
    EXPECT_EQ (f.content.order(), "A D E G");
    EXPECT_EQ (f.content.undoManager.getUndoDescription(), "Delete song(s)");
    f.content.undoManager.undo();
    EXPECT_EQ (f.content.order(), "A B C D E F G");
}

TEST_F (LookTest, ListRowPaintingAndMenuButton)
{
    ListFixture f ("A B");
    auto* row = f.item (0);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getHeight(), 40);
    EXPECT_TRUE (row->menuButton.isVisible());
    EXPECT_EQ (row->menuButton.getWidth(), 28);
    EXPECT_EQ (row->contentArea.getWidth(), row->getWidth() - 30);

    // A row narrower than its minimum hides the button.
    row->minWidthForMenuButton = 1000;
    // Setting the field does not lay the row out again, so resized is called by hand.
    row->resized();
    EXPECT_FALSE (row->menuButton.isVisible());

    // Selected with its own background: the outline still shows; hovered with it: no hover fill.
    struct Plain : ExtListboxItem
    {
        using ExtListboxItem::ExtListboxItem;
    };
    // Draws nothing, so the sampled pixels show just what the row itself paints, and records the
    // area it was offered.
    struct NoText : RowsContent
    {
        using RowsContent::RowsContent;
        juce::Rectangle<int> lastArea;
        void paintItem (int, juce::Graphics&, juce::Rectangle<int> area, ExtListboxItem&) override { lastArea = area; }
    } content ("A");
    Plain item (f.panel.listbox, content, 0, ExtListboxItem::withMenuButton);
    item.setSize (200, 40);
    item.backgroundColour = juce::Colour (0xff204060);
    item.isMouseOver = true;
    auto im = looktest::render (item);
    EXPECT_TRUE (near (im.getPixelAt (50, 20), item.backgroundColour));
    // The painted area is 200 - 28 = 172 wide, the row without the button itself; contentArea,
    // checked above, is 30 narrower than its row.
    EXPECT_EQ (content.lastArea, juce::Rectangle<int> (0, 0, 172, 40));
    item.isSelected = true;
    im = looktest::render (item);
    const auto hl = lnf->findColour (juce::DirectoryContentsDisplayComponent::highlightColourId);
    // The pixel at x = 0 lies on the outline, which is the highlight colour at alpha 0xb2 (178 of
    // 255, about 70 %) over the row's background. The cast selects the withAlpha overload that
    // takes 0 to 255 and not the one that takes a float from 0 to 1.
    EXPECT_TRUE (near (im.getPixelAt (0, 20), item.backgroundColour.overlaidWith (hl.withAlpha ((juce::uint8) 0xb2))));
    item.isSelected = false;
    item.dropBelow = true;
    im = looktest::render (item);
    // The drop marker sits on the bottom edge, so the last pixel row, y = 39 of 40, is sampled.
    // The selection was switched off first so that its outline cannot cover the marker.
    EXPECT_TRUE (near (im.getPixelAt (100, 39), juce::Colour (0xff32cd32)));
}

TEST_F (LookTest, NumericEditorDragsAndFiltersInput)
{
    NumericTextEditor ed ("tempo", "%", 4, 2000, 10.0, 250.0, 1.0);
    ed.setSize (60, 20);
    ed.setValue (100);
    EXPECT_EQ (ed.getText(), "100%");
    int starts = 0;
    float last = -1.0f;
    ed.onDragStart = [&] { ++starts; };
    ed.onValueDragged = [&] (NumericTextEditor*, float v) { last = v; };

    const juce::Point<float> down (30.0f, 10.0f);
    ed.mouseDown (mouseEvent (ed, down, down));
    ed.mouseDrag (mouseEvent (ed, { 30.0f, 8.0f }, down)); // 2 px: no drag yet
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (ed.getText(), "100%");
    // The drag begins at this point, y = 7, and not where the button went down.
    ed.mouseDrag (mouseEvent (ed, { 30.0f, 7.0f }, down)); // 3 px: the drag starts here
    EXPECT_EQ (starts, 1);
    // From y = 7 to y = -193 are 200 px upwards, which raise the value from 100 to 124. The text
    // has no percent sign during the drag, and later checks see it that way too because no mouse
    // release is sent.
    ed.mouseDrag (mouseEvent (ed, { 30.0f, -193.0f }, down));
    EXPECT_EQ (ed.getText(), "124");
    EXPECT_FLOAT_EQ (last, 124.0f);
    // Far beyond either end the value stops at the limits given to the constructor, 250 and 10.
    ed.mouseDrag (mouseEvent (ed, { 30.0f, -9000.0f }, down));
    EXPECT_EQ (ed.getText(), "250");
    ed.mouseDrag (mouseEvent (ed, { 30.0f, 9000.0f }, down));
    EXPECT_EQ (ed.getText(), "10");

    ed.setEnabled (false);
    ed.mouseDown (mouseEvent (ed, down, down));
    // An enabled field would rise from 10 on this upward drag, so an unchanged text shows that the
    // disabled one ignores it.
    ed.mouseDrag (mouseEvent (ed, { 30.0f, -500.0f }, down));
    EXPECT_EQ (ed.getText(), "10");
    ed.setEnabled (true);

    struct Case { bool decimals; const char* typed; const char* kept; };
    // Without decimals the point is dropped and the digits close up, 12.5 becoming 125. Input
    // stops at four characters, so 12345 loses its 5, while a leading minus is accepted and
    // letters are not.
    for (auto c : { Case { false, "12.5", "125" }, Case { true, "12.5", "12.5" }, Case { false, "12345", "1234" },
                    Case { false, "-7a", "-7" } })
    {
        ed.allowDecimalPoint = c.decimals;
        ed.showEditor();
        auto* te = ed.getCurrentTextEditor();
        ASSERT_NE (te, nullptr);
        te->setText ({}, false);
        // insertTextAtCaret passes the text through the editor's input filter as typing would;
        // setText skips the filter and is used just to empty the field.
        te->insertTextAtCaret (c.typed);
        EXPECT_EQ (te->getText(), c.kept) << c.typed;
        // True discards what was typed, so the value does not carry over into the next case.
        ed.hideEditor (true);
    }
    EXPECT_EQ (ed.findColour (juce::Label::textColourId), theme (TC::onDisplayScreen));
}

TEST_F (LookTest, DialogPanelLayoutAndClosing)
{
    auto* content = new juce::Component();
    content->setSize (300, 200);
    DialogPanelWithOkClose panel (content, 10, juce::Colours::black, false, true);
    // The width is 300 plus a margin of 10 on both sides. The buttons are 30 high and end 10 above
    // the bottom edge, at 270 - 10 - 30 = 230. The content is stretched from 200 to 210, which
    // leaves a gap of 10 above the buttons.
    EXPECT_EQ (panel.getWidth(), 320);
    EXPECT_EQ (panel.getHeight(), 270);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (10, 10, 300, 210));
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (220, 230, 80, 30));
    EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (120, 230, 80, 30));
    EXPECT_EQ (panel.okButton.getName(), "OnDlg");

    auto* content2 = new juce::Component();
    content2->setSize (200, 100);
    DialogPanelWithOkClose noCancel (content2, 12, juce::Colours::black, false, false);
    EXPECT_FALSE (noCancel.cancelButton.isVisible());
    std::vector<bool> asked;
    // Records the answer behind each key: Escape gives false even though the Cancel button is
    // hidden, and Return gives true.
    noCancel.onButtonClicked = [&] (bool ok) { asked.push_back (ok); return false; };
    EXPECT_TRUE (noCancel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (noCancel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    testenv::runMessageLoopFor (50);
    EXPECT_EQ (asked, (std::vector<bool> { false, true }));
}

TEST_F (LookTest, DialogPanelEndsTheModalStateWithItsResult)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "needs a display";
    for (auto [useOk, expected] : { std::pair<bool, int> { true, 1 }, { false, 0 } })
    {
        auto* content = new juce::Component();
        content->setSize (200, 100);
        auto* panel = new DialogPanelWithOkClose (content, 10, juce::Colours::black, false, false);
        juce::DialogWindow window ("dialog", juce::Colours::black, true, false);
        // The window takes ownership of the panel and fits its size to it, so the panel is freed
        // with the window at the end of each round.
        window.setContentOwned (panel, true);
        window.setVisible (true);
        // Starts at -1, which neither button produces, so the wait below can tell that the
        // callback has run.
        int result = -1;
        // The last argument keeps the window from deleting itself when dismissed, which matters
        // because it lives on the stack.
        window.enterModalState (true, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }), false);
        if (useOk)
            panel->okButton.triggerClick();
        else
            panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return result != -1; }, 3000));
        EXPECT_EQ (result, expected);
    }
}

namespace
{
    struct SwatchPicker : ColorPicker
    {
        // `count` is set after the base constructor has run, and virtual calls made in that
        // constructor do not reach the overrides below. The picker can therefore ask for the
        // swatches only later, such as when it is given its size.
        SwatchPicker (int options, int n) : ColorPicker (options, 4, 7), count (n) {}
        int getNumSwatches() const override { return count; }
        juce::Colour getSwatchColour (int i) const override { return juce::Colour::fromHSV ((float) i / 10.0f, 0.8f, 0.9f, 1.0f); }
        int count;
    };

    // Finds the swatches by their button name "cp", in child order, which the tests use as the
    // swatch index. The pointers are valid only while the picker keeps those buttons, so they are
    // fetched again after it changes its layout.
    std::vector<juce::Button*> swatchesOf (ColorPicker& picker)
    {
        std::vector<juce::Button*> result;
        for (auto* c : picker.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getName() == "cp")
                result.push_back (b);
        return result;
    }

    // Recognises the preview by its structure: the first child that has exactly one child of its
    // own, a label. Giving the preview a second child would make this return null.
    juce::Label* previewLabelOf (ColorPicker& picker)
    {
        for (auto* c : picker.getChildren())
            if (c->getNumChildComponents() == 1)
                if (auto* l = dynamic_cast<juce::Label*> (c->getChildComponent (0)))
                    return l;
        return nullptr;
    }

    // Counts the visible flag of direct children, which works although the picker is on no window.
    int visibleChildren (ColorPicker& picker)
    {
        int n = 0;
        for (auto* c : picker.getChildren())
            n += c->isVisible() ? 1 : 0;
        return n;
    }

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
        int n = 0;
    };
}

TEST_F (LookTest, ColourPickerKeepsOrDropsAlphaAndReportsChanges)
{
    // The two flag values differ in bit 0 alone. With it set, alpha 0x80 is kept and the code has
    // eight digits; without it the colour becomes opaque and the code has six.
    for (auto [flags, text] : { std::pair<int, const char*> { 26, "336699" }, { 27, "80336699" } })
    {
        ColorPicker picker (flags, 4, 7);
        picker.setSize (300, 400);
        Counter counter;
        picker.addChangeListener (&counter);
        picker.setCurrentColour (juce::Colour (0x80336699));
        // Change messages are delivered through the message loop, so the count stays 0 until it
        // runs.
        testenv::runMessageLoopFor (30);
        EXPECT_EQ (counter.n, 1);
        EXPECT_EQ (picker.getCurrentColour().getAlpha(), flags == 27 ? 0x80 : 0xff);
        auto* label = previewLabelOf (picker);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), text);

        // Setting the colour it already has must not send another message.
        picker.setCurrentColour (picker.getCurrentColour());
        testenv::runMessageLoopFor (30);
        EXPECT_EQ (counter.n, 1);
        // The counter is declared after the picker and is destroyed first, so it has to be taken
        // off the listener list before the round ends.
        picker.removeChangeListener (&counter);
    }

    ColourComponentSlider slider ("red");
    EXPECT_EQ (slider.getTextFromValue (10.0), "0A");
    EXPECT_EQ (slider.getValueFromText ("ff"), 255.0);
}

TEST_F (LookTest, SwatchPickerTurnsIntoTheFullEditor)
{
    // With these flags the picker starts as swatches and one button: nine plus one gives the ten
    // visible children counted below, and the preview and colour square do not exist yet.
    SwatchPicker picker (224, 9);
    picker.setBounds (20, 30, 200, 120);
    int picked = 0;
    picker.onSwatchPicked = [&] (ColorPicker*) { ++picked; };
    EXPECT_EQ (picker.previewComponent, nullptr);
    EXPECT_EQ (picker.colourSpace, nullptr);
    auto swatches = swatchesOf (picker);
    ASSERT_EQ (swatches.size(), 9u);
    EXPECT_TRUE (picker.customColourButton.isVisible());
    EXPECT_EQ (visibleChildren (picker), 10);

    // Nine swatches make two rows; the second starts again at the left.
    const auto first = swatches[0]->getBounds(), ninth = swatches[8]->getBounds();
    // Eight swatches fit in a row, so the one at index 8 falls directly under the first, 22 px
    // lower.
    EXPECT_EQ (ninth.getX(), first.getX());
    EXPECT_EQ (ninth.getY(), first.getY() + 22);
    EXPECT_EQ (first.getX(), 4 + 2);

    auto* swatch = swatches[3];
    // juce::Button declares its mouse handlers protected, while Component has them public. The
    // call through the base class is still virtual and reaches the button's own handler.
    static_cast<juce::Component*> (swatch)->mouseDown (mouseEvent (*swatch, { 2, 2 }, { 2, 2 }));
    EXPECT_EQ (picked, 1);
    EXPECT_EQ (picker.getCurrentColour(), picker.getSwatchColour (3));

    picker.customColourButton.triggerClick();
    testenv::runMessageLoopFor (30);
    // The position set above stays at 20, 30; the picker grows from 200 x 120 to 300 x 400.
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (20, 30, 300, 400));
    EXPECT_EQ (picker.flags, 58);
    EXPECT_TRUE (picker.previewComponent != nullptr && picker.colourSpace != nullptr && picker.hueSelector != nullptr);
    EXPECT_TRUE (picker.sliders[0]->isVisible());
    // The new flags, 58, have bit 0 clear, so no alpha is kept and the fourth slider stays hidden.
    EXPECT_FALSE (picker.sliders[3]->isVisible());
    EXPECT_FALSE (picker.customColourButton.isVisible());
    EXPECT_EQ (visibleChildren (picker), 1 + 2 + 3 + 9); // preview, square and hue strip, sliders, swatches
    swatch = swatchesOf (picker)[5];
    static_cast<juce::Component*> (swatch)->mouseDown (mouseEvent (*swatch, { 2, 2 }, { 2, 2 }));
    // In the full editor a swatch still sets the colour but no longer calls onSwatchPicked, so the
    // count remains at 1.
    EXPECT_EQ (picked, 1);
    EXPECT_EQ (picker.getCurrentColour(), picker.getSwatchColour (5));
}

TEST_F (LookTest, SvgButtonRecoloursItsWhiteImage)
{
    // The image is pure white, so any other colour in the middle of the rendered button comes from
    // the recolouring.
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#ffffff"/></svg>)";
    auto make = [svg] (juce::Colour normal, juce::Colour on) {
        auto b = std::make_unique<SvgButton> (juce::Drawable::createFromImageData (svg, strlen (svg)), normal, on, "tip",
                                              juce::Colours::black);
        b->setSize (40, 40);
        return b;
    };
    auto button = make (juce::Colour (0xffff0000), juce::Colour (0xff00ff00));
    EXPECT_EQ (button->getName(), "Text");
    EXPECT_EQ (button->getTooltip(), "tip");
    EXPECT_TRUE (near (looktest::render (*button).getPixelAt (20, 20), juce::Colour (0xffff0000)));
    button->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (looktest::render (*button).getPixelAt (20, 20), juce::Colour (0xff00ff00)));
    button->setEnabled (false);
    // Grey wins over the toggle state: the button is still switched on here but does not show its
    // green.
    EXPECT_TRUE (near (looktest::render (*button).getPixelAt (20, 20), juce::Colour (0xff808080)));

    // A fully transparent second colour counts as none given, and the button keeps its normal
    // colour when switched on.
    auto noOn = make (juce::Colour (0xffff0000), juce::Colour (0x00000000));
    noOn->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (looktest::render (*noOn).getPixelAt (20, 20), juce::Colour (0xffff0000)));

    std::unique_ptr<SvgButton> made;
    createSvgButton (made, svg, strlen (svg));
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->getName(), "svg");
    EXPECT_EQ (made->imageMargin, 2);
    // This works because the fixture made `lnf` the default look and feel, which is where the
    // helper gets its colour.
    EXPECT_EQ (made->normalColour, lnf->findColour (juce::TextButton::textColourOffId));
}

TEST_F (LookTest, ColourPickerHexCodeIsEditable)
{
    // With bit 0 set the field takes eight hex digits, so the z's and the 9 after them are lost.
    // With it clear only abcdef is kept, and the alpha becomes ff.
    for (auto [flags, typed, expected] : { std::tuple<int, const char*, uint32_t> { 31, "12345678zz9", 0x12345678 },
                                           { 30, "abcdef12", 0xffabcdef } })
    {
        ColorPicker picker (flags, 4, 7);
        picker.setSize (300, 400);
        auto* label = previewLabelOf (picker);
        ASSERT_NE (label, nullptr);
        label->showEditor();
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText ({}, false);
        editor->insertTextAtCaret (typed);
        // False keeps the typed text, so it is applied to the picker as if the user had confirmed
        // it.
        label->hideEditor (false);
        EXPECT_EQ (picker.getCurrentColour().getARGB(), expected) << flags;
    }
}

TEST_F (LookTest, DialogLaunchOpensAFixedSizeWindowWithOurTitleBarThatEscapeClosesAndOwnsItsContent)
{
    auto* content = new juce::Component();
    content->setSize (200, 100);
    // Turns null when the component is deleted, so the last check can look at it after the content
    // has gone.
    const juce::Component::SafePointer<juce::Component> safe (content);

    // create() hands back a plain pointer that the test takes over. The DialogLaunch itself is a
    // temporary and is gone after this statement, so the window must not depend on it.
    std::unique_ptr<juce::DialogWindow> window (DialogLaunch ("Question", content, nullptr).create());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Question");
    EXPECT_EQ (window->getContentComponent(), content);
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_FALSE (window->isResizable());
    EXPECT_TRUE (static_cast<juce::Component&> (*window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    window.reset();
    EXPECT_EQ (safe.getComponent(), nullptr);
}

// A setting's name a little too long for its label stays on one line,
// narrowed (to 70 % at most); only a longer one takes a second line.
TEST_F (LookTest, PropertyLabelsAreNarrowedBeforeTheyWrap)
{
    struct Row : juce::PropertyComponent
    {
        explicit Row (const juce::String& name) : juce::PropertyComponent (name, 25) {}
        void refresh() override {}
    };
    Row probe ("x");
    probe.setSize (320, 25);
    const auto content = lnf->getPropertyComponentContentPosition (probe);
    // Repeats the label geometry: at a width of 320 the indent is min(32, 10) = 10, so the label
    // is 15 px narrower than the start of the content area. This and the font size below have to
    // agree with what the look and feel draws, or the width factors used later lose their meaning.
    const float labelWidth = (float) (content.getX() - 5 - juce::jmin (probe.getWidth() / 10, 10));
    const juce::Font font (0.65f * 24.0f);

    // The rows of the label area that hold ink.
    auto inkRows = [&] (const juce::String& name) {
        Row row (name);
        row.setSize (320, 25);
        const auto image = looktest::render (row, juce::Colours::black);
        int first = -1, last = -1;
        // Measures from the first inked row to the last, so the gap between two lines of text
        // counts as well. One bright pixel settles a row, and the limit of 0.4 skips faint edges
        // of the letters. An empty label gives 0.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < content.getX(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.4f)
                {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    auto nameOfWidth = [&] (float factor) {
        juce::String name;
        // Whole words are added until the target is reached, so the name can come out wider than
        // asked by up to one word.
        for (int i = 0; font.getStringWidthFloat (name) < factor * labelWidth; ++i)
            name << (i % 2 == 0 ? "Play " : "quickly ");
        return name.trim();
    };
    const auto squeezed = nameOfWidth (1.2f);
    ASSERT_GT (font.getStringWidthFloat (squeezed), labelWidth);
    // Because of that overshoot, both ends are checked: the name must be too wide at full size,
    // yet fit when narrowed to 70 %. At about 1.2 label widths it shrinks to 0.84; at 1.8 it would
    // still need 1.26 and has to wrap.
    ASSERT_LT (font.getStringWidthFloat (squeezed) * 0.7f, labelWidth);
    // The sample has both tall letters and letters reaching below the line, so it gives the full
    // height of one line. The one extra row allowed for the squeezed name covers small rendering
    // differences.
    const int oneLine = inkRows ("Play quickly");
    EXPECT_LE (inkRows (squeezed), oneLine + 1) << squeezed;
    EXPECT_GT (inkRows (nameOfWidth (1.8f)), oneLine + 4) << "a longer name takes two lines";
}
