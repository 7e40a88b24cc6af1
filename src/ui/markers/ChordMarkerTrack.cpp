/*
 * Keeps a row of chord markers in step with the song's key, transposition and notation, and aligns
 * their starts to beats and bar lines. The chords model calls the listener methods, which pass
 * each change on to the markers; these reformat their own text, and the track asks for a new
 * layout. alignChords runs its steps in a fixed order, each building on the starts the last one
 * left: pick the markers, snap them to beats, pull some onto bar lines, merge those left without
 * time, close the gaps.
 */
#include "markers/ChordMarkerTrack.h"

#include "document/MarkerLabelSets.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "document/AppSettings.h"
#include "look/AppLookAndFeel.h"
#include "markers/ChordLabelEditor.h"
#include "markers/ChordMarker.h"
#include "markers/MarkerEditControl.h"
#include "markers/SectionMarkerTrack.h"
#include "markers/SimplifyChords.h"
#include "music/BeatsDataModel.h"
#include "music/ChordNames.h"
#include "music/PianoBarDataModel.h"
#include "views/MarkerTrackHost.h"
#include "views/WaveformViewHost.h"
#include "views/WorkAreaHost.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Every chord track ever built takes the next number; the chord job reports into "Chord 1" by default.
    int s_chordTrackCount = 1;

    // In seconds: a bar entry this little after a time still counts as being at that time, so a
    // rounding error does not put a chord into the bar before.
    constexpr double sameTime = 1e-5;

    ChordMarker* asChord (GenericMarker* m) { return dynamic_cast<ChordMarker*> (m); }

    // Look-ups over the bar list (entries in time order).
    struct BarList
    {
        const BeatTimings& v;

        bool empty() const { return v.empty(); }

        // The bar line at or before t (index), the first entry when none.
        int barLineAtOrBefore (double t) const
        {
            if (v.empty())
                return -1;
            // Counts the entries up to t, takes the last of them and walks back to a beat 1. With
            // beats at 0, 0.5, 1 and 1.5 and a bar line at 2, t = 1.2 stops at i = 3, steps to
            // entry 2 and ends at 0. Entry 0 comes back even if its beat is not 1.
            int i = 0;
            while (i < (int) v.size() && (double) v[(size_t) i].time - t < sameTime)
                ++i;
            i = juce::jmax (0, i - 1);
            while (i > 0 && v[(size_t) i].beat != 1)
                --i;
            return i;
        }

        // The first later entry of another bar number, or the last entry.
        int nextBar (int i) const
        {
            // For the last entry i itself comes back, which callers test to learn that nothing
            // follows. Elsewhere in the last bar the result need not be a bar line.
            for (int j = i + 1; j < (int) v.size(); ++j)
                if (v[(size_t) j].bar != v[(size_t) i].bar)
                    return j;
            return (int) v.size() - 1;
        }

        // A tie goes to the later line: with lines at 0 and 2, t = 1.0 gives the one at 2.
        int nearestBarLine (double t) const
        {
            const int b0 = barLineAtOrBefore (t);
            const int b1 = nextBar (b0);
            if (b1 == b0 || t - v[(size_t) b0].time < v[(size_t) b1].time - t)
                return b0;
            return b1;
        }
    };

    // One marker on its way through alignChords. origStart keeps the start from before the passes,
    // so the bar-line pass can tell which way the beat pass moved the chord. bar and beat stay -1
    // when nothing was snapped; beat counts from 0.
    struct WorkEntry
    {
        GenericMarker* marker;
        double newStart, origStart;
        int bar = -1, beat = -1;
        bool onBarLine = false;
    };

    // Shorter than this a chord has no time of its own.
    constexpr double collapsed = 0.001;

    void mergeCollapsedChords (MarkerTrack& track, const std::vector<WorkEntry>& work)
    {
        // A chord the passes put on or before an earlier one's start keeps no
        // time of its own: it merges into its neighbour. One pulled onto a bar
        // line keeps its place there, and the chords it passed give way.
        const auto startOf = [] (const juce::ValueTree& t) { return (double) t.getProperty (IDs::startTime, 0.0); };
        const auto anchored = [&work] (const GenericMarker* m)
        {
            return std::any_of (work.begin(), work.end(), [m] (const WorkEntry& w) { return w.marker == m && w.onBarLine; });
        };
        std::vector<std::pair<juce::ValueTree, bool>> kept;
        std::vector<juce::ValueTree> merged;
        for (int i = 0; i < track.getNumMarkers(); ++i)
        {
            auto* m = track.getMarker (i);
            const bool onBarLine = anchored (m);
            const double s = startOf (m->state);
            // With chords kept at 1.5 and 2.5 and this one on a bar line at 2.0, 2.5 lies after
            // 2.0 - 0.001 and is merged, while 1.5 stays. A kept chord that is itself on a bar
            // line stops the popping.
            if (onBarLine)
                while (! kept.empty() && ! kept.back().second && startOf (kept.back().first) > s - collapsed)
                {
                    merged.push_back (kept.back().first);
                    kept.pop_back();
                }
            if (kept.empty() || s >= startOf (kept.back().first) + collapsed)
                kept.push_back ({ m->state, onBarLine });
            else
                merged.push_back (m->state);
        }
        // Removal waits until the walk over the markers is done, since it shifts their indexes;
        // each marker is found again by its tree.
        for (const auto& tree : merged)
            for (int i = 0; i < track.getNumMarkers(); ++i)
                if (auto* m = track.getMarker (i); m->state == tree)
                {
                    track.removeMarker (m);
                    break;
                }
    }
}

