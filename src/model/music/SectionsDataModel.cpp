/*
 * Keeps a song's main and sub section lists as marker trees under one sections tree, beside a
 * hierarchy of levels from which either list can be built. A level is three joined texts: start
 * times, labels and colours. Switching a level first writes the current list back into its level,
 * then builds the new list and installs it, which fits it to the song and tells the listeners.
 * When both indexes name the same level, both members hold the same tree, and many steps below
 * exist to join or part them. The tree callbacks adopt lists that come back from outside these
 * methods and keep the bar counts current.
 */
#include "music/SectionsDataModel.h"
#include "core/Identifiers.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace
{
    constexpr double timeTolerance = 1e-5;

    // Times are compared as floats throughout, and a marker without the property counts as
    // starting at 0.
    float startOf (const juce::ValueTree& marker) { return (float) (double) marker.getProperty (IDs::startTime, 0.0); }
    float endOf (const juce::ValueTree& marker) { return (float) (double) marker.getProperty (IDs::endTime, 0.0); }

    // A level's start times are stored with six significant digits, as the
    // section jobs write them, whatever the locale.
    juce::String floatToText (float value)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        // Default stream precision: 123.4567 is stored as 123.457, so a list read back from its
        // level can differ slightly from the one written.
        out << value;
        return out.str();
    }

    // A whole field must be a finite number; anything else is refused.
    bool textToFloat (const juce::String& text, float& out)
    {
        auto s = text.trim().toStdString();
        // from_chars does not accept a leading plus, so one is taken off: "+1.5" reads as 1.5,
        // "++1.5" is refused.
        if (! s.empty() && s[0] == '+')
            s.erase (0, 1);
        if (s.empty())
            return false;
        double value = 0.0;
        const auto result = std::from_chars (s.data(), s.data() + s.size(), value);
        // The end pointer check refuses "1.5x", and the finite check refuses "inf" and "nan",
        // which from_chars accepts.
        if (result.ec != std::errc() || result.ptr != s.data() + s.size() || ! std::isfinite (value))
            return false;
        out = (float) value;
        // A number such as 1e300 fits a double but not a float, so the result is tested again.
        return std::isfinite (out);
    }

    // Accepts hex text or a number. Going through 64 bits keeps the bit pattern of a negative int:
    // -1 becomes ffffffff. Anything else, including a missing colour, gives 0, transparent black.
    juce::uint32 colourOf (const juce::var& v)
    {
        if (v.isString())
            return (juce::uint32) v.toString().getHexValue32();
        if (v.isInt() || v.isInt64() || v.isDouble())
            return (juce::uint32) (juce::int64) v;
        return 0;
    }

    juce::String colourToText (juce::uint32 argb) { return juce::String::toHexString (argb); }

    void logInvalidLevel (int index)
    {
        juce::Logger::writeToLog ("Invalid section hierarchy times and/or labels for index=" + juce::String (index));
    }

    // The bar line nearest to t (a tie goes to the later one); a time that
    // is not a number counts as lying before the first bar line.
    const BarBeat& nearestBarLine (const BeatTimings& bars, double t)
    {
        if (std::isnan (t))
            t = -std::numeric_limits<double>::infinity();
        // The result is dereferenced, so the list must not be empty; callers check this
        // beforehand.
        return *BeatsDataModel::findNearestBarLine (bars.begin(), bars.end(), t);
    }
}

SectionsDataModel::SectionsDataModel (Neighbours& neighbours, juce::ValueTree sectionsTree, BeatsDataModel* bars)
    : m_bars (bars),
      m_neighbours (neighbours),
      m_mainList (IDs::SectionTimings),
      m_subList (IDs::SubSectionTimings),
      m_sections (sectionsTree.isValid() ? sectionsTree : juce::ValueTree (IDs::Sections))
{
    bindCachedValues();
    m_sections.addListener (this);
    // The list is already held in m_mainList, so the valueTreeChildAdded call this causes does not
    // install it a second time.
    m_sections.appendChild (m_mainList, nullptr);
    if (m_bars != nullptr)
        m_bars->addListener (this);
}

