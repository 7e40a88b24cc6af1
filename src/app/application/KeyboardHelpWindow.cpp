/*
 * Draws a cheat sheet of the main keyboard shortcuts under a title and above a link. The
 * constructor renders the key table once into an image and hands it to a child component, so later
 * paints only fill the background behind it. Layout happens in resized, which divides the height
 * between the three children. A changed binding must be edited in the table by hand, as nothing
 * here reads the live key mappings.
 */
#include "application/KeyboardHelpWindow.h"

#include "look/ThemeColourTable.h"

namespace
{
const juce::Colour titleOrange { 0xFFFF8F13 };

// Holds bare pointers, which stay valid because the table is filled from string literals.
struct KeyLabel
{
    const char* key;
    const char* action;
};

// The bindings worth learning first, one keyboard row each.
const std::vector<std::vector<KeyLabel>> keyRows {
    { { "1", "speed 1.0" }, { "2", "0.75" }, { "3", "0.5" }, { "4", "0.25" } },
    { { "Q", "prev section" }, { "W", "loop section" }, { "E", "next section" }, { "R", "A,S,D mode" } },
    { { "A", "prev note" }, { "S", "loop note" }, { "D", "next note" }, { "F", "loop left" }, { "G", "loop right" } },
    { { "Z", "prev bar" }, { "X", "loop bar" }, { "C", "next bar" }, { "V", "nudge back" }, { "B", "nudge fwd" },
      { "N", "note marker" }, { "M", "metronome" } },
};
} // namespace

KeyboardHelpWindow::KeyboardHelpWindow()
{
    keyboardPicture.setImage (createKeyboardPicture(), juce::RectanglePlacement::centred);
    addAndMakeVisible (keyboardPicture);

    title.setFont (juce::Font (55.0f, juce::Font::bold));
    title.setColour (juce::Label::textColourId, titleOrange);
    title.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);

    // The true flag makes the font follow the button's height, so the strip that resized assigns
    // decides the text size rather than the 16 given here.
    link.setFont (juce::Font (16.0f), true, juce::Justification::centred);
    addAndMakeVisible (link);
}

KeyboardHelpWindow::~KeyboardHelpWindow() = default;

juce::Image KeyboardHelpWindow::createKeyboardPicture()
{
    // Cleared to transparent, so the window's background shows between the keys.
    juce::Image image (juce::Image::ARGB, 819, 347, true);
    juce::Graphics g (image);

    // Rows staggered as on a keyboard, the longest (seven keys) ending inside
    // the picture and the last row clear of the space bar below it.
    const float keySize = 72.0f, gap = 8.0f;
    for (size_t row = 0; row < keyRows.size(); ++row)
    {
        const float y = 10.0f + (float) row * (keySize + gap);
        // For the fourth row x0 is 20 + 3 * 16 = 68; its seventh key starts at 68 + 6 * 106 = 704
        // and ends at 802, inside the 819 wide image. An eighth key would be cut off.
        const float x0 = 20.0f + (float) row * 16.0f;
        for (size_t i = 0; i < keyRows[row].size(); ++i)
        {
            const juce::Rectangle<float> key (x0 + (float) i * (keySize + gap + 26.0f), y, keySize + 26.0f, keySize);
            g.setColour (juce::Colour (0xFF2A2F38));
            g.fillRoundedRectangle (key, 8.0f);
            g.setColour (juce::Colour (0xFF7A8494));
            // Half a pixel inwards keeps the one pixel outline within the key's own area.
            g.drawRoundedRectangle (key.reduced (0.5f), 8.0f, 1.0f);
            g.setColour (titleOrange);
            g.setFont (juce::Font (26.0f, juce::Font::bold));
            g.drawText (keyRows[row][i].key, key.withHeight (40.0f).toNearestInt(), juce::Justification::centred);
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.setFont (juce::Font (13.0f));
            g.drawFittedText (keyRows[row][i].action, key.withTrimmedTop (40.0f).reduced (4.0f, 2.0f).toNearestInt(),
                              juce::Justification::centred, 2);
        }
    }

    // The fourth row ends at 250 + 72 = 322, so a fifth would run into this bar.
    const juce::Rectangle<int> space (200, 330, 420, 14);
    g.setColour (juce::Colour (0xFF2A2F38));
    g.fillRect (space);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font (12.0f));
    g.drawText ("Space: play / pause", space, juce::Justification::centred);
    return image;
}

void KeyboardHelpWindow::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)));
}

void KeyboardHelpWindow::resized()
{
    auto area = getLocalBounds();
    area.removeFromBottom (juce::jmin (10, area.getHeight()));

    // Strips are taken in order, each capped at what is left, so a small window squeezes the
    // picture and link to nothing before the title. At height 500 the picture gets 80 to 440 and
    // the link 460 to 490.
    auto titleArea = area.removeFromTop (juce::jmin (80, area.getHeight()));
    const int titleY = juce::jmin (20, titleArea.getHeight());
    title.setBounds (0, titleY, getWidth(), juce::jmin (titleArea.getHeight() - titleY, 40));

    link.setBounds (area.removeFromBottom (juce::jmin (30, area.getHeight())).withX (0).withWidth (getWidth()));

    area.removeFromBottom (juce::jmin (20, area.getHeight()));
    keyboardPicture.setBounds (area.withX (0).withWidth (getWidth()));
}
