/*
 * Matches marker texts against an ordered list of wildcard patterns and hands out the colour of
 * the first pattern that fits, with an optional "<default>" entry for texts that fit none. The
 * patterns live as children of one tree, and tree callbacks become labelSetChanged calls. Edits
 * that touch many labels hold a flag that silences those callbacks, then report once at the end.
 * Importing a file passes through a check of its root tag and, where needed, a question to the
 * user before the set is replaced.
 */
#include "document/MarkerLabelSet.h"
#include "core/SafeXmlReader.h"

#include "core/Identifiers.h"
#include "core/UserPrompt.h"

#include <algorithm>
#include <stdexcept>

namespace
{
    const juce::String defaultLabelName ("<default>");

    // For names that are shown, not matched: "Verse*" becomes "Verse".
    juce::String withoutWildcards (const juce::String& name)
    {
        return name.removeCharacters ("*?").trim();
    }
}

MarkerLabelSet::MarkerLabelSet (juce::ValueTree setTree) : tree (std::move (setTree))
{
    tree.addListener (this);
}

MarkerLabelSet::~MarkerLabelSet()
{
    tree.removeListener (this);
}

juce::String MarkerLabelSet::colourToText (juce::Colour c)
{
    return juce::String::toHexString ((int) c.getARGB());
}

juce::Colour MarkerLabelSet::colourFromText (const juce::String& text)
{
    // Alpha comes from the top two of eight digits, so a text of six digits such as "FF0000" gives
    // a fully transparent colour.
    return juce::Colour ((juce::uint32) text.getHexValue32());
}

bool MarkerLabelSet::isDefaultLabelName (const juce::String& name)
{
    return name.trim() == defaultLabelName;
}

void MarkerLabelSet::changed()
{
    // Inside a bulk edit each label would otherwise send its own callback, and listeners would see
    // a half-replaced set.
    if (updating)
        return;
    listeners.call ([this] (Listener& l) { l.labelSetChanged (tree); });
}

// Calls the listeners directly instead of through changed(), and adds labelSetUpdated, which a
// single edit does not send.
void MarkerLabelSet::bulkUpdateFinished()
{
    listeners.call ([this] (Listener& l) { l.labelSetChanged (tree); });
    notifyListeners();
}

void MarkerLabelSet::notifyListeners()
{
    listeners.call ([this] (Listener& l) { l.labelSetUpdated (tree); });
}

juce::String MarkerLabelSet::withoutIgnoredCharacters (juce::String text) const
{
    return ignoreCharacters.isEmpty() ? text : text.removeCharacters (ignoreCharacters);
}

bool MarkerLabelSet::matches (const juce::String& pattern, const juce::String& preparedText) const
{
    // The whole text has to fit, ignoring case: "Verse*" takes "verse 2", but "Verse" alone does
    // not.
    return preparedText.matchesWildcard (pattern, true);
}

void MarkerLabelSet::getLabelAt (int index, juce::String& name, juce::String& colour) const
{
    // An index out of range gives an invalid child, whose properties read as empty strings.
    const auto label = tree.getChild (index);
    name = label.getProperty (IDs::name).toString();
    colour = label.getProperty (IDs::color).toString();
}

void MarkerLabelSet::getDisplayLabelAt (int index, juce::String& name, juce::String& colour) const
{
    getLabelAt (index, name, colour);
    name = withoutWildcards (name);
}

void MarkerLabelSet::getFirstLabel (juce::String& name, juce::String& colour) const
{
    if (tree.getNumChildren() == 0)
    {
        name = {};
        colour = "0xFFFFFFFF";
        return;
    }
    getLabelAt (0, name, colour);
}

juce::Colour MarkerLabelSet::getColourAt (int index) const
{
    // Transparent black stands for "no such label".
    if (! juce::isPositiveAndBelow (index, tree.getNumChildren()))
        return juce::Colour();
    return colourFromText (tree.getChild (index).getProperty (IDs::color).toString());
}

