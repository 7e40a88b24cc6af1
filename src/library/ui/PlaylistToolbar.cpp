/*
 * Lays out the playlist buttons and shows the random and advance states. With a command manager,
 * the previous, next and random buttons act through commands, while the advance button calls the
 * model directly. The two setters change only what the bar displays, never the model.
 */
#include "library/ui/PlaylistToolbar.h"

#include "document/core/CommandIDs.h"
#include "library/PlaylistsDataModel.h"
#include "look/ThemeColourTable.h"

PlaylistToolbar::PlaylistToolbar (PlaylistsDataModel& model, juce::ApplicationCommandManager* commands)
    : playlists (model)
{
    prevButton = std::make_unique<ArrowButton2> ("Play the previous song in the playlist", "Prev", 0.0f);
    nextButton = std::make_unique<ArrowButton2> ("Play the next song in the playlist", "Next", 0.5f);
    randomNextButton = std::make_unique<juce::TextButton> ("Random Next", "Randomly play song in playlist");
    advanceButton = std::make_unique<juce::TextButton> ("Advance", "Automatically play the next song when playback reaches the end");
    randomButton = std::make_unique<juce::TextButton> ("Random", "Randomize playback order");

    if (commands != nullptr)
    {
        // Passing true makes the button take its tooltip from the command, replacing the one given
        // above.
        prevButton->setCommandToTrigger (commands, CommandIDs::playPreviousSong, true);
        nextButton->setCommandToTrigger (commands, CommandIDs::playNextSong, true);
        randomNextButton->setCommandToTrigger (commands, CommandIDs::playNextSong, true);
        randomButton->setCommandToTrigger (commands, CommandIDs::toggleRandomPlay, true);
    }
    // A click does not flip the toggle by itself, so the negated state is the one wanted. The
    // button keeps its look until setAdvanceState is called.
    advanceButton->onClick = [this] { playlists.setAutoAdvance (! advanceButton->getToggleState()); };
    // The command is posted; the tool bar shows the new state at once.
    randomButton->onClick = [this] { setRandomState (! randomButton->getToggleState()); };

    // The casts give the braced list one element type, which the loop needs.
    for (juce::Button* b : { (juce::Button*) prevButton.get(), (juce::Button*) nextButton.get(),
                             (juce::Button*) randomNextButton.get(), (juce::Button*) advanceButton.get(),
                             (juce::Button*) randomButton.get() })
    {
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

void PlaylistToolbar::resized()
{
    auto area = getLocalBounds().reduced (2);
    const int h = juce::jmax (0, area.getHeight());
    // Cuts a strip no wider than what is left, so the order of calls sets who keeps their width.
    // In a bar 300 wide, 107 remain for the advance button, which is taken last and wants 140.
    auto take = [&area] (int wanted, bool fromLeft)
    {
        const int got = juce::jmin (wanted, area.getWidth());
        return fromLeft ? area.removeFromLeft (got) : area.removeFromRight (got);
    };
    prevButton->setBounds (take (50, true));
    take (2, true);
    nextButton->setBounds (take (50, true));
    take (2, true);
    randomButton->setBounds (take (80, false));
    take (5, false);
    advanceButton->setBounds (take (140, false));
    // Lies over the previous and next buttons; setRandomState shows either that pair or this one.
    randomNextButton->setBounds (2, 2, 85, h);
}

void PlaylistToolbar::setRandomState (bool on)
{
    randomButton->setButtonText (on ? "Random: On" : "Random: Off");
    // A notification would run onClick, which calls this method again with the opposite state.
    randomButton->setToggleState (on, juce::dontSendNotification);
    prevButton->setVisible (! on);
    nextButton->setVisible (! on);
    randomNextButton->setVisible (on);
}

void PlaylistToolbar::setAdvanceState (bool on)
{
    advanceButton->setButtonText (on ? "Advance: On" : "Advance: Off");
    advanceButton->setToggleState (on, juce::dontSendNotification);
}
