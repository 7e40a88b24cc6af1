/*
 * Lays out and drives the playback buttons of the playlist panel. Clicks go out as application
 * commands, except for auto-advance, which is set on the playlists model. The toggle states of the
 * random and advance buttons hold what is shown: showStates turns them into texts, and resized
 * picks the long or short form. Random mode swaps the two arrows for one button in the same place.
 */
#include "browser/PlaylistToolbar.h"

#include "core/CommandIDs.h"
#include "library/PlaylistsDataModel.h"
#include "look/ThemeColourTable.h"

PlaylistToolbar::PlaylistToolbar (PlaylistsDataModel& model, juce::ApplicationCommandManager& commands)
    : playlists (model)
{
    prevButton = std::make_unique<ArrowButton2> ("Play the previous song in the playlist", "Prev", 0.0f);
    nextButton = std::make_unique<ArrowButton2> ("Play the next song in the playlist", "Next", 0.5f);
    randomNextButton = std::make_unique<juce::TextButton> ("Random Next", "Randomly play song in playlist");
    advanceButton = std::make_unique<juce::TextButton> ("Advance", "Automatically play the next song when playback reaches the end");
    randomButton = std::make_unique<juce::TextButton> ("Random", "Randomize playback order");

    prevButton->setCommandToTrigger (&commands, CommandIDs::playPreviousSong, true);
    nextButton->setCommandToTrigger (&commands, CommandIDs::playNextSong, true);
    randomNextButton->setCommandToTrigger (&commands, CommandIDs::playNextSong, true);
    randomButton->setCommandToTrigger (&commands, CommandIDs::toggleRandomPlay, true);
    // A click does not flip the toggle state by itself, so the state read here is the old one and
    // its opposite is what the user wants. The button changes when setAdvanceState is called.
    advanceButton->onClick = [this] { playlists.setAutoAdvance (! advanceButton->getToggleState()); };
    // The command is posted; the tool bar shows the new state at once.
    randomButton->onClick = [this] { setRandomState (! randomButton->getToggleState()); };

    for (juce::Button* b : { (juce::Button*) prevButton.get(), (juce::Button*) nextButton.get(),
                             (juce::Button*) randomNextButton.get(), (juce::Button*) advanceButton.get(),
                             (juce::Button*) randomButton.get() })
    {
        // A click on the tool bar then leaves the keyboard focus where it was.
        b->setWantsKeyboardFocus (false);
        addAndMakeVisible (b);
    }
    randomNextButton->setVisible (false);
    setAdvanceState (false);
    setRandomState (false);
}

void PlaylistToolbar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)));
}

int PlaylistToolbar::textWidth (juce::TextButton& button, const juce::String& text) const
{
    // Takes off the 2 px margin above and below that resized also uses, as the font depends on the
    // button's height.
    const int h = juce::jmax (0, getHeight() - 4);
    const auto font = getLookAndFeel().getTextButtonFont (button, h);
    // The look and feel draws it upper case, inset by up to 3 px a side.
    return (int) std::ceil (font.getStringWidthFloat (text.toUpperCase())) + 2 * 3 + 4;
}

void PlaylistToolbar::resized()
{
    auto area = getLocalBounds().reduced (2);
    const int h = juce::jmax (0, area.getHeight());
    auto take = [&area] (int wanted, bool fromLeft)
    {
        // Cuts off no more than is left, so on a narrow bar later pieces shrink, down to zero
        // width.
        const int got = juce::jmin (wanted, area.getWidth());
        return fromLeft ? area.removeFromLeft (got) : area.removeFromRight (got);
    };
    // Previous and next keep 50 px each; the state buttons get the width
    // their texts need, in short form when the long one does not fit.
    constexpr int arrowWidth = 50, gaps = 2 + 2 + 5;
    // Measured with "Off", the longer text, so a toggle needs no new layout.
    auto widths = [this] (bool shortForm) {
        return std::pair { textWidth (*advanceButton, shortForm ? "Advance" : "Advance: Off"),
                           textWidth (*randomButton, shortForm ? "Random" : "Random: Off") };
    };
    auto [advanceWidth, randomWidth] = widths (false);
    const bool wasShort = shortLabels;
    // With texts of 90 and 85 px the long form needs 100 + 9 + 175 = 284 px: a bar 300 px wide
    // leaves 296 and keeps it, one of 280 leaves 276 and goes short.
    shortLabels = 2 * arrowWidth + gaps + advanceWidth + randomWidth > area.getWidth();
    if (shortLabels)
        std::tie (advanceWidth, randomWidth) = widths (true);
    if (shortLabels != wasShort)
        showStates();

    // When even the short texts leave too little, the arrows give way: 150 px with texts of 60 and
    // 55 leaves 26, so 13 for each arrow.
    const int arrows = juce::jlimit (0, arrowWidth, (area.getWidth() - gaps - advanceWidth - randomWidth) / 2);
    prevButton->setBounds (take (arrows, true));
    take (2, true);
    nextButton->setBounds (take (arrows, true));
    take (2, true);
    randomButton->setBounds (take (randomWidth, false));
    take (5, false);
    // Takes the space left over, up to 140 px, but asks for at least its text width.
    advanceButton->setBounds (take (juce::jmax (advanceWidth, juce::jmin (140, area.getWidth())), false));
    // Covers both arrows and the gap between them, which is why setRandomState can switch by
    // visibility alone.
    randomNextButton->setBounds (2, 2, 2 * arrows + 2, h);
}

void PlaylistToolbar::showStates()
{
    const bool random = randomButton->getToggleState(), advance = advanceButton->getToggleState();
    randomButton->setButtonText (shortLabels ? "Random" : random ? "Random: On" : "Random: Off");
    advanceButton->setButtonText (shortLabels ? "Advance" : advance ? "Advance: On" : "Advance: Off");
}

void PlaylistToolbar::setRandomState (bool on)
{
    // With a notification this would count as a click and run the command and onClick again.
    randomButton->setToggleState (on, juce::dontSendNotification);
    showStates();
    prevButton->setVisible (! on);
    nextButton->setVisible (! on);
    randomNextButton->setVisible (on);
}

void PlaylistToolbar::setAdvanceState (bool on)
{
    advanceButton->setToggleState (on, juce::dontSendNotification);
    showStates();
}
