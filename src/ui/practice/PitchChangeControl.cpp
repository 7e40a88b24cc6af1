/*
 * Shows the semitones, cents and octaves held in the DSP tree and lets two buttons change the
 * semitones. A click calls step, which writes the property; the tree's listener call then rebuilds
 * the text, so changes made elsewhere show up the same way. The cached values must be bound before
 * the first updateDisplay, which reads them.
 */
#include "practice/PitchChangeControl.h"

#include "core/Identifiers.h"

namespace
{
    void setTriangleImages (juce::DrawableButton& button, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
    {
        juce::Path triangle;
        triangle.addTriangle (a, b, c);
        const juce::Colour blue (0xffadd8e6);
        // Shrinks a channel's distance to 255 to about 71 percent, rounded down: red 173 is 82
        // away, 82 becomes 58, and the result is 197.
        auto lighter = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.71428573f)); };
        juce::DrawablePath normal, over;
        normal.setPath (triangle);
        normal.setFill (blue);
        normal.setStrokeFill (juce::Colour (0xff000000));
        normal.setStrokeThickness (1.0f);
        over.setPath (triangle);
        over.setFill (juce::Colour (lighter (blue.getRed()), lighter (blue.getGreen()), lighter (blue.getBlue())));
        over.setStrokeFill (juce::Colour (0xff000000));
        over.setStrokeThickness (1.0f);
        // setImages copies the drawables, so the two locals may go out of scope.
        button.setImages (&normal, &over);
    }
}

PitchChangeControl::PitchChangeControl (juce::ValueTree& tree) : dspTree (tree)
{
    pitchText.setTooltip ("Change the pitch of the audio");
    pitchText.setMultiLine (false);
    pitchText.setReturnKeyStartsNewLine (false);
    pitchText.setReadOnly (false);
    pitchText.setScrollbarsShown (false);
    pitchText.setCaretVisible (true);
    pitchText.setPopupMenuEnabled (false);
    pitchText.setBounds (0, 0, 46, 24);
    addAndMakeVisible (pitchText);

    setTriangleImages (decButton, { 0, 0 }, { 16, 0 }, { 8, 16 });
    decButton.setTooltip ("Decrement the pitch by 1 semitone");
    decButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    decButton.setBounds (50, 2, 20, 20);
    decButton.onClick = [this] { step (-1); };
    addAndMakeVisible (decButton);

    setTriangleImages (incButton, { 8, 0 }, { 16, 16 }, { 0, 16 });
    incButton.setTooltip ("Increment the pitch by 1 semitone");
    incButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    incButton.setBounds (70, 2, 20, 20);
    incButton.onClick = [this] { step (1); };
    addAndMakeVisible (incButton);

    // No undo manager is passed, so a step is not undoable; a property missing from the tree reads
    // as 0.
    semitones.referTo (dspTree, IDs::tuning_semitones, nullptr, 0);
    cents.referTo (dspTree, IDs::tuning_cents, nullptr, 0);
    octaves.referTo (dspTree, IDs::tuning_octaves, nullptr, 0);
    updateDisplay();
    dspTree.addListener (this);
}

PitchChangeControl::~PitchChangeControl()
{
    dspTree.removeListener (this);
}

void PitchChangeControl::step (int direction)
{
    // Unbounded steps would hand the stretcher pitch factors it cannot play.
    const int next = juce::jlimit (-maxSemitones, maxSemitones, semitones.get() + direction);
    // At the limit, such as 11 with direction 1, next equals the current value and nothing is
    // written.
    if (next != semitones.get())
        semitones = next;
    updateDisplay();
}

void PitchChangeControl::updateDisplay()
{
    // The cached values listen to the tree themselves; forcing the refresh keeps the text right
    // whichever listener is called first.
    semitones.forceUpdateOfCachedValue();
    cents.forceUpdateOfCachedValue();
    octaves.forceUpdateOfCachedValue();
    juce::String text;
    if (octaves.get() != 0)
        text << "[" << octaves.get() << "] ";
    // Cents follow the dot as a whole number, not a decimal fraction: octaves -1, semitones 3 and
    // cents 5 give "[-1] 3.5".
    text << semitones.get() << "." << cents.get();
    pitchText.setText (text, true);
}