std::vector<juce::Colour> MarkerLabelSet::getColours() const
{
    std::vector<juce::Colour> colours;
    // Children of other types are skipped, so a position in this list equals a child index only
    // while the tree holds nothing but labels.
    for (const auto& label : tree)
        if (label.hasType (IDs::Label))
            colours.push_back (colourFromText (label.getProperty (IDs::color).toString()));
    return colours;
}

std::vector<juce::String> MarkerLabelSet::getLabelNames (bool keepBracketedNames) const
{
    std::vector<juce::String> names;
    for (const auto& label : tree)
    {
        if (! label.hasType (IDs::Label))
            continue;
        auto name = withoutWildcards (label.getProperty (IDs::name).toString());
        // A bracketed name such as "<intro>" is blanked, not dropped, so the names stay in step
        // with the list from getColours.
        if (! keepBracketedNames && name != defaultLabelName && name.startsWith ("<") && name.endsWith (">"))
            name = {};
        names.push_back (name);
    }
    return names;
}

// Returns the first label whose pattern takes the text, or -1. The "<default>" entry gets no
// special treatment here and is compared like any other pattern.
int MarkerLabelSet::indexOfLabel (juce::String text) const
{
    text = withoutIgnoredCharacters (text);
    for (int i = 0; i < tree.getNumChildren(); ++i)
        if (matches (tree.getChild (i).getProperty (IDs::name).toString().trim(), text))
            return i;
    return -1;
}

juce::Colour MarkerLabelSet::getColourForText (juce::String text, juce::Colour fallback) const
{
    text = withoutIgnoredCharacters (text.toLowerCase());
    int defaultIndex = -1;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto label = tree.getChild (i);
        const auto name = label.getProperty (IDs::name).toString().trim().toLowerCase();
        // The default entry is only remembered while the search goes on, so a later pattern that
        // fits still beats it wherever it stands in the list. If there are several, the first one
        // counts.
        if (name == defaultLabelName)
        {
            if (defaultIndex < 0)
                defaultIndex = i;
            continue;
        }
        if (matches (name, text))
            return colourFromText (label.getProperty (IDs::color).toString());
    }
    return defaultIndex >= 0 ? getColourAt (defaultIndex) : fallback;
}

void MarkerLabelSet::addLabel (juce::String name, const juce::String& colour, bool updateExisting, int insertIndex)
{
    name = withoutIgnoredCharacters (name);
    if (updateExisting)
    {
        // The search goes by pattern, not by equal names: adding "Verse 2" to a set that holds
        // "Verse*" recolours "Verse*" and adds no label.
        const int existing = indexOfLabel (name);
        if (existing >= 0)
        {
            tree.getChild (existing).setProperty (IDs::color, colour, nullptr);
            return;
        }
    }
    // Filled in before it joins the tree, so listeners get one callback for a complete label. A
    // negative insertIndex appends it.
    juce::ValueTree label (IDs::Label);
    label.setProperty (IDs::name, name, nullptr);
    label.setProperty (IDs::color, colour, nullptr);
    tree.addChild (label, insertIndex, nullptr);
}

void MarkerLabelSet::setColourAt (int index, juce::Colour colour)
{
    if (! juce::isPositiveAndBelow (index, tree.getNumChildren()))
        return;
    tree.getChild (index).setProperty (IDs::color, colourToText (colour), nullptr);
}

void MarkerLabelSet::setColours (const std::vector<juce::Colour>& colours)
{
    {
        // The flag lasts for the inner block only. It must be back to its old value before the
        // listeners are called, or edits they make in response would go unreported.
        const juce::ScopedValueSetter<bool> bulk (updating, true);
        // The shorter of the two lists decides; labels beyond the given colours keep theirs.
        const int n = juce::jmin (tree.getNumChildren(), (int) colours.size());
        for (int i = 0; i < n; ++i)
            setColourAt (i, colours[(size_t) i]);
    }
    bulkUpdateFinished();
}

