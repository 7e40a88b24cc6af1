/*
 * Turns a label into a draggable number field. The label's text holds the lasting number: a press
 * parses it into a start value, and each drag step computes a new value from that start and writes
 * it back as text. The value field is only a working copy, which setValue() does not touch.
 */
#include "look/NumericTextEditor.h"
#include "look/ThemeColourTable.h"

using namespace juce;

NumericTextEditor::NumericTextEditor (const String& nameOfComponent, const String& suffixText, int maxCharacters,
                                      int pixelsForRange, double minimum, double maximum, double interval)
    : Label (nameOfComponent, {}),
      range (minimum, maximum, interval),
      suffix (suffixText),
      maxChars (maxCharacters),
      pixelsForFullRange (jmax (1, pixelsForRange))
{
    setMouseCursor (MouseCursor::UpDownResizeCursor);
    setJustificationType (Justification::right);
    // Single and double clicks both open the editor, and losing the focus keeps what was typed.
    setEditable (true, true, false);
    // Called here so that the colours are set from the start.
    lookAndFeelChanged();
}

NumericTextEditor::~NumericTextEditor() = default;

// Changes the text silently and without limiting it to the range.
void NumericTextEditor::setValue (int v)
{
    setText (String (v) + suffix, dontSendNotification);
}

void NumericTextEditor::mouseDown (const MouseEvent& e)
{
    if (! isEnabled())
        return;
    isDragging = false;
    dragStartPosition = e.position;
    // Parsing stops at the first character that is not part of the number, so "120 ms" reads as
    // 120.
    value = dragStartValue = (double) (float) getText().getDoubleValue();
}

void NumericTextEditor::mouseDrag (const MouseEvent& e)
{
    if (! isEnabled() || ! dragEnabled)
        return;

    if (! isDragging)
    {
        // Movement under 3 pixels does not count as a drag, so a shaky click leaves the number
        // alone.
        if (roundToInt (e.position.getDistanceFrom (dragStartPosition)) < 3)
            return;
        isDragging = true;
        // The origin moves here so that the value does not jump by the pixels spent on the
        // threshold.
        dragStartPosition = e.position;
        if (onDragStart)
            onDragStart();
    }

    const float dy = dragStartPosition.y - e.position.y;
    if (dy != 0.0f)
    {
        // Works in proportions, so a skewed range drags evenly. For an unskewed 0 to 100 over 200
        // pixels, starting at 50, moving up 20 gives 0.5 + 0.1 = 0.6, that is 60.
        const double p = range.convertTo0to1 (jlimit (range.start, range.end, dragStartValue));
        const double q = jlimit (0.0, 1.0, (double) dy / (double) pixelsForFullRange + p);
        value = range.convertFrom0to1 (q);
    }
    value = jlimit (range.start, range.end, value);

    const float n = std::round ((float) value);
    setText (String ((int) n), sendNotificationSync);
    if (onValueDragged)
        onValueDragged (this, n);
}

// setColour() stores fixed copies, so they must be fetched again whenever the look changes.
void NumericTextEditor::lookAndFeelChanged()
{
    Label::lookAndFeelChanged();
    const auto onDisplay = findColour (ThemeColourTable::colourId (ThemeColourTable::onDisplayScreen));
    setColour (Label::textColourId, onDisplay);
    setColour (Label::textWhenEditingColourId, onDisplay);
    setColour (Label::backgroundWhenEditingColourId,
               findColour (ThemeColourTable::colourId (ThemeColourTable::displayScreen)));
    setColour (Label::backgroundColourId, Colour (0x00000000));
    setColour (Label::outlineColourId, Colour (0x00000000));
    setColour (Label::outlineWhenEditingColourId, Colour (0x00000000));
}

TextEditor* NumericTextEditor::createEditorComponent()
{
    auto* ed = Label::createEditorComponent();
    // The editor takes ownership of the filter. A maxChars of 0 sets no length limit.
    ed->setInputFilter (new TextEditor::LengthAndCharacterRestriction (
                                maxChars, allowDecimalPoint ? "-0123456789." : "-0123456789"),
                            true);
    return ed;
}
