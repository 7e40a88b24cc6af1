/*
 * Builds the default label-colour document from a static table and binds seven label sets to the
 * children of one settings tree. The constructor runs bindTo, which replaces unusable content with
 * the defaults from createDefaultXml and then creates the sets, so tree has to be assigned before
 * createLabelSet is called. Later, replaceAll loads another document into the same set objects
 * once isValidLabelSets has accepted it. The tree writes made here pass a null undo manager, so
 * they cannot be undone.
 */
#include "document/MarkerLabelSets.h"

#include "core/Identifiers.h"

namespace
{
    struct DefaultLabel
    {
        const char* name;
        const char* colour;
    };

    struct DefaultSet
    {
        // Borrowed address of a global identifier, which has to outlive the static table below.
        const juce::Identifier* type;
        std::initializer_list<DefaultLabel> labels;
    };

    const DefaultSet& defaultSets (int index)
    {
        // Built on the first call and kept for the rest of the run, label lists included, so the
        // returned reference stays valid. Sets are looked up by type, so the row order only
        // decides the child order of the default document.
        static const DefaultSet sets[] = {
            { &IDs::TimeSigLabelSet,
              { { "2/4", "FFFFFFFF" }, { "3/4", "FFFFFFFF" }, { "4/4", "FFFFFFFF" }, { "6/4", "FFFFFFFF" },
                { "6/8", "FFFFFFFF" }, { "12/8", "FFFFFFFF" } } },
            { &IDs::SectionLabelSet,
              { { "<default>", "FFE4E4E4" }, { "Intro*", "FFFFD66B" }, { "Pre-Verse*", "FFA9E8A0" },
                { "Verse*", "FF64C864" }, { "Pre-Chorus*", "FFA9CFF5" }, { "Chorus*", "FF5A9FE8" },
                { "Post-Chorus*", "FFA9CFF5" }, { "Riff*", "FFC5B8FF" }, { "Bridge*", "FFFFC857" },
                { "Interlude*", "FFFFD27A" }, { "Break*", "FFFFA45C" }, { "Solo*", "FFC77DFF" },
                { "Guitar Solo*", "FFFF8BEA" }, { "Outro", "FFE8E8E8" }, { "Fade out", "FFC9C9C9" },
                { "TODO*", "FFFF3B30" }, { "A*", "FFFFD66B" }, { "B*", "FF7EDC72" }, { "C*", "FF72B7F2" },
                { "D*", "FFFF9BF2" }, { "E*", "FFE4F275" }, { "F*", "FFFFBE78" }, { "G*", "FFFFB6A8" },
                { "H*", "FF9FD8FF" }, { "I*", "FFC9E4FF" }, { "J*", "FFE8F5FF" }, { "K*", "FFC9C9C9" },
                { "L*", "FFF0ECEC" }, { "M*", "FFE4E4E4" } } },
            { &IDs::ChordLabelSet, { { "<default>", "FFE1E8C9" } } },
            { &IDs::NoteLabelSet, { { "<default>", "FFA1C9FD" }, { "Practice This!", "FFFF1818" } } },
            { &IDs::ExtControllersLabelSet, { { "Midi", "FFFFC7D3" }, { "Osc", "FFA3FF71" } } },
            { &IDs::WaveformLabelSet,
              { { "vocals*", "FF48CAE4" }, { "drums*", "FFE44662" }, { "guitar*", "FF74CE88" }, { "bass*", "FF5E60CE" },
                { "piano*", "FFDBDA53" }, { "the rest", "FFFF9F1C" } } },
            { &IDs::LyricLabelSet,
              { { "<default>", "FF91DCFB" }, { "...", "FF82E5EC" }, { "male", "ff3bb8eb" }, { "female", "fff6a1e9" },
                { "duet", "ffbd73ef" } } },
        };
        return sets[index];
    }
    // Must equal the number of rows in sets: a smaller value drops the last sets from the
    // defaults, a larger one reads past the array, since defaultSets does not check its index.
    constexpr int numDefaultSets = 7;
}

std::unique_ptr<juce::XmlElement> MarkerLabelSets::createDefaultXml()
{
    auto root = std::make_unique<juce::XmlElement> (IDs::MarkerLabelSets.toString());
    root->setAttribute (IDs::version, currentVersion);
    for (int i = 0; i < numDefaultSets; ++i)
    {
        const auto& set = defaultSets (i);
        // The parent element owns the child it returns, so these raw pointers are not deleted
        // here.
        auto* setXml = root->createNewChildElement (set.type->toString());
        for (const auto& label : set.labels)
        {
            auto* labelXml = setXml->createNewChildElement (IDs::Label.toString());
            labelXml->setAttribute (IDs::name, label.name);
            labelXml->setAttribute (IDs::color, label.colour);
        }
    }
    return root;
}