// An invalid source leaves the set empty. The source must not be this set's own tree, because the
// old contents are removed before anything is copied.
void MarkerLabelSet::copyFrom (const juce::ValueTree& source)
{
    {
        const juce::ScopedValueSetter<bool> bulk (updating, true);
        tree.removeAllProperties (nullptr);
        if (source.isValid())
            for (int i = 0; i < source.getNumProperties(); ++i)
            {
                const auto name = source.getPropertyName (i);
                tree.setProperty (name, source.getProperty (name), nullptr);
            }
        // Runs from the end so that the remaining indexes stay valid after each removal.
        for (int i = tree.getNumChildren(); --i >= 0;)
            tree.removeChild (i, nullptr);
        if (source.isValid())
            for (const auto& child : source)
                tree.appendChild (child.createCopy(), nullptr);
    }
    bulkUpdateFinished();
}

bool MarkerLabelSet::loadFromXml (const juce::XmlElement& xml)
{
    // Nothing is touched when the tag differs from the type of this set's tree, so a caller that
    // accepts another kind has to rename the tag first.
    if (! xml.hasTagName (tree.getType().toString()))
        return false;
    copyFrom (juce::ValueTree::fromXml (xml));
    return true;
}

// Labels are walked outside and markers inside, so an earlier label claims its markers first and
// setColour runs at most once per marker. With "Verse*" red above "*" blue, "Verse 1" turns red
// and "Solo" blue. Without a default entry, markers that fit nothing keep their colour.
void MarkerLabelSet::colourMarkers (const std::vector<juce::String>& texts,
                                    const std::function<void (int, juce::Colour)>& setColour) const
{
    std::vector<bool> coloured (texts.size(), false);
    int defaultIndex = -1;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto label = tree.getChild (i);
        const auto name = label.getProperty (IDs::name).toString().trim();
        if (name == defaultLabelName)
        {
            if (defaultIndex < 0)
                defaultIndex = i;
            continue;
        }
        const auto colour = colourFromText (label.getProperty (IDs::color).toString());
        for (size_t m = 0; m < texts.size(); ++m)
        {
            if (coloured[m] || ! matches (name, withoutIgnoredCharacters (texts[m])))
                continue;
            setColour ((int) m, colour);
            coloured[m] = true;
        }
    }
    if (defaultIndex < 0)
        return;
    const auto defaultColour = getColourAt (defaultIndex);
    for (size_t m = 0; m < texts.size(); ++m)
        if (! coloured[m])
            setColour ((int) m, defaultColour);
}

void MarkerLabelSet::applyColoursToMarkers (juce::ValueTree markerParent) const
{
    if (markerParent.getNumChildren() == 0)
        return;
    std::vector<juce::String> texts;
    // Every child adds an entry, even one without text, because the position in the list is used
    // below as the child index.
    for (const auto& marker : markerParent)
        texts.push_back (marker.getProperty (IDs::markerText).toString());
    colourMarkers (texts, [&markerParent] (int m, juce::Colour colour)
                   { markerParent.getChild (m).setProperty (IDs::markerColor, colourToText (colour), nullptr); });
}

void MarkerLabelSet::applyColourSchemeToTrack (ColourableTrack* track) const
{
    if (track == nullptr || track->getNumMarkers() == 0)
        return;

    // The first transaction gathers all colour changes into one undo step, and the second keeps
    // later edits from joining it. A track without an undo manager is coloured just the same.
    auto* undo = track->getUndoManager();
    if (undo != nullptr)
        undo->beginNewTransaction ("Apply color scheme to track");

    std::vector<juce::String> texts;
    for (int i = 0; i < track->getNumMarkers(); ++i)
        texts.push_back (track->getMarkerText (i));

    colourMarkers (texts, [track, undo] (int m, juce::Colour colour)
                   { track->setMarkerColour (m, colour, undo); });

    if (undo != nullptr)
        undo->beginNewTransaction();
    track->repaintMarkers();
}

