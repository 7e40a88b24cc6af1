/*
 * Keeps a song's bar lines as a sorted list and answers questions about it: which bar and beat a
 * time falls in, the tempo, and where a time snaps to. Readers share the current list through a
 * pointer; an edit builds another list and puts it in place instead of changing the shared one.
 * The full edits then sync the time signatures, swap the BeatTimings tree for undo and saving,
 * measure the tempo again and tell the listeners. Beat times are worked out from bars and
 * signatures on demand and cached, so the cache has to be dropped before they are read after a
 * change.
 */
#include "music/BeatsDataModel.h"

#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "music/BarLineSearch.h"
#include "music/HalveOrDoubleBpmAction.h"
#include "music/RepositionSelectedBeatsAction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // In seconds: a time this close to a bar line counts as being on it.
    constexpr double timeTolerance = 1e-5;
    // The gap in seconds that a dragged bar line keeps from its neighbours.
    constexpr float minMoveDistance = 0.1f;
    // In seconds: a range edit replaces a bar line just outside its edges unless it lies at least
    // this far away.
    constexpr double rangeKeepTolerance = 0.2;
    // Bars shorter than this are never appended when a list is extended to
    // the song's end; a garbage step would otherwise add bars without end.
    constexpr float minExtensionStep = 0.001f;

    // Callers divide by the result, so it must not be 0.
    int sanitizedNumerator (int n) { return juce::jlimit (1, 64, n); }
    // Zero or less falls back to 4; larger values stop at 64.
    int sanitizedDenominator (int d) { return d < 1 ? 4 : juce::jmin (64, d); }

    // Keeps only entries with finite times that strictly increase (compared as
    // stored, in float), and at most maxBarEntries of them.
    void dropDisorderedEntries (BeatTimings& list)
    {
        BeatTimings kept;
        kept.reserve (std::min<std::size_t> (list.size(), (std::size_t) BeatsDataModel::maxBarEntries));
        for (const auto& e : list)
        {
            if (! std::isfinite (e.time))
                continue;
            // Equal times are dropped too: 1, 3, 2, 3, 4 becomes 1, 3, 4. The test is against the
            // last entry kept, not the last one seen.
            if (! kept.empty() && ! (e.time > kept.back().time))
                continue;
            if ((int) kept.size() >= BeatsDataModel::maxBarEntries)
                break;
            kept.push_back (e);
        }
        list.swap (kept);
    }

    // Same rule on a "BeatTimings" tree from a file.
    void dropDisorderedChildren (juce::ValueTree& tree)
    {
        float last = 0.0f;
        int kept = 0;
        for (int i = 0; i < tree.getNumChildren();)
        {
            auto child = tree.getChild (i);
            // A child of another type becomes a NaN time here and so fails the check below.
            const double t = child.hasType (IDs::BarBeat) ? (double) child.getProperty (IDs::time, 0.0)
                                                           : std::numeric_limits<double>::quiet_NaN();
            const float ft = (float) t;
            // The first child kept may have any finite time, even a negative one, so it is not
            // compared with the initial 0 in last.
            const bool ok = std::isfinite (t) && std::isfinite (ft) && (kept == 0 || ft > last)
                            && kept < BeatsDataModel::maxBarEntries;
            if (! ok)
            {
                // Removal moves the next child to index i, so i stays where it is.
                tree.removeChild (i, nullptr);
                continue;
            }
            last = ft;
            ++kept;
            ++i;
        }
    }

    float childTime (const juce::ValueTree& t) { return (float) (double) t.getProperty (IDs::time, 0.0); }

    // Median of a list that must not be empty; it takes a copy because nth_element reorders the
    // values. For an even count the lower middle value is the largest of the front half: 4, 1, 3,
    // 2 gives 3 and 2, so 2.5.
    double medianOf (std::vector<double> values)
    {
        const auto n = values.size();
        const auto mid = values.begin() + (std::ptrdiff_t) (n / 2);
        std::nth_element (values.begin(), mid, values.end());
        if (n % 2 == 1)
            return *mid;
        const double upper = *mid;
        const double lower = *std::max_element (values.begin(), mid);
        return (lower + upper) * 0.5;
    }
}

//==============================================================================
BeatsDataModel::BeatsDataModel (TimeSignatureDataModel& signatures, juce::ValueTree tree)
    : beatsTree (tree), timeSignatures (&signatures)
{
    // The signature model gets a pointer back to this object; the destructor clears it, unless
    // another bars model has taken the place by then.
    signatures.barsModel = this;
    signatures.addListener (this);
    // These cached values read and write properties of beatsTree without undo; the last argument
    // is what they return while the property is absent.
    bpm.referTo (beatsTree, IDs::Bpm, nullptr, 120.0f);
    avgBpm.referTo (beatsTree, IDs::AvgBpm, nullptr, 120.0f);
    audioLength.referTo (beatsTree, IDs::audioLength, nullptr, 0.0);
    snapping.referTo (beatsTree, IDs::Snapping, nullptr, SnappingValue::Auto);
    showGrid.referTo (beatsTree, IDs::ShowGrid, nullptr, false);
    m_bars = std::make_shared<const BeatTimings>();
    beatTimingsTree = juce::ValueTree (IDs::BeatTimings);
    if (beatsTree.isValid())
        beatsTree.appendChild (beatTimingsTree, nullptr);
    // Added last, so that putting the BeatTimings child in place calls nothing on a half-built
    // object.
    beatsTree.addListener (this);
}

BeatsDataModel::~BeatsDataModel()
{
    // Null when the signature model was deleted first; timeSignatureModelDeleted has cleared it
    // then.
    if (timeSignatures != nullptr)
    {
        timeSignatures->removeListener (this);
        if (timeSignatures->barsModel == this)
            timeSignatures->barsModel = nullptr;
    }
    beatsTree.removeListener (this);
    m_bars.reset();
    beatTimesCache.reset();
}

// Moves the model over to another song's tree. The cached values are bound again, because they
// still point at the old tree, and then the song's bar list is loaded, or an empty one is created.
void BeatsDataModel::attachToSong (juce::ValueTree newBeatsTree)
{
    // JUCE keeps listeners per ValueTree handle, so this one is taken off before the handle
    // changes and put back afterwards.
    beatsTree.removeListener (this);
    beatsTree = newBeatsTree;
    beatsTree.addListener (this);

    bpm.referTo (beatsTree, IDs::Bpm, nullptr, 120.0f);
    // The defaults for a song without these properties differ from the constructor's: 1 here, and
    // a visible grid below.
    avgBpm.referTo (beatsTree, IDs::AvgBpm, nullptr, 1.0f);
    audioLength.referTo (beatsTree, IDs::audioLength, nullptr, 0.0);
    snapping.referTo (beatsTree, IDs::Snapping, nullptr, SnappingValue::Auto);
    showGrid.referTo (beatsTree, IDs::ShowGrid, nullptr, true);

    auto existing = beatsTree.getChildWithName (IDs::BeatTimings);
    if (existing.isValid())
        beatTimingsTree = existing;
    else
    {
        beatTimingsTree = juce::ValueTree (IDs::BeatTimings);
        beatsTree.addChild (beatTimingsTree, 0, nullptr);
    }

    beatTimesCache.reset();
    // The tree is already the child of beatsTree at this point, so loading cleans it in place and
    // does not detach it.
    loadBarTimingsTree (beatTimingsTree, true);

    anchorBarIndex = 0;
    lastBarIndex = juce::jmax (0, lastBarIndex);

    // The values are copied before the first call, so that each listener gets the state as loaded,
    // even if an earlier one changes a setting.
    const auto s = snapping.get();
    const float b = bpm.get();
    const float a = avgBpm.get();
    const bool g = showGrid.get();
    listeners.call ([s] (Listener& l) { l.snappingChanged (s); });
    listeners.call ([b] (Listener& l) { l.bpmChanged (b); });
    listeners.call ([a] (Listener& l) { l.avgBpmChanged (a); });
    listeners.call ([g] (Listener& l) { l.showGridChanged (g); });
}