ChordMarkerTrack::ChordMarkerTrack (MarkerTrackHost& host, const juce::ValueTree& chordsTree, const juce::String& typeName,
                                    const Timeline& timeline, MarkerFactory factory, const juce::String& labelSetName)
    : MarkerTrack (host, chordsTree, typeName, timeline, std::move (factory), AppLookAndFeel::chordTrackColourBase, "Chord",
                   true, "Chord " + std::to_string (s_chordTrackCount++), "Analyzing Chords:"),
      m_chords (host.models().Get<ChordsDataModel> ("Chords"))
{
    m_kind = Kind::chord;
    m_defaultChordColour = getLookAndFeel().findColour (0x2310014);
    setOwnSnapType (alignResolution);

    // Key, transposition and notation are set before the track registers as a listener below, so
    // the first callback finds them in place. A negative key index becomes 0.
    m_keyIndex = juce::jmax (0, ChordsDataModel::keyNameToIndex (m_chords.key.get()));
    m_transpose = displayTranspose();
    chordNotationFormatChanged (m_chords.chordNotationFormat.get());

    juce::ignoreUnused (labelSetName);  // every chord track shares the chord label set
    if (auto* sets = host.labelSets())
        setLabelSet (sets->chordLabelSet);

    playChord = [this] (const juce::String& label, int transpose)
    {
        m_host.models().Get<PianoBarDataModel> ("PianoBar").playChord (label, transpose, true);
    };

    m_chords.listeners.add (this);
}

ChordMarkerTrack::~ChordMarkerTrack()
{
    m_chords.listeners.remove (this);
}

int ChordMarkerTrack::displayTranspose() const
{
    return m_chords.getTranspose();
}

bool ChordMarkerTrack::clickPlaysChords() const
{
    return (bool) m_host.settingsTree().getProperty (SettingsKeys::ClickPlaysChords, SettingsDefaults::ClickPlaysChords);
}

//==============================================================================
void ChordMarkerTrack::mouseDown (const juce::MouseEvent& e)
{
    MarkerTrack::mouseDown (e);
    if (! clickPlaysChords() || ! e.mods.isLeftButtonDown() || e.mods.isAnyModifierKeyDown())
        return;
    // Read after the base class has handled the press, so this is the selection the click left.
    // Several selected chords play nothing.
    const auto& selection = getSelectedMarkers();
    if (selection.size() == 1 && playChord)
        playChord (selection.front()->markerText.get(), m_transpose);
}

void ChordMarkerTrack::mouseUp (const juce::MouseEvent& e)
{
    MarkerTrack::mouseUp (e);
    // On a mouse-up the modifiers still hold the button being let go, so the left-button test
    // works here too. The release is sent even when the press played nothing.
    if (clickPlaysChords() && e.mods.isLeftButtonDown() && ! e.mods.isAnyModifierKeyDown() && playChord)
        playChord ({}, m_transpose);
}

juce::Font ChordMarkerTrack::getMarkerFont (int height) const
{
    // ChordMarker::paintText passes a line height and gets chord type 2.5 times as high, cut to
    // whole pixels: 20 gives 50. Without the chord typeface the base class font serves.
    if (auto* lnf = dynamic_cast<AppLookAndFeel*> (&getLookAndFeel()); lnf != nullptr && lnf->chordTypeface != nullptr)
        return juce::Font (lnf->chordTypeface).withHeight ((float) std::trunc (2.5 * height));
    return MarkerTrack::getMarkerFont (height);
}