SectionsDataModel::~SectionsDataModel()
{
    // The bars model is used here, so it has to outlive this object.
    if (m_bars != nullptr)
        m_bars->removeListener (this);
    m_sections.removeListener (this);
}

// Must run again whenever m_sections is pointed at another tree, because the cached values stay
// with the tree they were given. An index of -1 means that no level is chosen.
void SectionsDataModel::bindCachedValues()
{
    m_mainIndex.referTo (m_sections, IDs::MainIndex, nullptr, -1);
    m_subIndex.referTo (m_sections, IDs::SubIndex, nullptr, -1);
    m_restoreCollapsed.referTo (m_sections, IDs::RestoreCollapsed, nullptr, -1);
    m_autoExpand.referTo (m_sections, IDs::AutoExpand, nullptr, 1);
}

// A missing length becomes one second, so a section that covers the song never has zero length.
double SectionsDataModel::getSongLength() const
{
    const double length = m_neighbours.songLength();
    return length > 0.0 ? length : 1.0;
}

void SectionsDataModel::LoadFromSong (juce::ValueTree sectionsTree, juce::UndoManager* undoManager)
{
    // Taken off before the assignment; otherwise JUCE would report the change of tree to this
    // listener as a redirection.
    m_sections.removeListener (this);
    m_sections = sectionsTree;
    m_sections.addListener (this);
    bindCachedValues();

    m_hierarchy = m_sections.getChildWithName (IDs::Hierarchy);
    if (! m_hierarchy.isValid() && m_sections.isValid())
    {
        m_hierarchy = juce::ValueTree (IDs::Hierarchy);
        m_sections.appendChild (m_hierarchy, nullptr);
    }
    m_mainList = m_sections.getChildWithName (IDs::SectionTimings);
    m_subList = m_sections.getChildWithName (IDs::SubSectionTimings);

    // Older songs: their sections become the first three levels.
    if (m_mainList.isValid() && m_hierarchy.isValid() && m_hierarchy.getNumChildren() < 2)
    {
        // Each pass appends one level made from the main list. A song with no levels gets 0, 1 and
        // 2; a song with one keeps it and gets 1 and 2. Then the main list counts as level 0 and
        // the sub list is built from level 1. An empty main list leaves levels without times, the
        // build fails and the sub list stays as it was.
        for (;;)
        {
            const int n = m_hierarchy.getNumChildren();
            if (n > 2)
            {
                m_mainIndex = 0;
                m_subIndex = 1;
                juce::ValueTree fresh (IDs::SubSectionTimings);
                if (buildSectionsFromHierarchy (m_subIndex.get(), fresh))
                    setSubSectionTimings (fresh, nullptr);
                break;
            }
            storeHierarchyLevel (n, m_mainList);
        }
    }

    // Equal indexes mean one shared tree, and this includes both being -1. The main list is
    // preferred; the sub list is used for both only if there is no main list.
    if (m_mainIndex.get() == m_subIndex.get())
    {
        if (m_mainList.isValid())
            m_subList = m_mainList;
        else
            m_mainList = m_subList;
    }

    const double length = getSongLength();
    // Tested first because fitSectionsToSong would replace an invalid tree with a new one that
    // hangs under no parent.
    if (m_mainList.isValid())
        fitSectionsToSong (true, m_mainList, length);
    if (m_subList.isValid())
        fitSectionsToSong (false, m_subList, length);
    updateNumBars (m_mainList);

    // Told last, when both lists, the hierarchy and the bar counts are all in place, since a
    // listener may ask for any of them.
    m_listeners.call ([&] (Listener& l) { l.hierarchyChanged (m_hierarchy, undoManager); });
    m_listeners.call ([&] (Listener& l) { l.sectionsChanged (m_mainList, undoManager); });
    m_listeners.call ([&] (Listener& l) { l.subSectionsChanged (m_subList, undoManager); });
}

