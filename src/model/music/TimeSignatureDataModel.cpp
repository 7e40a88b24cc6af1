/*
 * Answers which signature holds at a time by scanning the marker tree for an index and parsing the
 * marker found there; the beats, start and end queries all go through that same lookup. Marker
 * texts are read leniently and limited on the way in, so odd text yields a usable signature. The
 * parsed list is a cache that getAllTimeSignatures fills when it is empty, so code that changes
 * the tree has to clear it before listeners are called. syncMarkersToBars does neither, which
 * leaves both to its caller.
 */
#include "music/TimeSignatureDataModel.h"

#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/StringSplitting.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <cmath>

namespace
{
    // Starts closer than this count as the same moment, so a time that went through rounding still
    // finds its own marker.
    constexpr double timeTolerance = 1e-5;
    // Limits of what a marker text may ask for, so no count or division
    // downstream sees zero, a negative value or an absurd size.
    constexpr int maxNumerator = 64;
    constexpr int maxDenominator = 64;

    // A leading decimal integer as the C library would read it (blanks
    // skipped, optional sign, stops at the first non-digit); the fallback for
    // text without digits or a number that does not fit.
    int readLeadingInt (const std::string& text, int fallback)
    {
        std::size_t i = 0;
        while (i < text.size() && std::isspace ((unsigned char) text[i]))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        {
            negative = text[i] == '-';
            ++i;
        }
        long long value = 0;
        const auto first = text.data() + i;
        const auto last = text.data() + text.size();
        // from_chars accepts neither leading blanks nor a plus sign, hence the skipping above.
        // "12abc" gives 12; a number too long for long long sets ec, and one that only exceeds int
        // is caught by the last test.
        const auto [end, ec] = std::from_chars (first, last, value);
        if (ec != std::errc() || end == first || value > std::numeric_limits<int>::max())
            return fallback;
        return negative ? (int) -value : (int) value;
    }

    struct Fraction
    {
        int numerator, denominator;
    };

    Fraction readFraction (const juce::String& text)
    {
        // The split returns at least one field, so parts[0] exists even for an empty text. "3/8"
        // gives 3 and 8, "6" gives 6 and 4, "/8" gives 4 and 8. Nothing is limited here: the
        // callers apply different ranges.
        const auto parts = splitString (text.toStdString(), '/');
        const int n = parts[0].empty() ? 4 : readLeadingInt (parts[0], 4);
        const int d = parts.size() < 2 ? 4 : readLeadingInt (parts[1], 4);
        return { n, d };
    }

    double startOf (const juce::ValueTree& marker) { return (double) marker.getProperty (IDs::startTime, 0.0); }
}

const std::set<int> TimeSignatureDataModel::allowedDenominators { 2, 4, 8, 16 };

TimeSignatureDataModel::TimeSignatureDataModel() = default;

TimeSignatureDataModel::~TimeSignatureDataModel()
{
    tree.removeListener (this);
    // Models are members of one owner in no fixed order: whoever outlives this must not reach it.
    listeners.call ([this] (Listener& l) { l.timeSignatureModelDeleted (*this); });
    parsed.clear();
    listeners.clear();
}

TimeSignature TimeSignatureDataModel::parseMarker (const juce::ValueTree& marker)
{
    TimeSignature ts;
    ts.startTime = startOf (marker);
    if (! std::isfinite (ts.startTime))
        ts.startTime = 0.0;
    const auto f = readFraction (marker.getProperty (IDs::markerText).toString());
    // A numerator is pulled into range, while a denominator below 1 falls back to 4: "0/0" becomes
    // 1/4 and "100/128" becomes 64/64.
    ts.numerator = juce::jlimit (1, maxNumerator, f.numerator);
    ts.denominator = f.denominator < 1 ? 4 : juce::jmin (maxDenominator, f.denominator);
    ts.barNumber = (int) marker.getProperty (IDs::barNumber, 0);
    ts.addedBar = (bool) marker.getProperty (IDs::addedBar, false);
    return ts;
}

juce::String TimeSignatureDataModel::toText (int numerator, int denominator)
{
    return juce::String (numerator) + "/" + juce::String (denominator);
}

void TimeSignatureDataModel::writeMarker (juce::ValueTree& marker, const TimeSignature& ts)
{
    marker.setProperty (IDs::markerText, toText (ts.numerator, ts.denominator), nullptr);
    marker.setProperty (IDs::startTime, ts.startTime, nullptr);
    marker.setProperty (IDs::barNumber, ts.barNumber, nullptr);
    marker.setProperty (IDs::addedBar, ts.addedBar, nullptr);
}

juce::ValueTree TimeSignatureDataModel::createTimeSignatureMarker (const TimeSignature& ts)
{
    juce::ValueTree marker (IDs::Marker);
    writeMarker (marker, ts);
    return marker;
}

// Expects the markers in ascending order of start. A time at or before the first marker gives 0
// even when the tree is empty, and a later time in an empty tree gives -1, so callers check the
// result against the number of children.
int TimeSignatureDataModel::getIndexAt (double t) const
{
    const int count = tree.getNumChildren();
    const double s0 = count > 0 ? startOf (tree.getChild (0)) : 0.0;
    if (t <= s0)
        return 0;

    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const double s = startOf (tree.getChild (i));
        // n counts the markers already passed. With starts 0, 10 and 20, time 15 stops at the
        // third marker with n = 2 and returns 1; time 9.999995 is close to the second, where n =
        // 1, and returns 1 as well instead of 0.
        const bool close = std::abs (s - t) < timeTolerance;
        if (s > t || close)
            return close ? n : n - 1;
        ++n;
    }
    return n - 1;
}

