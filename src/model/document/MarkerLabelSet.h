// One label-colour set: an ordered list of name patterns with colours that
// colours the markers of one kind of track. Lives on a child of the
// "MarkerLabelSets" settings tree.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class MarkerLabelSet : public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void labelSetChanged (juce::ValueTree& setTree) = 0;
        virtual void labelSetUpdated (juce::ValueTree& setTree) { juce::ignoreUnused (setTree); }
    };

    explicit MarkerLabelSet (juce::ValueTree setTree);
    ~MarkerLabelSet() override;

    // Colour text: lower-case ARGB hex without leading zeros; reading takes
    // every hex digit in order and skips everything else.
    static juce::String colourToText (juce::Colour c);
    static juce::Colour colourFromText (const juce::String& text);

    static bool isDefaultLabelName (const juce::String& name);

    // Queries; an index counts every child of the set's tree.
    void getLabelAt (int index, juce::String& name, juce::String& colour) const;
    void getDisplayLabelAt (int index, juce::String& name, juce::String& colour) const;
    void getFirstLabel (juce::String& name, juce::String& colour) const;
    juce::Colour getColourAt (int index) const;
    std::vector<juce::Colour> getColours() const;
    std::vector<juce::String> getLabelNames (bool keepBracketedNames) const;
    int indexOfLabel (juce::String text) const;
    juce::Colour getColourForText (juce::String text, juce::Colour fallback) const;

    // Edits (no undo).
    void addLabel (juce::String name, const juce::String& colour, bool updateExisting, int insertIndex = -1);
    void setColourAt (int index, juce::Colour colour);
    void setColours (const std::vector<juce::Colour>& colours);
    void copyFrom (const juce::ValueTree& source);
    bool loadFromXml (const juce::XmlElement& xml);
    void setIgnoreCharacters (const juce::String& chars) { ignoreCharacters = chars; }
    const juce::String& getIgnoreCharacters() const noexcept { return ignoreCharacters; }

    // Colours every child of markerParent by its "markerText" (no undo).
    void applyColoursToMarkers (juce::ValueTree markerParent) const;
    // A track whose markers a set colours: the marker tracks of the views
    // implement it (they live in a higher layer).
    class ColourableTrack
    {
    public:
        virtual ~ColourableTrack() = default;
        virtual int getNumMarkers() const = 0;
        virtual juce::UndoManager* getUndoManager() const = 0;
        virtual juce::String getMarkerText (int index) const = 0;
        // Stores the colour unless the marker has it already (nothing recorded then).
        virtual void setMarkerColour (int index, juce::Colour colour, juce::UndoManager* undo) = 0;
        virtual void repaintMarkers() = 0;
    };

    // Colours a track's markers as one undoable step ("Apply color scheme to track").
    void applyColourSchemeToTrack (ColourableTrack* track) const;

    void notifyListeners();

    // Replaces the set from a ".mset" file, asking the user where the file
    // holds another kind of set; true when the labels were replaced.
    bool importFromFile (const juce::File& file);

    // The XML of a ".mset" file (one set or all of them); null after telling
    // the user why the file could not be read.
    static std::unique_ptr<juce::XmlElement> readSchemeFile (const juce::File& file);
    // A scheme lists a few hundred labels at most.
    static constexpr juce::int64 maxSchemeFileBytes = 16 * 1024 * 1024;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }

    juce::ValueTree tree;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed(); }
    void valueTreeParentChanged (juce::ValueTree&) override { changed(); }
    void valueTreeRedirected (juce::ValueTree&) override { changed(); }

    void changed();
    void bulkUpdateFinished();
    juce::String withoutIgnoredCharacters (juce::String text) const;
    bool matches (const juce::String& pattern, const juce::String& preparedText) const;

    // The label colouring shared by the plain and the undoable form: calls
    // setColour (markerIndex, colour) for each marker that a label colours.
    void colourMarkers (const std::vector<juce::String>& texts,
                        const std::function<void (int, juce::Colour)>& setColour) const;

    bool updating = false;
    juce::ListenerList<Listener> listeners;
    juce::String ignoreCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerLabelSet)
};

// Asks before a scheme file is overwritten; true for "Overwrite".
bool confirmFileOverwrite (const juce::String& fullPath);
