/*
 * Shows the colour text of a shared value as a swatch with its hex code, and lets a click change
 * it in a call-out box. The component owns the picker and lends it to each pop-up, while the box
 * owns the pop-up, so only weak or borrowed pointers to both are kept here. Opening and closing
 * are posted to the message loop, and m_popupActive bridges the time until the box exists or is
 * gone.
 */
#include "markers/ColorEditorComponent.h"

#include "markers/PopupColorPicker.h"

ColorEditorComponent::ColorEditorComponent (const juce::Value& value, juce::uint32 defaultColour, ColorPicker* pickerToOwn)
    : m_defaultColour (defaultColour), m_picker (pickerToOwn)
{
    // Shares the source of the given value instead of copying its content, so a colour set
    // elsewhere reaches valueChanged here.
    m_value.referTo (value);
    m_value.addListener (this);
}

ColorEditorComponent::~ColorEditorComponent()
{
    m_value.removeListener (this);
    // An open pop-up borrows our picker and calls back into us when it goes:
    // cut both ties and take the box down before the picker is deleted.
    // The box and its content belong to the modal manager, which deletes them
    // later, so the pop-up gives the picker back now.
    if (m_popup != nullptr)
    {
        m_popup->onClosed = nullptr;
        m_popup->onColourPicked = nullptr;
        m_popup->releasePicker();
        m_popup = nullptr;
    }
    if (auto* box = m_callOutBox.getComponent())
    {
        box->exitModalState (0);
        box->setVisible (false);
    }
}

juce::Colour ColorEditorComponent::getColour() const
{
    const auto text = m_value.toString();
    return juce::Colour (text.isEmpty() ? m_defaultColour : parseColourText (text));
}

void ColorEditorComponent::setDefaultColour (juce::uint32 colour)
{
    m_defaultColour = colour;
    // Repaints only if the default is what shows, that is, while the value's text is empty.
    valueChanged (m_value);
}

void ColorEditorComponent::valueChanged (juce::Value&)
{
    const auto c = getColour().getARGB();
    if (c != m_lastColour)
    {
        m_lastColour = c;
        repaint();
    }
}

bool ColorEditorComponent::acceptsClick (const juce::MouseEvent& e) const
{
    return isEnabled() && ! e.mods.isPopupMenu();
}

void ColorEditorComponent::mouseDown (const juce::MouseEvent& e)
{
    if (acceptsClick (e))
        showPopupIfNotActive();
}

void ColorEditorComponent::showPopupIfNotActive()
{
    if (m_popupActive)
        return;
    // Set before the message is posted, so a second click that comes before the box is up does not
    // open another. The safe pointer covers a component deleted in the meantime.
    m_popupActive = true;
    juce::Component::SafePointer<ColorEditorComponent> safe (this);
    juce::MessageManager::callAsync ([safe]
                                     {
                                         if (safe != nullptr)
                                             safe->showPopup();
                                     });
}

void ColorEditorComponent::showPopup()
{
    m_popupActive = true;
    if (m_picker == nullptr)
        return;
    if (m_resetPickerOnShow)
        m_picker->ShowComponents (ColorPicker::showSwatches | ColorPicker::pickSwatchOnClick
                                  | ColorPicker::showCustomColourButton);

    auto popup = std::make_unique<PopupColorPicker> (m_value, m_defaultColour, m_picker.get());
    juce::Component::SafePointer<ColorEditorComponent> safe (this);
    popup->onClosed = [safe]
    {
        if (safe != nullptr)
        {
            safe->m_popupActive = false;
            safe->m_callOutBox = nullptr;
            safe->m_popup = nullptr;
        }
    };
    popup->onColourPicked = [safe]
    {
        if (safe != nullptr)
            safe->hidePopup();
    };
    // Taken before the move, which hands the pop-up to the call-out box. onClosed clears this
    // pointer again when the pop-up goes.
    m_popup = popup.get();
    m_callOutBox = &juce::CallOutBox::launchAsynchronously (std::move (popup), getScreenBounds(), nullptr);
}

void ColorEditorComponent::hidePopup()
{
    if (! m_popupActive)
        return;
    m_popupActive = false;
    juce::Component::SafePointer<ColorEditorComponent> safe (this);
    // Closing may be asked for from inside the pop-up's own onColourPicked, so the box is
    // dismissed later, once that callback has returned. The box is looked up only then and may
    // already be gone.
    juce::MessageManager::callAsync ([safe]
                                     {
                                         if (safe != nullptr)
                                             if (auto* box = safe->m_callOutBox.getComponent())
                                                 box->dismiss();
                                     });
}

void ColorEditorComponent::paint (juce::Graphics& g)
{
    bool enabled = isEnabled();
    if (! enabled)
    {
        g.fillAll (juce::Colour (0xff555555));
        return;
    }
    const auto c = getColour();
    for (int y = 0, row = 0; y < getHeight(); y += 10, ++row)
        for (int x = 0, col = 0; x < getWidth(); x += 10, ++col)
        {
            // Tiles of 10 pixels alternate by the parity of row + col, so a translucent colour
            // shows the pattern through. Tiles at the right and bottom edges are clipped to the
            // component.
            const auto base = ((row + col) % 2 == 0) ? juce::Colour (0xffdddddd) : juce::Colours::white;
            g.setColour (base.overlaidWith (c));
            g.fillRect (juce::Rectangle<int> (x, y, 10, 10).getIntersection (getLocalBounds()));
        }

    // The text contrasts with the colour as it looks over white, since a translucent colour's own
    // brightness would mislead.
    g.setColour (juce::Colours::white.overlaidWith (c).contrasting());
    g.setFont (juce::Font (0.6f * (float) getHeight(), juce::Font::bold));
    g.drawFittedText (colourToUpperHex (c.getARGB()), 2, 1, getWidth() - 4, getHeight() - 2, juce::Justification::centred, 1);
}