// Returns 0 for a length that is missing, negative or not finite; the edits read 0 as "length not
// known yet".
double BeatsDataModel::getAudioLength() const
{
    const double len = audioLength.get();
    return std::isfinite (len) && len > 0.0 ? len : 0.0;
}

//==============================================================================
void BeatsDataModel::loadBarTimingsTree (juce::ValueTree tree, bool byBarNumber)
{
    // The old list leaves before another takes over, so that beatsTree does not end up with two of
    // them.
    if (beatTimingsTree != tree)
        beatsTree.removeChild (beatTimingsTree, nullptr);
    beatTimingsTree = tree;
    if (! beatTimingsTree.isValid())
        beatTimingsTree = juce::ValueTree (IDs::BeatTimings);

    auto& t = beatTimingsTree;
    dropDisorderedChildren (t);

    // Pickup bar before a first bar line that is not bar 0.
    if (t.getNumChildren() > 1)
    {
        const auto first = t.getChild (0);
        const double t0 = (double) first.getProperty (IDs::time, 0.0);
        const double t1 = (double) t.getChild (1).getProperty (IDs::time, 0.0);
        if ((int) first.getProperty (IDs::bar, 0) != 0 && t0 > 0.0)
        {
            juce::ValueTree pickup (IDs::BarBeat);
            // One bar length before the first line: lines at 1.0 and 3.0 give a pickup bar at
            // -1.0.
            pickup.setProperty (IDs::time, 2.0 * t0 - t1, nullptr);
            pickup.setProperty (IDs::bar, 0, nullptr);
            pickup.setProperty (IDs::beat, 1, nullptr);
            t.addChild (pickup, 0, nullptr);
        }
    }

    const double length = getAudioLength();
    if (t.getNumChildren() > 1 && childTime (t.getChild (t.getNumChildren() - 1)) < length)
    {
        const auto lastChild = t.getChild (t.getNumChildren() - 1);
        const float last = childTime (lastChild);
        const float step = last - childTime (t.getChild (t.getNumChildren() - 2));
        const int lastBar = (int) lastChild.getProperty (IDs::bar, 0);
        if (step >= minExtensionStep)
        {
            float appended = last;
            for (int k = 1; appended <= length && t.getNumChildren() < maxBarEntries; ++k)
            {
                // Worked out from the last original line, not from the line before, so that
                // rounding errors do not add up.
                appended = last + (float) k * step;
                juce::ValueTree e (IDs::BarBeat);
                e.setProperty (IDs::time, (double) appended, nullptr);
                e.setProperty (IDs::bar, lastBar + k, nullptr);
                e.setProperty (IDs::beat, 1, nullptr);
                t.appendChild (e, nullptr);
            }
        }
    }

    // From here on a bar's number equals its index; getBarTime and repositionNow count on that.
    for (int i = 0; i < t.getNumChildren(); ++i)
        t.getChild (i).setProperty (IDs::bar, i, nullptr);

    if (t.getParent() != beatsTree)
    {
        if (t.getParent().isValid())
            t.getParent().removeChild (t, nullptr);
        // beatTimingsTree already refers to this tree, so valueTreeChildAdded does not load it a
        // second time.
        beatsTree.addChild (t, 0, nullptr);
    }
    beatTimesCache.reset();

    auto list = std::make_shared<BeatTimings>();
    list->reserve ((std::size_t) t.getNumChildren());
    for (const auto& child : t)
        list->push_back ({ childTime (child), (int) child.getProperty (IDs::bar, 0), (int) child.getProperty (IDs::beat, 1), 0 });
    // Sample positions are not stored in the tree, so they are derived after each load.
    computeSamplePositions (*list);
    // In place before the signature model is called, so that whatever it reads back from this
    // object is the new list.
    m_bars = list;

    if (timeSignatures != nullptr)
        timeSignatures->syncMarkersToBars (byBarNumber, nullptr);

    // Has to follow the sync, since the tempo depends on the beats per bar and the note value of
    // the signatures.
    installTempo();

    const int count = (int) m_bars->size();
    // An empty list gives index 0, not -1; the anchor is pulled back if it now points past the
    // end.
    lastBarIndex = juce::jmax (count, 1) - 1;
    if (anchorBarIndex >= juce::jmax (count, 1))
        anchorBarIndex = lastBarIndex;

    const float a = avgBpm.get();
    // Told directly, because the tree reports a property only when its value changes. After a real
    // change listeners hear it twice.
    listeners.call ([a] (Listener& l) { l.avgBpmChanged (a); });
    announceNewBars();
}

// Brings the tree level with the list after edits that touch the list alone, such as
// insertBarLineAt. It refills the same tree object, so its return is not taken for a new list, and
// no undo step is recorded.
void BeatsDataModel::writeBarTimingsToTree()
{
    beatsTree.removeChild (beatTimingsTree, nullptr);
    writeBarListToTree (*m_bars, beatTimingsTree);
    beatsTree.addChild (beatTimingsTree, 0, nullptr);
    beatTimesCache.reset();
}

// Replaces whatever children the tree had. Sample positions are left out, as loading computes
// them.
void BeatsDataModel::writeBarListToTree (const BeatTimings& list, juce::ValueTree& tree)
{
    tree.removeAllChildren (nullptr);
    for (const auto& e : list)
    {
        juce::ValueTree child (IDs::BarBeat);
        child.setProperty (IDs::time, (double) e.time, nullptr);
        child.setProperty (IDs::bar, e.bar, nullptr);
        child.setProperty (IDs::beat, e.beat, nullptr);
        tree.appendChild (child, nullptr);
    }
}

//==============================================================================
BeatsDataModel::BarSpan BeatsDataModel::lookupBar (const BarBeat* list, std::size_t n, double time)
{
    // With lines at 0, 2, 4 and 6, time 3 gives start 1 and following 2, and time 2 gives the
    // same, as a time on a line belongs to the bar it opens. Before the first line the first bar
    // is returned. From the last line on, start and following are equal, which callers use to tell
    // that the bar has no end. An empty list gives indexes 0 and 0, so callers test for that
    // first.
    const std::span<const BarBeat> entries (list, n);
    // Past every entry not later than the time (a time that is not a number
    // passes them all), then back to the bar line before.
    std::size_t i = 0;
    while (i < n && ! ((double) entries[i].time - time >= timeTolerance))
        ++i;
    const auto start = BarLineSearch::previousBarLine (entries, i);
    return { start, BarLineSearch::nextBarLine (entries, start) };
}

