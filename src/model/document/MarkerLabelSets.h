// The seven label-colour sets of the marker tracks over the one
// "MarkerLabelSets" settings tree, with the built-in default document.
#pragma once

#include "core/Identifiers.h"
#include "document/MarkerLabelSet.h"

#include <JuceHeader.h>
#include <memory>

class MarkerLabelSets
{
public:
    static constexpr int currentVersion = 5;

    // Binds to the given settings tree and creates the seven sets. A tree that
    // fails isValidLabelSets is first filled from the built-in defaults, so
    // every member is always set.
    explicit MarkerLabelSets (juce::ValueTree settingsTree);

    // Finds (or appends) the child of the given type and returns a set over it.
    std::shared_ptr<MarkerLabelSet> createLabelSet (const juce::Identifier& type);

    static bool isValidLabelSets (const juce::ValueTree& candidate);

    // Replaces every set from an all-sets element; false when the element is
    // not a valid "MarkerLabelSets" tree (nothing is changed then).
    bool replaceAll (const juce::XmlElement& xml);

    // The built-in default document as XML text (declaration, CRLF) and as an element.
    static juce::String getDefaultXmlText();
    static std::unique_ptr<juce::XmlElement> createDefaultXml();

    // Written form of a scheme file: declaration, blank line, two-space
    // indent, CRLF, attribute lists wrapped at 60 characters.
    static juce::String toSchemeFileText (const juce::ValueTree& tree);

    juce::ValueTree tree { IDs::MarkerLabelSets };
    std::shared_ptr<MarkerLabelSet> timeSigLabelSet, sectionLabelSet, chordLabelSet, noteLabelSet, lyricLabelSet,
        extControllersLabelSet, waveformLabelSet;
    juce::String lastExportFolder, lastImportFolder;

private:
    void bindTo (juce::ValueTree settingsTree);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerLabelSets)
};
