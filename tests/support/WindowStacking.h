// The window manager's stacking order of two windows, read with xprop.
#pragma once

#include <JuceHeader.h>

namespace testenv
{
    inline bool canReadWindowStacking() { return juce::File ("/usr/bin/xprop").existsAsFile(); }

    // Whether `upper` is stacked above `lower` (both on the desktop).
    inline bool stackedAbove (juce::Component& upper, juce::Component& lower)
    {
        juce::ChildProcess xprop;
        if (! xprop.start ("/usr/bin/xprop -root _NET_CLIENT_LIST_STACKING"))
            return false;
        // Bottom first.
        const auto ids = juce::StringArray::fromTokens (xprop.readAllProcessOutput().fromFirstOccurrenceOf ("#", false, false), ", \n", "");
        auto index = [&] (juce::Component& c) { return ids.indexOf ("0x" + juce::String::toHexString ((juce::pointer_sized_int) c.getWindowHandle())); };
        return index (lower) >= 0 && index (upper) > index (lower);
    }
}