//==============================================================================
void ChordMarkerTrack::refreshAllMarkers (bool notationToo)
{
    const int format = m_chords.chordNotationFormat.get();
    for (auto* m : objects)
        if (auto* chord = asChord (m))
        {
            // Set before updateDisplayText, which formats with the marker's own m_transpose and
            // m_notation and takes only the key from the track.
            chord->m_transpose = m_transpose;
            chord->updateDisplayText (m_keyIndex);
            if (notationToo)
            {
                chord->m_notation = format;
                chord->updateDisplayText (m_keyIndex);
            }
        }
    requestMarkerLayout (true, true);
    repaint();
}

void ChordMarkerTrack::setMarkerParentTree (const juce::ValueTree& markerParent, juce::UndoManager* undoManager)
{
    MarkerTrack::setMarkerParentTree (markerParent, undoManager);
    // The first marker decides for the whole row: if it is plain white, every marker gets the
    // default colour. The null undo manager keeps this out of the undo history.
    if (! objects.isEmpty() && objects[0]->markerColor.get().getARGB() == 0xffffffff)
        for (auto* m : objects)
            m->state.setProperty (IDs::markerColor, MarkerLabelSet::colourToText (m_defaultChordColour), nullptr);
    refreshAllMarkers (true);
}

GenericMarker* ChordMarkerTrack::createMarkerFromPrototype (const GenericMarker& prototype)
{
    return new ChordMarker (prototype);
}

void ChordMarkerTrack::newObjectAdded (GenericMarker* marker)
{
    if (auto* chord = asChord (marker))
    {
        // A marker built from a tree starts with transposition 0 and notation 0, so its text is
        // formatted again before the base class takes it in.
        chord->m_notation = m_chords.chordNotationFormat.get();
        chord->updateDisplayText (m_keyIndex);
        chord->m_transpose = m_transpose;
        chord->updateDisplayText (m_keyIndex);
    }
    MarkerTrack::newObjectAdded (marker);
}

bool ChordMarkerTrack::customiseEditControl (MarkerEditControl* control)
{
    if (control != nullptr)
        if (auto* editor = dynamic_cast<ChordLabelEditor*> (control->getLabelEditor()))
            editor->useChordCaption (getMarkerFont (20));
    return true;
}

MarkerEditControl* ChordMarkerTrack::CreateMarkerEditor (MarkerTrack* track)
{
    auto* target = track != nullptr ? track : this;
    return new MarkerEditControl (*target, 1, true, false, true, target->getLabelSet(),
                                  new ChordLabelEditor (*target, target->getLabelSet()));
}

void ChordMarkerTrack::applyLabel (const juce::String&, const juce::String& colour, juce::ValueTree& marker)
{
    // A chord keeps its chord: a label-set name only lends its colour.
    marker.setProperty (IDs::markerColor, colour, m_undoManager);
}

void ChordMarkerTrack::initialiseNewMarker (juce::ValueTree& marker, float)
{
    initialiseNewMarkerWithText (marker, "C");
}

void ChordMarkerTrack::handleContextMenuResult (int itemId)
{
    // The menu acts on the place where the mouse went down. A section is only found through
    // sections, so in the cases below a non-null section means that sections is valid too.
    const double t = xToTime (m_mouseDownPos.x);
    auto* sections = dynamic_cast<SectionMarkerTrack*> (m_host.siblingTrack (MarkerTrackHost::Sibling::section));
    auto* section = sections != nullptr ? sections->sectionAt (t) : nullptr;
    switch (itemId)
    {
        case addChordId:
            addMarker (-1, -1, nullptr, (float) t);
            return;
        case copyChordsInSectionId:
            if (auto* chords = m_host.siblingTrack (MarkerTrackHost::Sibling::chord); chords != nullptr && section != nullptr)
                chords->copyMarkersInRange (false, section->startTime.get(),
                                            juce::jmax (section->startTime.get(), section->endTime.get()));
            return;
        case copyChordsToAllSectionsId:
            if (section != nullptr)
                sections->copyChordsToAllNamedSections (section);
            return;
        case pasteChordsToSectionId:
            if (section != nullptr)
                sections->pasteChordsToSection (section);
            return;
        case simplifySelectedChordsId:
            SimplifyChords (this, true, false);
            return;
        case simplifyChordsOptionsId:
            if (auto* commands = m_host.commands())
                commands->invoke (juce::ApplicationCommandTarget::InvocationInfo (simplifyChordsOptionsId), true);
            return;
        default:
            MarkerTrack::handleContextMenuResult (itemId);
            return;
    }
}

