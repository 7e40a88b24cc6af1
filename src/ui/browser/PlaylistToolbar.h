// The one-line tool bar of the playlist panel: previous/next (or random next),
// auto-advance and random order.
#pragma once

#include "look/ArrowButton2.h"

#include <JuceHeader.h>
#include <memory>

class PlaylistsDataModel;

class PlaylistToolbar : public juce::Component
{
public:
    // commands may be null (no buttons bound to commands).
    // commands: where the previous, next and random buttons run their commands.
    PlaylistToolbar (PlaylistsDataModel& model, juce::ApplicationCommandManager& commands);

    void paint (juce::Graphics&) override;
    void resized() override;

    void setRandomState (bool on);
    void setAdvanceState (bool on);

    std::unique_ptr<ArrowButton2> prevButton, nextButton;
    std::unique_ptr<juce::TextButton> randomNextButton, advanceButton, randomButton;

private:
    // Width the button's text needs as its look and feel draws it.
    int textWidth (juce::TextButton& button, const juce::String& text) const;
    void showStates();

    PlaylistsDataModel& playlists;
    // Too narrow for "Advance: Off" and "Random: Off": the buttons say
    // "Advance" and "Random", their colour showing the state.
    bool shortLabels = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistToolbar)
};
