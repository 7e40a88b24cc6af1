/*
 * Keeps three fixed strips and a set of stem strips made once, and shows the chosen stems to the
 * left of the fixed ones. setVisibleTracks records the selection that layout, painting and the
 * updates from the MultiMixer all work from. Strips report to this component, which forwards to
 * the outside listener. Mixer state flows the other way through updateFromMixer, which also works
 * out which strip to show as soloed.
 */
#include "mixer/MixerComponent.h"

#include "rt/MultiMixer.h"
#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "look/ThemeColourTable.h"

MixerComponent::MixerComponent (TrackMixComponent::Listener& stripListener, juce::ValueTree metronomeTree)
    : listener (stripListener)
{
    // All stem strips exist from the start, so changing the selection only shows or hides them,
    // and references from stemStrip stay good.
    for (auto& s : stemStrips)
        s = std::make_unique<TrackMixComponent> (*this);

    struct Fixed { TrackMixComponent* strip; const char* name; int index; };
    // The negative numbers keep the fixed strips' control names and component IDs apart from the
    // stems', which count up from 1 and 0.
    for (auto f : { Fixed { &mixStrip, "Mix", -1 }, Fixed { &metronomeStrip, "Metronome", -2 }, Fixed { &keyboardStrip, "Keyboard", -3 } })
    {
        auto& s = *f.strip;
        s.fader.setValue (1.0, juce::dontSendNotification);
        s.panSlider.setValue (0.0, juce::dontSendNotification);
        s.muteButton.setToggleState (false, juce::dontSendNotification);
        s.soloButton.setToggleState (false, juce::dontSendNotification);
        s.setStripName (f.name);
        s.setTrackIndex (f.index);
        s.setComponentID (juce::String (f.index));
        s.soloButton.setVisible (false);
        if (f.index == -2 && metronomeTree.isValid())
        {
            // Fader and property always hold the same number.
            metronomeVolume.referTo (metronomeTree.getPropertyAsValue (IDs::MetronomeVolume, nullptr));
            // From here the fader takes its value from the tree, replacing the 1.0 set above.
            s.fader.getValueObject().referTo (metronomeVolume);
        }
    }
    for (int i = 0; i < maxStemStrips; ++i)
    {
        stemStrips[(size_t) i]->setComponentID (juce::String (i));
    }
    setNumTracks (4);
}

// Shows the first n stems, limited to 0 to 20: 25 becomes 20. A single track counts as no stems,
// so its strip stays hidden.
void MixerComponent::setNumTracks (int n)
{
    const int count = juce::jlimit (0, maxStemStrips, n);
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back (i);
    setVisibleTracks (indices, count > 1);
}

void MixerComponent::setVisibleTracks (const std::vector<int>& indices, bool show)
{
    // An unchanged selection must stop here, because going on would reset the stem strips.
    // layoutDone lets the first call through even if it matches the initial empty state.
    if (layoutDone && indices == visibleIndices && show == showStems)
        return;
    layoutDone = true;
    visibleIndices = indices;
    showStems = show;
    numVisibleStems = (int) indices.size();

    // This only detaches the strips; they remain owned by the members.
    removeAllChildren();
    for (auto* s : { &mixStrip, &metronomeStrip, &keyboardStrip })
        addAndMakeVisible (s);
    if (showStems)
        for (int h : visibleIndices)
        {
            if (h < 0 || h >= maxStemStrips)
                continue;
            auto& s = *stemStrips[(size_t) h];
            addAndMakeVisible (s);
            s.fader.setValue (1.0, juce::dontSendNotification);
            s.panSlider.setValue (0.0, juce::dontSendNotification);
            s.muteButton.setToggleState (false, juce::dontSendNotification);
            s.soloButton.setToggleState (false, juce::dontSendNotification);
            // The shown name and the track index count from 1, the component ID from 0.
            s.setStripName (juce::String (h + 1));
            s.setTrackIndex (h + 1);
            s.setComponentID (juce::String (h));
        }
    int width = 3 * stripWidth;
    // Four stems give 246 + 328 + 20 = 594.
    if (showStems)
        width += numVisibleStems * stripWidth + stripWidth / 4;
    setSize (width, getHeight());
    // setSize calls resized only when the size changes, and a move from tracks 0 and 1 to 2 and 3
    // keeps the width.
    resized();
    repaint();
}