// Returns an iterator into the caller's own range, or last if that is empty. Halfway between two
// lines the later one wins: time 1 between 0 and 2 gives 2.
BeatsDataModel::BarIterator BeatsDataModel::findNearestBarLine (BarIterator first, BarIterator last, double time)
{
    if (first == last)
        return last;
    // Valid only because the empty range has been dealt with: there is no first element to take
    // the address of otherwise.
    const BarBeat* part = &*first;
    const auto span = lookupBar (part, (std::size_t) (last - first), time);
    const double s = part[span.start].time;
    const double f = part[span.following].time;
    if (span.following == span.start)
        return first + (std::ptrdiff_t) span.start;
    return std::abs (f - time) <= std::abs (time - s) ? first + (std::ptrdiff_t) span.following
                                                      : first + (std::ptrdiff_t) span.start;
}

// Finds the bar line strictly before a time, so that repeated calls walk backwards. With lines at
// 0, 2 and 4, time 3 gives 2, and time 2 gives 0. The result is 0 when there is no earlier line.
float BeatsDataModel::findPreviousBarLine (BarIterator first, BarIterator last, double time)
{
    if (first == last)
        return 0.0f;
    const BarBeat* part = &*first;
    const auto span = lookupBar (part, (std::size_t) (last - first), time);
    const double s = part[span.start].time;
    // Off the line by more than the tolerance: the bar's own start is the answer, unless the time
    // lies before the first line.
    if (std::abs (time - s) >= timeTolerance)
        return time > s ? (float) s : 0.0f;
    if (span.start == 0)
        return 0.0f;
    return part[BarLineSearch::previousBarLine ({ part, (std::size_t) (last - first) }, span.start)].time;
}

// The signature's number as it stands; beatsPerBarAt below returns it limited to 1..64, for use as
// a divisor.
int BeatsDataModel::signatureBeatsPerBarAt (double time) const
{
    return timeSignatures != nullptr ? timeSignatures->getBeatsPerBarAt (time) : 4;
}

int BeatsDataModel::beatsPerBarAt (double time) const
{
    return sanitizedNumerator (timeSignatures != nullptr ? timeSignatures->getBeatsPerBarAt (time) : 4);
}

// Builds the beat list on first use after a change and hands out the cached one until then. A
// caller's pointer stays valid after the cache is dropped, but then describes the earlier bars.
std::shared_ptr<const std::vector<double>> BeatsDataModel::getBeatTimes()
{
    if (beatTimesCache == nullptr)
    {
        std::vector<TimeSignature> table;
        if (timeSignatures != nullptr)
            table = timeSignatures->getAllTimeSignatures();
        auto beats = std::make_shared<std::vector<double>>();
        std::vector<int> segmentStarts;
        expandBarsToBeats (*m_bars, table.cbegin(), table.cend(), *beats, segmentStarts, nullptr);
        beatTimesCache = beats;
    }
    return beatTimesCache;
}

// Divides each bar evenly into beats and lists the beat times above 0. Lines at 0, 2 and 4 in 4/4
// give 0.5, 1, 1.5, 2 and so on to 4, with beat numbers 2, 3, 4, 1. The line at 0 itself is not in
// the result. segmentStarts receives 0 and then the index of each bar line where the next
// signature takes over.
void BeatsDataModel::expandBarsToBeats (const BeatTimings& list,
                                        std::vector<TimeSignature>::const_iterator tsFirst,
                                        std::vector<TimeSignature>::const_iterator tsLast,
                                        std::vector<double>& beats, std::vector<int>& segmentStarts,
                                        std::vector<int>* beatNumbers)
{
    // An empty list leaves the output vectors as they were, not cleared.
    if (list.empty())
        return;
    beats.clear();
    if (beatNumbers != nullptr)
        beatNumbers->clear();
    segmentStarts.clear();
    segmentStarts.push_back (0);

    constexpr double never = std::numeric_limits<double>::max();
    auto next = tsFirst;
    int numerator = 4;
    double nextChange = never;
    // The first signature holds from the first bar, whatever its start time; without any signature
    // the bars have four beats.
    if (next != tsLast)
    {
        numerator = sanitizedNumerator (next->numerator);
        ++next;
        nextChange = next != tsLast ? next->startTime : never;
    }

    for (std::size_t i = 1; i < list.size(); ++i)
    {
        const double b = list[i - 1].time;
        const double c = list[i].time;
        // A bar that ends at or before 0, such as a pickup bar in front of the song, gives no
        // beats.
        if (! (c > 0.0))
            continue;
        if (numerator > 1)
        {
            const double d = (c - b) / numerator;
            for (int k = 1; k < numerator; ++k)
            {
                const double t = b + k * d;
                if (t > 0.0)
                {
                    beats.push_back (t);
                    if (beatNumbers != nullptr)
                        beatNumbers->push_back (k + 1);
                }
            }
        }
        beats.push_back (c);
        if (beatNumbers != nullptr)
            beatNumbers->push_back (1);
        // Checked after the bar ending at c has been divided, so the change applies from the bar
        // that starts there. One line takes at most one signature from the table.
        if (c >= nextChange && next != tsLast)
        {
            segmentStarts.push_back ((int) i);
            numerator = sanitizedNumerator (next->numerator);
            ++next;
            nextChange = next != tsLast ? next->startTime : never;
        }
    }
}

TimeSignature BeatsDataModel::getTimeSignatureAt (double time) const
{
    const auto& list = *m_bars;
    if (timeSignatures == nullptr || list.size() <= 1)
        return { 0.0, 4, 4, 0, false };
    // Written as a negated test so that NaN also becomes 0.
    if (! (time > 0.0))
        time = 0.0;
    // Limited to the start of the last bar that has an end; the last line has no bar after it to
    // measure.
    time = std::min (time, (double) list[list.size() - 2].time);
    const auto span = lookupBar (list, time);
    const double s = list[span.start].time;
    const double f = list[span.following].time;
    // Asks for the middle of the bar, so that rounding at the bar line cannot pick the
    // neighbouring signature.
    return timeSignatures->getTimeSignatureAt (s + (f - s) * 0.5);
}

// Finds the bar, then divides it by the signature's beats. In a 4/4 bar from 4 to 6 a beat lasts
// 0.5 s, so time 5 is beat 3. The three outputs are set even when nothing is found: bar 0, beat 1,
// tempo 0.
void BeatsDataModel::getBarBeatAt (double time, int& bar, int& beat, float& localBpm) const
{
    const auto& list = *m_bars;
    bar = 0;
    beat = 1;
    localBpm = 0.0f;
    if (list.empty())
        return;

    const auto span = lookupBar (list, time);
    const double s = list[span.start].time;
    bar = list[span.start].bar;

    double length = list[span.following].time - s;
    if (span.following == span.start && span.start > 0)
    {
        // Past the last bar line the bar has no end: measure the bar before.
        length = s - list[BarLineSearch::previousBarLine (list, span.start)].time;
    }
    // With a single bar line no length can be measured; the bar number stands, the beat stays 1
    // and the tempo 0.
    if (! (length > 0.0))
        return;

    TimeSignature ts { 0.0, 4, 4, 0, false };
    if (timeSignatures != nullptr)
        ts = timeSignatures->getTimeSignatureAt (s);
    const int n = sanitizedNumerator (ts.numerator);
    const int den = sanitizedDenominator (ts.denominator);
    // The tempo counts quarter notes: 4/4 in 2 s gives 4 * 240 / (2 * 4) = 120, and 6/8 in 1.5 s
    // also gives 6 * 240 / (1.5 * 8) = 120.
    localBpm = (float) (n * 240.0 / (length * den));

    // The small addition lets a time that rounding left just short of a beat count as on it.
    const double x = (time - s) / (length / n) + 0.0001;
    // Times before the first line stay on beat 1, and those past the last line are held at the
    // bar's last beat.
    if (x <= -1.0)
        beat = 1;
    else
        beat = (int) std::min ((double) (n - 1), std::trunc (x)) + 1;
    beat = juce::jmax (1, beat);
}

