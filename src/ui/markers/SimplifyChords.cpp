/*
 * Reduces chord labels to a level of detail and merges neighbours that become equal. A label is
 * split into its parts, its quality is mapped through a table, and the parts are joined again. For
 * a track, the labels are first simplified in a snapshot, then gathered into runs of equal
 * neighbours, and only then written back: the first marker of a run takes the label and the others
 * are removed. Level 0 keeps major and minor, 1 triads, 2 sevenths and 3 everything; the level and
 * the bass switch come from the host's settings.
 */
#include "markers/SimplifyChords.h"

#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "markers/ChordLabelParts.h"
#include "music/ChordNames.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"

#include <cmath>
#include <iostream>
#include <map>

namespace
{
    // Everything without a minor third folds to major, written as an empty quality; "dim" folds to
    // minor.
    const std::map<std::string, std::string>& majorMinorQualities()
    {
        static const std::map<std::string, std::string> table { { "", "" },    { "1", "" },    { "5", "" },
                                                                { "maj", "" },  { "min", "m" }, { "aug", "" },
                                                                { "dim", "m" }, { "sus2", "" }, { "sus4", "" } };
        return table;
    }

    const std::map<std::string, std::string>& triadQualities()
    {
        static const std::map<std::string, std::string> table { { "", "" },       { "1", "" },       { "5", "" },
                                                                { "maj", "" },    { "min", "m" },    { "aug", "aug" },
                                                                { "dim", "dim" }, { "sus2", "sus2" }, { "sus4", "sus4" } };
        return table;
    }

    // Higher stacks fall back to their seventh, such as "13" to "7" and "maj9" to "maj7". A form
    // not listed here leaves the bare triad.
    const std::map<std::string, std::string>& seventhExtensions()
    {
        static const std::map<std::string, std::string> table { { "6", "6" },       { "7", "7" },       { "9", "7" },
                                                                { "11", "7" },      { "13", "7" },      { "7b5", "7b5" },
                                                                { "maj7", "maj7" }, { "maj9", "maj7" }, { "maj11", "maj7" },
                                                                { "maj13", "maj7" }, { "69", "69" },    { "alt7", "alt7" } };
        return table;
    }

    // Index, start and label are copied before any marker is changed, so the merging compares a
    // fixed snapshot.
    struct Entry
    {
        GenericMarker* marker;
        int index;          // place on the track
        float start;
        juce::String label;
    };

    struct Run
    {
        float start;
        juce::String label;
    };
}

// Tells whether an extension lies in the second octave above the root. Accidentals count only
// before the number: "b9" gives a shift of -1 and degree 9, looked up at index 8. Text without a
// number, or with a degree outside 1 to 14, gives false.
bool isExtensionBeyondOctave (const std::string& item)
{
    int count = 0;
    size_t i = 0;
    for (; i < item.size() && (item[i] < '0' || item[i] > '9'); ++i)
        count += item[i] == '#' ? 1 : item[i] == 'b' ? -1 : 0;
    if (i == item.size())
        return false;
    int d = 0;
    // The cap keeps a long digit string from overflowing; 1000 is still far outside the range
    // accepted below.
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i)
        d = std::min (d * 10 + (item[i] - '0'), 1000);
    if (d < 1 || d > 14)
        return false;
    int s = degreeSemitones[(size_t) d - 1] + count;
    // A flat can push a low degree below zero; -1 wraps to 11 and stays within the first octave.
    if (s < 0)
        s += 12;
    return s % 24 > 11;
}

