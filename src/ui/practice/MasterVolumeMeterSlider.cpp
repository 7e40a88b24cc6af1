/*
 * Draws a volume slider with a two-channel level meter behind it, wrapped as a toolbar item. A
 * timer reads the player's levels about 30 times a second, smooths them, keeps a countdown for the
 * clip light and asks for a repaint; paint only uses these stored results. The volume itself takes
 * another path: the slider's value is bound to the master volume property, so dragging needs no
 * handler. A right-click opens a menu that switches the meters on or off and stores the choice in
 * the UI state tree.
 */
#include "practice/MasterVolumeMeterSlider.h"

#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"
#include "views/WaveformViewHost.h"

#include <cmath>

namespace
{
    // Moves each channel towards white by shrinking its distance from 255, and leaves alpha alone:
    // keep 1 changes nothing, keep 0 gives white. Black with 0.909 becomes about 23 per channel, a
    // very dark grey.
    juce::Colour lightened (juce::Colour c, float keep)
    {
        const auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * keep); };
        return juce::Colour::fromRGBA (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
}

// Without a player the reading keeps its default values, so callers need no null check of their
// own.
MasterVolumeMeterSlider::Reading MasterVolumeMeterSlider::readPlayerMeter (SongAudioPlayer* player)
{
    Reading r;
    if (player != nullptr)
    {
        auto& p = player->getProcessor();
        r.peakLeft = p.getPeakLevel (0);
        r.peakRight = p.getPeakLevel (1);
        r.rmsLeft = p.getRmsLevel (0);
        r.rmsRight = p.getRmsLevel (1);
        r.clipCount = p.getClipCount();
    }
    return r;
}

//==============================================================================
MasterVolumeMeterSlider::MeterSlider::MeterSlider (juce::ValueTree uiStateTree, WaveformViewHost& host)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), uiState (uiStateTree)
{
    setRange (0.0, 1.0, 0.01);
    setDoubleClickReturnValue (true, 1.0);
    setTooltip ("Master volume");
    // Meters are on by default, both when there is no valid state tree and when the tree lacks the
    // setting.
    metersEnabled = ! uiState.isValid() || (bool) uiState.getProperty (SettingsKeys::CB_MasterVolumeMetersEnabled, true);
    // The player is asked for on each tick rather than stored, so a replaced or absent player is
    // noticed at once. The host is captured by reference and must outlive this slider.
    readMeter = [&host] { return readPlayerMeter (host.player()); };
    startTimer (33);
}

float MasterVolumeMeterSlider::MeterSlider::proportionForLevel (float level)
{
    // Maps a linear level to the bar on a decibel scale from -48 dB at 0 to 0 dB at 1. A level of
    // 0.5 is about -6 dB, which gives 1 - 6/48, or roughly 0.875. Zero is answered before the
    // logarithm, which has no finite value there.
    level = juce::jlimit (0.0f, 1.0f, level);
    if (level == 0.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, 1.0f + juce::jmax (20.0f * std::log10 (level), -48.0f) / 48.0f);
}

float MasterVolumeMeterSlider::MeterSlider::nextLevel (float level, float x)
{
    // Rises fast and falls slowly: a jump from 0 to 1 shows 0.65 on the first tick and about 0.88
    // on the second, while silence after 1 gives 0.86 and then about 0.74. The factors apply per
    // tick, so changing the timer interval changes the speed.
    return x > level ? level + 0.65f * (x - level) : level * 0.86f;
}

void MasterVolumeMeterSlider::MeterSlider::timerCallback()
{
    const auto r = readMeter ? readMeter() : Reading {};
    const float inputs[2] { juce::jmax (r.peakLeft, r.rmsLeft), juce::jmax (r.peakRight, r.rmsRight) };
    for (int ch = 0; ch < 2; ++ch)
    {
        // Limits the input to 0 to 1. An infinite level is already cut to 1 here, so the finite
        // test below catches NaN, which then counts as silence.
        const float x = inputs[ch] < 0.0f ? 0.0f : juce::jmin (inputs[ch], 1.0f);
        levels[ch] = nextLevel (levels[ch], std::isfinite (x) ? x : 0.0f);
    }
    // Any difference in the count starts the hold again, so repeated clipping keeps the light on.
    // Thirty ticks of 33 ms hold it for about one second after the last change.
    if (r.clipCount != lastClipCount)
    {
        lastClipCount = r.clipCount;
        clipHoldTicks = 30;
    }
    else if (clipHoldTicks > 0)
    {
        --clipHoldTicks;
    }
    repaint();
}

void MasterVolumeMeterSlider::MeterSlider::setMetersEnabled (bool on)
{
    metersEnabled = on;
    if (uiState.isValid())
        uiState.setProperty (SettingsKeys::CB_MasterVolumeMetersEnabled, on, nullptr);
    repaint();
}

void MasterVolumeMeterSlider::MeterSlider::mouseDown (const juce::MouseEvent& e)
{
    // A menu click must not reach the slider's own handler, which would treat it as the start of a
    // volume change.
    if (! e.mods.isPopupMenu())
    {
        juce::Slider::mouseDown (e);
        return;
    }
    juce::PopupMenu menu;
    menu.addItem (1, "Enable Meters", true, metersEnabled);
    // The menu answers later, when the slider may have been deleted. Dismissing it without a
    // choice gives 0, so nothing is toggled.
    juce::Component::SafePointer<MeterSlider> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self] (int result)
    {
        if (result == 1 && self != nullptr)
            self->setMetersEnabled (! self->metersEnabled);
    });
}