// Only the outer edges move: the first start to 0 and the last end to the song's length. An
// invalid list is replaced through the reference by an empty one of the right type, and an empty
// list stays empty.
void SectionsDataModel::fitSectionsToSong (bool main, juce::ValueTree& list, double songLength)
{
    if (! list.isValid())
        list = juce::ValueTree (main ? IDs::SectionTimings : IDs::SubSectionTimings);
    if (list.getNumChildren() == 0)
        return;
    list.getChild (0).setProperty (IDs::startTime, 0.0, nullptr);
    list.getChild (list.getNumChildren() - 1).setProperty (IDs::endTime, songLength > 0.0 ? songLength : 1.0, nullptr);
}

void SectionsDataModel::snapStartsToBars (juce::ValueTree list, const BeatsDataModel& bars, juce::UndoManager* um)
{
    if (list.getNumChildren() < 2)
        return;
    auto setTime = [um] (juce::ValueTree& marker, const juce::Identifier& id, double t)
    {
        if ((double) marker.getProperty (id, -1.0) != t)
            marker.setProperty (id, t, um);
    };

    // Onto the bar lines. Two starts on one bar line: what follows the bar
    // line is the later section's, so it takes the place of the earlier.
    for (int i = 1; i < list.getNumChildren();)
    {
        auto kept = list.getChild (i - 1);
        auto marker = list.getChild (i);
        const double s = bars.snapTime ((double) startOf (marker), SnappingValue::Bar, 0.0);
        // Suppose the starts are 0, 1.9, 2.1 and 4, and both middle ones snap to 2. The second
        // section gets start 2; the third also lands on 2, so the second is removed and the third
        // keeps the place. The index does not advance then, because the removal has already moved
        // the next marker to it. A section that displaces the first one inherits its start, so the
        // list still begins at the same time.
        if (s <= (double) startOf (kept))
        {
            setTime (marker, IDs::startTime, (double) startOf (kept));
            list.removeChild (kept, um);
            continue;
        }
        setTime (marker, IDs::startTime, s);
        setTime (kept, IDs::endTime, s);
        ++i;
    }

    // No section of zero bars (the last can be one, as can a first that ends
    // before the first bar line is reached).
    const auto barList = bars.bars();
    if (barList == nullptr || barList->empty())
        return;
    const auto spansNoBar = [&barList] (const juce::ValueTree& m)
    {
        // Counts by bar number between the nearest lines. With the last bar line at 8, a final
        // section from 8 to 8.3 has both ends nearest to that line and spans no bar.
        return nearestBarLine (*barList, endOf (m)).bar - nearestBarLine (*barList, startOf (m)).bar <= 0;
    };
    for (int i = 0; i < list.getNumChildren() && list.getNumChildren() > 1;)
    {
        auto marker = list.getChild (i);
        if (! spansNoBar (marker))
        {
            ++i;
            continue;
        }
        // The neighbour takes over the removed stretch so that no gap opens: the next section at
        // the front of the list, otherwise the previous one.
        if (i == 0)
        {
            auto next = list.getChild (1);
            setTime (next, IDs::startTime, (double) startOf (marker));
        }
        else
        {
            auto previous = list.getChild (i - 1);
            setTime (previous, IDs::endTime, (double) endOf (marker));
        }
        list.removeChild (marker, um);
        // Steps back so that the section that has just grown is tested again. The loop stops at
        // one section, so the list is never emptied here.
        i = juce::jmax (0, i - 1);
    }
}

void SectionsDataModel::setSectionTimings (juce::ValueTree list, juce::UndoManager* undoManager)
{
    fitSectionsToSong (true, list, getSongLength());
    if (m_mainList.isValid() && m_mainList.getParent() == m_sections)
        m_sections.removeChild (m_mainList, undoManager);

    // Set before the tree is added below, so that valueTreeChildAdded recognises the list as the
    // current one and does not call back into this method.
    m_mainList = list;
    if (m_mainList.getParent() != m_sections)
    {
        // A tree can have only one parent, so it leaves its old one first.
        if (m_mainList.getParent().isValid())
            m_mainList.getParent().removeChild (m_mainList, nullptr);
        m_sections.addChild (m_mainList, 0, undoManager);
    }
    m_listeners.call ([&] (Listener& l) { l.sectionsChanged (m_mainList, undoManager); });
}

