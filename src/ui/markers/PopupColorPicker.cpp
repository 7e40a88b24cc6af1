/*
 * Keeps a borrowed colour picker and a colour stored as text in a juce::Value in step, in both
 * directions. A change in the picker is written to the value as eight hexadecimal digits, and a
 * change to the value is pushed into the picker. Both directions compare or read through
 * getColour, and the value is written only when the colour differs, which stops the two from
 * echoing each other.
 */
#include "markers/PopupColorPicker.h"

juce::uint32 parseColourText (const juce::String& text)
{
    juce::uint32 value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Skipped characters leave the value unshifted: "#FF8000" gives 0x00ff8000, and from a
        // ninth digit on the earliest ones are shifted out.
        const int digit = juce::CharacterFunctions::getHexDigitValue (*p);
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }
    return value;
}

juce::String colourToUpperHex (juce::uint32 argb)
{
    // toHexString drops leading zeros, so 0x00ff8000 would lose its alpha digits without the
    // padding.
    return juce::String::toHexString ((juce::int64) argb).paddedLeft ('0', 8).toUpperCase();
}

PopupColorPicker::PopupColorPicker (const juce::Value& value, juce::uint32 defaultColour, ColorPicker* picker)
    : m_picker (picker), m_defaultColour (defaultColour)
{
    // Shares the caller's value source, so a later write to m_value reaches the caller too.
    m_value.referTo (value);
    if (m_picker != nullptr)
    {
        addAndMakeVisible (*m_picker);
        m_picker->setName ("Colour");
        m_picker->setCurrentColour (getColour());
        m_picker->addChangeListener (this);
        m_picker->onSwatchPicked = [this] (ColorPicker*)
        {
            if (onColourPicked)
                onColourPicked();
        };
    }
    m_value.addListener (this);

    const auto size = m_picker != nullptr ? sizeFor (m_picker->flags, m_picker->edgeGap, m_picker->getNumSwatches())
                                          : juce::Point<int> (300, 36);
    setSize (size.x, size.y);
}

PopupColorPicker::~PopupColorPicker()
{
    m_value.removeListener (this);
    releasePicker();
    // Runs last, with the picker already detached, and from a local copy that stays valid if the
    // callback replaces the member.
    if (auto closed = onClosed)
        closed();
}

void PopupColorPicker::releasePicker()
{
    if (m_picker == nullptr)
        return;
    m_picker->removeChangeListener (this);
    m_picker->onSwatchPicked = nullptr;
    // Only detaches the picker and does not delete it. A second call, as from the destructor,
    // stops at the null check.
    removeChildComponent (m_picker);
    m_picker = nullptr;
}

juce::Point<int> PopupColorPicker::sizeFor (int flags, int edgeGap, int numSwatches)
{
    if ((flags & (ColorPicker::showColourAtTop | ColorPicker::showSliders | ColorPicker::showColourspace)) != 0)
        return { 300, 400 };
    int height = 2 * edgeGap;
    if ((flags & ColorPicker::showSwatches) != 0)
    {
        // Rows of eight, rounded up: 9 swatches take 2 rows, or 44 pixels. With an edge gap of 4
        // and the custom button the height is 8 + 48 + 28 = 84.
        if (numSwatches > 0)
            height += edgeGap + 22 * ((numSwatches + 7) / 8);
        if ((flags & ColorPicker::showCustomColourButton) != 0)
            height += edgeGap + 24;
    }
    else
    {
        height += 300;
    }
    return { 300, height };
}

juce::Colour PopupColorPicker::getColour() const
{
    const auto text = m_value.toString();
    return juce::Colour (text.isEmpty() ? m_defaultColour : parseColourText (text));
}

void PopupColorPicker::setColour (juce::Colour colour)
{
    if (colour != getColour())
        m_value = colourToUpperHex (colour.getARGB());
}

void PopupColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (m_picker == nullptr)
        return;
    const auto c = m_picker->getCurrentColour();
    if (c != getColour())
        setColour (c);
}

void PopupColorPicker::valueChanged (juce::Value&)
{
    if (m_picker != nullptr)
        m_picker->setCurrentColour (getColour());
}

void PopupColorPicker::resized()
{
    if (m_picker != nullptr)
        m_picker->setBounds (getLocalBounds());
}

void PopupColorPicker::childBoundsChanged (juce::Component* child)
{
    // Follows a picker that resizes itself. The resized call this causes sets the bounds the
    // picker already has, so it settles at once.
    if (child != nullptr && child == m_picker)
        setSize (child->getWidth(), child->getHeight());
}