// Gives 0 if there are fewer than two lines, because nextBarLine then returns the first line
// itself.
float BeatsDataModel::getFirstBeatLength() const
{
    const auto& list = *m_bars;
    if (list.empty())
        return 0.0f;
    const auto f = BarLineSearch::nextBarLine (list, 0);
    return (list[f].time - list[0].time) / (float) beatsPerBarAt (list[0].time);
}

float BeatsDataModel::getBarTime (int bar) const
{
    const auto& list = *m_bars;
    if (list.empty())
        return 0.0f;
    if (bar < 0)
        return -1.0f;
    // Uses the bar number as the index. A number past the end lands on the last entry, whose own
    // number differs, so the result is -1.
    const auto& e = list[(std::size_t) std::min (bar, (int) list.size() - 1)];
    return e.bar == bar ? e.time : -1.0f;
}

// Takes the median gap between beats, so that a few odd bars do not move the tempo. last points
// one past the final beat. Gaps of 0.5 s with quarter beats give 240 / (0.5 * 4) = 120. Too few
// beats or an unusable median give 60.
double BeatsDataModel::computeBpmFromBeats (const double* first, const double* last) const
{
    if (first == nullptr || last - first < 2)
        return 60.0;
    std::vector<double> intervals;
    intervals.reserve ((std::size_t) (last - first - 1));
    for (auto p = first + 1; p != last; ++p)
        intervals.push_back (*p - *(p - 1));
    const double median = medianOf (std::move (intervals));
    if (! (median > 0.0) || ! std::isfinite (median))
        return 60.0;

    int den = 4;
    // The note value in force at the first beat is used for the whole range.
    if (timeSignatures != nullptr)
        den = sanitizedDenominator (getTimeSignatureAt (*first).denominator);
    return 240.0 / (median * den);
}

// With too little to measure it returns a fixed tempo: 40 without a complete bar, 60 with fewer
// than two beats.
float BeatsDataModel::computeTempo()
{
    if (m_bars->size() < 2)
        return 40.0f;
    const auto beats = getBeatTimes();
    if (beats->size() < 2)
        return 60.0f;
    return (float) computeBpmFromBeats (beats->data(), beats->data() + beats->size());
}

void BeatsDataModel::installTempo()
{
    // computeTempo reads the cached beats, so without this reset it would measure the previous
    // bars.
    beatTimesCache.reset();
    avgBpm = computeTempo();
    // The measured tempo also replaces whatever stood in bpm. Both assignments write to the tree,
    // and valueTreePropertyChanged passes real changes on.
    bpm = avgBpm.get();
}

int BeatsDataModel::samplePositionOf (float time) const
{
    // Out of int range or not finite gives 0, because casting such a value to int is undefined.
    const float p = time * sampleRate;
    return std::isfinite (p) && std::abs (p) < 2.0e9f ? (int) std::nearbyint (p) : 0;
}

void BeatsDataModel::computeSamplePositions (BeatTimings& list) const
{
    for (auto& e : list)
        e.samplePos = samplePositionOf (e.time);
}

//==============================================================================
void BeatsDataModel::sendBarTimingsChanged()
{
    // This copy of the pointer keeps the list alive if a listener installs another one during the
    // calls.
    auto list = m_bars;
    listeners.call ([list] (Listener& l) { l.barTimingsChanged (list, false, true); });
}

void BeatsDataModel::announceNewBars()
{
    // This object listens to the signature model, so the news comes back through
    // timeSignaturesChanged, which tells the bar listeners. Without a model that step is called
    // directly.
    if (timeSignatures != nullptr)
        timeSignatures->sendTimeSignaturesChanged();
    else
    {
        juce::ValueTree none;
        timeSignaturesChanged (none, nullptr);
    }
}

void BeatsDataModel::timeSignatureModelDeleted (TimeSignatureDataModel& model)
{
    // From now on the methods here fall back to 4/4, and the destructor leaves the deleted model
    // alone.
    if (&model == timeSignatures)
        timeSignatures = nullptr;
}

void BeatsDataModel::timeSignaturesChanged (juce::ValueTree&, juce::UndoManager*)
{
    // The beats per bar may have changed though the bar lines have not, so the cached beats are
    // out of date.
    beatTimesCache.reset();
    auto list = m_bars;
    listeners.call ([list] (Listener& l) { l.barTimingsChanged (list, false, false); });
}

void BeatsDataModel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // JUCE also reports property changes of child trees here, such as the time of a single bar;
    // those are ignored.
    if (tree != beatsTree)
        return;
    if (property == IDs::Bpm)
    {
        // This listener may run before the cached value's own, so get() could still return the old
        // value without the forced update.
        bpm.forceUpdateOfCachedValue();
        const float v = bpm.get();
        listeners.call ([v] (Listener& l) { l.bpmChanged (v); });
    }
    else if (property == IDs::AvgBpm)
    {
        avgBpm.forceUpdateOfCachedValue();
        const float v = avgBpm.get();
        listeners.call ([v] (Listener& l) { l.avgBpmChanged (v); });
    }
    else if (property == IDs::Snapping)
    {
        snapping.forceUpdateOfCachedValue();
        const auto v = snapping.get();
        listeners.call ([v] (Listener& l) { l.snappingChanged (v); });
    }
    else if (property == IDs::ShowGrid)
    {
        showGrid.forceUpdateOfCachedValue();
        const bool v = showGrid.get();
        listeners.call ([v] (Listener& l) { l.showGridChanged (v); });
    }
}

void BeatsDataModel::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent != beatsTree || ! child.hasType (IDs::BeatTimings))
        return;
    // An undo or redo of a swap can bring back an earlier tree, which is not the current one and
    // so is loaded as a new list. The tree swapBeatTimingsTree adds is already current and does
    // not cause a reload.
    if (child != beatTimingsTree)
        loadBarTimingsTree (child, false);
    else if (documentUndoManager != nullptr && documentUndoManager->isPerformingUndoRedo())
    {
        auto list = m_bars;
        listeners.call ([list] (Listener& l) { l.barTimingsChanged (list, false, false); });
    }
}

//==============================================================================
// Snapping
SnappingValue BeatsDataModel::getSnapping() const { return snapping.get(); }

SnappingValue BeatsDataModel::resolveSnapping (SnappingValue requested) const
{
    if (requested == SnappingValue::FromSetting)
        requested = snapping.get();
    else if (requested == SnappingValue::AlwaysBeat)
        requested = SnappingValue::Beat;
    // Tested after the lines above, because the stored setting may itself be Auto.
    if (requested == SnappingValue::Auto)
        requested = SnappingValue::HalfNote;
    return requested;
}