void SectionsDataModel::setSubSectionTimings (juce::ValueTree list, juce::UndoManager* undoManager)
{
    fitSectionsToSong (false, list, getSongLength());
    // A list that is set again stays where it is. If the two lists were shared, this also takes
    // the main list out of the tree; setSubLevel puts it back afterwards.
    if (m_subList.isValid() && m_subList != list && m_subList.getParent() == m_sections)
        m_sections.removeChild (m_subList, undoManager);

    m_subList = list;
    if (m_subList.getParent() != m_sections)
    {
        if (m_subList.getParent().isValid())
            m_subList.getParent().removeChild (m_subList, nullptr);
        m_sections.addChild (m_subList, -1, undoManager);
    }
    m_listeners.call ([&] (Listener& l) { l.subSectionsChanged (m_subList, undoManager); });
}

// Leaves one section "A" over the whole song. The level index is kept, so if a level is chosen,
// the next switch stores this single section in it.
void SectionsDataModel::clearSections (bool main, juce::UndoManager* undoManager)
{
    juce::ValueTree list (main ? IDs::SectionTimings : IDs::SubSectionTimings);
    juce::ValueTree marker (IDs::Marker);
    marker.setProperty (IDs::startTime, 0.0, nullptr);
    marker.setProperty (IDs::endTime, getSongLength(), nullptr);
    marker.setProperty (IDs::markerText, "A", nullptr);
    list.appendChild (marker, nullptr);
    if (main)
        setSectionTimings (list, undoManager);
    else
        setSubSectionTimings (list, undoManager);
}

void SectionsDataModel::setAutoExpand (bool autoExpand)
{
    m_autoExpand = autoExpand ? 1 : 0;
    if (! autoExpand)
        m_restoreCollapsed = -1;
}

// Missing and empty bar lists both come back as null, so callers need one test before they look
// for a nearest line.
BeatTimingsPtr SectionsDataModel::usableBars() const
{
    auto bars = m_bars != nullptr ? m_bars->bars() : m_neighbours.barTimings();
    return bars != nullptr && ! bars->empty() ? bars : nullptr;
}

// With the start nearest to bar 5 and the end nearest to bar 9 the count is 4. The bar list must
// not be empty.
int SectionsDataModel::computeNumBars (const BeatTimings& bars, const juce::ValueTree& marker) const
{
    return nearestBarLine (bars, endOf (marker)).bar - nearestBarLine (bars, startOf (marker)).bar;
}

void SectionsDataModel::updateNumBars (juce::ValueTree list)
{
    const auto bars = usableBars();
    if (bars == nullptr || ! list.isValid())
        return;
    // Writing numBars triggers valueTreePropertyChanged, but that method does not react to this
    // property, so the calls end there.
    for (auto marker : list)
        marker.setProperty (IDs::numBars, computeNumBars (*bars, marker), nullptr);
}

void SectionsDataModel::barTimingsChanged (BeatTimingsPtr, bool ignore, bool)
{
    if (! ignore)
        updateNumBars (m_mainList);
}

// --- lookups -----------------------------------------------------------------

int SectionsDataModel::indexAt (const juce::ValueTree& list, double time)
{
    // Needs starts in ascending order. With 0, 10 and 20, time 15 gives 1 and time 25 gives 2.
    // Time 9.999995 gives 1, because a time within the tolerance of a start counts as having
    // reached it. A time before the first start gives 0, and an empty list gives -1.
    const int count = list.getNumChildren();
    int i = 0;
    for (const auto& marker : list)
    {
        const double a = (double) startOf (marker);
        if (time >= a && std::abs (a - time) >= timeTolerance)
        {
            ++i;
            continue;
        }
        if (i > 0 && std::abs (a - time) >= timeTolerance)
            --i;
        break;
    }
    return i == count ? i - 1 : i;
}

