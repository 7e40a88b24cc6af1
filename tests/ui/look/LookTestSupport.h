// Shared pieces of the look tests: a fixture that makes a fresh AppLookAndFeel
// the default one, and pixel helpers for rendered components.
#pragma once

#include "look/AppLookAndFeel.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

class LookTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (lnf.get()); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::Colour theme (int index) const { return lnf->themeColour (index); }

    std::unique_ptr<AppLookAndFeel> lnf = std::make_unique<AppLookAndFeel>();
};

namespace looktest
{
    // Renders a component (not on the desktop) into an opaque image over `background`.
    inline juce::Image render (juce::Component& c, juce::Colour background = juce::Colour (0xff102030))
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
        juce::Graphics g (image);
        g.fillAll (background);
        c.paintEntireComponent (g, false);
        return image;
    }

    inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        const int d = std::max ({ std::abs (actual.getRed() - expected.getRed()),
                                  std::abs (actual.getGreen() - expected.getGreen()),
                                  std::abs (actual.getBlue() - expected.getBlue()) });
        if (d <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                             << expected.toDisplayString (true);
    }

    // The opaque colour of `c` painted over `background`.
    inline juce::Colour over (juce::Colour background, juce::Colour c) { return background.overlaidWith (c); }
}