// Moves a time to the nearest line of the chosen grid; closeDistance matters to BarIfClose alone.
// Modes without a grid return the time unchanged.
float BeatsDataModel::snapTime (double time, SnappingValue requested, double closeDistance) const
{
    switch (resolveSnapping (requested))
    {
        case SnappingValue::Bar:
        {
            const auto& list = *m_bars;
            if (list.empty())
                return (float) time;
            return findNearestBarLine (list.begin(), list.end(), time)->time;
        }
        // The numbers are step lengths in beats, so 0.5 is half a beat and 4/3 puts three steps
        // into four beats. The value 2.0 is special: snapToBeatFraction takes it as half the bar.
        case SnappingValue::HalfNote:            return snapToBeatFraction (time, 2.0).time;
        case SnappingValue::Beat:                return snapToBeatFraction (time, 1.0).time;
        case SnappingValue::Eighth:              return snapToBeatFraction (time, 0.5).time;
        case SnappingValue::Sixteenth:           return snapToBeatFraction (time, 0.25).time;
        case SnappingValue::ThirtySecond:        return snapToBeatFraction (time, 0.125).time;
        case SnappingValue::SixtyFourth:         return snapToBeatFraction (time, 0.0625).time;
        case SnappingValue::HundredTwentyEighth: return snapToBeatFraction (time, 0.03125).time;
        case SnappingValue::HalfTriplet:         return snapToBeatFraction (time, 4.0 / 3.0).time;
        case SnappingValue::QuarterTriplet:      return snapToBeatFraction (time, 2.0 / 3.0).time;
        case SnappingValue::EighthTriplet:       return snapToBeatFraction (time, 1.0 / 3.0).time;
        case SnappingValue::SixteenthTriplet:    return snapToBeatFraction (time, 1.0 / 6.0).time;
        case SnappingValue::ThirtySecondTriplet: return snapToBeatFraction (time, 1.0 / 12.0).time;
        case SnappingValue::SixtyFourthTriplet:  return snapToBeatFraction (time, 1.0 / 24.0).time;
        case SnappingValue::BarIfClose:          return (float) snapToBarIfClose (time, closeDistance);
        case SnappingValue::None:
        case SnappingValue::Auto:
        case SnappingValue::FromSetting:
        case SnappingValue::AlwaysBeat:
        default:                                 return (float) time;
    }
}

void BeatsDataModel::setSnapping (SnappingValue value, juce::UndoManager* um)
{
    // Also written when the property is absent, even if the value equals the default, so that the
    // tree then holds it. Listeners are told through valueTreePropertyChanged.
    if (! beatsTree.hasProperty (IDs::Snapping) || snapping.get() != value)
        beatsTree.setProperty (IDs::Snapping, static_cast<int> (value), um);
}

// Counts the grid steps in a bar for the stored setting, with autoValue standing in for Auto.
// Sixteenth steps in a bar of three beats give 12.
int BeatsDataModel::getSnapDivisionsPerBar (int numerator, SnappingValue autoValue) const
{
    auto v = snapping.get();
    if (v == SnappingValue::Auto)
        v = autoValue;
    const int n = sanitizedNumerator (numerator);
    switch (v)
    {
        case SnappingValue::HalfNote:            return 2;
        case SnappingValue::Beat:                return n;
        case SnappingValue::Eighth:              return 2 * n;
        case SnappingValue::Sixteenth:           return 4 * n;
        case SnappingValue::ThirtySecond:        return 8 * n;
        case SnappingValue::SixtyFourth:         return 16 * n;
        case SnappingValue::HundredTwentyEighth: return 32 * n;
        // This and the next are fixed counts whatever the numerator, as is the half note above;
        // the finer triplets grow with the beats.
        case SnappingValue::HalfTriplet:         return 3;
        case SnappingValue::QuarterTriplet:      return 6;
        case SnappingValue::EighthTriplet:       return 3 * n;
        case SnappingValue::SixteenthTriplet:    return 6 * n;
        case SnappingValue::ThirtySecondTriplet: return 12 * n;
        case SnappingValue::SixtyFourthTriplet:  return 24 * n;
        case SnappingValue::None:
        case SnappingValue::Auto:
        case SnappingValue::Bar:
        case SnappingValue::BarIfClose:
        case SnappingValue::FromSetting:
        case SnappingValue::AlwaysBeat:
        default:                                 return 1;
    }
}

float BeatsDataModel::getSnapInterval (double time, SnappingValue requested) const
{
    const auto& list = *m_bars;
    // No complete bar to divide: a fixed step of 0.05 s.
    if (list.size() < 2)
        return 0.05f;
    const auto r = resolveSnapping (requested);
    if (! (time > 0.0))
        time = 0.0;
    time = std::min (time, (double) list[list.size() - 2].time);
    const auto span = lookupBar (list, time);
    const double s = list[span.start].time;
    const double f = list[span.following].time;
    const int n = timeSignatures != nullptr ? sanitizedNumerator (timeSignatures->getTimeSignatureAt (s + (f - s) * 0.5).numerator) : 4;
    // A 4/4 bar of 2 s with the setting at Eighth has 8 steps, so 0.25 s.
    return (float) ((f - s) / juce::jmax (1, getSnapDivisionsPerBar (n, r)));
}

double BeatsDataModel::snapToBarIfClose (double time, double closeDistance) const
{
    const auto& list = *m_bars;
    if (list.empty())
        return time;
    const auto span = lookupBar (list, time);
    const double s = list[span.start].time;
    const double f = list[span.following].time;
    // The catch range is at least an eighth of the bar: for a 2 s bar 0.25 s, even if
    // closeDistance is 0.1. Between lines at 2 and 4, time 2.2 goes to 2, and 2.5 stays.
    const double threshold = std::max (closeDistance, (f - s) * 0.125);
    // The bar's start is tried first and wins when both ends are in range.
    if (std::abs (s - time) <= threshold)
        return s;
    if (std::abs (f - time) <= threshold)
        return f;
    return time;
}

bool BeatsDataModel::getShowGrid() const { return showGrid.get(); }

void BeatsDataModel::setShowGrid (bool show)
{
    if (! beatsTree.hasProperty (IDs::ShowGrid) || showGrid.get() != show)
        beatsTree.setProperty (IDs::ShowGrid, show, nullptr);
}

float BeatsDataModel::getAvgBpm() const { return avgBpm.get(); }

// Snaps within the bar that holds the time, counting steps from its start, and also returns the
// bar number and the step. In a 4/4 bar from 0 to 2 with half-beat steps, the step is 0.25 s and
// time 0.8 gives 0.8 / 0.25 + 0.5 = 3.7, so step 3 at 0.75.
BeatsDataModel::BeatFractionSnap BeatsDataModel::snapToBeatFraction (double time, double beats) const
{
    const auto& list = *m_bars;
    if (list.empty())
        return { 0.0f, 0, 0 };
    const auto span = lookupBar (list, time);
    const auto& s = list[span.start];
    // From the last bar line on there is no bar length to divide, so the time goes to that line.
    if (span.start + 1 >= list.size())
        return { s.time, 0, 0 };
    const auto& f = list[span.following];

    const double mid = (double) s.time + ((double) f.time - (double) s.time) * 0.5;
    const int n = timeSignatures != nullptr ? sanitizedNumerator (timeSignatures->getTimeSignatureAt (mid).numerator) : 4;
    const float beatLength = (f.time - s.time) / (float) n;
    // Half a bar is a whole number of beats, rounded down: 2 of 4, 3 of 7.
    const float unit = (float) (beats == 2.0 ? (double) (n / 2) : beats) * beatLength;
    if (! (unit > 0.0f))
        return { (float) time, s.bar, 0 };   // a half bar of a one-beat bar has no length
    const double k = (time - s.time) / unit + 0.5;
    // Limited first, so that the cast to int cannot overflow.
    const int step = (int) std::trunc (juce::jlimit (-1.0e9, 1.0e9, k));
    return { (float) (s.time + unit * (float) step), s.bar, step };
}