// First copies each visible track and clears its solo button, then sets at most one solo button
// again from the mute pattern. Does nothing while the stems are hidden.
void MixerComponent::updateFromMixer (MultiMixer* mixer)
{
    if (mixer == nullptr || ! showStems || mixer->getNumTracks() < 1)
        return;
    const int n = mixer->getNumTracks();
    for (int h : visibleIndices)
        if (h < n)
        {
            setStripFromMixer (h, mixer);
            if (h < maxStemStrips)
                stemStrips[(size_t) h]->soloButton.setToggleState (false, juce::dontSendNotification);
        }

    // One unmuted track among tracks that all have audio: it is soloed.
    int withSource = 0, muted = 0, unmuted = -1;
    {
        // Held for the whole scan, so that code taking the same lock cannot change sources midway.
        const juce::ScopedLock sl (mixer->lock);
        for (int t = 0; t < (int) mixer->sources.size() && t < n; ++t)
        {
            if (mixer->sources[(size_t) t] == nullptr)
                continue;
            ++withSource;
            if (mixer->isTrackMuted (t))
                ++muted;
            else
                unmuted = t;
        }
    }
    // With four sources and three muted, 3 == 4 - 1 and unmuted is the one left over. Two open
    // tracks, or none, match nothing.
    if (withSource > 0 && muted == withSource - 1 && unmuted >= 0 && unmuted < maxStemStrips
        && std::find (visibleIndices.begin(), visibleIndices.end(), unmuted) != visibleIndices.end())
        stemStrips[(size_t) unmuted]->soloButton.setToggleState (true, juce::dontSendNotification);
}

void MixerComponent::setStripFromMixer (int index, MultiMixer* mixer)
{
    if (mixer == nullptr || index < 0 || index >= maxStemStrips || index >= mixer->getNumTracks())
        return;
    auto& s = *stemStrips[(size_t) index];
    // Fader and pan send their change on later, so the listener hears of new values as it would
    // after a drag; the mute button is set silently.
    s.fader.setValue (mixer->getTrackGain (index), juce::sendNotificationAsync);
    s.panSlider.setValue (mixer->getTrackPan (index), juce::sendNotificationAsync);
    s.muteButton.setToggleState (mixer->isTrackMuted (index), juce::dontSendNotification);
}

void MixerComponent::setStripColours (MarkerLabelSet* labels)
{
    if (labels == nullptr)
        return;
    for (int h : visibleIndices)
    {
        if (h < 0 || h >= maxStemStrips)
            continue;
        auto& s = *stemStrips[(size_t) h];
        const int at = labels->indexOfLabel (s.name);
        // Strips are matched to labels by their shown name; one without a label keeps its colour.
        // Alpha 0xcc is 204 of 255, or 80 percent.
        if (at >= 0)
        {
            s.headerColour = labels->getColourAt (at).withAlpha ((juce::uint8) 0xcc);
            s.repaint();
        }
    }
}

// Track number and value pass through these four unchanged.
void MixerComponent::trackGainChanged (int t, float g) { listener.trackGainChanged (t, g); }
void MixerComponent::trackPanChanged (int t, double p) { listener.trackPanChanged (t, p); }
void MixerComponent::trackMuteChanged (int t, bool m) { listener.trackMuteChanged (t, m); }
void MixerComponent::trackSoloChanged (int t, bool s) { listener.trackSoloChanged (t, s); }

// Deals out cells from left to right until the width is used up, so a narrow row squeezes its last
// strips down to nothing. At 594 wide with four stems, the stems start at x 4, 86, 168 and 250,
// the gap runs from 331 to 351, and the keyboard strip gets the remaining 76.
void MixerComponent::resized()
{
    const int w = stripWidth;
    int rest = juce::jmax (0, getWidth() - 6);
    const int h = juce::jmax (0, getHeight() - 6);
    int x = 3;
    auto place = [&] (TrackMixComponent& s) {
        const int cell = juce::jmin (rest, w);
        s.setBounds (x + 1, 3, juce::jmax (0, cell - 2), h);
        x += cell;
        rest -= cell;
    };
    if (showStems)
    {
        for (int i : visibleIndices)
            if (i >= 0 && i < maxStemStrips)
                place (*stemStrips[(size_t) i]);
        const int gap = juce::jmin (rest, w / 4);
        x += gap;
        rest -= gap;
    }
    place (mixStrip);
    place (metronomeStrip);
    place (keyboardStrip);
}

void MixerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)));
    if (showStems)
    {
        const int W = getWidth(), H = getHeight(), w = stripWidth;
        // Puts the divider inside the gap after the stems: for four of them 328 + 10 + 2 = 340.
        const int x = juce::jmin (W, numVisibleStems * w + w / 8 + 2);
        g.setColour (juce::Colour (0xff808080).darker (0.4f));
        g.drawRect (x, 50, juce::jmin (W - x, 2), juce::jmax (0, H - 100), 1);
    }
}