TimeSignature TimeSignatureDataModel::getTimeSignatureAt (double t) const
{
    const int index = getIndexAt (t);
    // Without a marker to parse, 4/4 from time 0 applies, so callers get a usable beat count.
    if (index < 0 || index >= tree.getNumChildren())
        return { 0.0, 4, 4, 1, false };
    return parseMarker (tree.getChild (index));
}

int TimeSignatureDataModel::getBeatsPerBarAt (double t) const
{
    return getTimeSignatureAt (t).numerator;
}

double TimeSignatureDataModel::getStartTimeAt (double t) const
{
    return getTimeSignatureAt (t).startTime;
}

double TimeSignatureDataModel::getEndTimeAt (double t) const
{
    // A signature lasts until the next marker starts, and the last one until the end of the audio;
    // with no bars model that end is 0.
    const int index = getIndexAt (t);
    if (index >= 0 && index + 1 < tree.getNumChildren())
        return startOf (tree.getChild (index + 1));
    return barsModel != nullptr ? barsModel->getAudioLength() : 0.0;
}

std::vector<TimeSignature> TimeSignatureDataModel::getAllTimeSignatures()
{
    if (parsed.empty())
    {
        const int count = tree.getNumChildren();
        // Each marker is looked up by its start, so markers that share a start all yield the first
        // of them.
        for (int i = 0; i < count; ++i)
            parsed.push_back (getTimeSignatureAt (startOf (tree.getChild (i))));
    }
    return parsed;
}

void TimeSignatureDataModel::setTimeSignature (const TimeSignature& ts, bool notify)
{
    // Overwrites the marker in force at the new start and adds none: with no marker there nothing
    // is written, though the cache is still dropped and listeners are told if asked.
    const int index = getIndexAt (ts.startTime);
    if (index >= 0 && index < tree.getNumChildren())
    {
        auto marker = tree.getChild (index);
        writeMarker (marker, ts);
    }
    parsed.clear();
    if (notify)
        callListeners (nullptr);
}

void TimeSignatureDataModel::sendTimeSignaturesChanged()
{
    // Cleared before the call, so a listener that asks for all signatures gets them parsed afresh.
    parsed.clear();
    callListeners (nullptr);
}

void TimeSignatureDataModel::restoreTree (juce::ValueTree newTree, juce::UndoManager* um)
{
    parsed.clear();
    // A ValueTree refers to shared data, so the text corrections below also show in the caller's
    // tree.
    tree = newTree;

    for (auto marker : tree)
    {
        const auto f = readFraction (marker.getProperty (IDs::markerText).toString());
        // Stricter than parseMarker: "20/3" is rewritten as "16/4" and "0/8" as "1/8". These
        // corrections bypass the undo manager, which is only handed on to the listeners.
        const int n = f.numerator < 2 ? 1 : juce::jmin (16, f.numerator);
        const int d = allowedDenominators.count (f.denominator) != 0 ? f.denominator : 4;
        const auto text = toText (n, d);
        if (marker.getProperty (IDs::markerText).toString() != text)
            marker.setProperty (IDs::markerText, text, nullptr);
    }

    callListeners (um);
}

void TimeSignatureDataModel::syncMarkersToBars (bool byBarNumber, juce::UndoManager* um)
{
    if (barsModel == nullptr || ! tree.isValid())
        return;
    const auto list = barsModel->bars();
    if (list == nullptr || list->empty())
        return;

    const auto& entries = *list;
    const int numEntries = (int) entries.size();
    const double audioLength = barsModel->getAudioLength();

    // Runs backwards because a marker may be removed, which would shift the indices of those still
    // to come.
    for (int i = tree.getNumChildren() - 1; i >= 0; --i)
    {
        auto marker = tree.getChild (i);
        // A missing bar number reads as -1, which pins a first marker to the first entry in either
        // mode. Otherwise the mode decides what the marker holds on to: by bar number its time
        // follows the bar, else its number follows the bar line nearest to its time. The number
        // serves as a position in the list, and one past the end removes the marker.
        const int b = (int) marker.getProperty (IDs::barNumber, -1);
        const double s = startOf (marker);

        const BarBeat* entry = nullptr;
        if (i == 0 && b <= 0)
            entry = &entries.front();
        else if (byBarNumber)
            entry = b >= numEntries ? nullptr : &entries[(size_t) juce::jmax (0, b)];
        else if (audioLength > 0.0 && s >= audioLength)
            entry = nullptr;   // only once the audio length is known: before, every marker would go
        else
            entry = &*BeatsDataModel::findNearestBarLine (entries.begin(), entries.end(), std::isfinite (s) ? s : 0.0);

        if (entry == nullptr)
        {
            tree.removeChild (marker, um);
            continue;
        }
        if (b != entry->bar)
            marker.setProperty (IDs::barNumber, entry->bar, um);
        // prevTime moves together with the start; a marker already exactly on its line keeps the
        // one it had.
        if ((double) entry->time != s)
        {
            marker.setProperty (IDs::startTime, (double) entry->time, um);
            marker.setProperty (IDs::prevTime, (double) entry->time, um);
        }
    }
}

void TimeSignatureDataModel::callListeners (juce::UndoManager* um)
{
    // Does not clear the parsed list: callers do that first.
    listeners.call ([this, um] (Listener& l) { l.timeSignaturesChanged (tree, um); });
}
