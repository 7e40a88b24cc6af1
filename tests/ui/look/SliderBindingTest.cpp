/*
 * Binds one slider to a cached tree property and drives the pair from both ends, a slider move
 * first and a tree write second. A same-named property in a second tree must then leave the slider
 * alone.
 */
#include "look/SliderWithDataModelListener.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

class SliderBinding : public MessageLoopTest {};

TEST_F (SliderBinding, MovesBothWaysWithoutEcho)
{
    juce::ValueTree tree ("Metronome");
    juce::CachedValue<float> bpm (tree, "MetronomeBPM", nullptr, 110.0f);
    juce::UndoManager undo;
    SliderWithDataModelListener<float> binding (bpm, { 10.0f, 300.0f }, 1.0f, 1.0f, "bpm", {});
    runFor (20);

    EXPECT_DOUBLE_EQ (binding.slider.getValue(), 110.0);
    EXPECT_EQ (binding.slider.getMaximum(), 300.0);

    binding.slider.setValue (150.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ ((float) tree["MetronomeBPM"], 150.0f);
    EXPECT_FLOAT_EQ (bpm.get(), 150.0f);

    int echoes = 0;
    // Installed only after the slider-to-tree check, so the count covers just the tree write
    // below.
    binding.slider.onValueChange = [&] { ++echoes; };
    tree.setProperty ("MetronomeBPM", 90.0f, nullptr);
    EXPECT_DOUBLE_EQ (binding.slider.getValue(), 90.0);
    EXPECT_EQ (echoes, 0);

    // Another tree's property of the same name is not ours.
    juce::ValueTree other ("Metronome");
    // Registered by hand so that the foreign change really reaches the binding.
    other.addListener (&binding);
    other.setProperty ("MetronomeBPM", 200.0f, nullptr);
    other.removeListener (&binding);
    EXPECT_DOUBLE_EQ (binding.slider.getValue(), 90.0);
}
