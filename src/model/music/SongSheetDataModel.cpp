/*
 * Turns a song's beat, tonal, time-signature, section and text trees into flat rows of bars,
 * sections and text markers. Tree callbacks and a new audio length only start a short timer, and
 * its callback, refresh(), rebuilds the rows in one pass. That pass has a fixed order: bar times
 * come first, because time signatures, chords and sections are all placed by them. Edits to
 * collapse state and zoom go the other way, from the row or field into a tree and then to the
 * listeners.
 */
#include "music/SongSheetDataModel.h"
#include "music/ChordNames.h"
#include "core/Identifiers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
    // Beat cells of a bar by numerator (1 to 16; larger numerators use 16's).
    constexpr int beatCellTable[16] = { 1, 1, 1, 2, 2, 2, 2, 4, 4, 5, 5, 4, 7, 7, 5, 4 };

    // The clamp keeps the index within the table, so 0 counts as 1 and 20 as 16. A numerator of 6
    // gives 2 cells, 12 gives 4.
    int beatCellsFor (int numerator)
    {
        return beatCellTable[std::clamp (numerator, 1, 16) - 1];
    }

    // Every hexadecimal digit counts, anything else is skipped; the last
    // eight digits give the ARGB value.
    int colourFromText (const juce::String& text)
    {
        // Unsigned, so digits beyond eight shift out at the top without signed overflow. "#ff8800"
        // becomes 0x00ff8800, and a text with no hex digit gives 0.
        uint32_t value = 0;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);
            if (digit >= 0)
                value = (value << 4) | (uint32_t) digit;
        }
        return (int) value;
    }

    // The leading integer of a text, or nothing when it has none or it does
    // not fit a time-signature field.
    std::optional<int> leadingField (const juce::String& text)
    {
        const auto t = text.trimStart();
        if (t.isEmpty() || ! juce::CharacterFunctions::isDigit (t[0]))
            return std::nullopt;
        // Four digits at most keep the conversion from overflowing while still exceeding the
        // limit: "12345" is read as 1234 and rejected. The limit of 255 is what the bar's uint8_t
        // fields can hold.
        const auto v = t.initialSectionContainingOnly ("0123456789").substring (0, 4).getIntValue();
        if (v < 1 || v > 255)
            return std::nullopt;
        return v;
    }
}

SongSheetDataModel::SongSheetDataModel (Neighbours& neighbours)
    : m_refreshTimer ([this] { refresh(); }), m_neighbours (neighbours)
{
}

SongSheetDataModel::~SongSheetDataModel()
{
    // The timer callback uses this object, so it is stopped before anything else is torn down.
    m_refreshTimer.stopTimer();
    for (auto* t : { &sectionsTree, &timeSigsTree, &tonalTree, &textTree2, &textTree1, &beatsTree })
        t->removeListener (this);
}

// Takes the member by reference because JUCE ties a listener to the ValueTree object it was added
// to, not to the shared data behind it. Registering on a temporary copy would be lost with the
// copy. Changes in nested children are reported too, so watching the root is enough.
void SongSheetDataModel::watch (juce::ValueTree& member, juce::ValueTree newTree)
{
    member.removeListener (this);
    member = newTree;
    member.addListener (this);
}

void SongSheetDataModel::setSongTrees (juce::ValueTree beats, juce::ValueTree tonal, juce::ValueTree timeSigs,
                                       juce::ValueTree sectionsRoot, juce::ValueTree text1, juce::ValueTree text2)
{
    watch (beatsTree, beats);
    watch (tonalTree, tonal);
    watch (timeSigsTree, timeSigs);
    watch (sectionsTree, sectionsRoot);
    watch (textTree1, text1);
    watch (textTree2, text2);
    scheduleRefresh();
}

void SongSheetDataModel::audioLengthChanged (double seconds)
{
    if (seconds != songLength)
    {
        songLength = seconds;
        scheduleRefresh();
    }
}

void SongSheetDataModel::scheduleRefresh()
{
    // A running timer is not restarted, so a steady stream of changes cannot keep postponing the
    // rebuild. A burst within 33 ms ends in one refresh.
    if (! m_refreshTimer.isTimerRunning())
        m_refreshTimer.startTimer (33);
}

void SongSheetDataModel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The rebuild reads neither of these two properties, so changing them costs nothing here.
    if (property != IDs::addedBar && property != IDs::Snapping)
        scheduleRefresh();
}

void SongSheetDataModel::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    scheduleRefresh();
    // Listeners hear of the child at once, while the rows still show the state before the change;
    // the rebuilt rows are announced later by songSheetRebuilt.
    listeners.call ([&] (Listener& l) { l.songTreeChildChanged (*this, child, true); });
}

void SongSheetDataModel::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    scheduleRefresh();
    listeners.call ([&] (Listener& l) { l.songTreeChildChanged (*this, child, false); });
}

void SongSheetDataModel::valueTreeChildOrderChanged (juce::ValueTree&, int, int)
{
    scheduleRefresh();
}

