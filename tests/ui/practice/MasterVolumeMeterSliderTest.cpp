// The master volume meter: ballistics, the dB scale, the clip hold, the
// meter switch remembered in the settings, the gain binding and its look.
#include "practice/MasterVolumeMeterSlider.h"

#include "document/DspDataModel.h"
#include "core/Identifiers.h"

#include "PracticeGui.h"

#include <gtest/gtest.h>

namespace
{
    using Meter = MasterVolumeMeterSlider::MeterSlider;

    // Tests the volume slider and its built-in meter without any audio. The level formulas are
    // static and are checked with plain numbers; the rest is driven by replacing readMeter with a
    // lambda and calling timerCallback() once for each tick. The volume is bound to the DSP model
    // in both directions, and the meter switch is kept in the host's UI state.
    struct MasterMeter : practicegui::Gui
    {
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            // Copies of a ValueTree share their data, so what a component writes through the host
            // is visible in uiState.
            host.uiTree = uiState;
        }
        juce::ValueTree uiState { "UiState" };
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    };
}

TEST (MeterScale, RisesFastFallsSlowlyAndMapsMinus48To0Decibels)
{
    float up = 0.0f, down = 1.0f;
    // Rising covers 65 % of the remaining distance per tick: 0.65, then 0.65 + 0.35 * 0.65 =
    // 0.8775. Falling to silence keeps 86 %: 0.86, then 0.86 * 0.86 = 0.7396.
    const float rise[] { 0.65f, 0.8775f }, fall[] { 0.86f, 0.7396f };
    for (int tick = 0; tick < 2; ++tick)
    {
        up = Meter::nextLevel (up, 1.0f);
        down = Meter::nextLevel (down, 0.0f);
        EXPECT_NEAR (up, rise[tick], 1e-5f);
        EXPECT_NEAR (down, fall[tick], 1e-5f);
    }
    // The share is 1 + dB / 48, limited to 0..1. A level of 0.5 is -6.02 dB and gives 0.87457;
    // 0.00398 is about -48 dB and gives 0. Zero and negative levels, which have no logarithm, also
    // give 0.
    const std::vector<std::pair<float, float>> scale { { 0.0f, 0.0f }, { 0.001f, 0.0f }, { 0.5f, 0.87457f },
                                                       { 1.0f, 1.0f },  { 3.0f, 1.0f },  { -0.5f, 0.0f },
                                                       { 0.00398f, 0.0f } };
    for (const auto& [level, share] : scale)
        EXPECT_NEAR (Meter::proportionForLevel (level), share, 1e-4f) << level;
}

TEST_F (MasterMeter, HoldsTheClipMarkThirtyTicksAfterTheLastNewClip)
{
    MasterVolumeMeterSlider item (host, dsp);
    auto& meter = item.slider;
    MasterVolumeMeterSlider::Reading reading;
    // Captured by reference, so changing reading sets what the next tick sees.
    meter.readMeter = [&reading] { return reading; };

    reading.peakLeft = 0.5f;
    reading.rmsRight = 2.0f;   // limited to 1
    reading.clipCount = 1;
    meter.timerCallback();
    // Both levels start at 0 and rise by 65 %: 0.5 * 0.65 = 0.325 on the left, from the peak, and
    // 1 * 0.65 on the right, from the RMS value.
    EXPECT_NEAR (meter.levels[0], 0.325f, 1e-6f);
    EXPECT_NEAR (meter.levels[1], 0.65f, 1e-6f);
    EXPECT_EQ (meter.clipHoldTicks, 30);
    // The clip count stays at 1, so the hold runs down: a change in the count starts it, not a
    // count above zero.
    for (int i = 0; i < 10; ++i)
        meter.timerCallback();
    EXPECT_EQ (meter.clipHoldTicks, 20);
    reading.clipCount = 2;   // a new clip starts the hold again
    meter.timerCallback();
    EXPECT_EQ (meter.clipHoldTicks, 30);
    for (int i = 0; i < 40; ++i)
        meter.timerCallback();
    EXPECT_EQ (meter.clipHoldTicks, 0);

    reading = {};
    // Each level builds on the one before, so a NaN let in once would never leave again.
    reading.peakLeft = std::numeric_limits<float>::quiet_NaN();
    meter.timerCallback();
    EXPECT_TRUE (std::isfinite (meter.levels[0]));
}

TEST_F (MasterMeter, DrivesTheMasterVolumeAndRemembersTheMeterSwitch)
{
    MasterVolumeMeterSlider item (host, dsp);
    auto& meter = item.slider;
    meter.readMeter = [] { return MasterVolumeMeterSlider::Reading { 0.5f, 0.05f, 0.0f, 0.0f, 3 }; };
    meter.setValue (0.4);
    EXPECT_FLOAT_EQ (dsp.masterVolume.get(), 0.4f);
    dsp.masterVolume = 0.8f;
    EXPECT_NEAR (meter.getValue(), 0.8, 1e-6);
    EXPECT_TRUE (meter.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (meter.getDoubleClickReturnValue(), 1.0);
    EXPECT_EQ (meter.getTooltip(), "Master volume");

    // 34 high in a content area of 36 or more, else 2 less than the area; centred either way.
    for (int height : { 46, 30 })
    {
        item.setBounds (0, 0, 202, height);
        const auto area = item.getContentArea();
        EXPECT_EQ (meter.getWidth(), area.getWidth() - 2);
        EXPECT_EQ (meter.getHeight(), area.getHeight() < 36 ? area.getHeight() - 2 : 34);
        EXPECT_EQ (meter.getBounds().getCentre(), area.getCentre());
    }

    meter.setSize (200, 34);
    // Enough ticks for the levels to settle, yet fewer than the 30 of the clip hold, so the clip
    // mark is still lit in the picture.
    for (int i = 0; i < 20; ++i)
        meter.timerCallback();
    const auto on = meter.createComponentSnapshot (meter.getLocalBounds());
    writePng (meter, "master-meter");
    // The left bar (rows 2..10) is lit about 87 % across; the right, at -26 dB, less than half.
    EXPECT_GT (on.getPixelAt (150, 6).getGreen(), 0x60);
    // 0.05 is -26 dB, a share of about 0.46, so the bar ends near column 92 of 200, far short of
    // column 190.
    EXPECT_LT (on.getPixelAt (190, 24).getBrightness(), 0.35f);
    EXPECT_EQ (on.getPixelAt (198, 17).getRed(), 0xff);   // the clip mark

    meter.setMetersEnabled (false);
    EXPECT_FALSE ((bool) uiState.getProperty ("CB.MasterVolumeMetersEnabled"));
    const auto off = meter.createComponentSnapshot (meter.getLocalBounds());
    EXPECT_NE (off.getPixelAt (150, 6), on.getPixelAt (150, 6));
    EXPECT_TRUE (meter.isTimerRunning());

    // A second component on the same host has to read the switch from the UI state when it is
    // built.
    MasterVolumeMeterSlider again (host, dsp);
    EXPECT_FALSE (again.slider.metersEnabled);
}
