// What the practice panel tests share: the application's look-and-feel, the
// message loop, typing into a field as the user does, and PNG snapshots.
#pragma once

#include "support/Snapshot.h"
#include "support/DialogTest.h"
#include "support/TestEnvironment.h"
#include "support/TestPracticeHost.h"

namespace practicegui
{
    struct Gui : DialogTest
    {
        // What the panels ask of the application.
        TestPracticeHost host;

        // Types text into a label's editor and closes it, as Return does.
        static void type (juce::Label& field, const juce::String& text)
        {
            field.showEditor();
            if (auto* editor = field.getCurrentTextEditor())
            {
                editor->setText (text, false);
                field.hideEditor (false);
            }
        }

        // The text box of a slider, typed into.
        static void typeInto (juce::Slider& slider, const juce::String& text)
        {
            for (auto* child : slider.getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    type (*label, text);
        }

        static juce::File writePng (juce::Component& c, const juce::String& name)
        {
            const auto file = testenv::snapshotFile ("practice-" + name + ".png");
            testenv::writeSnapshot (c, file);
            return file;
        }
    };
}