//==============================================================================
void ChordMarkerTrack::transposeChanged (int pitchTranspose, int userTranspose, int, bool pitchChangesTranspose)
{
    // With a pitch of 2 and a user value of -3 the chords show -1 if pitch counts and -3 if not.
    const int t = pitchChangesTranspose ? pitchTranspose + userTranspose : userTranspose;
    if (t == m_transpose)
        return;
    m_transpose = t;
    refreshAllMarkers (false);
}

void ChordMarkerTrack::keyChanged (const juce::String&, int transpose, const juce::String& key)
{
    if (key.isEmpty() || key == "-")
        return;
    // Minor keys follow the twelve major ones: A gives 9 and Am gives 9 + 12 = 21.
    const int index = chordRootToPitchClass (key.toRawUTF8()) + (key.getLastCharacter() == 'm' ? 12 : 0);
    if (index == m_keyIndex && transpose == m_transpose)
        return;
    m_keyIndex = index;
    m_transpose = transpose;
    refreshAllMarkers (false);
}

void ChordMarkerTrack::chordNotationFormatChanged (int format)
{
    for (auto* m : objects)
        if (auto* chord = asChord (m))
        {
            chord->m_notation = format;
            chord->updateDisplayText (m_keyIndex);
        }
    requestMarkerLayout (true, true);
    repaint();
}

//==============================================================================
void ChordMarkerTrack::tidyUpTimings (int resolution, bool undoable)
{
    if (resolution == alignResolution)
        alignChords (undoable);
    else
        MarkerTrack::tidyUpTimings (resolution, undoable);
}