std::pair<float, float> SectionsDataModel::rangeOf (const juce::ValueTree& list, int index)
{
    if (index < 0 || index >= list.getNumChildren())
        return { 0.0f, 0.0f };
    const auto marker = list.getChild (index);
    const float start = startOf (marker);
    // The end is never reported before the start, even if the marker's times are reversed.
    return { start, std::max (start, endOf (marker)) };
}

float SectionsDataModel::previousStart (const juce::ValueTree& list, double time)
{
    const int index = indexAt (list, time);
    if (index < 0)
        return 0.0f;
    const float start = startOf (list.getChild (index));
    // Standing on a start goes one section further back. With starts 0, 10 and 20, time 15 gives
    // 10, time 10 gives 0, and time 0 stays at 0.
    if (std::abs ((double) start - time) < timeTolerance && index > 0)
        return startOf (list.getChild (index - 1));
    return start;
}

float SectionsDataModel::nextStart (const juce::ValueTree& list, double time) const
{
    const int index = indexAt (list, time);
    if (index >= 0 && index + 1 < list.getNumChildren())
        return startOf (list.getChild (index + 1));
    // In the last section, or with no sections, the answer is the end of the audio.
    return (float) m_neighbours.audioLength();
}

int SectionsDataModel::getSectionIndexAt (double time) const { return indexAt (m_mainList, time); }
int SectionsDataModel::getSubSectionIndexAt (double time) const { return indexAt (m_subList, time); }
std::pair<float, float> SectionsDataModel::getSectionRange (int index) const { return rangeOf (m_mainList, index); }
std::pair<float, float> SectionsDataModel::getSubSectionRange (int index) const { return rangeOf (m_subList, index); }
float SectionsDataModel::getPreviousSectionStart (double time) const { return previousStart (m_mainList, time); }
float SectionsDataModel::getPreviousSubSectionStart (double time) const { return previousStart (m_subList, time); }
float SectionsDataModel::getNextSectionStart (double time) const { return nextStart (m_mainList, time); }
float SectionsDataModel::getNextSubSectionStart (double time) const { return nextStart (m_subList, time); }

// --- tree callbacks ------------------------------------------------------------

void SectionsDataModel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto bars = usableBars();
    if (bars == nullptr)
        return;
    // The parent's type decides, so markers in a sub list get no count here.
    if ((property == IDs::startTime || property == IDs::endTime) && tree.getParent().hasType (IDs::SectionTimings))
        tree.setProperty (IDs::numBars, computeNumBars (*bars, tree), nullptr);
    if (property == IDs::startTime || property == IDs::markerText || property == IDs::markerColor)
        m_listeners.call ([&] (Listener& l) { l.sectionMarkerChanged (tree); });
}

void SectionsDataModel::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Adds made by the setters do not enter these branches, as the member already equals the
    // child. A list that arrives otherwise is adopted: the setter takes the previous list out,
    // keeps this one in place and tells the listeners.
    if (parent == m_sections)
    {
        if (child.hasType (IDs::SectionTimings) && child != m_mainList)
            setSectionTimings (child, nullptr);
        else if (child.hasType (IDs::SubSectionTimings) && child != m_subList)
            setSubSectionTimings (child, nullptr);
        else if (child.hasType (IDs::Hierarchy) && child != m_hierarchy)
        {
            // An undone analysis brings the earlier levels back: they are the
            // ones that later level switches must write into.
            m_hierarchy = child;
            m_listeners.call ([this] (Listener& l) { l.hierarchyChanged (m_hierarchy, nullptr); });
        }
    }
    if (parent.hasType (IDs::SectionTimings))
        updateNumBars (m_mainList);
    m_listeners.call ([&] (Listener& l) { l.sectionMarkerChanged (child); });
}