//==============================================================================
// Edits
void BeatsDataModel::swapBeatTimingsTree (const BeatTimings& list, juce::UndoManager* um)
{
    // A new tree for each edit instead of refilling the old one: the undo manager can then put the
    // earlier tree back whole, children included.
    juce::ValueTree fresh (IDs::BeatTimings);
    writeBarListToTree (list, fresh);
    beatsTree.removeChild (beatTimingsTree, um);
    beatTimingsTree = fresh;   // adopted first, so its arrival is not taken for a reload
    beatsTree.addChild (fresh, 0, um);
}

// The common end of most edits. It cleans the given list in place (order, pickup bar, song length,
// numbers, sample positions) and then installs that same object, so the caller must not change it
// afterwards. A null list changes nothing.
void BeatsDataModel::setBarTimings (std::shared_ptr<BeatTimings> list, bool byBarNumber, juce::UndoManager* um, bool notify)
{
    if (list == nullptr)
        return;
    auto& l = *list;
    dropDisorderedEntries (l);

    // The first entry's bar number decides: an edit that starts its list with bar 0 gets no pickup
    // bar, one that starts with a later bar does.
    if (l.size() > 1 && l[0].bar != 0 && l[0].time > 0.0f)
        l.insert (l.begin(), BarBeat { 2.0f * l[0].time - l[1].time, 0, 1, 0 });

    fitBarsToAudioLength (l);
    // Numbered after fitting, because the steps above may have added or removed entries. Numbers
    // set by the caller do not survive.
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i].bar = (int) i;
    computeSamplePositions (l);
    m_bars = list;

    if (timeSignatures != nullptr)
        timeSignatures->syncMarkersToBars (byBarNumber, um);

    // The same undo manager as for the signature sync, so that both can be undone together.
    swapBeatTimingsTree (*m_bars, um);
    installTempo();

    const float a = avgBpm.get();
    listeners.call ([a] (Listener& x) { x.avgBpmChanged (a); });
    if (notify)
        announceNewBars();
}

// Installs a list as it is, without the cleaning of setBarTimings. The caller must already have
// sorted and numbered it and computed its sample positions, as repositionNow does.
void BeatsDataModel::replaceBarTimings (BeatTimingsPtr list, bool byBarNumber, juce::UndoManager* um, bool notify)
{
    if (list == nullptr)
        return;
    m_bars = list;
    if (timeSignatures != nullptr)
        timeSignatures->syncMarkersToBars (byBarNumber, um);
    installTempo();
    swapBeatTimingsTree (*m_bars, um);

    const float a = avgBpm.get();
    listeners.call ([a] (Listener& x) { x.avgBpmChanged (a); });
    if (notify)
        announceNewBars();
}

void BeatsDataModel::fitBarsToAudioLength (BeatTimings& list) const
{
    const std::size_t n = list.size();
    const double length = getAudioLength();
    // Before the song's length is known there is nothing to fit to.
    if (n < 2 || length <= 0.0)
        return;

    // Too long: one line past the song's end is kept so that the last bar has an end. Lines at 0,
    // 2, 4, 6 and 8 with length 5 become 0, 2, 4, 6.
    if ((double) list.back().time > length)
    {
        std::size_t i = n - 1;
        while (i > 0 && (double) list[i].time > length)
            --i;
        if (length > (double) list[i].time && n - 1 - i > 1)
            list.resize (i + 2);
        return;
    }

    const float last = list.back().time;
    const float step = last - list[n - 2].time;
    // The negated test also turns away a NaN step.
    if (! (step >= minExtensionStep))
        return;
    const int lastBar = list.back().bar;
    float appended = last;
    for (int k = 1; (double) appended <= length && (int) list.size() < maxBarEntries; ++k)
    {
        appended = last + (float) k * step;
        list.push_back ({ appended, lastBar + k, 1, 0 });
    }
}

// Puts the given times in place of the bar lines from start to end; lastTime is one past the final
// time. With lines every 2 s, a range from 4 to 8 replaces those at 4, 6 and 8 and keeps 2 and 10.
void BeatsDataModel::replaceBarsInRange (juce::UndoManager* um, const float* firstTime, const float* lastTime, bool notify,
                                         double start, double end)
{
    const auto& list = *m_bars;
    if (list.empty() || ! std::isfinite (start) || ! std::isfinite (end) || start > end)
        return;
    const std::size_t n = list.size();

    const auto p = (std::size_t) (findNearestBarLine (list.begin(), list.end(), start) - list.begin());
    const auto q = (std::size_t) (findNearestBarLine (list.begin(), list.end(), end) - list.begin());

    // s becomes the first line replaced. A range from 0 or earlier starts with the first entry.
    std::size_t s = start > 0.0 ? p : 0;
    // The line nearest to the start stays if it lies at least 0.2 s before it.
    if (list[s].time > 0.0f && s != 0 && start >= (double) list[s].time + rangeKeepTolerance)
        ++s;

    // k becomes the first line kept after the range. The line nearest to the end is replaced too,
    // unless it lies more than 0.2 s beyond it.
    std::size_t k = end < (double) list[q].time - rangeKeepTolerance ? q : q + 1;
    if (k >= n)
        k = n - 1;
    if (s >= k)
        return;

    // Built completely before setBarTimings runs, since that replaces m_bars and may free the list
    // the reference points to.
    auto result = std::make_shared<BeatTimings> (list.begin(), list.begin() + (std::ptrdiff_t) s);
    // setBarTimings numbers the bars again, but its pickup test looks at the first number, so a
    // range at the front must begin with the old first number.
    int bar = list[s].bar;
    // setBarTimings works out the sample positions of the whole list.
    for (auto t = firstTime; t != nullptr && t != lastTime; ++t)
        result->push_back ({ *t, bar++, 1, 0 });
    // Bars after the range stay unless it runs to the song's end (an unknown length keeps them).
    const double length = getAudioLength();
    if (length <= 0.0 || end < length - timeTolerance)
        result->insert (result->end(), list.begin() + (std::ptrdiff_t) k, list.end());

    // A kept line that is not later than the last new time is dropped there as out of order.
    setBarTimings (result, false, um, notify);
}

// Lays bars of one length over a range and passes them to replaceBarsInRange. The signature at the
// start sets the beats for the whole range.
void BeatsDataModel::setConstantBpmInRange (juce::UndoManager* um, bool notify, double start, double end, float newBpm)
{
    if (! std::isfinite (start) || ! std::isfinite (end) || start > end)
        return;
    newBpm = std::isnan (newBpm) ? minBpm : juce::jlimit (minBpm, maxBpm, newBpm);

    TimeSignature ts { 0.0, 4, 4, 0, false };
    if (timeSignatures != nullptr)
        ts = timeSignatures->getTimeSignatureAt (start);
    const double n = sanitizedNumerator (ts.numerator);
    const double den = sanitizedDenominator (ts.denominator);

    std::vector<float> times;
    double t = start;
    for (int k = 1; t <= end && (int) times.size() < maxBarEntries; ++k)
    {
        times.push_back ((float) t);
        // A 4/4 bar at 120 lasts 4 * 240 / (4 * 120) = 2 s. The offset is taken from start each
        // time, so that rounding does not add up.
        t = start + n * 240.0 * k / (den * newBpm);
    }
    // From 0 to 5 with 2 s bars the loop gives 0, 2 and 4. If the song ends at 5, the line at 6
    // closes the last bar; otherwise a shorter bar ends at 5, unless less than 0.1 s would be left
    // for it.
    if (std::abs (end - getAudioLength()) <= timeTolerance)
        times.push_back ((float) t);
    else if (! times.empty() && end - (double) times.back() >= 0.1)
        times.push_back ((float) end);

    replaceBarsInRange (um, times.data(), times.data() + times.size(), notify, start, end);
}

