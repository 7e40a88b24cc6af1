// One stem's row in the audio header: its name, Solo and Mute, edges to
// resize it and a body to drag it to another place.
#pragma once

#include "views/WrappingLabel.h"

#include <JuceHeader.h>

class AudioTrackHeader;

class stemTrackHeader : public juce::Component
{
public:
    static constexpr juce::uint32 soloColour = 0xff14b031;
    static constexpr juce::uint32 muteColour = 0xffce2d25;
    static constexpr int controlPrimaryColourId = 0x2340004;

    explicit stemTrackHeader (AudioTrackHeader& owner);

    void init (int stemIndex, int firstChannel, juce::String displayName, juce::Colour colour, int numChannels,
               bool soloed, bool muted);
    void handlePopupMenuResult (int result);
    // The row's context menu (also for tests): "Remove Track" and the hidden stems.
    juce::PopupMenu buildMenu() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    int stemIndex = -1;
    int firstChannel = 0;
    double heightScale = 1.0;
    int numChannels = 0;
    WrappingLabel nameLabel;
    juce::Colour stemColour;
    juce::TextButton soloButton { "S" };
    juce::TextButton muteButton { "M" };
    int dragMode = 0; // 0 idle, 1/2 top edge pressed/resizing, 3/4 bottom edge, 5 body pressed, 6 reordering
    int heightAtPress = 0;
    int dragBaseline = 0;

private:
    void nameChanged();
    void startReorderDrag();

    AudioTrackHeader& owner;
};