void ChordMarkerTrack::alignChords (bool undoable)
{
    auto& beats = getBarsModel();
    const auto barsPtr = beats.bars();
    static const BeatTimings none;
    const BarList list { barsPtr != nullptr ? *barsPtr : none };
    const double spacing = m_timeTolerance;

    const auto beatsPerBarAt = [&beats] (double time) { return beats.getTimeSignatureAt (time).numerator; };
    // How far a chord moves on when its place is taken: half a beat of the bar around t, but at
    // least spacing. A 4/4 bar from 2 to 4 s gives 2 / 4 * 0.5 = 0.25 s.
    const auto step = [&] (double t)
    {
        if (list.empty())
            return spacing;
        int b = list.barLineAtOrBefore (t);
        // The list may open in the middle of a bar; the next bar then supplies the beat length.
        if (list.v[(size_t) b].beat != 1)
            b = list.nextBar (b);
        const int n = list.nextBar (b);
        double half = 0.0;
        if (n != b)
        {
            const double a = list.v[(size_t) b].time, z = list.v[(size_t) n].time;
            int perBar = beatsPerBarAt ((a + z) * 0.5);
            if (perBar < 1)
                perBar = 4;  // a "0/4" signature would divide by zero
            half = (z - a) / perBar * 0.5;
        }
        return juce::jmax (half, spacing);
    };

    // Opens a transaction for the changes below, ended by the call near the bottom. With undoable
    // false the new starts still go through m_undoManager and join whatever transaction is open.
    if (undoable && m_undoManager != nullptr)
        m_undoManager->beginNewTransaction ("Tidy up timings");

    std::vector<GenericMarker*> s = getSelectedMarkers();
    // Decided before s grows: a selection of two or more markers, but not of all, survives the
    // alignment.
    const bool clearAfter = s.size() < 2 || (int) s.size() == objects.size();
    if (s.empty())
    {
        for (auto* m : objects)
        {
            m->selected = true;
            m->markerChanged();
            s.push_back (m);
        }
    }
    else
    {
        // Chords of the same bar ahead of the first selected one take part too, since each start
        // depends on the one before it. They are not marked as selected. Without a bar list
        // nothing ends the walk, and all earlier markers join.
        const int firstIndex = indexOfMarker (s.front());
        const int firstBar = list.barLineAtOrBefore (s.front()->startTime.get());
        std::vector<GenericMarker*> before;
        for (int i = firstIndex - 1; i >= 0; --i)
        {
            auto* m = objects[i];
            if (! list.empty() && list.barLineAtOrBefore (m->startTime.get()) != firstBar)
                break;
            before.insert (before.begin(), m);
        }
        s.insert (s.begin(), before.begin(), before.end());
    }

    std::vector<WorkEntry> work;
    for (auto* m : s)
    {
        const double start = (double) m->state.getProperty (IDs::startTime, 0.0);
        work.push_back ({ m, start, start });
    }

    // Beat pass.
    double prev = -1.0;
    for (auto& w : work)
    {
        // A chord at exactly 0 stays there and only sets the floor for the next one.
        if (w.origStart == 0.0)
        {
            prev = 0.0;
            continue;
        }
        double newStart = w.origStart;
        int bar = -1, beat = -1;
        // Without bar lines there is no beat to snap to (the bar model would answer 0 s for every chord).
        if (! list.empty())
        {
            const auto snap = beats.snapToBeatFraction (w.origStart, 1.0);
            newStart = snap.time;
            bar = snap.bar;
            beat = snap.step;
        }
        // Starts must rise by at least 0.005 s. If three chords snap to 2.0 and half a beat is
        // 0.25 s, they end at 2.0, 2.25 and 2.5. bar and beat keep the snapped position, which the
        // bar-line pass compares.
        if (! (prev <= newStart && std::abs (newStart - prev) >= 0.005))
            newStart = prev + step (newStart);
        w.marker->state.setProperty (IDs::startTime, newStart, m_undoManager);
        w.newStart = newStart;
        w.bar = bar;
        w.beat = beat;
        prev = newStart;
    }

    // Bar-line pass: the chord nearest each bar line moves onto it.
    if (! list.empty() && ! work.empty())
    {
        const int first = list.nearestBarLine (work.front().newStart);
        const int last = list.nearestBarLine (work.back().newStart);
        const int end = last == (int) list.v.size() - 1 ? last : last + 1;
        prev = -1.0;
        size_t p = 0;
        for (int e = first; e < end && p < work.size(); ++e)
        {
            const auto& E = list.v[(size_t) e];
            const int n = beatsPerBarAt (E.time);
            if (n < 1)
                continue;
            // A bar of one beat has no second beat, so index 0 serves there.
            const int b1 = n != 1 ? 1 : 0;
            // These point into work, which must not grow while they are in use. P is on the last
            // beat of the bar before E, D exactly at E, and C on beat b1 of E's bar; a later match
            // replaces an earlier one.
            WorkEntry *P = nullptr, *D = nullptr, *C = nullptr;
            while (p < work.size())
            {
                auto& w = work[p];
                if (w.bar == E.bar - 1 && w.beat == n - 1)
                    P = &w;
                else if (w.newStart == (double) E.time)
                    D = &w;
                else if (w.bar == E.bar && w.beat == b1)
                    C = &w;
                // The entry that ends this walk has been compared with E but not used up, so the
                // next E sees it again.
                if (w.bar < E.bar || (w.bar == E.bar && w.beat <= b1))
                    ++p;
                else
                    break;
            }
            // A chord already at E wins. Otherwise one moves only if the beat pass took it away
            // from E: with E at 4.0, a chord from 4.3 put on 4.5 goes back to 4.0; failing that,
            // one from 3.7 put on 3.5 goes up to 4.0.
            if (D == nullptr)
            {
                if (C != nullptr && C->newStart > C->origStart)
                    D = C;
                else if (P != nullptr && P->newStart < P->origStart)
                    D = P;
            }
            // prev advances even when no chord is found for E, so the positions handed out keep
            // rising.
            const double newStart = prev < E.time ? (double) E.time : prev + step (E.time);
            prev = newStart;
            if (D != nullptr)
            {
                D->marker->state.setProperty (IDs::startTime, newStart, m_undoManager);
                D->newStart = newStart;
                D->bar = E.bar;
                D->beat = 0;
                D->onBarLine = true;
            }
        }
    }

    // Merging comes first, so that closeGaps works on the markers that remain. work is not read
    // after this call, as its marker pointers may be stale by then.
    mergeCollapsedChords (*this, work);
    closeGaps (m_undoManager);
    requestMarkerLayout (true, true);
    if (clearAfter && (m_currentMarker != nullptr || ! getSelectedMarkers().empty()))
        clearSelection();
    if (undoable && m_undoManager != nullptr)
        m_undoManager->beginNewTransaction();
    repaint();
}