juce::ValueTree SongSheetDataModel::sectionList() const
{
    // A main list that exists wins even when it is empty; the sub-sections serve only when there
    // is none. Row indices refer to this list, so reading and writing back must both go through
    // here.
    const auto main = sectionsTree.getChildWithName (IDs::SectionTimings);
    return main.isValid() ? main : sectionsTree.getChildWithName (IDs::SubSectionTimings);
}

// Finds the bar a time belongs to, or -1 without bars. With bars at 0, 2 and 4 s, 1.5 gives bar 0,
// but 1.97 gives bar 1, since a time within 50 ms of a bar line counts as on it.
int SongSheetDataModel::barIndexAt (double x) const
{
    const int n = (int) bars.size();
    if (n == 0)
        return -1;
    const double c = std::min (x, songLength);
    auto near = [] (double a, double b, double tolerance) { return std::abs (a - b) <= tolerance; };

    int r = n - 1;
    for (int i = 0; i < n; ++i)
    {
        if (bars[(size_t) i].time >= c || near (bars[(size_t) i].time, c, 0.001))
        {
            // A time within 1 ms of the found line takes that bar, otherwise the one before it. A
            // time ahead of the first line stays at bar 0.
            r = (i > 0 && ! near (bars[(size_t) i].time, c, 0.001)) ? i - 1 : i;
            break;
        }
    }
    if (near (bars[(size_t) r].time, x, 0.05))
        return r;
    if (r + 1 < n && near (bars[(size_t) r + 1].time, x, 0.05))
        return r + 1;
    if (r >= 1 && near (bars[(size_t) r - 1].time, x, 0.05))
        return r - 1;
    return r;
}

void SongSheetDataModel::refresh()
{
    // Makes the repeating timer fire once per request. Stopping it first lets a change made by a
    // listener during this call schedule another rebuild.
    m_refreshTimer.stopTimer();

    avgBpm = (float) (double) beatsTree.getProperty (IDs::AvgBpm, 100.0);
    key = tonalTree.getProperty (IDs::Key, "C").toString();

    // Bars.
    const auto barLines = beatsTree.getChildWithName (IDs::BeatTimings);
    bars.resize ((size_t) barLines.getNumChildren());
    for (size_t i = 0; i < bars.size(); ++i)
    {
        const auto line = barLines.getChild ((int) i);
        // Starts from a fresh bar, since chords are appended below and would otherwise pile up
        // from one rebuild to the next.
        bars[i] = SongSheetBar();
        bars[i].bar = (int) line.getProperty (IDs::bar, 0);
        bars[i].time = (double) line.getProperty (IDs::time, 0.0);
    }
    if (! bars.empty())
    {
        // The last bar line closes the song, so it is moved to the audio's end. This must precede
        // the barIndexAt calls, which search these times.
        bars.back().time = songLength;
        bars.back().kind = 3;
    }

    if (! bars.empty())
    {
        // Time signatures: each marker rules from its bar up to the next marker's.
        const int n = timeSigsTree.getNumChildren();
        // Entry j is the first bar of marker j, and the extra last entry is the closing line,
        // which gets no signature. The first marker rules from bar 0 whatever its own start time.
        std::vector<int> from ((size_t) n + 1, 0);
        for (int j = 1; j < n; ++j)
            from[(size_t) j] = barIndexAt ((double) timeSigsTree.getChild (j).getProperty (IDs::startTime, 0.0));
        from[(size_t) n] = (int) bars.size() - 1;

        for (int j = 0; j < n; ++j)
        {
            const auto text = timeSigsTree.getChild (j)[IDs::markerText].toString();
            int numerator = 4, denominator = 4;
            if (text.containsChar ('/') && text.fromFirstOccurrenceOf ("/", false, false).isNotEmpty())
            {
                const auto num = leadingField (text.upToFirstOccurrenceOf ("/", false, false));
                const auto den = leadingField (text.fromFirstOccurrenceOf ("/", false, false));
                // A text that is not two numbers keeps the common time.
                if (num && den)
                {
                    numerator = *num;
                    denominator = *den;
                }
            }
            // Over 2 or 4 each beat has its own cell, so 3/4 has 3. Sixteenths are halved first:
            // 12/16 looks up 6 and gets 2 cells, the same as 6/8.
            int cells = numerator;
            if (denominator == 16)
                cells = beatCellsFor (std::max (numerator / 2, 1));
            else if (denominator != 2 && denominator != 4)
                cells = beatCellsFor (numerator);

            for (int b = std::max (from[(size_t) j], 0); b < from[(size_t) j + 1] && b < (int) bars.size(); ++b)
            {
                bars[(size_t) b].numerator = (uint8_t) numerator;
                bars[(size_t) b].denominator = (uint8_t) denominator;
                bars[(size_t) b].beatCells = cells;
            }
        }

        // Chords per bar; with spanning, the chord sounding at a bar line is listed in both bars.
        const int transpose = m_neighbours.chordTranspose();
        const auto chords = tonalTree.getChildWithName (IDs::Chords);
        const int numChords = chords.getNumChildren();
        hasChords = numChords > 0;
        // Index of the next chord, kept from bar to bar, so the walk relies on chords being in
        // time order.
        int w = 0;
        for (size_t i = 0; i + 1 < bars.size(); ++i)
        {
            const double s = bars[i].time, e = bars[i + 1].time;
            while (w < numChords)
            {
                const auto chord = chords.getChild (w);
                const double start = chord.getProperty (IDs::startTime, 0.0);
                const double end = chord.getProperty (IDs::endTime, 0.0);
                // The 50 ms margins stop a chord that slightly overlaps a bar line from being
                // listed in the wrong bar: one ending just after the line is skipped here, one
                // starting just before the next line is left to the next bar.
                if (end <= s + 0.05)
                {
                    ++w;
                    continue;
                }
                if (start > e - 0.05)
                    break;
                const auto label = chord.getProperty (IDs::markerText, "N").toString();
                // The start is raised to the bar's own start for a chord that began earlier. Only
                // the row's label is transposed, the tree keeps its text.
                bars[i].chords.push_back ({ juce::String (transposeChordLabel (label.toStdString(), transpose)),
                                            std::max (s, start), colourFromText (chord[IDs::markerColor].toString()) });
                ++w;
            }
            // Steps back so the next bar looks at the last chord again. With bars at 0, 2 and 4 s,
            // a chord from 0 to 3 is listed at 0 and again at 2; one that ended at 2 is skipped by
            // the end test.
            if (spanChordsAcrossBars && w > 0)
                --w;
        }

        // Sections.
        const auto list = sectionList();
        sections.resize ((size_t) list.getNumChildren());
        for (size_t i = 0; i < sections.size(); ++i)
        {
            const auto m = list.getChild ((int) i);
            auto& row = sections[i];
            row.index = (int) i;
            row.label = m[IDs::markerText].toString();
            row.startTime = m.getProperty (IDs::startTime, 0.0);
            row.endTime = m.getProperty (IDs::endTime, 0.0);
            row.startBar = barIndexAt (row.startTime);
            row.endBar = barIndexAt (row.endTime);
            row.colour = colourFromText (m[IDs::markerColor].toString());
            row.collapsed = m.getProperty (IDs::collapsed, false);
            // The bar before the end line is the section's last: an endBar of 4 marks bar 3. The
            // max keeps the index at 0 when a section ends on the first line.
            bars[(size_t) (std::max (row.endBar, 1) - 1)].kind = 2;
        }
        // Runs after the loop so that the final section's 3 replaces the 2 just set there.
        if (! sections.empty())
            bars[(size_t) (std::max (sections.back().endBar, 1) - 1)].kind = 3;

        // Text markers.
        for (auto [tree, rows] : { std::pair { &textTree1, &textRows1 }, std::pair { &textTree2, &textRows2 } })
        {
            rows->clear();
            for (const auto& m : *tree)
                rows->push_back ({ m[IDs::markerText].toString(), (double) m.getProperty (IDs::startTime, 0.0),
                                   colourFromText (m[IDs::markerColor].toString()) });
        }
    }

    listeners.call ([this] (Listener& l) { l.songSheetRebuilt (*this); });
}