juce::String MarkerLabelSets::getDefaultXmlText()
{
    return createDefaultXml()->toString();
}

juce::String MarkerLabelSets::toSchemeFileText (const juce::ValueTree& setOrSets)
{
    // createXml gives null for an invalid tree, which becomes an empty text.
    auto xml = setOrSets.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

std::shared_ptr<MarkerLabelSet> MarkerLabelSets::createLabelSet (const juce::Identifier& type)
{
    // A type the tree lacks is appended as an empty child. A document with just the four required
    // sets therefore still yields seven set objects, three of them without labels.
    return std::make_shared<MarkerLabelSet> (tree.getOrCreateChildWithName (type, nullptr));
}

MarkerLabelSets::MarkerLabelSets (juce::ValueTree settingsTree)
{
    bindTo (settingsTree);
}

void MarkerLabelSets::bindTo (juce::ValueTree settingsTree)
{
    if (! isValidLabelSets (settingsTree))
    {
        // Unusable stored sets: keep the settings' tree object (so edits are
        // saved) but give it the built-in content instead of leaving empty sets.
        const auto defaults = juce::ValueTree::fromXml (*createDefaultXml());
        // settingsTree is a by-value handle: when a new tree is made here, the caller's handle
        // still refers to its old one, and the tree member is the way to reach the new one.
        if (! settingsTree.isValid() || ! settingsTree.hasType (IDs::MarkerLabelSets))
            settingsTree = juce::ValueTree (IDs::MarkerLabelSets);
        // Replaces all properties and children, so a tree holding only three of the required sets
        // loses those as well.
        settingsTree.copyPropertiesAndChildrenFrom (defaults, nullptr);
    }

    tree = settingsTree;
    timeSigLabelSet = createLabelSet (IDs::TimeSigLabelSet);
    sectionLabelSet = createLabelSet (IDs::SectionLabelSet);
    chordLabelSet = createLabelSet (IDs::ChordLabelSet);
    noteLabelSet = createLabelSet (IDs::NoteLabelSet);
    lyricLabelSet = createLabelSet (IDs::LyricLabelSet);
    extControllersLabelSet = createLabelSet (IDs::ExtControllersLabelSet);
    waveformLabelSet = createLabelSet (IDs::WaveformLabelSet);
    // Chord labels are matched without their colons, so stored names lose theirs.
    chordLabelSet->setIgnoreCharacters (":");
    // label is a handle to the shared node, so the change reaches the stored tree: "C:maj" becomes
    // "Cmaj".
    for (auto label : chordLabelSet->tree)
        if (label.hasType (IDs::Label))
            label.setProperty (IDs::name, label[IDs::name].toString().removeCharacters (":"), nullptr);
}

bool MarkerLabelSets::isValidLabelSets (const juce::ValueTree& candidate)
{
    // Four is the number of required types tested below. The controller, waveform and lyric sets
    // may be missing, and the version is not looked at.
    if (! candidate.isValid() || ! candidate.hasType (IDs::MarkerLabelSets) || candidate.getNumChildren() < 4)
        return false;
    for (const auto* type : { &IDs::TimeSigLabelSet, &IDs::SectionLabelSet, &IDs::ChordLabelSet, &IDs::NoteLabelSet })
        if (! candidate.getChildWithName (*type).isValid())
            return false;
    return true;
}

bool MarkerLabelSets::replaceAll (const juce::XmlElement& xml)
{
    if (! xml.hasTagName (tree.getType().toString()))
        return false;

    // Both checks come before the first write, which is what leaves the current sets untouched on
    // failure.
    const auto newTree = juce::ValueTree::fromXml (xml);
    if (! isValidLabelSets (newTree))
        return false;

    // Properties are merged: one that the new document lacks keeps its present value.
    for (int i = 0; i < newTree.getNumProperties(); ++i)
    {
        const auto name = newTree.getPropertyName (i);
        tree.setProperty (name, newTree.getProperty (name), nullptr);
    }

    const std::pair<MarkerLabelSet*, const juce::Identifier*> order[] = {
        { timeSigLabelSet.get(), &IDs::TimeSigLabelSet },        { sectionLabelSet.get(), &IDs::SectionLabelSet },
        { chordLabelSet.get(), &IDs::ChordLabelSet },            { noteLabelSet.get(), &IDs::NoteLabelSet },
        { extControllersLabelSet.get(), &IDs::ExtControllersLabelSet }, { waveformLabelSet.get(), &IDs::WaveformLabelSet },
        { lyricLabelSet.get(), &IDs::LyricLabelSet },
    };
    // The set objects are refilled, not recreated, so shared pointers held elsewhere stay current.
    // For an absent optional set, copyFrom receives an invalid tree.
    for (auto [set, type] : order)
        if (set != nullptr)
            set->copyFrom (newTree.getChildWithName (*type));
    return true;
}
