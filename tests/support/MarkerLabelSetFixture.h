// Label-set helpers the label-set tests share: the application's binding over a
// fresh default settings tree, and marker trees made from texts and colours.
#pragma once

#include "document/MarkerLabelSets.h"
#include "core/Identifiers.h"

#include <JuceHeader.h>

namespace labelsets
{
    // The application's binding over a fresh default settings tree.
    struct DefaultSets
    {
        juce::ValueTree settingsTree { juce::ValueTree::fromXml (*MarkerLabelSets::createDefaultXml()) };
        MarkerLabelSets sets { settingsTree };
    };

    juce::ValueTree markers (std::initializer_list<std::pair<const char*, const char*>> textAndColour)
    {
        juce::ValueTree parent ("Markers");
        for (auto [text, colour] : textAndColour)
        {
            juce::ValueTree m ("Marker");
            m.setProperty (IDs::markerText, text, nullptr);
            if (colour != nullptr)
                m.setProperty (IDs::markerColor, colour, nullptr);
            parent.appendChild (m, nullptr);
        }
        return parent;
    }

    juce::String colourTextOf (const juce::ValueTree& parent, int i)
    {
        return parent.getChild (i).getProperty (IDs::markerColor).toString();
    }
}
