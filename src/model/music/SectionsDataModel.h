// The song's form: main sections and sub-sections as marker lists, plus the
// "Hierarchy" of segmentation levels from which either list can be rebuilt.
#pragma once

#include <JuceHeader.h>
#include <utility>

#include "core/BeatTimings.h"
#include "music/BeatsDataModel.h"

class SectionsDataModel : public juce::ValueTree::Listener,
                          public BeatsDataModel::Listener,
                          public TransportModel::SectionGrid
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sectionsChanged (juce::ValueTree& /*sections*/, juce::UndoManager*) {}
        virtual void sectionMarkerChanged (const juce::ValueTree& /*changed*/) {}
        virtual void subSectionsChanged (juce::ValueTree& /*subSections*/, juce::UndoManager*) {}
        virtual void hierarchyChanged (juce::ValueTree& /*hierarchy*/, juce::UndoManager*) {}
    };

    // What the model reads from its other neighbours. The application
    // implements it from the "ViewArea" and "Audio" models and the section
    // label set; a reference track's model gets the analysis commands' one.
    class Neighbours
    {
    public:
        virtual ~Neighbours() = default;
        virtual double songLength() = 0;   // end of the view's total range
        virtual double audioLength() = 0;  // length of the loaded audio
        // Colours the markers of a level made from the hierarchy by the section label set.
        virtual void applyLabelColours (juce::ValueTree& markerList) = 0;

        // Optional: only a model without a bars model reads these, in place of one.
        virtual BeatTimingsPtr barTimings() { return nullptr; }
        virtual void snapStartsToGrid (juce::ValueTree&) {}
    };

    // Counts bars with the bars model and follows its changes; null for
    // sections with no bars model of their own (they read the neighbours'
    // bar timings instead). The bars model outlives this one.
    SectionsDataModel (Neighbours& neighbours, juce::ValueTree sectionsTree, BeatsDataModel* bars);
    ~SectionsDataModel() override;

    // Song activation: points the model at the song's "Sections" tree.
    void LoadFromSong (juce::ValueTree sectionsTree, juce::UndoManager* undoManager);

    void setSectionTimings (juce::ValueTree list, juce::UndoManager* undoManager);
    void setSubSectionTimings (juce::ValueTree list, juce::UndoManager* undoManager);
    // Stretches a list to the song: first start 0, last end = songLength (1 s when 0).
    static void fitSectionsToSong (bool main, juce::ValueTree& list, double songLength);
    // Moves every section start but the first onto its nearest bar line.
    // Starts that land on one bar line (or before the one before) make one
    // section, the later one, which starts where the earlier did. A section
    // that then spans no bar merges into its neighbour (the first into the
    // next, which starts at the first's start). Ends follow the next start.
    static void snapStartsToBars (juce::ValueTree list, const BeatsDataModel& bars, juce::UndoManager* um);
    void clearSections (bool main, juce::UndoManager* undoManager);
    void setAutoExpand (bool autoExpand);
    void updateNumBars (juce::ValueTree list);

    int getSectionIndexAt (double time) const;
    int getSubSectionIndexAt (double time) const;
    std::pair<float, float> getSectionRange (int index) const;
    std::pair<float, float> getSubSectionRange (int index) const;
    float getPreviousSectionStart (double time) const override;
    float getPreviousSubSectionStart (double time) const;
    float getNextSectionStart (double time) const override;
    float getNextSubSectionStart (double time) const;

    // Hierarchy levels.
    void setHierarchy (juce::ValueTree hierarchy, juce::UndoManager* undoManager);
    int getDefaultMainLevel() const;
    int getDefaultSubLevel() const;
    bool buildSectionsFromHierarchy (int level, juce::ValueTree target) const;
    void storeHierarchyLevel (int level, const juce::ValueTree& list);
    void setMainLevel (int level, juce::UndoManager* undoManager);
    void setSubLevel (int level, juce::UndoManager* undoManager);

    // Called by the bars model after every change of the bars.
    void barTimingsChanged (BeatTimingsPtr timings, bool ignore, bool other) override;

    juce::ValueTree& getTree() { return m_sections; }
    juce::ValueTree& getSectionTimings() { return m_mainList; }
    bool hasSections() const override { return m_mainList.getNumChildren() > 0; }
    juce::ValueTree& getSubSectionTimings() { return m_subList; }
    juce::ValueTree& getHierarchy() { return m_hierarchy; }
    int getMainIndex() const { return m_mainIndex.get(); }
    int getSubIndex() const { return m_subIndex.get(); }
    int getRestoreCollapsed() const { return m_restoreCollapsed.get(); }
    bool getAutoExpand() const { return m_autoExpand.get() != 0; }
    double getSongLength() const;

    void addListener (Listener* l) { m_listeners.add (l); }
    void removeListener (Listener* l) { m_listeners.remove (l); }

    // Set by the analyzer panel: a section re-analysis goes onto a reference track.
    bool analyzeIntoNewTrack = false;

    // Joins and splits the "Labels" text of a level. A "|" or "\" inside a
    // label is escaped with "\" so that every label survives the round trip.
    static juce::String joinLabels (const juce::StringArray& labels);
    static juce::StringArray splitLabels (const juce::String& text);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

private:
    void bindCachedValues();
    int computeNumBars (const BeatTimings& bars, const juce::ValueTree& marker) const;
    BeatTimingsPtr usableBars() const;
    static int indexAt (const juce::ValueTree& list, double time);
    static std::pair<float, float> rangeOf (const juce::ValueTree& list, int index);
    static float previousStart (const juce::ValueTree& list, double time);
    float nextStart (const juce::ValueTree& list, double time) const;

    BeatsDataModel* const m_bars;
    Neighbours& m_neighbours;
    juce::ValueTree m_hierarchy;
    juce::ValueTree m_mainList;
    juce::ValueTree m_subList;
    juce::ValueTree m_sections;
    juce::CachedValue<int> m_mainIndex;
    juce::CachedValue<int> m_subIndex;
    juce::CachedValue<int> m_restoreCollapsed;
    juce::CachedValue<int> m_autoExpand;
    juce::ListenerList<Listener> m_listeners;

    JUCE_DECLARE_NON_COPYABLE (SectionsDataModel)
};