void MasterVolumeMeterSlider::MeterSlider::drawMeterBar (juce::Graphics& g, bool clipping, float x, float y, float w,
                                                         float h, float level)
{
    // The bar is inset by one pixel on each side: a width of 200 gives an inner width of 198
    // starting at 1. Negative sizes are raised to 0 for very small components.
    const float a = x + 1.0f, c = juce::jmax (w - 2.0f, 0.0f), d = juce::jmax (h, 0.0f);
    g.setColour (lightened (juce::Colours::black, 0.9090909f));
    g.fillRect (a, y, c, d);

    const float m = juce::jmax (proportionForLevel (level) * c, 0.0f);
    if (m > 0.5f)
    {
        const auto lime = juce::Colour (0xff32cd32);
        const auto dark = juce::Colour::fromRGBA ((juce::uint8) (lime.getRed() * 0.6666667f), (juce::uint8) (lime.getGreen() * 0.6666667f),
                                                  (juce::uint8) (lime.getBlue() * 0.6666667f), 0xd9);
        const auto red = juce::Colour (0xffff0000);
        // The gradient spans the full inner width, not just the filled part, so a colour always
        // marks the same level however long the bar is. The stop at 0.9375 lies at -3 dB (1 -
        // 3/48) and the one at 0.9791667 at -1 dB (1 - 1/48).
        juce::ColourGradient gradient (dark, a, y + d / 2.0f, (clipping ? lightened (red, 0.7407407f) : red).withAlpha ((juce::uint8) 0xeb),
                                       a + c, y + d / 2.0f, false);
        gradient.addColour (0.9375, juce::Colour (0xffffff00).withAlpha ((juce::uint8) 0xe0));
        gradient.addColour (0.9791667, red.withAlpha ((juce::uint8) 0xeb));
        g.setGradientFill (gradient);
        g.fillRect (a, y, m, d);
    }

    // The top zone above -1 dB, faintly red.
    const float o = juce::jmin (c, (float) juce::roundToInt (c * 0.9791667f + a));
    g.setColour (juce::Colour (0xffff0000).withAlpha ((juce::uint8) 0x40));
    g.fillRect (o + a, y, c - o, d);
}

void MasterVolumeMeterSlider::MeterSlider::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const bool clipping = clipHoldTicks != 0;
    if (metersEnabled)
    {
        // Splits the height into two bars with room for the track between them. With H at 34, c is
        // 30 and each half 15; less the 3 pixel gap, the bars cover 2 to 14 and 20 to 32, and the
        // 6 pixel track fills 14 to 20.
        const float c = juce::jmax (H - 4.0f, 0.0f), d = juce::jmax (std::floor (c / 2.0f), 4.0f), e = juce::jmin (c, d);
        drawMeterBar (g, clipping, 0.0f, 2.0f, W, e - juce::jmin (e, 3.0f), levels[0]);
        const float e2 = juce::jmin (c - e, d), f = juce::jmin (e2, 3.0f);
        drawMeterBar (g, clipping, 0.0f, c + 2.0f - e2 + f, W, e2 - f, levels[1]);
    }

    const juce::Rectangle<float> track (0.0f, H / 2.0f - 3.0f, W, 6.0f);
    g.setColour (findColour (juce::Slider::backgroundColourId).withAlpha ((juce::uint8) 0xd9));
    g.fillRoundedRectangle (track, 1.5f);

    // Kept within the track, so the fill and the thumb cannot run off its ends.
    const float t = juce::jlimit (track.getX(), track.getRight(), (float) getPositionOfValue (getValue()));
    if (t - track.getX() > 0.5f)
    {
        g.setColour (findColour (juce::Slider::trackColourId).withAlpha ((juce::uint8) 0xf2));
        g.fillRoundedRectangle (track.withRight (t), 1.5f);
    }

    // The shadow lies one pixel right of and below the thumb and is drawn first, so only its edge
    // shows.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.fillRoundedRectangle ({ t - 7.0f, H / 2.0f - 3.0f, 16.0f, 8.0f }, 3.0f);
    const juce::Rectangle<float> thumb (t - 8.0f, H / 2.0f - 4.0f, 16.0f, 8.0f);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (thumb, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (thumb, 3.0f, 1.0f);

    if (metersEnabled && clipping)
    {
        // For a width of 200 this is a 2 pixel strip starting at 197, drawn last so that it stays
        // visible over the bars.
        const float b = juce::jmin (W, 4.0f);
        g.setColour (juce::Colour (0xffff3232));
        g.fillRect (W + 1.0f - b, 2.0f, juce::jmax (b - 2.0f, 0.0f), juce::jmax (H - 4.0f, 0.0f));
    }
}

//==============================================================================
MasterVolumeMeterSlider::MasterVolumeMeterSlider (WaveformViewHost& host, DspDataModel& dsp)
    : juce::ToolbarItemComponent (18, "Master Volume", false), slider (host.uiStateTree(), host)
{
    addAndMakeVisible (slider);
    // Binding the value objects keeps slider and property equal in both directions; the null undo
    // manager keeps volume changes out of the undo history.
    slider.getValueObject().referTo (dsp.tree.getPropertyAsValue (IDs::masterVolume, nullptr));
}

bool MasterVolumeMeterSlider::getToolbarItemSizes (int, bool isVertical, int& preferred, int& min, int& max)
{
    // Returning false tells the toolbar that the item cannot be shown in a vertical bar.
    if (isVertical)
        return false;
    preferred = 200;
    min = 120;
    max = 220;
    return true;
}

void MasterVolumeMeterSlider::contentAreaChanged (const juce::Rectangle<int>& area)
{
    // The height stops growing at 34, and the two cases meet there, since 36 - 2 is 34. An area of
    // 200 by 30 gives a slider of 198 by 28, centred in it.
    slider.setSize (area.getWidth() - 2, area.getHeight() < 36 ? area.getHeight() - 2 : 34);
    slider.setCentrePosition (area.getCentre());
}