std::unique_ptr<juce::XmlElement> MarkerLabelSet::readSchemeFile (const juce::File& file)
{
    auto xml = SafeXmlReader::parse (file, maxSchemeFileBytes);
    if (xml == nullptr)
        UserPrompt::get().showMessage ("Error reading file",
                                       "The selected file could not be read as a Label-Color scheme file:\n"
                                           + file.getFullPathName() + "\n\n" + SafeXmlReader::whyUnreadable (file, maxSchemeFileBytes),
                                       UserPrompt::Icon::warning);
    return xml;
}

// Tries the root tag in order: this set's own kind, a collection of all sets, then four kinds that
// may stand in for one another. Anything else is refused with a message. Only a path through
// loadFromXml can return true; a refusal by the user leaves the set as it was.
bool MarkerLabelSet::importFromFile (const juce::File& file)
{
    // Fetched outside the try block so that the handlers below can use it.
    auto& prompt = UserPrompt::get();
    try
    {
        auto xml = readSchemeFile (file);
        if (xml == nullptr)
            return false;

        const auto ownType = tree.getType().toString();
        if (xml->hasTagName (ownType))
            return loadFromXml (*xml);

        if (xml->hasTagName (IDs::MarkerLabelSets.toString()))
        {
            auto* child = xml->getChildByName (ownType);
            if (child == nullptr)
            {
                prompt.showMessage ("Invalid data file",
                                    "The selected file doesn't contain an individual Label-Color scheme for this track.",
                                    UserPrompt::Icon::warning);
                return false;
            }
            if (! prompt.askOkCancel ("This file contains the Label-Color schemes for ALL tracks",
                                      "Do you want to import just the Label-Color scheme for this track?",
                                      "Yes", "No", UserPrompt::Icon::warning))
                return false;
            return loadFromXml (*child);
        }

        for (const auto* other : { &IDs::TimeSigLabelSet, &IDs::SectionLabelSet, &IDs::ChordLabelSet, &IDs::NoteLabelSet })
        {
            if (! xml->hasTagName (other->toString()))
                continue;
            if (! prompt.askOkCancel ("This file contains the Label-Color scheme for a DIFFERENT track ",
                                      "It contains the " + xml->getTagName() + "\n\n" + "Do you still want to import it anyways?",
                                      "Yes", "No", UserPrompt::Icon::warning))
                return false;
            // loadFromXml compares the tag with this set's type, so the foreign scheme takes on
            // that name before it is loaded.
            xml->setTagName (ownType);
            return loadFromXml (*xml);
        }

        // Refused, and said so: a scheme of a kind this track cannot take, or no scheme at all.
        const auto tag = xml->getTagName();
        const juce::Identifier* kinds[] { &IDs::LyricLabelSet, &IDs::ExtControllersLabelSet, &IDs::WaveformLabelSet };
        const bool scheme = std::any_of (std::begin (kinds), std::end (kinds),
                                         [&tag] (const juce::Identifier* kind) { return tag == kind->toString(); });
        prompt.showMessage ("Invalid data file",
                            scheme ? "The selected file holds the Label-Color scheme of another kind of track (" + tag
                                         + "), which this track cannot use:\n" + file.getFullPathName()
                                   : "The selected file is not a Label-Color scheme file (its document is <" + tag + ">):\n"
                                         + file.getFullPathName(),
                            UserPrompt::Icon::warning);
        return false;
    }
    catch (const std::exception& e)
    {
        prompt.showMessage ("Error reading file", "An error occurred while reading the file:\n" + juce::String (e.what()),
                            UserPrompt::Icon::warning);
    }
    catch (...)
    {
        prompt.showMessage ("Error reading file", "An unknown error occurred while reading the file.", UserPrompt::Icon::warning);
    }
    return false;
}

// Only asks the question; whether the file exists is for the caller to find out.
bool confirmFileOverwrite (const juce::String& fullPath)
{
    const auto message = juce::String ("There's already a file called: FLNM").replace ("FLNM", fullPath)
                         + "\n\n" + "Are you sure you want to overwrite it?";
    return UserPrompt::get().askOkCancel ("File already exists", message, "Overwrite", "Cancel", UserPrompt::Icon::warning);
}