juce::String simplifyChordLabel (const juce::String& label, int level, bool showBass)
{
    const int L = juce::jlimit (0, 3, level);
    // Nothing is to be removed here, so the label keeps its exact spelling instead of being taken
    // apart and rebuilt.
    if (L == 3 && showBass)
        return label;

    std::string root, quality, modifier, bass;
    std::vector<std::string> extensions;
    parseChordLabel (label.toStdString(), root, quality, modifier, bass, &extensions);
    extractAlteredExtension (quality, extensions);
    std::string base, form;
    splitChordExtension (quality, base, form);
    if (! showBass)
        bass.clear();

    if (L == 3)
        return juce::String (composeChordLabel (root, quality, modifier, bass, extensions));

    const auto& table = L == 0 ? majorMinorQualities() : triadQualities();
    const auto found = table.find (base);
    // An unknown quality leaves the whole label as it was, including a bass that was to be hidden.
    if (found == table.end())
    {
        std::cout << "ERROR: Invalid chord quality in SimplifyChords: " << quality << std::endl;
        return label;
    }
    auto q = found->second;
    // Sevenths start from the triad table and add the reduced form: base "min" with form "9" joins
    // "m" and "7". Extensions within the first octave survive here, while the lower levels drop
    // them all.
    if (L == 2)
    {
        const auto seventh = seventhExtensions().find (form);
        q = joinChordQuality (q, seventh != seventhExtensions().end() ? seventh->second : std::string());
        extensions.erase (std::remove_if (extensions.begin(), extensions.end(), isExtensionBeyondOctave), extensions.end());
    }
    else
        extensions.clear();
    return juce::String (composeChordLabel (root, q, modifier, bass, extensions));
}

void SimplifyChords (MarkerTrack* track, bool undoable, bool allMarkers)
{
    if (track == nullptr)
        return;
    auto* um = track->getUndoManager();
    if (undoable && um != nullptr)
        um->beginNewTransaction ("simplify chords");

    std::vector<GenericMarker*> selection = track->getSelectedMarkers();
    // Decided before the selection is widened below. Only an empty or complete selection is
    // cleared at the end; a partial one is not.
    const bool clearAfter = selection.empty() || (int) selection.size() == track->getNumMarkers();
    if (selection.empty() || allMarkers)
    {
        selection.clear();
        for (int i = 0; i < track->getNumMarkers(); ++i)
        {
            auto* m = track->getMarker (i);
            m->selected = true;
            m->markerChanged();
            selection.push_back (m);
        }
    }

    const auto settings = track->getHost().settingsTree();
    const int g = (int) settings.getProperty (IDs::SimplifyChords, SettingsDefaults::SimplifyChords);
    const bool b = (bool) settings.getProperty (IDs::SimplifyChordsShowBass, SettingsDefaults::SimplifyChordsShowBass);

    std::vector<Entry> entries;
    for (auto* m : selection)
        entries.push_back ({ m, track->indexOfMarker (m), m->startTime.get(), m->markerText.get() });

    std::vector<Run> runs;
    // With every level of detail and the bass kept, each marker forms its own run, so equal
    // neighbours are not merged.
    if (! (g > 2 && b))
    {
        for (auto& e : entries)
            e.label = simplifyChordLabel (e.label, g, b);
        // A run holds only markers that lie side by side on the track, so an
        // unselected chord between two equal ones is never swallowed.
        for (size_t i = 0; i < entries.size(); ++i)
            if (i == 0 || entries[i].label != entries[i - 1].label || entries[i].index != entries[i - 1].index + 1)
                runs.push_back ({ entries[i].start, entries[i].label });
    }
    else
        for (const auto& e : entries)
            runs.push_back ({ e.start, e.label });

    // Walks entries and runs together, matching by start time, which works because the runs were
    // made in entry order. Labels C, C, G at 0, 2 and 4 give runs at 0 and 4: the first marker
    // takes C, the one at 2 is set aside since the next run starts at 4, and the last takes G.
    std::vector<GenericMarker*> setAside;
    size_t j = 0;
    for (const auto& e : entries)
    {
        if (j < runs.size() && std::abs (e.start - runs[j].start) <= 1e-5f)
        {
            e.marker->setText (runs[j].label, um);
            ++j;
        }
        else
            setAside.push_back (e.marker);
    }
    // Removal waits until every label is written, so no marker goes while the entries are still
    // being walked.
    for (auto* m : setAside)
        track->removeMarker (m);

    track->requestMarkerLayout (true, true);
    if (clearAfter && (track->getCurrentMarker() != nullptr || ! track->getSelectedMarkers().empty()))
        track->clearSelection();
    // Closes the undo step, so the next edit is not undone together with the simplification.
    if (undoable && um != nullptr)
        um->beginNewTransaction();
    track->repaint();
}