void SectionsDataModel::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // Removing a marker leaves the others' times alone, but the remaining ones are counted again
    // from the current bars.
    if (parent.hasType (IDs::SectionTimings))
        updateNumBars (parent);
    m_listeners.call ([&] (Listener& l) { l.sectionMarkerChanged (child); });
}

// --- hierarchy levels ----------------------------------------------------------

void SectionsDataModel::setHierarchy (juce::ValueTree hierarchy, juce::UndoManager* undoManager)
{
    if (m_hierarchy.isValid() && m_hierarchy.getParent() == m_sections)
        m_sections.removeChild (m_hierarchy, undoManager);
    // Assigned before it is added, for the same reason as the lists: the child callback must find
    // it already current.
    m_hierarchy = hierarchy;
    if (m_hierarchy.isValid() && m_hierarchy.getParent() != m_sections)
    {
        if (m_hierarchy.getParent().isValid())
            m_hierarchy.getParent().removeChild (m_hierarchy, nullptr);
        m_sections.addChild (m_hierarchy, 0, undoManager);
    }

    // Without this reset the next setMainLevel would write the old list into a level of the new
    // hierarchy. It also makes getDefaultSubLevel, used just below, start from the default main
    // level.
    m_mainIndex = -1;
    m_subIndex = -1;

    // Keep the coarse levels and the second-to-last one; drop the rest.
    const int keepUpTo = std::max (getDefaultSubLevel(), 4) + 1;
    const int count = m_hierarchy.getNumChildren();
    // Runs from the end so that removals do not shift positions still to be visited. With 10
    // levels and a default sub level of 3, positions 0 to 5 stay, 9, 7 and 6 go, and 8 stays as
    // the second-to-last.
    for (int pos = count - 1; pos > keepUpTo; --pos)
        if (pos != count - 2)
            m_hierarchy.removeChild (pos, nullptr);

    m_listeners.call ([&] (Listener& l) { l.hierarchyChanged (m_hierarchy, undoManager); });
}

// Looks for the first level with Id 4 or 5, expecting Ids in ascending order. Ids 3, 4, 5 give
// index 1. Ids 4, 5, 6 also give 1, since an Id 4 in first place is passed over for its successor.
// Ids 3, 6 give 0, the level before the jump. If all Ids are below 4 the last level is taken, and
// an empty hierarchy gives -1.
int SectionsDataModel::getDefaultMainLevel() const
{
    if (! m_hierarchy.isValid())
        return -1;
    const int count = m_hierarchy.getNumChildren();
    for (int i = 0; i < count; ++i)
    {
        const int id = m_hierarchy.getChild (i).getProperty (IDs::Id, 1);
        if (id == 5)
            return i;
        if (id == 4)
            return i == 0 ? std::min (1, count - 1) : i;
        if (id >= 6)
            return i == 0 ? 0 : i - 1;
    }
    return count - 1;
}

int SectionsDataModel::getDefaultSubLevel() const
{
    if (! m_hierarchy.isValid())
        return -1;
    const int count = m_hierarchy.getNumChildren();
    const int m = m_mainIndex.get() == -1 ? getDefaultMainLevel() : m_mainIndex.get();
    const int k = m_hierarchy.getChild (m).getProperty (IDs::Id, 0);
    // Wants an Id two above the main level's. With Ids 3, 4, 5, 6 and main index 1 the target is
    // 6, index 3. With 3, 4, 5, 8 the target is skipped over, so the level before the jump is
    // taken, index 2. With 3, 4, 8 that would be the main level itself, so index 2 is used
    // instead.
    for (int j = std::max (m + 1, 0); j < count; ++j)
    {
        const int id = m_hierarchy.getChild (j).getProperty (IDs::Id, 1);
        if (id == k + 2)
            return j;
        if (id > k + 2)
            return j - 1 == m ? j : j - 1;
    }
    return count - 1;
}

