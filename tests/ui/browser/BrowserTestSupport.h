// Shared bits of the browser component tests: a temporary song tree, mouse
// events and PNG snapshots.
#pragma once

#include "support/Snapshot.h"
#include <JuceHeader.h>

namespace browsertest
{
    // The component is passed as both event component and originator. A `downPos` that differs
    // from `pos` marks the event as a drag, so no press has to be sent first.
    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {},
                                        juce::Point<float> downPos = { -1.0f, -1.0f }, int clicks = 1)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // Two negative coordinates mean that no press point was given, and the press then falls on
        // `pos`; (-1, 5) would be taken as it is.
        if (downPos.x < 0.0f && downPos.y < 0.0f)
            downPos = pos;
        return juce::MouseEvent (source, pos, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), downPos,
                                 juce::Time(), clicks, pos != downPos);
    }

    inline juce::File writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = testenv::snapshotFile ("tuneforge-browser").getChildFile (name);
        testenv::writePng (image, file);
        return file;
    }

    // Missing parent folders are made too, so "Standards/Stella.song" gives a folder with an empty
    // file in it. A file that already exists keeps its contents.
    inline juce::File touch (const juce::File& root, const juce::String& relative)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.create();
        return f;
    }

    struct RecordingListener : juce::FileBrowserListener
    {
        void selectionChanged() override { ++selections; }
        void fileClicked (const juce::File& f, const juce::MouseEvent&) override { clicked.add (f); }
        void fileDoubleClicked (const juce::File& f) override { doubleClicked.add (f); }
        void browserRootChanged (const juce::File& f) override { roots.add (f); }

        int selections = 0;
        juce::Array<juce::File> clicked, doubleClicked, roots;
    };
}
