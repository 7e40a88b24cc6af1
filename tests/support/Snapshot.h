// Writes pictures the tests draw to PNG files, so a person can look at them.
#pragma once

#include <JuceHeader.h>

#include "support/TestEnvironment.h"

namespace testenv
{
    // A picture's file in the run's snapshot folder; name may hold subfolders.
    inline juce::File snapshotFile (const juce::String& name)
    {
        return snapshotDir().getChildFile (name);
    }

    // Replaces file (its folder made if needed); false when it can't be written.
    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The component as it draws itself now.
    inline bool writeSnapshot (juce::Component& c, const juce::File& file)
    {
        return writePng (c.createComponentSnapshot (c.getLocalBounds()), file);
    }
}