juce::String SectionsDataModel::joinLabels (const juce::StringArray& labels)
{
    juce::StringArray escaped;
    for (const auto& label : labels)
        escaped.add (label.replace ("\\", "\\\\").replace ("|", "\\|"));
    return escaped.joinIntoString ("|");
}

juce::StringArray SectionsDataModel::splitLabels (const juce::String& text)
{
    juce::StringArray labels;
    juce::String current;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // A backslash counts as an escape only before a bar or another backslash; elsewhere it is
        // ordinary text and is kept.
        if (c == '\\' && (*p == '|' || *p == '\\'))
            current << juce::String::charToString (p.getAndAdvance());
        else if (c == '|')
        {
            labels.add (current);
            current.clear();
        }
        else
            current << juce::String::charToString (c);
    }
    // The last label has no separator after it. Empty text therefore gives one empty label, which
    // lets a level with a single unnamed section be read.
    labels.add (current);
    return labels;
}

bool SectionsDataModel::buildSectionsFromHierarchy (int level, juce::ValueTree target) const
{
    // The target is emptied even if the level then turns out to be unreadable, which is why
    // callers pass a fresh tree and install it only on success.
    for (int i = target.getNumChildren(); --i >= 0;)
        target.removeChild (i, nullptr);

    const int count = m_hierarchy.getNumChildren();
    // Levels out of range are clamped, so -1 builds from level 0.
    const int index = juce::jlimit (0, std::max (count - 1, 0), level);
    if (count == 0)
    {
        logInvalidLevel (index);
        return false;
    }
    const auto levelTree = m_hierarchy.getChild (index);
    const auto timesText = levelTree.getProperty (IDs::Times).toString();
    const auto colorsText = levelTree.getProperty (IDs::Colors).toString();

    juce::StringArray times;
    times.addTokens (timesText, ",", "");
    const auto labels = splitLabels (levelTree.getProperty (IDs::Labels).toString());
    juce::StringArray colours;
    if (colorsText.isNotEmpty())
        colours.addTokens (colorsText, ",", "");

    std::vector<float> starts;
    // The whole level is refused if the counts differ or one time is not a number, and no marker
    // is added before every time has been read.
    bool readable = timesText.isNotEmpty() && times.size() == labels.size();
    for (int k = 0; readable && k < times.size(); ++k)
    {
        float t = 0.0f;
        readable = textToFloat (times[k], t);
        starts.push_back (t);
    }
    if (! readable)
    {
        logInvalidLevel (index);
        return false;
    }

    const float songEnd = (float) getSongLength();
    for (int k = 0; k < (int) starts.size(); ++k)
    {
        juce::ValueTree marker (IDs::Marker);
        marker.setProperty (IDs::startTime, (double) starts[(size_t) k], nullptr);
        // Ends are not stored but derived: times 0, 10, 20 in a song of 30 seconds give 0 to 10,
        // 10 to 20 and 20 to 30.
        marker.setProperty (IDs::endTime, (double) (k + 1 < (int) starts.size() ? starts[(size_t) k + 1] : songEnd), nullptr);
        marker.setProperty (IDs::markerText, labels[k], nullptr);
        if (k < colours.size())
            marker.setProperty (IDs::markerColor, colourToText ((juce::uint32) colours[k].getHexValue32()), nullptr);
        target.appendChild (marker, nullptr);
    }

    // storeHierarchyLevel writes a colour for each marker, so a level that was written back skips
    // this and its starts are not snapped again. Only a level without colours is moved to the bars
    // and coloured by label.
    if (colorsText.isEmpty())
    {
        if (m_bars != nullptr)
            snapStartsToBars (target, *m_bars, nullptr);
        else
            m_neighbours.snapStartsToGrid (target);
        m_neighbours.applyLabelColours (target);
    }
    return true;
}