void SongSheetDataModel::setSectionCollapsed (int index, bool collapsed)
{
    if (index < 0 || index >= (int) sections.size() || sections[(size_t) index].collapsed == collapsed)
        return;
    // The row is updated before the tree so listeners see the new state immediately. The property
    // write also schedules a rebuild, which reads the same value back. It bypasses undo.
    sections[(size_t) index].collapsed = collapsed;
    auto marker = sectionList().getChild (index);
    marker.setProperty (IDs::collapsed, collapsed, nullptr);
    listeners.call ([this] (Listener& l) { l.sectionCollapseChanged (*this); });
}

void SongSheetDataModel::expandAllSections()
{
    for (int i = 0; i < (int) sections.size(); ++i)
        setSectionCollapsed (i, false);
    // Also done when no row was collapsed. The check is needed because JUCE asserts when a
    // property is set on an invalid tree.
    if (sectionsTree.isValid())
        sectionsTree.setProperty (IDs::RestoreCollapsed, -1, nullptr);
}

void SongSheetDataModel::collapseAllSections()
{
    for (int i = 0; i < (int) sections.size(); ++i)
        setSectionCollapsed (i, true);
}

void SongSheetDataModel::setZoomLevel (int percent)
{
    // Clamped before the comparison, so asking for 500 when already at 200 changes nothing and
    // notifies no one.
    percent = std::clamp (percent, 10, 200);
    if (percent == zoomLevel)
        return;
    zoomLevel = percent;
    // Without a valid settings tree the zoom still applies and is announced, but is not stored.
    if (auto settings = m_neighbours.songSheetSettings(); settings.isValid())
        settings.setProperty (IDs::ZoomLevel, percent, nullptr);
    listeners.call ([this] (Listener& l) { l.zoomChanged (*this); });
}
