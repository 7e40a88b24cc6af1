/*
 * Keeps a piano keyboard centred in a framed bar and links it to a shared model. The keyboard
 * works on the model's keyboardState, and key colours come back through the listener call. The
 * constructor registers and the destructor unregisters, so the model must outlive the bar.
 */
#include "practice/PianoBarHorizontal.h"

#include "look/ThemeColourTable.h"
#include "practice/MidiKeyboardOptionsComponent.h"

PianoBarHorizontal::PianoBarHorizontal (PracticeHost& practiceHost, PianoBarDataModel& model)
    : host (practiceHost), pianoBar (model), keyboard (model.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setName ("PianoBarHorizontal");
    keyboard.setAvailableRange (21, 108);
    keyboard.setOctaveForMiddleC (4);
    keyboard.setWantsKeyboardFocus (false);
    keyboard.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (keyboard);

    optionsButton.setTooltip ("Edit options for the midi keyboard");
    optionsButton.onClick = [this] { showOptions(); };
    addAndMakeVisible (optionsButton);

    pianoBar.addListener (this);
}

PianoBarHorizontal::~PianoBarHorizontal()
{
    pianoBar.removeListener (this);
}

void PianoBarHorizontal::pianoBarKeyColoursChanged (const juce::Colour* colours)
{
    keyboard.noteColours = colours;
    keyboard.repaint();
}

void PianoBarHorizontal::showOptions()
{
    juce::PopupMenu menu;
    menu.addCustomItem (-1, std::make_unique<MidiKeyboardOptionsComponent> (host, pianoBar), nullptr);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
    // showMenuAsync returns at once, so this runs with the menu just opened and keeps the button
    // from staying drawn as pressed.
    optionsButton.setState (juce::Button::buttonNormal);
}

void PianoBarHorizontal::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)));
    g.drawRect (0, 0, w, h, 2);
    const int kx = keyboard.getX(), kr = keyboard.getRight();
    const int inner = juce::jmax (h - 4, 0);
    // The two strips fill what the keys leave free inside the frame. With w = 1000 and keys from
    // 98 to 898 they cover 2 to 98 and 898 to 998; a strip shrinks to zero width when the keys
    // reach past the frame.
    g.fillRect (juce::jmin (kx, 2), 2, juce::jmax (kx, 2) - 2, inner);
    g.fillRect (kr, 2, juce::jmax (juce::jmax (w - 4, 0) - kr + 2, 0), inner);
}

void PianoBarHorizontal::resized()
{
    const int keysWidth = juce::roundToInt (keyboard.getTotalKeyboardWidth());
    const int h = juce::jmax (getHeight() - 4, 0);
    // Keys wider than the bar give a negative x, so both ends are cut off about equally.
    keyboard.setBounds ((juce::jmax (getWidth() - 4, 0) - keysWidth) / 2, 2, keysWidth, h);
    optionsButton.setBounds (keyboard.getRight() + 2, keyboard.getY() - 2, 20, 16);
}