void SectionsDataModel::storeHierarchyLevel (int level, const juce::ValueTree& list)
{
    // A level equal to the number of levels is allowed and appends one; anything beyond that is
    // ignored.
    if (! m_hierarchy.isValid() || level < 0 || level > m_hierarchy.getNumChildren())
        return;

    juce::StringArray times, labels, colours;
    for (const auto& marker : list)
    {
        times.add (floatToText (startOf (marker)));
        labels.add (marker.getProperty (IDs::markerText).toString());
        colours.add (colourToText (colourOf (marker.getProperty (IDs::markerColor))));
    }

    if (level == m_hierarchy.getNumChildren())
    {
        const int count = m_hierarchy.getNumChildren();
        juce::ValueTree newLevel (IDs::Level);
        // An appended level repeats the Id of the last one, or gets 3 if it is the first.
        newLevel.setProperty (IDs::Id, count > 0 ? m_hierarchy.getChild (count - 1).getProperty (IDs::Id) : juce::var (3), nullptr);
        m_hierarchy.appendChild (newLevel, nullptr);
    }
    auto levelTree = m_hierarchy.getChild (level);
    levelTree.setProperty (IDs::Times, times.joinIntoString (","), nullptr);
    levelTree.setProperty (IDs::Labels, labels.isEmpty() ? juce::String() : joinLabels (labels), nullptr);
    levelTree.setProperty (IDs::Colors, colours.joinIntoString (","), nullptr);
}

void SectionsDataModel::setMainLevel (int level, juce::UndoManager* undoManager)
{
    if (level == m_mainIndex.get())
        return;

    if (m_mainIndex.get() != -1)
    {
        // Edits made in the current list are saved before anything is built, so the copy made for
        // the sub list just below contains them.
        storeHierarchyLevel (m_mainIndex.get(), m_mainList);
        if (m_mainIndex.get() == m_subIndex.get())
        {
            // The lists were one tree and are about to part. The sub list stays on the old level
            // and needs a tree of its own.
            juce::ValueTree fresh (IDs::SubSectionTimings);
            if (buildSectionsFromHierarchy (m_subIndex.get(), fresh))
                setSubSectionTimings (fresh, undoManager);
        }
    }

    // Two indexes of -1 do not mean a shared level, so -1 always takes the building branch.
    if (level == -1 || level != m_subIndex.get())
    {
        juce::ValueTree fresh (IDs::SectionTimings);
        if (buildSectionsFromHierarchy (level, fresh))
        {
            // Index and list change only after a successful build; an unreadable level leaves both
            // as they were. The bar counts are written before the install, so listeners see them
            // at once.
            m_mainIndex = level;
            updateNumBars (fresh);
            setSectionTimings (fresh, undoManager);
        }
    }
    else
    {
        // Main joins the sub list's level, so both members now hold the same tree. Its markers are
        // counted here because the property callback skips lists of the sub type.
        m_mainIndex = level;
        updateNumBars (m_subList);
        setSectionTimings (m_subList, nullptr);
    }
}

void SectionsDataModel::setSubLevel (int level, juce::UndoManager* undoManager)
{
    if (level == m_subIndex.get())
        return;

    // A shared list is not stored here; it remains the main list, and setMainLevel saves it when
    // main leaves the level.
    if (m_subIndex.get() != -1 && m_subIndex.get() != m_mainIndex.get())
        storeHierarchyLevel (m_subIndex.get(), m_subList);

    if (level == m_mainIndex.get())
    {
        m_subIndex = level;
        // The main list also becomes the sub list, so an edit through either one shows in both.
        setSubSectionTimings (m_mainList, nullptr);
        return;
    }

    juce::ValueTree fresh (IDs::SubSectionTimings);
    if (buildSectionsFromHierarchy (level, fresh))
    {
        m_subIndex = level;
        setSubSectionTimings (fresh, undoManager);
    }
    // If the lists were shared until now, installing the fresh sub list has removed the main list
    // from the tree, so it is put back at the front.
    if (m_mainList.isValid() && m_mainList.getParent() != m_sections)
        m_sections.addChild (m_mainList, 0, undoManager);
}