void BeatsDataModel::setEqualBarsInRange (int numBars, juce::UndoManager* um, bool notify, double start, double end)
{
    if (numBars <= 0 || numBars >= maxBarEntries || ! std::isfinite (start) || ! std::isfinite (end) || start >= end)
        return;
    std::vector<float> times;
    // Both ends get a line, so there is one more line than bars: 4 bars from 0 to 8 give 0, 2, 4,
    // 6, 8.
    for (int k = 0; k <= numBars; ++k)
    {
        const double t = start + (end - start) * k / numBars;
        if (t > end)
            break;
        times.push_back ((float) t);
    }
    replaceBarsInRange (um, times.data(), times.data() + times.size(), notify, start, end);
}

void BeatsDataModel::setBpmWithPrompt (juce::UndoManager* um, int firstBar, int lastBar, bool ask, float newBpm)
{
    const auto& list = *m_bars;
    if (list.empty())
        return;
    const int m = (int) list.size() - 1;
    lastBar = juce::jlimit (0, m, lastBar);
    const auto& startEntry = list[(std::size_t) juce::jlimit (0, m, firstBar)];
    // Choosing the last line means up to the song's end, not just up to that line.
    const double endTime = lastBar < m ? (double) list[(std::size_t) lastBar].time : getAudioLength();
    newBpm = std::isnan (newBpm) ? minBpm : juce::jlimit (minBpm, maxBpm, newBpm);

    // The question is asked only when the whole song is affected; Cancel leaves everything as it
    // was.
    if (lastBar >= m && firstBar <= 0 && ask)
    {
        const bool yes = UserPrompt::get().askOkCancel (
            "Change BPM",
            "Changing the BPM will change the position of all bar lines to be equally spaced.\n\n"
            "Are you sure this is what you want to do?",
            "Yes", "Cancel", UserPrompt::Icon::warning);
        if (! yes)
            return;
    }

    // Copied before bpm is set, because that calls listeners, and startEntry refers into the
    // current list.
    const double startTime = startEntry.time;
    bpm.setValue (newBpm, um);
    // The max keeps the range valid when the song's length is unknown (0) or lies before the
    // start.
    setConstantBpmInRange (um, true, startTime, std::max (startTime, endTime), newBpm);
}

void BeatsDataModel::insertBarLineAt (bool notify, float time)
{
    const auto& list = *m_bars;
    // Only between existing bar lines: anywhere else the list would fall out of order.
    if (list.size() < 2 || ! std::isfinite (time) || ! (time > list.front().time) || ! (time < list.back().time))
        return;

    const auto span = lookupBar (list, time);
    const std::size_t at = span.following == span.start ? span.start : span.following;
    // Strictly between its neighbours and clear of both by the tolerance, so that the list keeps
    // increasing and no bar of almost no length appears.
    if (! (time > list[at - 1].time) || ! (time < list[at].time)
        || std::abs ((double) time - list[span.start].time) < timeTolerance
        || std::abs ((double) time - list[at].time) < timeTolerance)
        return;

    auto copy = std::make_shared<BeatTimings> (list);
    // Inserting 3 into 0, 2, 4 makes it bar 2, and the line at 4 moves up to bar 3.
    const int firstBar = list[span.start].bar + 1;
    copy->insert (copy->begin() + (std::ptrdiff_t) at, BarBeat { time, firstBar, 1, samplePositionOf (time) });
    for (std::size_t j = at; j < copy->size(); ++j)
        (*copy)[j].bar = firstBar + (int) (j - at);

    beatTimesCache.reset();
    // Changes the list in memory only; the tree, the tempo and the signature markers stay until
    // the caller stores the result.
    m_bars = copy;
    if (notify)
    {
        auto l = m_bars;
        listeners.call ([l] (Listener& x) { x.barTimingsChanged (l, false, false); });
    }
}

// Takes one line out of a copy of the list and closes the gap in the numbers. Storing it in the
// tree and telling listeners are separate calls; an index out of range does nothing.
void BeatsDataModel::removeBarLineAt (int index)
{
    const auto& list = *m_bars;
    if (index < 0 || index >= (int) list.size())
        return;
    auto copy = std::make_shared<BeatTimings> (list);
    copy->erase (copy->begin() + index);
    for (std::size_t j = (std::size_t) index; j < copy->size(); ++j)
        (*copy)[j].bar = (int) j;
    m_bars = copy;
}

// Moves all bar lines by beats, using each bar's own beat length so that uneven bars shift in
// proportion. Below 1, direction is a factor in beats (-1 is one beat earlier); from 1 up the
// shift is one beat later, however large the value.
void BeatsDataModel::shiftBeats (int direction, juce::UndoManager* um)
{
    const auto& list = *m_bars;
    if (list.empty())
        return;
    const std::size_t n = list.size();
    auto result = std::make_shared<BeatTimings>();

    if (direction < 1)
    {
        const std::size_t r = list[0].beat == 1 ? 0 : BarLineSearch::nextBarLine (list, 0);
        const std::size_t rf = BarLineSearch::nextBarLine (list, r);
        double e = 0.0;
        if (rf != r)
        {
            const double mid = list[r].time + (list[rf].time - list[r].time) * 0.5;
            e = (list[rf].time - list[r].time) / (double) beatsPerBarAt (mid);
        }
        double c = beatsPerBarAt (list[0].time);
        // An imagined line one bar before the first, so that the first real line has a previous
        // bar to measure.
        double f = list[0].time - e * c;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = list[i].time;
            // With lines at 0, 2 and 4 in 4/4 and direction -1, each moves by 2 * -1 / 4, to -0.5,
            // 1.5 and 3.5. Numbering from 0 keeps setBarTimings from adding a pickup bar.
            result->push_back ({ (float) (t + (t - f) * direction / c), (int) i, 1, 0 });
            f = t;
            c = beatsPerBarAt (f);
        }
    }
    else
    {
        const double length = getAudioLength();
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = list[i].time;
            if (length > 0.0 && t > length)
                continue;
            const double c = beatsPerBarAt (t);
            // The last line has no bar after it, so the length of the one before is used; a lone
            // line stays where it is.
            const double next = i + 1 < n ? (double) list[i + 1].time
                                          : (n >= 2 ? 2.0 * t - list[n - 2].time : t);
            result->push_back ({ (float) (t + (next - t) / c), (int) result->size(), 1, 0 });
        }
    }
    setBarTimings (result, true, um, true);
}

void BeatsDataModel::halveBpm (juce::UndoManager* um)
{
    const float current = bpm.get();
    // Needs at least three lines and a tempo of 40 or more; the negated test also refuses NaN.
    if (m_bars->size() <= 2 || ! (current >= 40.0f))
        return;
    halveOrDouble (true, um);
}

// Keeps every second bar line from line b on. With b = 1, lines at 0, 2, 4, 6, 8 and 10 leave 2, 6
// and 10; as the first kept line is bar 1, setBarTimings puts a pickup bar at -2.
void BeatsDataModel::halveNow()
{
    const auto& list = *m_bars;
    const std::size_t n = list.size();
    if (n <= 2)
        return;
    const double atBarOne = list[1].bar == 1 ? (double) list[1].time : -1.0;
    int b = timeSignatures != nullptr ? timeSignatures->getTimeSignatureAt (atBarOne).barNumber : 1;
    // A bar number that is no usable index falls back to the second line.
    if (b < 2 || b >= (int) n)
        b = 1;

    const double length = getAudioLength();
    auto result = std::make_shared<BeatTimings>();
    result->push_back (list[(std::size_t) b]);
    for (std::size_t i = (std::size_t) b + 2; i < n; i += 2)
    {
        // Lines at or past the song's end are left out; setBarTimings fills up to the end with the
        // new, longer bars.
        if (length > 0.0 && ! ((double) list[i].time < length - timeTolerance))
            break;
        result->push_back (list[i]);
    }
    // No undo manager, so this call records no step of its own; halveOrDouble deals with undo.
    setBarTimings (result, false, nullptr, true);
}

void BeatsDataModel::doubleBpm (juce::UndoManager* um)
{
    const float current = bpm.get();
    // Refused above 200, the counterpart of the lower limit for halving.
    if (m_bars->size() <= 1 || ! (current <= 200.0f))
        return;
    halveOrDouble (false, um);
}

void BeatsDataModel::halveOrDouble (bool halve, juce::UndoManager* um)
{
    if (um != nullptr)
    {
        // The undo manager owns the action from here on.
        um->perform (new HalveOrDoubleBpmAction (*this, halve));
        um->setCurrentTransactionName (halve ? "Halve Bpm" : "Double Bpm");
    }
    else if (halve)
        halveNow();
    else
        doubleNow();
}

// Puts a line in the middle of each inner bar. Lines at 0, 2, 4, 6 and 8 give 2, 3, 4, 5, 6, and
// setBarTimings adds a pickup bar at 1 and goes on in steps of 1 s to the song's end, if its
// length is known.
void BeatsDataModel::doubleNow()
{
    const auto& list = *m_bars;
    const std::size_t n = list.size();
    if (n <= 1)
        return;
    auto result = std::make_shared<BeatTimings>();
    result->push_back (list[1]);
    if (n >= 4)
    {
        for (std::size_t i = 2; i <= n - 2; ++i)
        {
            const float a = list[i - 1].time;
            result->push_back ({ a + (list[i].time - a) * 0.5f, 0, 1, 0 });
            result->push_back (list[i]);
        }
    }
    setBarTimings (result, false, nullptr, true);
}

// Moves the bars from selection[0] to selection[1] so that the first lands on time. A first index
// of -1 means nothing is selected. The selection is also an output, since the list may get shorter
// or longer.
void BeatsDataModel::repositionSelectedBeats (int selection[2], juce::UndoManager* um, bool notify, float time)
{
    if (selection == nullptr || selection[0] == -1 || m_bars->empty() || ! std::isfinite (time))
        return;
    if (um != nullptr)
    {
        auto* action = new RepositionSelectedBeatsAction (*this, selection, time);
        um->perform (action);
        um->setCurrentTransactionName ("Change bar timings");
        // The action is the undo manager's now; hand back the selection it ended with.
        if (um->getNumActionsInCurrentTransaction() > 0)
        {
            selection[0] = action->resultSelection[0];
            selection[1] = action->resultSelection[1];
        }
    }
    else
        repositionNow (selection, notify, time);
}

void BeatsDataModel::repositionNow (int selection[2], bool notify, float time)
{
    const auto& list = *m_bars;
    if (list.empty() || selection[0] == -1)
        return;
    // Works on a copy, as others may hold the current list; it is installed once it is complete.
    auto copy = std::make_shared<BeatTimings> (list);
    auto& c = *copy;
    const std::size_t n = c.size();

    const auto r = (std::size_t) juce::jlimit (0, (int) n - 1, selection[0]);
    const std::size_t prev = BarLineSearch::previousBarLine (c, r);
    const std::size_t next = BarLineSearch::nextBarLine (c, r);

    // Not closer than 0.1 s to the line before: with that line at 2, a wish for 2.03 becomes 2.1.
    if (r != 0 && time - c[prev].time < minMoveDistance)
        time = c[prev].time + minMoveDistance;
    // For a single line the next one is the limit as well. It is applied second, so it decides
    // when the gap is too narrow for both.
    if (selection[0] == selection[1] && next != r && c[next].time - time < minMoveDistance)
        time = c[next].time - minMoveDistance;

    // The first line goes no further back than one bar length before 0: with lines at 0 and 2, not
    // below -2.
    const float target = selection[0] == 0 ? std::max (c[r].time - c[next].time, time) : time;
    float delta = target - c[r].time;

    // The moved block never runs into the first bar line after it.
    std::size_t lastMoved = r;
    for (std::size_t j = r; j < n; ++j)
        if (c[j].bar <= selection[1])
            lastMoved = j;
    // The block moves as a whole, so its last line sets the limit: ending at 6 with the next line
    // at 8, it moves at most 8 - 0.1 - 6 = 1.9 s.
    if (lastMoved + 1 < n && delta > 0.0f)
        delta = std::min (delta, std::max (0.0f, c[lastMoved + 1].time - minMoveDistance - c[lastMoved].time));

    for (std::size_t j = r; j < n; ++j)
        if (c[j].bar <= selection[1])
            c[j].time += delta;

    // The block reached the end of the list, so lines may now be missing or surplus there; the
    // selection follows the new last index.
    if (selection[1] == (int) n - 1)
    {
        fitBarsToAudioLength (c);
        selection[1] = (int) c.size() - 1;
        if (selection[0] > selection[1])
            selection[0] = selection[1];
    }
    // replaceBarTimings takes the list as it is, so the positions must match the moved times
    // before the call.
    computeSamplePositions (c);
    replaceBarTimings (copy, true, nullptr, notify);
}

void BeatsDataModel::snapMarkersToGrid (juce::ValueTree markers, SnappingValue requested, juce::UndoManager* um, double spacing)
{
    float prev = -1.0f;
    for (auto child : markers)
    {
        const float start = (float) (double) child.getProperty (IDs::startTime, 0.0);
        // A marker at exactly 0 stays there and becomes the lower limit for the next one.
        if (start == 0.0f)
        {
            prev = 0.0f;
            continue;
        }
        // If two markers both snap to 4.0 with a spacing of 0.5, the second goes to 4.5. With a
        // spacing of 0 it still moves to the next larger float, so the order stays strict.
        float s = snapTime (start, requested, 0.0);
        // Onto or before the one just placed: keep them apart and in order.
        if (s <= prev)
            s = juce::jmax ((float) (prev + spacing), std::nextafter (prev, std::numeric_limits<float>::max()));
        child.setProperty (IDs::startTime, (double) s, um);
        prev = s;
    }
}

bool BeatsDataModel::canMoveBarTo (int barIndex, float time) const
{
    const auto& list = *m_bars;
    if (list.size() < 2)
        return false;
    const auto cur = (std::size_t) juce::jlimit (0, (int) list.size() - 1, barIndex);
    const auto next = BarLineSearch::nextBarLine (list, cur);
    float limit = time;
    if (barIndex != 0)
    {
        if (next != cur && time - list[next].time < minMoveDistance)
            limit = list[next].time + minMoveDistance;
    }
    else if (! (list.size() == 2 || list[next].time + time > list[cur].time))
        return false;
    // Allowed only if the limits leave the time unchanged; a time past the stored song length is
    // therefore refused.
    return time == (float) std::min ((double) limit, audioLength.get());
}
